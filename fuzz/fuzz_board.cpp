// The saved classic board, a text the game keeps in the settings store, on arbitrary bytes:
// reading it back must never crash, and a board it accepts is one the game can resume.
// fuzz-links: wundo_game
#include "Classes/ClassicSave.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<int> cells;
    if (!parseBoardText(text, cells)) return 0;
    fuzzsupport::require(cells.size() == 100, "an accepted board has 100 cells");
    std::string written;
    for (int cell : cells) {
        fuzzsupport::require(cell >= -1 && cell <= 4, "an accepted cell is empty or a gem");
        written += std::to_string(cell) + ",";
    }
    std::vector<int> again;
    fuzzsupport::require(parseBoardText(written, again) && again == cells,
                         "an accepted board written out reads back the same");
    return 0;
}
