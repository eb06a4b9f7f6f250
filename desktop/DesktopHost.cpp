/*
 * Turns each JSON message from the game into a desktop action and queues any answer for later. A
 * message enters through receive(), which stores the raw text, copies out the fields it needs and
 * picks a branch by method name. The branches end in open() or savePicture(), which tell the
 * player about trouble through the notifier. Answers go back through the main queue and never from
 * inside receive(), so the sender finishes its own work first.
 */
#include "desktop/DesktopHost.h"

#include "Classes/ScreenUtils.h"
#include "Classes/Toast.h"
#include "Classes/bridge/HostBridge.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/MainQueue.h"
#include "engine/platform/Director.h"
#include "engine/scene/Scene.h"
#include "host/HostEntry.h"

#include <jansson.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

namespace desktop {
namespace {

namespace fs = std::filesystem;

// The share code a finished share reports.
constexpr int kShareSucceeded = 200;
// How long the desktop's own toasts stay.
constexpr float kToastSeconds = 2.0f;

// Jansson does the escaping. json_stringn gives null for text that is not valid UTF-8, and the
// result is then an empty JSON string. JSON_ENCODE_ANY is needed because the top-level value is a
// bare string, not an object or array.
std::string quoted(const std::string& text) {
    json_t* s = json_stringn(text.data(), text.size());
    if (!s) s = json_string("");
    char* dumped = json_dumps(s, JSON_ENCODE_ANY);
    std::string out = dumped ? dumped : "\"\"";
    std::free(dumped);
    json_decref(s);
    return out;
}

// Jansson's getters pass null along, so a message without params, a missing key and a value that
// is not a string all come out as "".
std::string param(json_t* params, const char* key) {
    const char* value = json_string_value(json_object_get(params, key));
    return value ? value : "";
}

// Addresses a browser opens; anything else (a file, a program's own scheme) is refused, since
// some come from the online configuration.
bool isWebAddress(const std::string& address) {
    return address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0 ||
           address.rfind("mailto:", 0) == 0;
}

std::string homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? home : ".";
}

void showToast(const std::string& text) {
    sugar::Scene* scene = sugar::Director::getInstance()->getRunningScene();
    if (scene) Toast::show(scene, text, kToastSeconds);
}

} // namespace

DesktopHost::DesktopHost() : notify_(showToast) {}

// Only the name is escaped; params must already be valid JSON. For example, "done" with {"a":1}
// gives {"calling_method_name":"done","calling_method_params":{"a":1}}.
std::string DesktopHost::callbackMessage(const std::string& callback, const std::string& params) {
    std::string out = "{\"calling_method_name\":" + quoted(callback);
    if (!params.empty()) out += ",\"calling_method_params\":" + params;
    return out + "}";
}

std::string DesktopHost::picturesFolder() {
    if (const char* xdg = std::getenv("XDG_PICTURES_DIR"); xdg && *xdg) return xdg;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    const fs::path dirs =
        (config && *config ? fs::path(config) : fs::path(homeFolder()) / ".config") /
        "user-dirs.dirs";
    std::ifstream in(dirs);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=\"";
    while (std::getline(in, line)) {
        // The prefix test comes first: it rules out an empty line, on which back() would be
        // undefined.
        if (line.rfind(key, 0) != 0 || line.back() != '"') continue;
        std::string value = line.substr(key.size(), line.size() - key.size() - 1);
        // "$HOME/Pics" with HOME=/home/u becomes "/home/u/Pics"; 5 is the length of "$HOME". With
        // HOME unset the result starts with "." and fails the absolute path test below, so the
        // search goes on.
        if (value.rfind("$HOME", 0) == 0) value = homeFolder() + value.substr(5);
        if (!value.empty() && value[0] == '/') return value;
    }
    return homeFolder() + "/Pictures";
}

bool DesktopHost::open(const std::string& address) {
    if (address.empty() || !isWebAddress(address)) {
        if (!address.empty())
            SUGAR_LOGW("host: not a web address, not opened: %s", address.c_str());
        notify_(localizedText("desktop_not_here"));
        return false;
    }
    // Noted before the opener runs, so the list also holds addresses the system then refused. With
    // no opener set, noting it counts as success.
    opened_.push_back(address);
    if (opener_ && !opener_(address)) {
        SUGAR_LOGW("host: the browser did not open %s", address.c_str());
        notify_(localizedText("desktop_not_here"));
        return false;
    }
    return true;
}

void DesktopHost::savePicture(const std::string& path) {
    std::error_code ec;
    if (path.empty() || !fs::is_regular_file(path, ec)) return; // a share without a picture
    const fs::path folder = pictures_.empty() ? fs::path(picturesFolder()) : fs::path(pictures_);
    const std::time_t now = static_cast<std::time_t>(sugar::wallClock().nowSeconds());
    std::tm local{};
    localtime_r(&now, &local);
    char name[64];
    std::strftime(name, sizeof name, "wundo-%Y%m%d-%H%M%S", &local);
    // An error here needs no check of its own: without the folder the copy below fails and sets ec
    // again.
    fs::create_directories(folder, ec);
    const fs::path target = folder / (std::string(name) + fs::path(path).extension().string());
    // Names are exact to the second, so a second share within the same second replaces the first
    // if the extension matches.
    fs::copy_file(path, target, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        SUGAR_LOGE("host: the share picture could not be saved to %s: %s", target.c_str(),
                   ec.message().c_str());
        notify_(localizedText("desktop_picture_not_saved"));
        return;
    }
    SUGAR_LOGI("host: share picture saved to %s", target.c_str());
    notify_(localizedText("desktop_picture_saved") + "\n" + target.string());
}

void DesktopHost::receive(const std::string& json) {
    // Kept before parsing, so a malformed message still shows up in messages().
    messages_.push_back(json);

    json_error_t error;
    json_t* root = json_loadb(json.data(), json.size(), 0, &error);
    if (!root || !json_is_object(root)) {
        SUGAR_LOGE("host: message is not a JSON object (%s): dropped", error.text);
        // json_decref ignores null, so this covers both a failed parse and a root of another type.
        json_decref(root);
        return;
    }
    const char* name = json_string_value(json_object_get(root, "calling_method_name"));
    json_t* params = json_object_get(root, "calling_method_params");
    const std::string method = name ? name : "";
    std::string callback = param(params, "to_be_called");
    const std::string imagePath = param(params, "imagePath");
    const std::string apkurl = param(params, "apkurl");
    // name and params are borrowed from root; the strings above are copies, so they outlive it.
    json_decref(root);

    if (method == "startFeedback") {
        open(links_.feedback);
    } else if (method == "startExchangeAd") {
        open(links_.moreGames);
    } else if (method == "startRate") {
        // No rating without a page to rate on: no answer, so nothing is paid for it.
        if (!open(links_.rate)) callback.clear();
    } else if (method == "startRec") {
        open(apkurl);
    } else if (method == "startShare") {
        // The completion below is posted whether or not a picture was saved.
        savePicture(imagePath);
        // The answers come later, as a real host's would: the sender carries on first.
        sugar::MainQueue::post([] { HostEntry::onShareComplete(0, kShareSucceeded, ""); });
    } else {
        SUGAR_LOGD("host message: %s", json.c_str());
    }
    if (!callback.empty()) {
        const std::string answer = callbackMessage(callback, "");
        // Captured by value, since the lambda runs after this function has returned.
        sugar::MainQueue::post([answer] { HostBridge::receive(answer); });
    }
}

} // namespace desktop
