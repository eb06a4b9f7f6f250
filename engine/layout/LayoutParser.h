// Reads the XML of a layout file into a LayoutDocument and checks it against the format
// (docs/layout-format.md): element and attribute names, value types, timelines and keys.
//
// Every problem is logged as "file:line: what is wrong" and listed in the result. A file that
// is not XML, is empty or has no root node gives no document; a problem inside the tree drops
// only the property, key or element concerned, so the caller gets a partial document together
// with the list of what was dropped.
#pragma once

#include "engine/layout/LayoutDocument.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sugar {

class LayoutParser {
public:
    struct Result {
        std::optional<LayoutDocument> document;
        std::vector<std::string> errors; // "file:line: message", in file order
        // A complete document with nothing dropped.
        bool ok() const { return document.has_value() && errors.empty(); }
    };

    // Parses the text of a layout file; `file` names it in messages.
    static Result parse(std::string_view xml, const std::string& file);
};

} // namespace sugar
