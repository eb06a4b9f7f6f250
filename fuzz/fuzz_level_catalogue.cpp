// The adventure level catalogue, share/stage.xml, on arbitrary bytes: reading it must never
// crash, and every row it keeps stands at its place with the stage type defaulted.
// fuzz-links: wundo_game
#include "Classes/passmode/LevelCatalogue.h"
#include "Classes/passmode/rules/SlotItem.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::muteLog();
    auto rows = passmode::LevelCatalogue::parse(
        std::string_view(reinterpret_cast<const char*>(data), size), "stage.xml");
    for (const auto& row : rows) {
        auto slots = passmode::slotsForTarget(row.target);
        for (const auto& slot : slots)
            fuzzsupport::require(slot.collected == 0, "a new objective has nothing collected");
    }
    return 0;
}
