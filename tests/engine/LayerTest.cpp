// The layers of layers.txt hold in the sources: every file of engine/, Classes/ and host/ is in
// a layer, and its #include lines point only at its own layer, the layers it uses (and those
// they use), or the system; SDL's, curl's and SQLite's headers only where layers.txt allows
// them. The build refuses most wrong includes already (each layer sees only its own headers);
// this names the file and line, and also catches what the build cannot see: an include of a
// header in no layer, a library's header out of its place, and a quoted include found beside
// the including file ("Director.h" from engine/platform/, or "../scene/Node.h"), which the
// compiler looks up there before any include root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

std::string trimmed(const std::string& s) {
    auto w = words(s);
    return w.empty() ? "" : w.front();
}

struct Layers {
    struct Layer {
        std::vector<std::string> paths, uses;
    };
    std::map<std::string, Layer> layers;
    // The beginning of a library's header names, and the paths that may include them.
    std::map<std::string, std::vector<std::string>> libraryPaths;

    static Layers read(const fs::path& file) {
        Layers out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#' || line.find('|') == std::string::npos) continue;
            std::vector<std::string> fields;
            std::stringstream split(line);
            for (std::string f; std::getline(split, f, '|');) fields.push_back(f);
            std::string name = trimmed(fields[0]);
            if (name[0] == '<') {
                out.libraryPaths[name.substr(1)] = words(fields[1]);
                continue;
            }
            Layer& layer = out.layers[name];
            layer.paths = words(fields[1]);
            if (fields.size() > 2) layer.uses = words(fields[2]);
        }
        return out;
    }

    // The length of the path's match of the file, 0 for none (see layers.txt).
    static size_t match(const std::string& path, const std::string& file) {
        fs::path f(file);
        std::string dir = f.parent_path().generic_string(), name = f.filename().string();
        if (path.back() == '/') return dir + "/" == path ? path.size() : 0;
        fs::path p(path);
        bool same =
            p.parent_path().generic_string() == dir && name.rfind(p.filename().string(), 0) == 0;
        return same ? path.size() : 0;
    }

    // The layer of a file (relative to the tree), empty for none.
    std::string layerOf(const std::string& file) const {
        std::string best;
        size_t bestLength = 0;
        for (const auto& [name, layer] : layers)
            for (const std::string& path : layer.paths)
                if (size_t n = match(path, file); n > bestLength) {
                    best = name;
                    bestLength = n;
                }
        return best;
    }

    // Whether the file may include the library header; true for a header of no library named.
    bool allowsLibrary(const std::string& file, const std::string& header) const {
        for (const auto& [start, paths] : libraryPaths) {
            if (header.rfind(start, 0) != 0) continue;
            for (const std::string& path : paths)
                if (match(path, file)) return true;
            return false;
        }
        return true;
    }

    // The layer itself and every layer it uses, directly or through another.
    std::set<std::string> reach(const std::string& from) const {
        std::set<std::string> seen;
        std::vector<std::string> todo{from};
        while (!todo.empty()) {
            std::string name = todo.back();
            todo.pop_back();
            if (!seen.insert(name).second) continue;
            auto it = layers.find(name);
            if (it != layers.end())
                for (const std::string& use : it->second.uses) todo.push_back(use);
        }
        return seen;
    }
};

const fs::path kRoot = WUNDO_SOURCE_DIR;

Layers layers() {
    return Layers::read(kRoot / "layers.txt");
}

TEST(Layers, FilesBelongToTheLayerOfTheirLongestPath) {
    Layers l = layers();
    struct Case {
        const char* file;
        const char* layer;
    };
    for (Case c :
         {Case{"engine/base/Ref.h", "sugar_base"},
          Case{"engine/platform/FileUtils.cpp", "sugar_services"},
          Case{"engine/platform/Director.cpp", "sugar_director"},
          Case{"engine/backend/Renderer.h", "sugar_render"},
          Case{"engine/backend/sdl/SdlBackend.cpp", "sugar_backends"},
          Case{"Classes/passmode/Candy.h", "wundo_game"},
          Case{"Classes/passmode/rules/LevelFlow.h", "wundo_rules"},
          Case{"engine/tilemap/TmxMap.h", "sugar_tmxmap"},
          Case{"engine/tilemap/TmxParser.h", "sugar_tilemap"},
          Case{"host/AppDelegate.cpp", "wundo_host"}, Case{"host/jni/JniEntry.cpp", "wundo_jni"},
          Case{"desktop/main.cpp", ""}, Case{"engine/scene/deeper/X.h", ""}})
        EXPECT_EQ(l.layerOf(c.file), c.layer) << c.file;
    EXPECT_TRUE(l.allowsLibrary("engine/platform/SdlMixerAudioBackend.cpp", "SDL.h"));
    EXPECT_FALSE(l.allowsLibrary("engine/scene/SystemLabel.cpp", "SDL.h"));
    EXPECT_TRUE(l.allowsLibrary("engine/platform/UserDefault.cpp", "sqlite3.h"));
    EXPECT_FALSE(l.allowsLibrary("engine/platform/HttpTransport.cpp", "sqlite3.h"));
    EXPECT_TRUE(l.allowsLibrary("Classes/passmode/LevelCatalogue.cpp", "tinyxml2.h"));
}

TEST(Layers, UsesNameLayersAndHaveNoCycle) {
    Layers l = layers();
    ASSERT_FALSE(l.layers.empty());
    for (const auto& [name, layer] : l.layers)
        for (const std::string& use : layer.uses) {
            EXPECT_TRUE(l.layers.count(use)) << name << " uses " << use << ", which is no layer";
            EXPECT_FALSE(l.reach(use).count(name)) << name << " and " << use << " use each other";
        }
}

