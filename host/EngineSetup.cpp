#include "host/EngineSetup.h"

#include "engine/base/Log.h"
#include "engine/platform/AudioBackend.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <filesystem>

namespace fs = std::filesystem;

std::string EngineSetup::defaultResources() {
    std::error_code ec;
    if (fs::is_directory(WUNDO_RESOURCES, ec)) return WUNDO_RESOURCES;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        fs::path beside = self.parent_path() / "Resources";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
    return WUNDO_RESOURCES;
}

bool EngineSetup::apply(std::string& error) {
    sugar::FileUtils* files = sugar::FileUtils::getInstance();
    files->setResourceRoot(resources.empty() ? defaultResources() : resources);
    if (audio) sugar::AudioEngine::getInstance()->setBackend(std::move(audio));

    if (!files->setWritablePath(dataDir)) {
        error = "cannot make the data folder '" + dataDir + "'";
        SUGAR_LOGE("host: %s; the settings run in memory", error.c_str());
        return false;
    }
    sugar::UserDefault::getInstance()->open(files->writablePath() + "settings.db");
    return true;
}
