// How the content readers (layout files, tile maps) word and log their problems: one line
// "file:line: what is wrong" each, logged as an error and kept in a list for the caller.
#pragma once

#include <string>
#include <vector>

#include <string_view>

namespace tinyxml2 {
class XMLDocument;
class XMLElement;
} // namespace tinyxml2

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

    // Parses `xml` into `doc` and returns its top element when it is named `topName`; otherwise
    // reports an empty file, malformed XML or a wrong top element and returns null.
    static const tinyxml2::XMLElement* openTop(tinyxml2::XMLDocument& doc, std::string_view xml,
                                               const char* topName,
                                               std::vector<std::string>& errors, const char* area,
                                               const std::string& file);
};

} // namespace sugar