// Where an include names one of our files: a quoted one is looked for beside the including file
// first, as the compiler does, then from the root; either kind from the root. The file relative
// to the root, or nothing for a header of the system or a library.
std::optional<std::string> ourFile(const std::string& file, bool quoted,
                                   const std::string& target) {
    std::vector<fs::path> places;
    if (quoted) places.push_back((kRoot / file).parent_path() / target);
    places.push_back(kRoot / target);
    for (const fs::path& place : places)
        if (fs::is_regular_file(place))
            return fs::relative(fs::weakly_canonical(place), fs::weakly_canonical(kRoot))
                .generic_string();
    return std::nullopt;
}

// What is wrong with the #include lines of `text`, the contents of `file` (relative to the root).
std::vector<std::string> includeFaults(const Layers& l, const std::string& file,
                                       const std::string& text) {
    static const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::string layer = l.layerOf(file);
    if (layer.empty()) return {file + ": in no layer of layers.txt"};
    std::set<std::string> allowed = l.reach(layer);
    std::vector<std::string> faults;
    std::istringstream in(text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNo;
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        std::string where = file + ":" + std::to_string(lineNo) + ": ";
        std::string target = m[2];
        std::optional<std::string> ours = ourFile(file, m[1] == "\"", target);
        if (!ours) {
            if (!l.allowsLibrary(file, target))
                faults.push_back(where + target +
                                 " outside the files of layers.txt that may "
                                 "include it");
            continue;
        }
        std::string to = l.layerOf(*ours);
        if (to.empty())
            faults.push_back(where + *ours + " is in no layer");
        else if (!allowed.count(to))
            faults.push_back(where + layer + " may not include " + *ours + " (" + to + ")");
    }
    return faults;
}

TEST(Layers, EachKindOfWrongIncludeIsFound) {
    Layers l = layers();
    struct Case {
        const char* file;
        const char* line;
        const char* fault; // empty: none
    };
    for (Case c : {
             Case{"engine/scene/Node.cpp", "#include \"engine/base/Ref.h\"", ""},
             Case{"engine/scene/Node.cpp", "#include <vector>", ""},
             Case{"engine/scene/Node.cpp", "#include <jansson.h>", ""},
             Case{"engine/backend/Renderer.cpp", "#include <SDL.h>", ""},
             Case{"engine/tilemap/TmxParser.cpp", "#include \"TmxMap.h\"", ""},
             Case{"engine/base/Log.cpp", "#include \"engine/scene/Node.h\"",
                  "engine/base/Log.cpp:1: sugar_base may not include engine/scene/Node.h "
                  "(sugar_scene)"},
             Case{"engine/base/Log.cpp", "  #  include <engine/scene/Node.h>",
                  "engine/base/Log.cpp:1: sugar_base may not include engine/scene/Node.h "
                  "(sugar_scene)"},
             Case{"engine/tilemap/TmxMap.cpp", "#include \"TileDataDecoder.h\"",
                  "engine/tilemap/TmxMap.cpp:1: sugar_tmxmap may not include "
                  "engine/tilemap/TileDataDecoder.h (sugar_tilemap)"},
             Case{"engine/platform/Scheduler.cpp", "#include \"Director.h\"",
                  "engine/platform/Scheduler.cpp:1: sugar_services may not include "
                  "engine/platform/Director.h (sugar_director)"},
             Case{"engine/base/Log.cpp", "#include \"../scene/Node.h\"",
                  "engine/base/Log.cpp:1: sugar_base may not include engine/scene/Node.h "
                  "(sugar_scene)"},
             Case{"Classes/passmode/rules/Refill.cpp", "#include \"../Candy.h\"",
                  "Classes/passmode/rules/Refill.cpp:1: wundo_rules may not include "
                  "Classes/passmode/Candy.h (wundo_game)"},
             Case{"Classes/GameData.cpp", "#include \"desktop/DesktopGame.h\"",
                  "Classes/GameData.cpp:1: desktop/DesktopGame.h is in no layer"},
             Case{"engine/scene/SystemLabel.cpp", "#include <SDL_ttf.h>",
                  "engine/scene/SystemLabel.cpp:1: SDL_ttf.h outside the files of layers.txt "
                  "that may include it"},
             Case{"engine/scene/SystemLabel.cpp", "#include \"SDL.h\"",
                  "engine/scene/SystemLabel.cpp:1: SDL.h outside the files of layers.txt that "
                  "may include it"},
             Case{"Classes/GameData.cpp", "#include <sqlite3.h>",
                  "Classes/GameData.cpp:1: sqlite3.h outside the files of layers.txt that may "
                  "include it"},
             Case{"Classes/bridge/AppSettings.cpp", "#include <curl/curl.h>",
                  "Classes/bridge/AppSettings.cpp:1: curl/curl.h outside the files of layers.txt "
                  "that may include it"},
         }) {
        std::vector<std::string> faults = includeFaults(l, c.file, c.line);
        std::vector<std::string> expected;
        if (*c.fault) expected.push_back(c.fault);
        EXPECT_EQ(faults, expected) << c.file << ": " << c.line;
    }
}

TEST(Layers, EveryIncludePointsDown) {
    Layers l = layers();
    std::vector<std::string> faults;
    int files = 0;
    for (const char* top : {"engine", "Classes", "host"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
            std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++files;
            std::ifstream in(entry.path());
            std::stringstream text;
            text << in.rdbuf();
            std::string file = fs::relative(entry.path(), kRoot).generic_string();
            for (std::string& f : includeFaults(l, file, text.str())) faults.push_back(f);
        }
    }
    EXPECT_GT(files, 100);
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

} // namespace
