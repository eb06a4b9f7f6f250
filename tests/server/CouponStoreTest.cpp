// The coupon table and the code format, without HTTP.
#include <set>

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

TEST(CouponStore, AddKeepsAnExistingCodeAndRedeemCountsDown) {
    ScratchDir dir;
    auto store = openStore(dir.file("c.db"));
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
}

TEST(CouponStore, OpenReportsAnUnusableFile) {
    std::string error;
    EXPECT_FALSE(CouponStore::open("/nonexistent-dir/c.db", CouponStore::Sync::Normal, error));
    EXPECT_NE(error.find("/nonexistent-dir/c.db"), std::string::npos) << error;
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
