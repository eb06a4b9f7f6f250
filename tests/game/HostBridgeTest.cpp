/*
 * Exercises the message bridge between the game and its host: an outgoing call becomes one JSON
 * string handed to an outlet, and incoming JSON runs the callbacks registered for the method it
 * names. The fixture owns the context, gathers outgoing strings in `sent` and lets `listen` note
 * deliveries in `heard`, so the tests compare plain vectors. On the main thread a delivery happens
 * inside `receive`; one that comes from another thread or from within `send` waits, and those
 * tests run a frame before they look for it. The last test needs no fixture and checks the list of
 * share listeners by itself.
 */
#include "Classes/bridge/HostBridge.h"
#include "Classes/GameContext.h"
#include "Classes/bridge/ShareCallback.h"

#include "engine/base/MainQueue.h"
#include "engine/scene/Node.h"

#include "tests/engine/EngineTest.h"

#include <thread>

namespace {

// What one host callback saw.
struct Heard {
    std::string who;
    bool hadData;
    // Empty both when there was no map and when the map lacked the key; `hadData` tells the two
    // apart.
    std::string toBeCalled;
    bool onMainThread;
};

class HostBridgeTest : public sugar::test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        game_ = std::make_unique<GameContext>();
        // Set after the context is made, because the outlet goes away with that context in
        // TearDown.
        HostBridge::setOutlet([this](const std::string& json) { sent.push_back(json); });
    }
    void TearDown() override {
        game_.reset(); // with the outlet and every registration
        // Work still queued is run off here, after the registrations are gone and before the
        // engine is torn down, so it does not linger into the next test.
        sugar::MainQueue::drain();
        EngineTest::TearDown();
    }

    // Registers a callback on `target` that notes what it heard under `who`.
    void listen(const std::string& group, const std::string& name, sugar::Node* target,
                const std::string& who) {
        // `who` is captured by value because the callback outlives this call.
        HostBridge::registerCallback(
            group, name,
            [this, who](sugar::Node*, const sugar::ValueMap* data) {
                heard.push_back(
                    {who, data != nullptr,
                     data && data->count("to_be_called") ? data->at("to_be_called").asString() : "",
                     sugar::MainQueue::isMainThread()});
            },
            target);
    }
    // Reduces the deliveries to their labels, so one comparison checks which callbacks ran, how
    // often and in what order.
    std::vector<std::string> whoHeard() const {
        std::vector<std::string> out;
        for (const auto& h : heard) out.push_back(h.who);
        return out;
    }

    std::unique_ptr<GameContext> game_; // the test's own bridge
    std::vector<std::string> sent;
    std::vector<Heard> heard;
};

using Strings = std::vector<std::string>;

// The whole string is compared, so key order counts: "to_be_called" comes before "content", which
// sorted keys would reverse. Quotes and newlines must come out escaped, and a call without
// parameters still carries an empty object.
TEST_F(HostBridgeTest, AMessageIsOneObjectWithTheNameAndTheParametersInOrder) {
    HostBridge::send("startShare", {{"to_be_called", "onShared"},
                                    {"content", "I scored 1200 \"points\"\n"},
                                    {"imagePath", "/sdcard/image-1.jpg"}});
    HostBridge::send("showScreenAd");
    HostBridge::send("startAd", {{"false", "show"}});
    EXPECT_EQ(sent, (Strings{
                        "{\"calling_method_name\":\"startShare\",\"calling_method_params\":"
                        "{\"to_be_called\":\"onShared\",\"content\":\"I scored 1200 "
                        "\\\"points\\\"\\n\",\"imagePath\":\"/sdcard/image-1.jpg\"}}",
                        "{\"calling_method_name\":\"showScreenAd\",\"calling_method_params\":{}}",
                        "{\"calling_method_name\":\"startAd\",\"calling_method_params\":"
                        "{\"false\":\"show\"}}",
                    }));
}

