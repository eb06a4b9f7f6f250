/*
 * Fills a key-to-text table from a JSON object and answers look-ups from it. A load goes from
 * language to file name to file text, and each way through it resets the table first, so a failed
 * load leaves no older texts behind. The first look-up loads the device's language if no load was
 * tried before.
 */
#include "engine/platform/Localization.h"

#include "engine/base/Current.h"
#include "engine/base/Log.h"
#include "engine/platform/Device.h"
#include "engine/platform/FileUtils.h"

#include <algorithm>
#include <jansson.h>

namespace sugar {

Localization* Localization::getInstance() {
    return Current<Localization>::get();
}

std::string Localization::fileForLanguage(const std::string& languageCode) {
    return std::string("share/local/") + (languageCode == "zh" ? "Localized_zh" : "Localized_en");
}

bool Localization::load(const std::string& languageCode) {
    return loadFile(fileForLanguage(languageCode));
}

bool Localization::loadFile(const std::string& name) {
    FileUtils* files = FileUtils::getInstance();
    if (!files->isFileExist(name)) {
        reset(name);
        SUGAR_LOGE("texts %s: file not found", name.c_str());
        return false;
    }
    return loadText(files->readText(name), name);
}

void Localization::reset(const std::string& source) {
    // Set even when the load then fails, so get() does not go back to the file on every look-up.
    loaded_ = true;
    source_ = source;
    texts_.clear();
    missing_.clear();
}

bool Localization::loadText(const std::string& json, const std::string& nameForLog) {
    reset(nameForLog);
    if (json.find_first_not_of(" \t\r\n") == std::string::npos) {
        SUGAR_LOGE("texts %s: the file is empty", nameForLog.c_str());
        return false;
    }

    json_error_t error;
    // With no flags set, a repeated key is accepted and its last value wins.
    json_t* root = json_loadb(json.data(), json.size(), 0, &error);
    if (!root) {
        SUGAR_LOGE("texts %s: line %d column %d: %s", nameForLog.c_str(), error.line, error.column,
                   error.text);
        return false;
    }
    bool ok = json_is_object(root);
    if (!ok) SUGAR_LOGE("texts %s: the document is not a JSON object", nameForLog.c_str());
    const char* key;
    json_t* value;
    // For an array root this loop runs zero times, so that case still reaches json_decref below.
    json_object_foreach(root, key, value) {
        if (!json_is_string(value)) {
            SUGAR_LOGE("texts %s: the value of \"%s\" is not a text; ignored", nameForLog.c_str(),
                       key);
            continue;
        }
        texts_[key] = std::string(json_string_value(value), json_string_length(value));
    }
    json_decref(root);
    return ok;
}

const std::string& Localization::get(const std::string& key) {
    if (!loaded_) load(Device::languageCode());
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    // An existing entry is left alone, so fresh is true only for a key's first miss since the last
    // load. Map nodes do not move when others are added, which keeps references returned earlier
    // valid.
    auto [it, fresh] = missing_.emplace(key, key);
    if (fresh) SUGAR_LOGE("texts %s: no text for key \"%s\"", source_.c_str(), key.c_str());
    return it->second;
}

std::vector<std::string> Localization::keys() const {
    std::vector<std::string> out;
    out.reserve(texts_.size());
    for (const auto& entry : texts_) out.push_back(entry.first);
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace sugar
