#include "desktop/DesktopHost.h"

#include "Classes/bridge/HostBridge.h"
#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "host/HostEntry.h"

#include <jansson.h>

#include <cstdlib>

namespace desktop {
namespace {

// The share code a finished share reports.
constexpr int kShareSucceeded = 200;

std::string quoted(const std::string& text) {
    json_t* s = json_stringn(text.data(), text.size());
    if (!s) s = json_string("");
    char* dumped = json_dumps(s, JSON_ENCODE_ANY);
    std::string out = dumped ? dumped : "\"\"";
    std::free(dumped);
    json_decref(s);
    return out;
}

} // namespace

std::string DesktopHost::callbackMessage(const std::string& callback, const std::string& params) {
    std::string out = "{\"calling_method_name\":" + quoted(callback);
    if (!params.empty()) out += ",\"calling_method_params\":" + params;
    return out + "}";
}

void DesktopHost::receive(const std::string& json) {
    messages_.push_back(json);
    SUGAR_LOGI("host message: %s", json.c_str());

    json_error_t error;
    json_t* root = json_loadb(json.data(), json.size(), 0, &error);
    if (!root || !json_is_object(root)) {
        SUGAR_LOGE("host: message is not a JSON object (%s): dropped", error.text);
        json_decref(root);
        return;
    }
    const char* name = json_string_value(json_object_get(root, "calling_method_name"));
    json_t* params = json_object_get(root, "calling_method_params");
    const char* toBeCalled = json_string_value(json_object_get(params, "to_be_called"));
    const std::string method = name ? name : "";
    const std::string callback = toBeCalled ? toBeCalled : "";
    json_decref(root);

    // The answers come later, as a real host's would: the sender carries on first.
    if (method == "startShare") {
        sugar::MainQueue::post([] { HostEntry::onShareComplete(0, kShareSucceeded, ""); });
    }
    if (!callback.empty()) {
        const std::string answer = callbackMessage(callback, "");
        sugar::MainQueue::post([answer] { HostBridge::receive(answer); });
    }
}

} // namespace desktop
