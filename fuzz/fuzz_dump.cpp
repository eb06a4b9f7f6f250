// The dump on arbitrary texts: node names, label-like fields, settings, music, effects, host
// messages and analytics lines come from content, the store and the host, any of them broken.
// Whatever they hold, the dump must be one JSON document a driver program can read.
// fuzz-links: wundo_desktop
#include "FuzzSupport.h"
#include "desktop/StateDump.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <jansson.h>

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    // The input is cut into texts at 0xFF bytes; each part goes to the next field in turn.
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0xFF)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    size_t next = 0;
    auto take = [&]() -> const std::string& { return parts[next++ % parts.size()]; };

    sugar::RefPtr<sugar::Node> root(sugar::Node::create());
    root->setName(take());
    sugar::Node* child = sugar::Node::create();
    child->setName(take());
    child->setTag(static_cast<int>(size));
    root->addChild(child);

    desktop::DumpState state;
    state.settings[take()] = sugar::Value(take());
    state.settings[take()] = sugar::Value(static_cast<int>(size));
    state.musicTrack = take();
    state.musicState = take();
    state.effects = {take(), take()};
    state.hostMessages = {take(), take()};
    state.analytics = {take()};

    const std::string json = desktop::dumpJson(root.get(), state);
    json_error_t error;
    json_t* parsed = json_loadb(json.data(), json.size(), 0, &error);
    fuzzsupport::require(parsed != nullptr, "the dump is JSON");
    fuzzsupport::require(json_is_object(json_object_get(parsed, "scene")), "the scene is there");
    json_decref(parsed);
    root->removeAllChildren();
    sugar::AutoreleasePool::current().drain();
    return 0;
}