// Covers the three places text can stand: a value with a byte UTF-8 never uses, a method name
// ending after the first byte of a two-byte character, and a key ending two bytes into a
// three-byte one.
TEST_F(HostBridgeTest, TextThatIsNotUtf8IsNotSent) {
    HostBridge::send("startShare", {{"content", "bad \xff byte"}});
    HostBridge::send("bad\xc3", {});
    HostBridge::send("startShare", {{"k\xe2\x82", "v"}});
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(loggedContaining("not UTF-8"));
}

// The node labelled "second" is registered first but added to the scene after "first", so the
// expected order can only come from registration, and it runs across groups.
TEST_F(HostBridgeTest, CallbacksRunInRegistrationOrderOnlyOnTargetsInTheRunningScene) {
    sugar::Scene* scene = runScene();
    sugar::Node* first = sugar::Node::create();
    sugar::Node* second = sugar::Node::create();
    sugar::RefPtr<sugar::Node> offScene(sugar::Node::create()); // never added
    sugar::Node* removed = sugar::Node::create();
    scene->addChild(first);
    scene->addChild(second);
    scene->addChild(removed);
    listen("win", "onShared", second, "second");
    listen("map", "onShared", offScene.get(), "off-scene");
    listen("map", "onShared", first, "first");
    listen("map", "onRated", first, "rated");
    listen("dlg", "onShared", removed, "removed");
    removed->removeFromParent();

    EXPECT_TRUE(HostBridge::receive(
        R"({"calling_method_name":"onShared","calling_method_params":{"to_be_called":"x"}})"));
    EXPECT_EQ(whoHeard(), (Strings{"second", "first"}));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_TRUE(heard[0].hadData);
    EXPECT_EQ(heard[0].toBeCalled, "x");

    // Without parameters, or with null ones, the callback gets no map.
    heard.clear();
    HostBridge::receive(R"({"calling_method_name":"onRated"})");
    HostBridge::receive(R"({"calling_method_name":"onRated","calling_method_params":null})");
    ASSERT_EQ(whoHeard(), (Strings{"rated", "rated"}));
    EXPECT_FALSE(heard[0].hadData);
    EXPECT_FALSE(heard[1].hadData);

    // A node that joins the running scene later hears the next callback.
    heard.clear();
    // Its registration from the start is still there and keeps its place between the other two.
    // Whether a target is in the running scene is therefore decided at each delivery, not when it
    // registers.
    scene->addChild(offScene.get());
    HostBridge::receive(R"({"calling_method_name":"onShared","calling_method_params":{}})");
    EXPECT_EQ(whoHeard(), (Strings{"second", "off-scene", "first"}));
    HostBridge::unregisterGroup("dlg");
}

TEST_F(HostBridgeTest, UnregisteringAGroupRemovesAllItsCallbacksEvenDuringDelivery) {
    sugar::Scene* scene = runScene();
    sugar::Node* layer = sugar::Node::create();
    scene->addChild(layer);
    // The first callback closes the dialog: its group goes, including the entry after it.
    HostBridge::registerCallback(
        "dialog", "onShared",
        [this](sugar::Node*, const sugar::ValueMap*) {
            heard.push_back({"closer", false, "", true});
            // Unregistering comes last because it removes this callback's own entry too; nothing
            // captured is used afterwards.
            HostBridge::unregisterGroup("dialog");
        },
        layer);
    listen("dialog", "onShared", layer, "dialog-later");
    listen("dialog", "onRated", layer, "dialog-rated");
    listen("map", "onShared", layer, "map");
    // Counts go by method name across groups: the closer, "dialog-later" and "map" make 3, while
    // "dialog-rated" is under the other name.
    EXPECT_EQ(HostBridge::callbackCount("onShared"), 3);

    HostBridge::receive(R"({"calling_method_name":"onShared"})");
    EXPECT_EQ(whoHeard(), (Strings{"closer", "map"}));
    EXPECT_EQ(HostBridge::callbackCount("onShared"), 1);
    EXPECT_EQ(HostBridge::callbackCount("onRated"), 0);

    HostBridge::unregisterGroup("map");
    heard.clear();
    // The result tells that the message was well formed, not that anyone heard it.
    EXPECT_TRUE(HostBridge::receive(R"({"calling_method_name":"onShared"})"));
    EXPECT_TRUE(heard.empty()); // nobody registered: dropped
}

