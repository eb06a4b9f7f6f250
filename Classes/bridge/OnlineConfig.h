// The online configuration the analytics plug-in answers ("getConfigParams"): text values by
// key, which the game reads as switches ("1" is on) or decimal numbers. Locally it comes from a
// JSON file, e.g. {"showRate": "1", "apkcoins": 50}; a key it lacks reads as empty text.
#pragma once

#include <map>
#include <string>

class OnlineConfig {
public:
    // A configuration with no values.
    OnlineConfig() = default;

    // The values of a JSON object of texts and integers (integers become their decimal text).
    // An empty path gives no values. A file that cannot be read or is not a JSON object is
    // logged and gives no values; a member of another kind is logged and left out.
    static OnlineConfig fromFile(const std::string& path);
    // The same for JSON text; `origin` names it in messages.
    static OnlineConfig fromJson(const std::string& text, const std::string& origin);

    // The value of `key`, empty when there is none.
    std::string value(const std::string& key) const;
    void set(const std::string& key, const std::string& value) { values_[key] = value; }
    size_t size() const { return values_.size(); }
    const std::map<std::string, std::string>& values() const { return values_; }

private:
    std::map<std::string, std::string> values_;
};
