/*
 * Registers callbacks under an observer object and a name, posts names, and checks who was called,
 * in what order and with which object. Callbacks append labels to one shared list, so the order of
 * calls reads as a list of strings. The second test changes the registrations from inside
 * callbacks, then posts again to see what stayed registered.
 */
#include "engine/platform/NotificationCenter.h"
#include "engine/platform/EngineContext.h"

#include <gtest/gtest.h>

using sugar::NotificationCenter;

namespace {

struct Node : sugar::Ref {};

class NotificationTest : public ::testing::Test {
protected:
    sugar::EngineContext engine; // the test's own notifications, gone with their observers
    // Members are initialised in declaration order, so the engine context must stay above this
    // line to exist when the instance is fetched.
    NotificationCenter* center = NotificationCenter::getInstance();
    Node nodes[3];
    std::vector<std::string> calls;
    auto record(const std::string& what) {
        return [this, what](sugar::Ref*) { calls.push_back(what); };
    }
};

TEST_F(NotificationTest, ObserversHearTheirNameInOrderWithTheObject) {
    Node payload;
    sugar::Ref* seen = nullptr;
    EXPECT_TRUE(center->addObserver(&nodes[0], "event_come_to_foreground", record("a")));
    EXPECT_TRUE(center->addObserver(&nodes[1], "event_come_to_foreground", [&](sugar::Ref* object) {
        seen = object;
        calls.push_back("b");
    }));
    // Same object and name as the first registration, so it is refused and the post below counts
    // 2, not 3.
    EXPECT_FALSE(center->addObserver(&nodes[0], "event_come_to_foreground", record("again")));
    EXPECT_TRUE(center->addObserver(&nodes[0], "other", record("other")));
    EXPECT_EQ(center->postNotification("event_come_to_foreground", &payload), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(seen, &payload);

    center->removeObserver(&nodes[0], "event_come_to_foreground");
    calls.clear();
    center->postNotification("event_come_to_foreground");
    center->postNotification("other");
    EXPECT_EQ(calls, (std::vector<std::string>{"b", "other"}));
    center->removeAllObservers(&nodes[0]);
    EXPECT_EQ(center->postNotification("other"), 0);
    EXPECT_EQ(center->observerCount("event_come_to_foreground"), 1);
}

TEST_F(NotificationTest, ObserversMayChangeTheListWhileBeingNotified) {
    // 0 removes itself, 1 removes 2 (so 2 is skipped), 1 also adds a late observer.
    center->addObserver(&nodes[0], "tick", [&](sugar::Ref*) {
        calls.push_back("0");
        center->removeAllObservers(&nodes[0]);
    });
    center->addObserver(&nodes[1], "tick", [&](sugar::Ref*) {
        calls.push_back("1");
        center->removeObserver(&nodes[2], "tick");
        center->addObserver(&nodes[0], "tick", record("late"));
    });
    center->addObserver(&nodes[2], "tick", record("2"));
    // Counts the callbacks run, 0 and 1; the late one, added during the round, waits for the next.
    EXPECT_EQ(center->postNotification("tick"), 2);
    EXPECT_EQ(calls, (std::vector<std::string>{"0", "1"}));
    calls.clear();
    // Callback 1 adds node 0 again, but that pair is still registered from the first round, so
    // "late" is heard once.
    center->postNotification("tick");
    EXPECT_EQ(calls, (std::vector<std::string>{"1", "late"}));
}

} // namespace
