// The coupon table and the code format, without HTTP.
#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "server/CodeGenerator.h"
#include "tests/server/ServiceTestSupport.h"

namespace wundo::service::test {
namespace {

TEST(CouponCode, NormalizeTakesEightLettersAndDigitsInAnyCase) {
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases{
        {"abcd2345", "ABCD2345"},
        {"PrOmO0O1", "PROMO0O1"},
        {"ABCDEFGH", "ABCDEFGH"},
        {"ABCDEFG", std::nullopt},
        {"ABCDEFGHJ", std::nullopt},
        {"", std::nullopt},
        {"ABCD-345", std::nullopt},
        {"ABCD 345", std::nullopt},
        {std::string("ABC\0EFGH", 8), std::nullopt},
        {"ABC\xC3\x84"
         "EFG",
         std::nullopt},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(CodeGenerator::normalize(input), expected) << input;
    }
}

TEST(CouponCode, GeneratedCodesUseEveryLetterOfTheAlphabetAndNoOther) {
    std::set<char> seen;
    for (int i = 0; i < 2000; ++i) {
        std::string code = CodeGenerator::next();
        ASSERT_EQ(code.size(), CodeGenerator::kLength);
        ASSERT_EQ(CodeGenerator::normalize(code), code);
        seen.insert(code.begin(), code.end());
    }
    EXPECT_EQ(seen.size(), CodeGenerator::kAlphabet.size());
    for (char lookAlike : std::string("0O1IL")) EXPECT_FALSE(seen.count(lookAlike)) << lookAlike;
}

using CouponStoreTest = StoreTest;
WUNDO_STORE_TESTS(CouponStoreTest);

TEST_P(CouponStoreTest, AddKeepsAnExistingCodeAndRedeemCountsDown) {
    ASSERT_EQ(store->add({"GIFT2345", kApp, 15, 2, 99}), CouponStore::AddResult::Added);
    EXPECT_EQ(store->add({"GIFT2345", kApp, 999, 999, 0}), CouponStore::AddResult::Exists);

    using S = CouponStore::RedeemStatus;
    EXPECT_EQ(store->redeem("GIFT2345", "org.other").status, S::Refused);
    EXPECT_EQ(store->redeem("GIFT2345", kApp).coins, 15);
    EXPECT_EQ(store->redeem("GIFT2345", kApp).coins, 15);
    EXPECT_EQ(store->redeem("GIFT2345", kApp).status, S::Refused);
    EXPECT_EQ(store->redeem("NONE2345", kApp).status, S::Refused);
    auto row = store->find("GIFT2345");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->usesLeft, 0);
    EXPECT_EQ(row->createdAt, 99);
    EXPECT_FALSE(store->find("NONE2345"));
    EXPECT_TRUE(store->ping());
}

TEST_P(CouponStoreTest, ConcurrentRedeemsOnTheStoreNeverExceedTheUses) {
    ASSERT_EQ(store->add({"RUSH2345", kApp, 3, 25, 0}), CouponStore::AddResult::Added);
    std::atomic<int> granted = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 10; ++i) {
                if (store->redeem("RUSH2345", kApp).status == CouponStore::RedeemStatus::Granted)
                    ++granted;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(granted, 25);
    EXPECT_EQ(store->find("RUSH2345")->usesLeft, 0);
}

TEST_P(CouponStoreTest, ADatabaseOfTheFirstServiceIsTakenOverWithItsCodes) {
    // The table as the first service made it, with no schema version recorded.
    store.reset();
    ASSERT_TRUE(database->exec(GetParam() == StoreKind::Sqlite ? "PRAGMA user_version=0"
                                                               : "DROP TABLE wundo_schema"));
    ASSERT_TRUE(database->exec("INSERT INTO coupons VALUES ('OLD23456', 'org.quenzolt.kip.wundo', "
                               "4, 2, 1700000000)"));
    reopen();
    EXPECT_EQ(store->redeem("OLD23456", kApp).coins, 4);
    EXPECT_EQ(store->find("OLD23456")->usesLeft, 1);
    reopen(); // and again, now that the version is recorded
    EXPECT_EQ(store->find("OLD23456")->usesLeft, 1);
}

TEST_P(CouponStoreTest, ADatabaseOfANewerSchemaIsRefused) {
    store.reset();
    ASSERT_TRUE(database->exec(GetParam() == StoreKind::Sqlite
                                   ? "PRAGMA user_version=99"
                                   : "UPDATE wundo_schema SET version = 99"));
    std::string error;
    EXPECT_FALSE(CouponStore::open(database->db(), {}, error));
    EXPECT_NE(error.find("schema version 99 is newer"), std::string::npos) << error;
}

TEST(CouponStore, OpenReportsAnUnusableDatabaseWithoutItsPassword) {
    std::string error;
    EXPECT_FALSE(CouponStore::open("/nonexistent-dir/c.db", {}, error));
    EXPECT_NE(error.find("/nonexistent-dir/c.db"), std::string::npos) << error;

    // Nothing listens on port 1.
    error.clear();
    EXPECT_FALSE(CouponStore::open("postgresql://wundo:hunter22@127.0.0.1:1/coupons"
                                   "?connect_timeout=2",
                                   {}, error));
    EXPECT_EQ(error.rfind("PostgreSQL: ", 0), 0u) << error;
    EXPECT_EQ(error.find("hunter22"), std::string::npos) << error;
}

TEST(CouponStore, AppIdentifiers) {
    for (const char* ok : {"org.quenzolt.kip.wundo", "a", "A_b-9"})
        EXPECT_TRUE(CouponStore::isValidApp(ok));
    for (std::string bad : {std::string(), std::string(129, 'a'), std::string("a b"),
                            std::string("a'b"), std::string("a\0b", 3), std::string("a/b")}) {
        EXPECT_FALSE(CouponStore::isValidApp(bad)) << bad;
    }
}

} // namespace
} // namespace wundo::service::test
