// A golden run: the same seeded script, on the same clock, plays the same game on every build,
// down to the last candy. A classic stage and the first adventure level are played by fixed
// taps; what the game ends up holding (the settings store, the pieces on the board with their
// pictures and places, every number a label shows) is hashed and set against the value written
// here.
//
// When this fails, the run played differently. If a rule, the random sources or the content
// changed on purpose, check the state text in the message and put its new hash here; if not,
// something now depends on more than the seed and the script (the wall clock, an address, the
// order of a hash table).
#include "tests/desktop/WundoRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

bool digitsOnly(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The pieces of every board layer ("gameLayer") and the numbers of every label, depth first.
void describeScene(const json_t* node, bool onBoard, std::string& out) {
    if (!node) return;
    const std::string kind = text(node, "kind");
    const std::string frame = text(node, "frame");
    if (onBoard && !frame.empty()) {
        char line[160];
        std::snprintf(line, sizeof line, "piece %s %.2f %.2f %s\n", frame.c_str(),
                      json_number_value(json_object_get(node, "x")),
                      json_number_value(json_object_get(node, "y")),
                      json_is_true(json_object_get(node, "visible")) ? "shown" : "hidden");
        out += line;
    }
    if (kind.find("Label") != std::string::npos && digitsOnly(text(node, "text")))
        out += "number " + text(node, "name") + " " + text(node, "text") + "\n";
    const bool board = onBoard || text(node, "name") == "gameLayer";
    size_t i;
    const json_t* child;
    json_array_foreach(json_object_get(node, "children"), i, child)
        describeScene(child, board, out);
}

// The state a dump shows, as text: the settings in key order, then the scene's board and numbers.
std::string stateText(const json_t* dump) {
    std::string out;
    const json_t* settings = json_object_get(dump, "settings");
    std::vector<std::string> keys;
    const char* key;
    const json_t* value;
    json_object_foreach(const_cast<json_t*>(settings), key, value) keys.push_back(key);
    std::sort(keys.begin(), keys.end());
    for (const std::string& k : keys) {
        char* v = json_dumps(json_object_get(settings, k.c_str()), JSON_ENCODE_ANY | JSON_COMPACT);
        out += "setting " + k + " " + (v ? v : "") + "\n";
        std::free(v);
    }
    describeScene(json_object_get(dump, "scene"), false, out);
    return out;
}

// FNV-1a, 64 bits.
uint64_t hashOf(const std::string& s) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

std::string hex(uint64_t h) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%016" PRIx64, h);
    return buf;
}

// Taps in a fixed order over the board: each pops what it hits, or nothing.
std::string taps(const std::vector<std::pair<int, int>>& points, const char* pause) {
    std::string out;
    for (auto [x, y] : points)
        out += "tap " + std::to_string(x) + " " + std::to_string(y) + "\nwait " + pause + "\n";
    return out;
}

// Plays the script, which ends with "dump end.json", and sets the hash of that state against
// `expected`; the state must hold `mustShow` (the run reached the screen it means to play).
void playAndCheck(const std::string& script, const char* mustShow, const char* expected) {
    static const std::vector<std::string> options = {"--seed",     "20261225", "--clock",
                                                     "1700000000", "--lang",   "en"};
    WundoRun run = WundoRun::run(script, options);
    ASSERT_EQ(run.status, 0) << run.err;
    JsonRef dump{run.dump("end.json")};
    ASSERT_TRUE(dump.json);
    const std::string state = stateText(dump.json);
    ASSERT_NE(state.find(mustShow), std::string::npos) << state;
    EXPECT_EQ(hex(hashOf(state)), expected) << state;
}

TEST(DeterminismRun, AClassicStageEndsInTheSameState) {
    const std::string script = "wait 1\ntap 160 185\nframes 1\nwait 3\n" +
                               taps({{40, 80},
                                     {100, 150},
                                     {200, 250},
                                     {280, 320},
                                     {160, 100},
                                     {60, 300},
                                     {240, 140},
                                     {120, 220},
                                     {300, 90},
                                     {20, 200},
                                     {180, 330},
                                     {90, 60}},
                                    "0.8") +
                               "wait 2\ndump end.json\n";
    playAndCheck(script, "setting board", "17de91d82f7dad45");
}

TEST(DeterminismRun, AnAdventureLevelEndsInTheSameState) {
    const std::string script =
        // The map, level 1, its start button; the guide's two pairs and its last page.
        "wait 1\ntap-node menu/#4\nwait 1\ntap-node levels/#0\nwait 0.5\ntap 160 134\nwait 4\n"
        "tap 160 298\nwait 2\ntap 94 266\nwait 2\ntap 160 60\nwait 1\n" +
        taps({{94, 167},
              {160, 232},
              {226, 298},
              {127, 363},
              {193, 134},
              {258, 265},
              {62, 331},
              {160, 396},
              {94, 232},
              {226, 167}},
             "1.5") +
        "wait 3\ndump end.json\n";
    playAndCheck(script, "piece v", "1698b11532b2a055");
}

} // namespace
