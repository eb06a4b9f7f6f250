/*
 * Carries named JSON messages between the game and its host. Outgoing, send() encodes the name and
 * parameters and passes the text to the outlet; incoming, receive() checks the text, converts the
 * parameters to a ValueMap and has deliver() run the matching callbacks. Both directions share the
 * current context's Bridge: its entries hold the registrations, and its sending count tells
 * receive() that an outlet is still running, in which case delivery goes through the main queue.
 * Targets are raw pointers, so a group has to be unregistered while its targets still exist.
 */
#include "Classes/bridge/HostBridge.h"

#include "Classes/bridge/HostServices.h"
#include "Classes/bridge/JsonText.h"

#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace {

constexpr const char* kNameKey = "calling_method_name";
constexpr const char* kParamsKey = "calling_method_params";

void logMessage(const std::string& json) {
    SUGAR_LOGI("host message: %s", json.c_str());
}

using Entry = HostServices::Bridge::Entry;

HostServices::Bridge& bridge() {
    return hostServices().bridge;
}

// Runs on the main thread, either straight from receive() or from the main queue, and looks the
// bridge up when it runs, so a posted message meets the registrations of that moment.
void deliver(const std::string& name, const std::optional<sugar::ValueMap>& params) {
    HostServices::Bridge& b = bridge();
    // Callbacks may register and unregister others (a layer that closes unregisters its group):
    // walk the entries present now, skipping those gone by their turn.
    std::vector<uint64_t> ids;
    // Ids are collected instead of iterators because a callback that registers or unregisters
    // changes the vector and invalidates them. If entries 1, 2 and 3 match and 1 removes 2, then 1
    // and 3 run; an entry added meanwhile waits for the next message.
    for (const Entry& e : b.entries)
        if (e.name == name) ids.push_back(e.id);
    if (ids.empty()) {
        SUGAR_LOGI("host callback '%s' dropped: nothing registered", name.c_str());
        return;
    }
    // Absent parameters reach the callback as null, while an empty object arrives as a pointer to
    // an empty map.
    const sugar::ValueMap* data = params ? &*params : nullptr;
    for (uint64_t id : ids) {
        auto it = std::find_if(b.entries.begin(), b.entries.end(),
                               [id](const Entry& e) { return e.id == id; });
        if (it == b.entries.end()) continue;
        sugar::Node* target = it->target;
        // Checked at each entry's turn, since an earlier callback may have taken this target out
        // of the running scene.
        if (!target || !target->isRunning()) {
            SUGAR_LOGI("host callback '%s' of group '%s' skipped: target not in the running scene",
                       name.c_str(), it->group.c_str());
            continue;
        }
        HostBridge::Callback callback = it->callback; // the entry may go while it runs
        // Holds a reference for the length of the call, so the node outlives a callback that
        // removes it from its parent.
        sugar::RefPtr<sugar::Node> hold(target);
        callback(target, data);
    }
}

} // namespace

std::string HostBridge::encode(const std::string& name, const TextPairs& params) {
    json_t* nameJson = json_stringn(name.data(), name.size());
    json_t* paramsJson = hostjson::objectOf(params, "host message");
    // Both parts are built before the check, so either may be null here; json_decref accepts null,
    // and whichever was built is released.
    if (!nameJson || !paramsJson) {
        if (!nameJson) SUGAR_LOGE("host message: the name '%s' is not UTF-8 text", name.c_str());
        json_decref(nameJson);
        json_decref(paramsJson);
        return {};
    }
    json_t* message = json_object();
    // The setters take over both references, so from here on the message owns the parts and dump()
    // releases them all.
    json_object_set_new(message, kNameKey, nameJson);
    json_object_set_new(message, kParamsKey, paramsJson);
    return hostjson::dump(message);
}

void HostBridge::send(const std::string& name, const TextPairs& params) {
    std::string json = encode(name, params);
    // An encoded message has at least its braces, so empty text can only mean that encoding
    // failed.
    if (json.empty()) {
        SUGAR_LOGE("host message '%s' not sent", name.c_str());
        return;
    }
    HostServices::Bridge& b = bridge();
    // An outlet that answers at once must not run callbacks inside the sender's call.
    ++b.sending;
    Outlet outlet = b.outlet ? b.outlet : Outlet(logMessage); // the outlet may replace itself
    outlet(json);
    // A count, not a flag, because an outlet may call send() again: the inner call goes from 2
    // back to 1, and answers are still posted until the outer one ends.
    --b.sending;
}

void HostBridge::setOutlet(Outlet outlet) {
    bridge().outlet = std::move(outlet);
}

void HostBridge::registerCallback(const std::string& group, const std::string& name,
                                  Callback callback, sugar::Node* target) {
    if (!callback || !target) {
        SUGAR_LOGE("host callback '%s' of group '%s' registered without a %s", name.c_str(),
                   group.c_str(), callback ? "target" : "function");
        return;
    }
    HostServices::Bridge& b = bridge();
    // Ids only grow and are not reused, so deliver() cannot mistake an entry registered again for
    // the one it replaced. Registering the same name twice adds a second entry, and both run.
    b.entries.push_back(Entry{b.nextId++, group, name, std::move(callback), target});
}

void HostBridge::unregisterGroup(const std::string& group) {
    std::erase_if(bridge().entries, [&](const Entry& e) { return e.group == group; });
}

int HostBridge::callbackCount(const std::string& name) {
    const auto& entries = bridge().entries;
    return static_cast<int>(std::count_if(entries.begin(), entries.end(),
                                          [&](const Entry& e) { return e.name == name; }));
}

bool HostBridge::receive(const std::string& text) {
    json_error_t error;
    // JSON_DECODE_ANY also accepts bare values, so a text like 5 parses here and is then refused
    // below as "not a JSON object" instead of as a syntax error.
    hostjson::Owned json(json_loadb(text.data(), text.size(), JSON_DECODE_ANY, &error));
    if (!json) {
        SUGAR_LOGE("host callback dropped: not JSON (line %d, column %d: %s)", error.line,
                   error.column, error.text);
        return false;
    }
    if (!json_is_object(json.get())) {
        SUGAR_LOGE("host callback dropped: not a JSON object");
        return false;
    }
    json_t* name = json_object_get(json.get(), kNameKey);
    if (!json_is_string(name)) {
        SUGAR_LOGE("host callback dropped: no text \"%s\"", kNameKey);
        return false;
    }
    std::string method(json_string_value(name), json_string_length(name));
    json_t* params = json_object_get(json.get(), kParamsKey);
    // Stays unset when the parameters are missing or null, which deliver() passes on as a null
    // map.
    std::optional<sugar::ValueMap> data;
    if (json_is_object(params)) {
        data = hostjson::toValue(params).asMap();
    } else if (params && !json_is_null(params)) {
        SUGAR_LOGE("host callback '%s' dropped: \"%s\" is not an object", method.c_str(),
                   kParamsKey);
        return false;
    }

    // The thread test comes first so that another thread does not read the sending count, which
    // belongs to the main thread.
    if (sugar::MainQueue::isMainThread() && bridge().sending == 0) {
        deliver(method, data);
    } else {
        // The name and parameters are captured by value, as the locals and the parsed JSON are
        // gone when the task runs.
        sugar::MainQueue::post([method, data] { deliver(method, data); });
    }
    // True means the message was well formed and handed on, not that a callback ran.
    return true;
}
