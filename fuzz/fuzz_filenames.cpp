// File names as content files give them (layouts, sheets, fonts, levels) on arbitrary bytes:
// a relative name, looked up or not, must never resolve to a file outside the content folder.
// The input is a name, or "logical\x01real" for a look-up table entry that renames it.
#include "FuzzSupport.h"
#include "engine/platform/FileUtils.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// A content folder with a file in the root and in each language folder, and a file beside the
// folder that no content name may reach.
struct Content {
    Content() {
        std::string base = (fs::temp_directory_path() / "wundo-fuzz-names-XXXXXX").string();
        if (!::mkdtemp(base.data())) std::abort();
        top = base;
        root = top / "Resources";
        for (const char* file :
             {"Resources/a.png", "Resources/share/Localized_en/b.png",
              "Resources/share/Localized_zh/b.png", "Resources/dir/c.txt", "secret.txt"}) {
            fs::create_directories((top / file).parent_path());
            std::ofstream(top / file) << "x";
        }
        root = fs::canonical(root);
        prefix = root.string() + "/";
    }
    ~Content() {
        std::error_code ec;
        fs::remove_all(top, ec);
    }
    fs::path top, root;
    std::string prefix;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    static Content content;
    auto* files = sugar::FileUtils::getInstance();
    files->setResourceRoot(content.root.string());
    files->setSearchPaths({"./", "share/Localized_zh", "share/Localized_en"});

    std::string input(reinterpret_cast<const char*>(data), size);
    std::string name = input;
    std::string real = input;
    if (size_t split = input.find('\x01'); split != std::string::npos) {
        name = input.substr(0, split);
        real = input.substr(split + 1);
        files->setFilenameLookup({{name, real}});
    } else {
        files->setFilenameLookup({});
    }

    std::string path = files->fullPathForFilename(name);
    fuzzsupport::require(files->isFileExist(name) == !path.empty(),
                         "the existence test agrees with the look-up");
    (void)files->readText(name);
    // Absolute names answer themselves by design; only relative ones are confined.
    if (path.empty() || sugar::FileUtils::isAbsolutePath(name)) return 0;
    // What the system would open: the path up to its first NUL.
    std::string opened = path.substr(0, path.find('\0'));
    std::error_code ec;
    fs::path resolved = fs::weakly_canonical(opened, ec);
    fuzzsupport::require(!ec && resolved.string().rfind(content.prefix, 0) == 0,
                         "a relative name resolves inside the content folder");
    return 0;
}
