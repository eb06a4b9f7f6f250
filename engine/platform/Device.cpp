/*
 * Answers the device's language and the installation's identifier. The language comes from the
 * context's setting or else the environment; the identifier is read from its file, or made and
 * written there when the file holds no valid one. One mutex guards both the setting and the file.
 */
#include "engine/platform/Device.h"

#include "engine/base/Current.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <random>

namespace sugar {
namespace {

std::mutex gMutex;

constexpr size_t kIdLength = 32;

bool isIdentifier(const std::string& s) {
    if (s.size() != kIdLength) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string makeIdentifier() {
    std::random_device device;
    static const char digits[] = "0123456789abcdef";
    std::string id;
    while (id.size() < kIdLength) {
        uint32_t bits = device();
        // Each draw gives eight digits, lowest four bits first (0x1234abcd adds "dcba4321"), so
        // four draws fill the 32.
        for (int i = 0; i < 8; ++i, bits >>= 4) id += digits[bits & 15];
    }
    return id;
}

} // namespace

std::string Device::languageForLocale(const std::string& locale) {
    // Only the first two letters count, in lower case: "zh_TW" gives "zh", while "C" and "ZH" give
    // "en".
    return locale.rfind("zh", 0) == 0 ? "zh" : "en";
}

void Device::setLanguage(const std::string& localeOrCode) {
    std::lock_guard<std::mutex> lock(gMutex);
    Current<LanguageSetting>::get()->language =
        localeOrCode.empty() ? "" : languageForLocale(localeOrCode);
}

std::string Device::languageCode() {
    {
        std::lock_guard<std::mutex> lock(gMutex);
        const std::string& set = Current<LanguageSetting>::get()->language;
        if (!set.empty()) return set;
    }
    for (const char* var : {"LC_ALL", "LANG"}) {
        const char* value = std::getenv(var);
        // A variable that is set but empty is passed over: with LC_ALL="" and LANG=zh_CN the
        // answer is "zh".
        if (value && *value) return languageForLocale(value);
    }
    return "en";
}

std::string Device::deviceId() {
    // Held from the read to the write, so two threads asking for the first time cannot each make
    // an identifier.
    std::lock_guard<std::mutex> lock(gMutex);
    const std::string path = FileUtils::getInstance()->writablePath() + "device_id";
    std::string stored;
    if (std::ifstream in(path); in) std::getline(in, stored);
    if (isIdentifier(stored)) return stored;
    if (!stored.empty()) SUGAR_LOGW("%s: not a device identifier; making a new one", path.c_str());
    std::string id = makeIdentifier();
    std::ofstream out(path, std::ios::trunc);
    out << id << '\n';
    if (!out) SUGAR_LOGE("%s: cannot store the device identifier", path.c_str());
    return id;
}

} // namespace sugar
