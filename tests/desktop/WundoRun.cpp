/*
 * Starts the game as a child process and collects what it writes, in two ways. A one-shot run
 * builds a shell command in a fresh folder, blocks until it ends and reads the redirected output
 * back from files. The driver forks the program and keeps a pipe each way, so that commands and
 * dumps alternate; its process id tells whether the child still counts as running, and both ways
 * of ending it pass through one wait that reaps it. The JSON helpers at the end read the dumps of
 * either.
 */
#include "tests/desktop/WundoRun.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty text.
std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Within single quotes the shell takes everything as it stands but the quote itself, which closes
// the quotes, adds an escaped one and opens them again: it's becomes 'it'\''s'.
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
    // The process id keeps test programs apart that run at once, the counter the runs within one.
    const fs::path folder = fs::temp_directory_path() / ("wundo-run-" + std::to_string(getpid()) +
                                                         "-" + std::to_string(serial++));
    fs::remove_all(folder);
    fs::create_directories(folder / "data");
    r.folder = folder.string();
    { std::ofstream(folder / "script.txt") << script; }
    std::string command = "cd " + quoted(folder.string()) + " && ";
    if (mode == Mode::NoDisplay) command += "env -u DISPLAY -u WAYLAND_DISPLAY ";
    // In a window the OpenGL driver keeps memory it never frees and is unloaded before a
    // sanitized program's leak check, so those leaks have no names to suppress them by: a
    // sanitized build checks leaks in the runs without a window.
    if (mode == Mode::Window)
        command += "SDL_AUDIODRIVER=dummy ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                   "detect_leaks=0\" xvfb-run -a -s '-screen 0 1366x768x24' ";
    if (mode == Mode::WithService)
        command += quoted(std::string(WUNDO_SOURCE_DIR) + "/tools/run-with-service.sh") + " " +
                   quoted(WUNDO_BINARY_DIR);
    else
        command += quoted(std::string(WUNDO_BINARY_DIR) + "/desktop/wundo");
    if (mode != Mode::NoDisplay && mode != Mode::Window) command += " --headless";
    command += " --data-dir data";
    for (const std::string& o : options) command += " " + quoted(o);
    if (mode == Mode::Stdin)
        command += " --script - <script.txt";
    else
        command += " --script script.txt";
    // The redirections belong to the command after &&, so these files open in the run's folder.
    command += " >stdout.txt 2>stderr.txt";
    const int raw = std::system(command.c_str());
    // The shell passes on the status of its last command; -1 means the shell itself did not exit
    // normally.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = readAll(folder / "stdout.txt");
    r.err = readAll(folder / "stderr.txt");
    return r;
}

std::string WundoRun::file(const std::string& name) const {
    return readAll(fs::path(folder) / name);
}

// A missing file reads as empty, which is no JSON either, so both fail the test here. The failure
// does not stop the caller, who still has to check for null.
json_t* WundoRun::dump(const std::string& name) const {
    const std::string text = file(name);
    json_error_t error;
    json_t* root = json_loadb(text.data(), text.size(), 0, &error);
    if (!root) ADD_FAILURE() << name << " is not JSON: " << error.text;
    return root;
}

// When a pipe or the fork fails, the fields keep their defaults: running() is false, send() does
// nothing and dump() gives null.
WundoDriver::WundoDriver(const std::string& dataDir, const std::vector<std::string>& options) {
    int toGame[2], fromGame[2];
    if (pipe(toGame) != 0 || pipe(fromGame) != 0) {
        ADD_FAILURE() << "no pipes for the driver";
        return;
    }
    const std::string program = std::string(WUNDO_BINARY_DIR) + "/desktop/wundo";
    std::vector<std::string> args = {program, "--headless", "--data-dir", dataDir};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--script", "-"});
    const pid_t child = fork();
    if (child == 0) {
        dup2(toGame[0], 0);
        dup2(fromGame[1], 1);
        const int quiet = open("/dev/null", O_WRONLY);
        if (quiet >= 0) dup2(quiet, 2);
        // While the child held the write end of its own input, it would never see the end of that
        // input.
        close(toGame[1]);
        close(fromGame[0]);
        std::vector<char*> argv;
        for (std::string& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; _exit skips the exit handlers and buffers copied from the
        // test program.
        _exit(127);
    }
    // With the child's write end still open here, reading would not reach an end after the child
    // is gone.
    close(toGame[0]);
    close(fromGame[1]);
    if (child < 0) {
        ADD_FAILURE() << "fork failed";
        close(toGame[1]);
        close(fromGame[0]);
        return;
    }
    pid_ = child;
    toGame_ = toGame[1];
    fromGame_ = fdopen(fromGame[0], "r");
}

WundoDriver::~WundoDriver() {
    if (running()) quit();
}

void WundoDriver::send(const std::string& lines) {
    if (!running()) return;
    size_t done = 0;
    // A pipe may take only part of the text at once, so each round goes on after the bytes taken.
    while (done < lines.size()) {
        const ssize_t n = write(toGame_, lines.data() + done, lines.size() - done);
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

json_t* WundoDriver::dump() {
    send("dump -\n");
    // One dump is one JSON object whose closing brace stands alone at the start of a line.
    std::string text;
    char line[8192];
    // The loop has to stop at the closing brace: the game keeps its output open, and one more read
    // would block. A line longer than the buffer comes in pieces that join up again in the text.
    while (fromGame_ && fgets(line, sizeof line, fromGame_)) {
        text += line;
        if (std::string(line) == "}\n") break;
    }
    return json_loads(text.c_str(), 0, nullptr);
}

void WundoDriver::kill() {
    if (!running()) return;
    ::kill(pid_, SIGKILL);
    wait();
}

int WundoDriver::quit() {
    if (!running()) return -1;
    send("quit\n");
    return wait();
}

// Closes the input first, so a child still reading gets its end, and the output only after the
// child has ended. Resetting the process id turns later calls into no-ops.
int WundoDriver::wait() {
    close(toGame_);
    int status = 0;
    waitpid(pid_, &status, 0);
    if (fromGame_) fclose(fromGame_);
    fromGame_ = nullptr;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The result points into the dump and lives only as long as it does. A node without children ends
// the search there, as a null array has size 0.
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

std::string text(const json_t* object, const char* key) {
    const char* s = json_string_value(json_object_get(object, key));
    return s ? s : "";
}

double number(const json_t* object, const char* key) {
    return json_number_value(json_object_get(object, key));
}

// Goes through a double, so a real number is cut toward zero: 2.9 gives 2.
long long integer(const json_t* object, const char* key) {
    return static_cast<long long>(number(object, key));
}
