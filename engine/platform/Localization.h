// The texts shown to the player, looked up by key.
//
// One UTF-8 JSON object per language, key -> text, read from "share/local/Localized_zh" on a
// Chinese device and "share/local/Localized_en" otherwise (through the file look-up table, which
// gives the real file name). A missing key answers itself, logged once. Main thread only.
#pragma once

#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace sugar {

template <class T>
class Current;
class EngineContext;

class Localization {
public:
    // The current engine context's (engine/platform/EngineContext.h). Its first get() loads the
    // device's language when nothing was loaded.
    static Localization* getInstance();

    // Loads the texts of a language ("zh" or anything else for English). False (and an empty
    // table) when the file is missing or bad; the error names the file and what is wrong.
    bool load(const std::string& languageCode);
    // Loads the texts from a named content file.
    bool loadFile(const std::string& name);
    // Loads the texts from a JSON document held in memory; nameForLog names it in errors.
    bool loadText(const std::string& json, const std::string& nameForLog);

    // The text for a key. A missing key answers the key itself and is logged once. A format
    // text ("%d") comes back as it is; the caller fills it in. The reference stays valid until
    // the next load.
    const std::string& get(const std::string& key);
    // Whether the key has a text.
    bool has(const std::string& key) const { return texts_.count(key) != 0; }
    // Every key, sorted.
    std::vector<std::string> keys() const;
    // The file the texts came from ("" before the first load).
    const std::string& sourceName() const { return source_; }

    // The content file of a language: "share/local/Localized_zh" or "share/local/Localized_en".
    static std::string fileForLanguage(const std::string& languageCode);

private:
    friend class Current<Localization>;
    friend class EngineContext;
    Localization() = default;
    void reset(const std::string& source);

    bool loaded_ = false;
    std::string source_;
    std::unordered_map<std::string, std::string> texts_;
    std::map<std::string, std::string> missing_; // answered for missing keys; stable references
};

} // namespace sugar
