/*
 * Checks the language choice and the device identifier through Device's static calls, with a
 * separate EngineContext for each of the two tests. The language test walks a table of setting and
 * environment combinations, changing the process environment for one row at a time. The identifier
 * test moves the writable folder back and forth to show that the identifier belongs to the folder.
 */
#include "engine/platform/Device.h"
#include "ServicesTestSupport.h"
#include "engine/platform/EngineContext.h"
#include "engine/platform/FileUtils.h"

#include <cstdlib>
#include <gtest/gtest.h>

using sugar::Device;

namespace {

// Sets an environment variable for the scope of a test.
class EnvScope {
public:
    // The old value is copied into a string before the change, because the pointer from getenv may
    // not survive setenv. A null value unsets the variable, which differs from setting it to "".
    EnvScope(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~EnvScope() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // The pointer is kept without a copy, so the name must outlive the scope; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(Device, LanguageComesFromTheSettingElseTheEnvironment) {
    sugar::EngineContext engine;
    struct Case {
        const char* setting;
        const char* lcAll;
        const char* lang;
        const char* expected;
    };
    const Case cases[] = {
        {"", nullptr, nullptr, "en"},
        {"", nullptr, "zh_CN.UTF-8", "zh"},
        {"", nullptr, "zh_TW", "zh"},
        {"", nullptr, "en_US.UTF-8", "en"},
        {"", nullptr, "C", "en"},
        {"", "zh_CN.UTF-8", "en_US.UTF-8", "zh"}, // LC_ALL overrides LANG
        {"", "", "zh_CN", "zh"},                  // an empty LC_ALL counts as unset
        {"", "de_DE", "zh_CN", "en"},
        {"zh", nullptr, "en_US", "zh"}, // the desktop's --lang wins
        {"en", "zh_CN", "zh_CN", "en"},
        {"zh_HK", nullptr, nullptr, "zh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + "/" + (c.lcAll ? c.lcAll : "-") + "/" +
                     (c.lang ? c.lang : "-"));
        // Both variables must be in place before the language is read, and they are restored at
        // the end of the row.
        EnvScope lcAll("LC_ALL", c.lcAll), lang("LANG", c.lang);
        Device::setLanguage(c.setting);
        EXPECT_EQ(Device::languageCode(), c.expected);
        EXPECT_EQ(Device::isChinese(), std::string(c.expected) == "zh");
    }
}

TEST(Device, IdentifierIsMadeOnceAndKeptInTheDataFolder) {
    sugar::EngineContext engine;
    auto* files = sugar::FileUtils::getInstance();
    testsupport::ScratchDir data;
    files->setWritablePath(data.path());
    std::string id = Device::deviceId();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    EXPECT_EQ(Device::deviceId(), id);

    testsupport::ScratchDir other; // another installation gets another identifier
    files->setWritablePath(other.path());
    EXPECT_NE(Device::deviceId(), id);

    // The file is spoiled while the other folder is in use, so switching back has to read it
    // again.
    data.write("device_id", "garbage\n"); // a damaged file is replaced
    files->setWritablePath(data.path());
    std::string fresh = Device::deviceId();
    EXPECT_EQ(fresh.size(), 32u);
    EXPECT_EQ(Device::deviceId(), fresh);
}

} // namespace
