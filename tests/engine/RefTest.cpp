/*
 * Checks when reference-counted objects die, through a counter of living instances. Objects come
 * either from the autorelease pool, which gives up its references when drained, or from plain new,
 * whose creator must release its own.
 */
#include "engine/base/Ref.h"
#include "engine/base/AutoreleasePool.h"

#include <gtest/gtest.h>

namespace {

struct Tracked : sugar::Ref {
    // Shared by all tests here, so each must end with it back at 0.
    static int alive;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    bool init() { return true; }
};
int Tracked::alive = 0;

struct FailsInit : sugar::Ref {
    bool init() { return false; }
};

TEST(Ref, AutoreleasedObjectLivesUntilDrainUnlessRetained) {
    auto& pool = sugar::AutoreleasePool::current();
    // Empties the pool first, so leftovers cannot disturb the counts.
    pool.drain();
    Tracked* kept = sugar::createAutoreleased<Tracked>();
    Tracked* dropped = sugar::createAutoreleased<Tracked>();
    (void)dropped;
    sugar::RefPtr<Tracked> holder(kept);
    // The pool still holds both; draining leaves only the holder's reference, on one object.
    EXPECT_EQ(Tracked::alive, 2);
    pool.drain();
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(kept->referenceCount(), 1u);
    holder.reset();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST(Ref, FailedInitGivesNullAndNothingInThePool) {
    auto& pool = sugar::AutoreleasePool::current();
    pool.drain();
    EXPECT_EQ(sugar::createAutoreleased<FailsInit>(), nullptr);
    EXPECT_EQ(pool.size(), 0u);
}

TEST(Ref, RefPtrCopiesAndMovesKeepCountsRight) {
    auto* t = new Tracked();
    {
        sugar::RefPtr<Tracked> a(t);
        t->release(); // the creator's reference
        sugar::RefPtr<Tracked> b = a;
        EXPECT_EQ(t->referenceCount(), 2u);
        // The move hands over b's reference, so the count stays at 2.
        sugar::RefPtr<Tracked> c = std::move(b);
        EXPECT_EQ(t->referenceCount(), 2u);
        a = c; // self-same object
        EXPECT_EQ(t->referenceCount(), 2u);
    }
    EXPECT_EQ(Tracked::alive, 0);
}

} // namespace
