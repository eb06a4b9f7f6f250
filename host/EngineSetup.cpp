#include "host/EngineSetup.h"

#include "engine/base/Log.h"
#include "engine/platform/AudioBackend.h"
#include "engine/platform/AudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefault.h"

#include <filesystem>

#include <dlfcn.h>

namespace fs = std::filesystem;

namespace {

// How far up from the program's folder the content may be (the test programs sit two folders
// below the build folder, the JNI library three).
constexpr int kContentLevelsUp = 4;

} // namespace

std::string EngineSetup::defaultResources() {
    // The file this code was loaded from: the program, or the library a host loaded.
    Dl_info info{};
    std::error_code ec;
    fs::path self;
    if (dladdr(reinterpret_cast<void*>(&EngineSetup::defaultResources), &info) && info.dli_fname &&
        *info.dli_fname)
        self = fs::canonical(info.dli_fname, ec);
    if (self.empty() || ec) self = fs::read_symlink("/proc/self/exe", ec);
    // Installed: <prefix>/bin/wundo beside <prefix>/share/wundo. In the build tree the build
    // folder's share/wundo stands for the content, whichever folder the program is built in.
    int levels = 0;
    for (fs::path dir = self.parent_path(); !dir.empty() && levels < kContentLevelsUp;
         dir = dir.parent_path(), ++levels) {
        const fs::path content = dir / "share" / "wundo";
        if (fs::is_directory(content, ec)) return content.string();
        if (dir == dir.parent_path()) break;
    }
    SUGAR_LOGE("host: no share/wundo beside %s; the game has no content (use --resources)",
               self.c_str());
    return (self.parent_path().parent_path() / "share" / "wundo").string();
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