TEST_F(HostBridgeTest, ACallbackFromAnotherThreadWaitsForTheMainThread) {
    sugar::Scene* scene = runScene();
    sugar::Node* layer = sugar::Node::create();
    scene->addChild(layer);
    listen("map", "onShared", layer, "map");

    bool accepted = false;
    std::thread host(
        [&] { accepted = HostBridge::receive(R"({"calling_method_name":"onShared"})"); });
    // Joining first makes `accepted` readable without a race and shows that `receive` returned
    // without running the callback.
    host.join();
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(heard.empty());
    frames(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_TRUE(heard[0].onMainThread);
}

TEST_F(HostBridgeTest, AnAnswerGivenInsideSendArrivesAfterTheSenderHasGoneOn) {
    sugar::Scene* scene = runScene();
    sugar::Node* layer = sugar::Node::create();
    scene->addChild(layer);
    listen("checkin", "onRated", layer, "rated");
    // Replaces the fixture's outlet with a host that answers at once, while `send` is still on the
    // stack.
    HostBridge::setOutlet(
        [](const std::string&) { HostBridge::receive(R"({"calling_method_name":"onRated"})"); });
    HostBridge::send("startRate", {{"to_be_called", "onRated"}});
    // The answer is held back although it came on the main thread; otherwise the callback would
    // run in the middle of the sender's own code.
    EXPECT_TRUE(heard.empty());
    frames(1);
    EXPECT_EQ(whoHeard(), (Strings{"rated"}));
}

// Refused are texts that are not a complete JSON object, names that are absent or not strings, and
// parameters that are neither an object nor null.
TEST_F(HostBridgeTest, BadHostMessagesAreLoggedAndDropped) {
    sugar::Scene* scene = runScene();
    sugar::Node* layer = sugar::Node::create();
    scene->addChild(layer);
    listen("map", "onShared", layer, "map");
    const char* bad[] = {
        "",
        "onShared",
        "{\"calling_method_name\":\"onShared\"",
        "[\"onShared\"]",
        "\"onShared\"",
        "{}",
        "{\"calling_method_params\":{}}",
        "{\"calling_method_name\":7}",
        "{\"calling_method_name\":null}",
        "{\"calling_method_name\":\"onShared\",\"calling_method_params\":\"x=1\"}",
        "{\"calling_method_name\":\"onShared\",\"calling_method_params\":[1,2]}",
        "{\"calling_method_name\":\"onShared\",\"calling_method_params\":3}",
        "{\"calling_method_name\":\"onShared\",\"calling_method_params\":false}",
        // NUL bytes are refused by the JSON reader: no key or text can be cut short
        "{\"calling_method_name\":\"onShared\",\"calling_method_params\":{\"a\\u0000b\":\"1\"}}",
        "{\"calling_method_name\":\"onShared\\u0000x\"}",
    };
    for (const char* message : bad) {
        // Cleared each round so that an earlier message's log line cannot satisfy the check below.
        logged.clear();
        EXPECT_FALSE(HostBridge::receive(message)) << message;
        EXPECT_TRUE(loggedContaining("host callback")) << message;
    }
    // Gives a delivery that was queued despite the refusal the chance to show itself.
    frames(1);
    EXPECT_TRUE(heard.empty());
}

TEST_F(HostBridgeTest, NestedParametersReachTheCallbackAsValues) {
    sugar::Scene* scene = runScene();
    sugar::Node* layer = sugar::Node::create();
    scene->addChild(layer);
    sugar::ValueMap got;
    // Copies the map out so the checks can run after the callback; `data` is not null here because
    // the message has parameters.
    HostBridge::registerCallback(
        "g", "onShared", [&](sugar::Node*, const sugar::ValueMap* data) { got = *data; }, layer);
    HostBridge::receive(R"({"calling_method_name":"onShared","calling_method_params":)"
                        R"({"code":200,"ok":true,"list":["a",1.5],"sub":{"k":"v"}}})");
    EXPECT_EQ(got["code"].asInt(), 200);
    EXPECT_TRUE(got["ok"].asBool());
    EXPECT_EQ(got["list"].asVector().size(), 2u);
    EXPECT_EQ(got["sub"]["k"].asString(), "v");
}

// A layer of the kind that registers its own member functions.
class RatingLayer : public sugar::Node {
public:
    void onRated(sugar::Node* node, const sugar::ValueMap* data) {
        calledOn = node;
        hadData = data != nullptr;
    }
    sugar::Node* calledOn = nullptr;
    // Starts true, so the false expected later can only come from a call without parameters.
    bool hadData = true;
};

TEST_F(HostBridgeTest, AMemberFunctionRunsOnItsOwnLayer) {
    sugar::Scene* scene = runScene();
    auto* layer = static_cast<RatingLayer*>((new RatingLayer())->autorelease());
    scene->addChild(layer);
    HostBridge::registerCallback("rating", "onRated", &RatingLayer::onRated, layer);
    HostBridge::receive(R"({"calling_method_name":"onRated"})");
    // `calledOn` is the node argument, so this shows that the target is both the object the
    // function runs on and the node passed to it.
    EXPECT_EQ(layer->calledOn, layer);
    EXPECT_FALSE(layer->hadData);
    HostBridge::unregisterGroup("rating");
}

// A share listener that notes each finished share.
class Listener : public ShareCallback {
public:
    // The log is held by reference and must outlive the listener. Joining and leaving the global
    // list is left to the base class.
    Listener(std::vector<std::string>& log, std::string name) : log_(log), name_(std::move(name)) {}
    void onUmShared(int code, const std::string& message) override {
        log_.push_back(name_ + ":" + std::to_string(code) + ":" + message);
        // Runs after the entry is logged, so a hook that makes or destroys other listeners cannot
        // disturb this one's record.
        if (onHeard) onHeard();
    }
    std::function<void()> onHeard;

private:
    std::vector<std::string>& log_;
    std::string name_;
};

TEST(ShareCallbackTest, EveryLiveListenerHearsAFinishedShareInTheOrderTheyWereMade) {
    std::vector<std::string> log;
    auto a = std::make_unique<Listener>(log, "a");
    auto b = std::make_unique<Listener>(log, "b");
    auto c = std::make_unique<Listener>(log, "c");
    std::unique_ptr<Listener> late;
    EXPECT_EQ(g_ShareCallbacks().size(), 3u);

    // a closes b and opens another listener while hearing the news.
    a->onHeard = [&] {
        // b is destroyed just before its turn and must be skipped, while "late" joins during the
        // round and must not hear this share, only the next one.
        b.reset();
        late = std::make_unique<Listener>(log, "late");
    };
    ShareCallback::notifyAll(200, "done");
    EXPECT_EQ(log, (Strings{"a:200:done", "c:200:done"}));

    // Left in place, the hook would replace "late" in the second round, and neither the old nor
    // the new one would be heard.
    a->onHeard = nullptr;
    log.clear();
    ShareCallback::notifyAll(500, "");
    EXPECT_EQ(log, (Strings{"a:500:", "c:500:", "late:500:"}));

    a.reset();
    c.reset();
    late.reset();
    EXPECT_TRUE(g_ShareCallbacks().empty());
}

} // namespace
