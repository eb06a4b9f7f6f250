// The level catalogue: every adventure level's row of "share/stage.xml", read once per game
// context into the progress store's list (index = level number).
//
// The file's root and row element names are free; each child element of the root is one row,
// and of a row only the elements "stageid", "move", "onestar", "twostar", "threestar",
// "target", "candy" and "stagetype" are read. Numbers are read like C's atoi: the leading
// integer of the text, 0 when there is none.
#pragma once

#include "Classes/passmode/rules/LevelItem.h"

#include <string>
#include <string_view>
#include <vector>

namespace passmode {

class LevelCatalogue {
public:
    // The file the level map reads.
    static constexpr const char* kFileName = "share/stage.xml";

    // Fills PassGameData's catalogue from kFileName unless it already holds rows. A missing or
    // malformed file is logged and leaves the catalogue empty.
    static void load();

    // The rows of a catalogue text, in file order. `file` names the source in the log. Bad XML
    // gives no rows. A row without one of the five numbers ends the catalogue before it (the
    // index is the level number, so no later row may move up), and a row whose "stageid" is not
    // its index is logged and kept.
    static std::vector<LevelItem> parse(std::string_view xml, const std::string& file);
};

} // namespace passmode
