// ./dev run with no --data-dir: the service's database goes into the folder the game picks for
// its own data, whatever the environment says about the player's folders.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(DefaultDataRun, TheServiceKeepsItsDatabaseBesideTheGamesSettings) {
    struct Case {
        const char* name;
        const char* environment; // prefix to the command, run in the case's folder
        const char* dataDir;     // relative to that folder
    };
    const Case cases[] = {
        {"data home set", "env HOME=\"$PWD/home\" XDG_DATA_HOME=\"$PWD/xdg\"", "xdg/wundo"},
        {"home only", "env -u XDG_DATA_HOME HOME=\"$PWD/home\"", "home/.local/share/wundo"},
        {"empty data home, no home", "env -u HOME XDG_DATA_HOME=", "wundo-data"},
    };
    const fs::path root =
        fs::temp_directory_path() / ("wundo-default-data-" + std::to_string(getpid()));
    int serial = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path folder = root / std::to_string(serial++);
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::ofstream(folder / "script.txt") << "wait 1\n";
        const std::string command = "cd '" + folder.string() + "' && " + c.environment + " '" +
                                    WUNDO_SOURCE_DIR + "/tools/run-with-service.sh' '" +
                                    WUNDO_BINARY_DIR +
                                    "' --headless --script script.txt >out.txt 2>err.txt";
        const int raw = std::system(command.c_str());
        std::ifstream err(folder / "err.txt");
        const std::string errText{std::istreambuf_iterator<char>(err), {}};
        ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << errText;
        EXPECT_NE(errText.find("online service on http://127.0.0.1:"), std::string::npos)
            << errText;
        EXPECT_TRUE(fs::exists(folder / c.dataDir / "settings.db")) << "the game's own data";
        EXPECT_TRUE(fs::exists(folder / c.dataDir / "service.db")) << "the service's beside it";
    }
    fs::remove_all(root);
}

} // namespace
