// Reading XML property lists into a `Value` and writing them back (sprite sheets, particles, the
// file look-up table).
//
// Supported values: dict, array, string, integer, real, true, false; date and data are kept as
// their text. A file that cannot be used gives a null Value and one logged error naming the
// file, the line and what is wrong, so a caller only has to check isNull().
#pragma once

#include "engine/base/Value.h"

#include <string>

namespace sugar {

class PlistReader {
public:
    // Finds the file through FileUtils and parses it.
    static Value readPlist(const std::string& name);
    // Parses a document held in memory; nameForLog names it in the error. When error is given
    // it receives the message (empty on success).
    static Value parsePlist(const std::string& xml, const std::string& nameForLog,
                            std::string* error = nullptr);
    // Writes a value as a plist document. A null value is written as an empty string.
    static std::string writePlist(const Value& value);
};

} // namespace sugar
