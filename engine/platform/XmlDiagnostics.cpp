/*
 * Checks a text in three stages, blank, malformed, wrong top element, and stops at the first that
 * fails. Each failure goes through report, so a null from openTop has added one entry to the
 * caller's errors. The element handed back belongs to the caller's document and lasts no longer
 * than it does.
 */
#include "engine/platform/XmlDiagnostics.h"

#include "engine/base/Log.h"

#include <tinyxml2.h>

#include <cstring>

namespace sugar {

void XmlDiagnostics::report(std::vector<std::string>& errors, const char* area,
                            const std::string& file, int line, const std::string& message) {
    std::string text =
        line > 0 ? file + ":" + std::to_string(line) + ": " + message : file + ": " + message;
    SUGAR_LOGE("%s: %s", area, text.c_str());
    errors.push_back(std::move(text));
}

std::string XmlDiagnostics::describe(const tinyxml2::XMLDocument& doc) {
    std::string out = doc.ErrorName();
    // The parser's own text ends with "Line number=N: XMLElement name=x" when it knows where.
    std::string full = doc.ErrorStr() ? doc.ErrorStr() : "";
    const std::string marker = "XMLElement name=";
    size_t at = full.find(marker);
    // The name runs to the end of the parser's text, so nothing has to be cut off behind it.
    if (at != std::string::npos) out += " at <" + full.substr(at + marker.size()) + ">";
    if (doc.ErrorID() == tinyxml2::XML_ERROR_PARSING_ELEMENT ||
        doc.ErrorID() == tinyxml2::XML_ERROR_PARSING)
        out += " (is the file cut short?)";
    return out;
}

const tinyxml2::XMLElement* XmlDiagnostics::openTop(tinyxml2::XMLDocument& doc,
                                                    std::string_view xml, const char* topName,
                                                    std::vector<std::string>& errors,
                                                    const char* area, const std::string& file) {
    if (xml.find_first_not_of(" \t\r\n") == std::string_view::npos) {
        report(errors, area, file, 0, "the file is empty");
        return nullptr;
    }
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        report(errors, area, file, doc.ErrorLineNum(), "malformed XML: " + describe(doc));
        return nullptr;
    }
    const tinyxml2::XMLElement* top = doc.RootElement();
    // A text of nothing but comments parses well yet has no root, hence the null test before
    // Name().
    if (!top || std::strcmp(top->Name(), topName) != 0) {
        report(errors, area, file, top ? top->GetLineNum() : 0,
               std::string("the top element must be <") + topName + ">");
        return nullptr;
    }
    return top;
}

} // namespace sugar
