// How the content readers (layout files, tile maps) word and log their problems: one line
// "file:line: what is wrong" each, logged as an error and kept in a list for the caller.
#pragma once

#include <string>
#include <vector>

namespace tinyxml2 {
class XMLDocument;
}

namespace sugar {

class XmlDiagnostics {
public:
    // Logs "<area>: file:line: message" (no line part when `line` is 0) and appends the same
    // line without the area to `errors`.
    static void report(std::vector<std::string>& errors, const char* area, const std::string& file,
                       int line, const std::string& message);

    // What the XML parser found wrong, in one short phrase ("XML_ERROR_MISMATCHED_ELEMENT at
    // <layer>").
    static std::string describe(const tinyxml2::XMLDocument& doc);
};

} // namespace sugar
