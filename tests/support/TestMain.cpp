// Shared main for the test programs: quiet logging unless WUNDO_TEST_LOG is set.
#include <gtest/gtest.h>

#ifdef WUNDO_TEST_WITH_ENGINE
#include "engine/base/AutoreleasePool.h"

namespace {

// The game empties the deferred-release pool every frame; a test that runs none would leave
// what it made there until exit, where the leak checker reports it. Emptied after each test
// (its fixture gone), so what one test made never outlives it into the next.
class DrainPoolAfterEachTest : public ::testing::EmptyTestEventListener {
    void OnTestEnd(const ::testing::TestInfo&) override {
        sugar::AutoreleasePool::current().drain();
    }
};

} // namespace
#endif

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
#ifdef WUNDO_TEST_WITH_ENGINE
    ::testing::UnitTest::GetInstance()->listeners().Append(new DrainPoolAfterEachTest);
#endif
    return RUN_ALL_TESTS();
}
