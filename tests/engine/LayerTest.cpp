// The layers of layers.txt hold in the sources: every file of engine/, Classes/ and host/ is in
// a layer, and its #include lines point only at its own layer, the layers it uses (and those
// they use), or the system; SDL's headers only where layers.txt allows them. The build refuses
// most wrong includes already (each layer sees only its own headers); this names the file and
// line, and also catches what the build cannot see (an include of a header in no layer, SDL).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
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
    std::vector<std::string> sdlPaths;

    static Layers read(const fs::path& file) {
        Layers out;
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            if (line.empty() || line[0] == '#' || line.find('|') == std::string::npos) continue;
            std::vector<std::string> fields;
            std::stringstream split(line);
            for (std::string f; std::getline(split, f, '|');) fields.push_back(f);
            std::string name = trimmed(fields[0]);
            if (name == "sdl") {
                out.sdlPaths = words(fields[1]);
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

    bool allowsSdl(const std::string& file) const {
        for (const std::string& path : sdlPaths)
            if (match(path, file)) return true;
        return false;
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
    EXPECT_TRUE(l.allowsSdl("engine/platform/SdlMixerAudioBackend.cpp"));
    EXPECT_FALSE(l.allowsSdl("engine/scene/SystemLabel.cpp"));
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

TEST(Layers, EveryIncludePointsDown) {
    Layers l = layers();
    const std::regex include(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<std::string> faults;
    int files = 0;
    for (const char* top : {"engine", "Classes", "host"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kRoot / top)) {
            std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            ++files;
            std::string file = fs::relative(entry.path(), kRoot).generic_string();
            std::string layer = l.layerOf(file);
            if (layer.empty()) {
                faults.push_back(file + ": in no layer of layers.txt");
                continue;
            }
            std::set<std::string> allowed = l.reach(layer);
            std::ifstream in(entry.path());
            int lineNo = 0;
            for (std::string line; std::getline(in, line);) {
                ++lineNo;
                std::smatch m;
                if (!std::regex_search(line, m, include)) continue;
                std::string where = file + ":" + std::to_string(lineNo) + ": ";
                std::string target = m[2];
                if (m[1] == "<") {
                    if (target.rfind("SDL", 0) == 0 && !l.allowsSdl(file))
                        faults.push_back(where + "SDL (" + target + ") outside the back ends");
                    continue;
                }
                if (!fs::exists(kRoot / target)) continue; // a third-party header
                std::string to = l.layerOf(target);
                if (to.empty())
                    faults.push_back(where + target + " is in no layer");
                else if (!allowed.count(to))
                    faults.push_back(where + layer + " may not include " + target + " (" + to +
                                     ")");
            }
        }
    }
    EXPECT_GT(files, 100);
    for (const std::string& f : faults) ADD_FAILURE() << f;
}

} // namespace
