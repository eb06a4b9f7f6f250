#include "desktop/StateDump.h"

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <gtest/gtest.h>
#include <jansson.h>

#include <string>

namespace desktop {
namespace {

using namespace std::string_literals;

// Broken texts from content, the store or the host still make a dump any JSON reader takes.
TEST(StateDump, BrokenTextsShowAsQuestionMarks) {
    sugar::RefPtr<sugar::Node> root(sugar::Node::create());
    root->setName("btn\0Play"s);
    sugar::Node* child = sugar::Node::create();
    child->setName("caf\xc3"s); // cut in the middle of a character
    root->addChild(child);
    DumpState state;
    state.settings["k\xff"s] = sugar::Value("v\0w"s);
    state.settings["prop"] = sugar::Value(12);
    state.hostMessages = {R"({"calling_method_name":"startAlarm"})", "not json"};

    const std::string json = dumpJson(root.get(), state);
    json_error_t error;
    json_t* dump = json_loads(json.c_str(), 0, &error);
    ASSERT_TRUE(dump) << error.text << "\n" << json;
    const json_t* scene = json_object_get(dump, "scene");
    EXPECT_STREQ(json_string_value(json_object_get(scene, "name")), "btn?Play");
    const json_t* first = json_array_get(json_object_get(scene, "children"), 0);
    EXPECT_STREQ(json_string_value(json_object_get(first, "name")), "caf?");
    const json_t* settings = json_object_get(dump, "settings");
    EXPECT_STREQ(json_string_value(json_object_get(settings, "k?")), "v?w");
    EXPECT_EQ(json_integer_value(json_object_get(settings, "prop")), 12);
    // A host message is shown as the object it carried, or as its text when it is not JSON.
    const json_t* messages = json_object_get(dump, "hostMessages");
    EXPECT_STREQ(
        json_string_value(json_object_get(json_array_get(messages, 0), "calling_method_name")),
        "startAlarm");
    EXPECT_STREQ(json_string_value(json_array_get(messages, 1)), "not json");
    json_decref(dump);
    sugar::AutoreleasePool::current().drain();
}

} // namespace
} // namespace desktop
