// Facts about the device the game runs on: its language (from `--lang` or the environment) and
// a stable identifier kept in the data folder.
#pragma once

#include <string>

namespace sugar {

class Device {
public:
    // The device language as the game tells texts apart: "zh" or "en". An explicit setting
    // (the desktop program's --lang) wins; else LC_ALL, else LANG; "zh..." is Chinese and
    // everything else English.
    static std::string languageCode();
    // Whether the language is Chinese.
    static bool isChinese() { return languageCode() == "zh"; }
    // Sets the language explicitly ("" goes back to the environment). Any "zh..." means
    // Chinese, anything else English. The setting belongs to the current engine context (its
    // `LanguageSetting`) and goes with it.
    static void setLanguage(const std::string& localeOrCode);
    // Maps a locale text ("zh_CN.UTF-8", "en_US", "C") to "zh" or "en".
    static std::string languageForLocale(const std::string& locale);

    // An identifier of this installation: 32 hexadecimal digits, made at random the first time
    // and kept in the file "device_id" of the data folder, so later runs answer the same one.
    static std::string deviceId();
};

// The language an engine context was told explicitly; empty: the environment's.
struct LanguageSetting {
    std::string language;
};

} // namespace sugar
