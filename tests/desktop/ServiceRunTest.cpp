// The game with the online service as ./dev run starts them: the service on a loopback port with
// its database in the game's data folder, the game pointed at it, the service gone afterwards.
#include "tests/desktop/WundoRun.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <cstdlib>

#include <filesystem>
#include <fstream>

namespace {

// Whether some node below holds a toast with the text.
bool hasToast(const json_t* node, const std::string& text) {
    const json_t* shown = json_object_get(node, "text");
    if (json_is_string(shown) && json_string_value(shown) == text &&
        std::string(json_string_value(json_object_get(node, "class"))) == "Toast")
        return true;
    size_t i;
    const json_t* child;
    json_array_foreach(json_object_get(node, "children"), i, child) {
        if (hasToast(child, text)) return true;
    }
    return false;
}

TEST(ServiceRun, CheckinAndAGiftCodeAgainstTheServiceOfTheRun) {
    const std::string config = std::filesystem::temp_directory_path() /
                               ("wundo-service-run-" + std::to_string(getpid()) + ".json");
    std::ofstream(config) << R"({"showRate": "8", "showCode": "1", "showMyCode": "1"})";
    // The menu opens the daily gift by itself; check in, close, then open the gift-code dialog.
    WundoRun run = WundoRun::run("wait 1\n"
                                 "tap-node nodes/#1\n"
                                 "idle\n"
                                 "dump checkin.json\n"
                                 "tap-node nodes/#0\n"
                                 "wait 2\n"
                                 "tap-node menu/#5\n"
                                 "tap-node menuBottom/#3\n"
                                 "frames 1\n"
                                 "idle\n"
                                 "dump code.json\n",
                                 {"--config", config, "--lang", "en"}, WundoRun::Mode::WithService);
    std::filesystem::remove(config);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("online service on http://127.0.0.1:"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::exists(run.folder + "/data/service.db"));
    const std::string mark = "online service on http://127.0.0.1:";
    const size_t at = run.err.find(mark);
    if (at != std::string::npos) {
        httplib::Client after("127.0.0.1", std::atoi(run.err.c_str() + at + mark.size()));
        after.set_connection_timeout(2);
        EXPECT_FALSE(after.Get("/checkin.php")) << "the service ends with the game";
    }

    JsonRef checkin{run.dump("checkin.json")};
    ASSERT_NE(checkin.json, nullptr);
    const json_t* settings = json_object_get(checkin.json, "settings");
    EXPECT_EQ(json_integer_value(json_object_get(settings, "prop")), 15);
    EXPECT_GT(json_integer_value(json_object_get(settings, "checkin")), 0);
    EXPECT_TRUE(hasToast(json_object_get(checkin.json, "scene"), "Checked in! +5 coins"));

    JsonRef code{run.dump("code.json")};
    ASSERT_NE(code.json, nullptr);
    const json_t* mycode = json_object_get(json_object_get(code.json, "settings"), "mycode");
    ASSERT_TRUE(json_is_string(mycode));
    EXPECT_EQ(std::string(json_string_value(mycode)).size(), 8u) << "made by the service";
}

} // namespace
