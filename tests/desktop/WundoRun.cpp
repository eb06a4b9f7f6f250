#include "tests/desktop/WundoRun.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

} // namespace

WundoRun WundoRun::run(const std::string& script, const std::vector<std::string>& options,
                       Mode mode) {
    static std::atomic<int> serial{0};
    WundoRun r;
    const fs::path folder = fs::temp_directory_path() / ("wundo-run-" + std::to_string(getpid()) +
                                                         "-" + std::to_string(serial++));
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    r.folder = folder.string();
    { std::ofstream(folder / "script.txt") << script; }
    std::string command = "cd " + quoted(folder.string()) + " && ";
    if (mode == Mode::NoDisplay) command += "env -u DISPLAY -u WAYLAND_DISPLAY ";
    command += quoted(std::string(WUNDO_BINARY_DIR) + "/desktop/wundo");
    if (mode != Mode::NoDisplay) command += " --headless";
    command += " --data-dir data";
    for (const std::string& o : options) command += " " + quoted(o);
    if (mode == Mode::Stdin)
        command += " --script - <script.txt";
    else
        command += " --script script.txt";
    command += " >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readAll(folder / "stdout.txt");
    r.err = readAll(folder / "stderr.txt");
    return r;
}

std::string WundoRun::file(const std::string& name) const {
    return readAll(fs::path(folder) / name);
}

json_t* WundoRun::dump(const std::string& name) const {
    const std::string text = file(name);
    json_error_t error;
    json_t* root = json_loadb(text.data(), text.size(), 0, &error);
    if (!root) ADD_FAILURE() << name << " is not JSON: " << error.text;
    return root;
}

const json_t* findNode(const json_t* node, const char* key, const std::string& value) {
    if (!json_is_object(node)) return nullptr;
    const char* have = json_string_value(json_object_get(node, key));
    if (have && value == have) return node;
    const json_t* children = json_object_get(node, "children");
    size_t i;
    const json_t* child;
    json_array_foreach(children, i, child) {
        if (const json_t* found = findNode(child, key, value)) return found;
    }
    return nullptr;
}
