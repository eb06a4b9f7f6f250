// Host callbacks and the online configuration file, on arbitrary bytes: the bridge must accept
// exactly the JSON objects with a text "calling_method_name" and object (or null, or missing)
// parameters, deliver those and only those, and hand the callback every parameter.
// fuzz-links: wundo_game
#include "FuzzSupport.h"

#include "Classes/bridge/HostBridge.h"
#include "Classes/bridge/OnlineConfig.h"

#include "engine/platform/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

#include <jansson.h>

#include <cstdint>
#include <string>

namespace {

sugar::Node* target() {
    static sugar::Node* node = [] {
        sugar::Scene* scene = sugar::Scene::create();
        sugar::Director::getInstance()->runWithScene(scene);
        sugar::Node* n = sugar::Node::create();
        scene->addChild(n);
        return n;
    }();
    return node;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    std::string text(reinterpret_cast<const char*>(data), size);

    // What the bridge should make of it, worked out with the JSON library directly.
    json_t* json = json_loadb(text.data(), text.size(), JSON_DECODE_ANY, nullptr);
    json_t* name = json_is_object(json) ? json_object_get(json, "calling_method_name") : nullptr;
    json_t* params =
        json_is_object(json) ? json_object_get(json, "calling_method_params") : nullptr;
    bool valid =
        json_is_string(name) && (!params || json_is_null(params) || json_is_object(params));
    size_t paramCount = json_is_object(params) ? json_object_size(params) : 0;

    int calls = 0;
    bool hadData = false;
    size_t got = 0;
    if (json_is_string(name)) {
        HostBridge::registerCallback(
            "fuzz", std::string(json_string_value(name), json_string_length(name)),
            [&](sugar::Node*, const sugar::ValueMap* map) {
                ++calls;
                hadData = map != nullptr;
                got = map ? map->size() : 0;
            },
            target());
    }
    bool accepted = HostBridge::receive(text);
    HostBridge::unregisterGroup("fuzz");

    fuzzsupport::require(accepted == valid, "accepted exactly the well-formed callbacks");
    fuzzsupport::require(calls == (valid ? 1 : 0), "an accepted callback is delivered once");
    fuzzsupport::require(!valid || hadData == json_is_object(params),
                         "parameters arrive as a map exactly when they are an object");
    fuzzsupport::require(!valid || got == paramCount, "every parameter reaches the callback");

    OnlineConfig config = OnlineConfig::fromJson(text, "fuzz");
    fuzzsupport::require(config.size() <= (json_is_object(json) ? json_object_size(json) : 0),
                         "the configuration holds only members of the object");
    json_decref(json);
    return 0;
}
