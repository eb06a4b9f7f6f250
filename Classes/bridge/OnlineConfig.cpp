/*
 * Builds a map of text values from a JSON file or text. fromFile reads the whole file and leaves
 * the rest to fromJson, which checks the syntax, then the root's kind, then each member. Failures
 * end in an empty configuration, not an error result.
 */
#include "Classes/bridge/OnlineConfig.h"

#include "Classes/bridge/JsonText.h"

#include "engine/base/Log.h"

#include <fstream>
#include <sstream>

OnlineConfig OnlineConfig::fromFile(const std::string& path) {
    // An empty path means no configuration is wanted, so unlike an unreadable file it is not
    // logged.
    if (path.empty()) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SUGAR_LOGE("online configuration: cannot read %s; every value is empty", path.c_str());
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return fromJson(text.str(), path);
}

OnlineConfig OnlineConfig::fromJson(const std::string& text, const std::string& origin) {
    OnlineConfig config;
    json_error_t error;
    // JSON_DECODE_ANY lets a bare value such as 5 parse, so it is reported below as not an object.
    hostjson::Owned root(json_loadb(text.data(), text.size(), JSON_DECODE_ANY, &error));
    if (!root) {
        SUGAR_LOGE("online configuration %s: not JSON (line %d: %s); every value is empty",
                   origin.c_str(), error.line, error.text);
        return config;
    }
    if (!json_is_object(root.get())) {
        SUGAR_LOGE("online configuration %s: not a JSON object; every value is empty",
                   origin.c_str());
        return config;
    }
    const char* key;
    json_t* member;
    json_object_foreach(root.get(), key, member) {
        if (json_is_string(member)) {
            config.values_[key] =
                std::string(json_string_value(member), json_string_length(member));
        } else if (json_is_integer(member)) {
            // 50 becomes "50", but 1.5 is a real and is left out below.
            config.values_[key] = std::to_string(json_integer_value(member));
        } else {
            SUGAR_LOGE("online configuration %s: \"%s\" is neither text nor an integer; left out",
                       origin.c_str(), key);
        }
    }
    return config;
}

std::string OnlineConfig::value(const std::string& key) const {
    auto it = values_.find(key);
    return it == values_.end() ? std::string() : it->second;
}
