/*
 * Converts between XML plist text and Value trees, in both directions. Reading runs from
 * parsePlist through tinyxml2 into a Converter, which recurses over the elements and stops at the
 * first failure, leaving one message that parsePlist logs and hands out. Writing appends to a
 * single string: writeValue recurses over the containers and sends keys and scalar text through
 * writeElement and writeEscaped. The two directions are not exact mirrors: dates and data are read
 * as plain text, so they are written back as strings.
 */
#include "engine/platform/PlistReader.h"

#include "engine/base/CharConv.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

#include <cstring>
#include <tinyxml2.h>

namespace sugar {
namespace {

using tinyxml2::XMLElement;

// Joins the direct text children only. A comment or CDATA section splits the text into several
// nodes, so "ab<!-- x -->cd" has two and gives "abcd"; text inside child elements is left out.
std::string textOf(const XMLElement* e) {
    std::string out;
    for (const tinyxml2::XMLNode* n = e->FirstChild(); n; n = n->NextSibling())
        if (const tinyxml2::XMLText* t = n->ToText()) out += t->Value();
    return out;
}

// For " 42\n" b is 1 and e is 2, so two characters are kept. Text made only of blanks returns
// early, because b would not be a valid start for substr.
std::string trimmed(const std::string& s) {
    const char* space = " \t\r\n";
    size_t b = s.find_first_not_of(space);
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(space);
    return s.substr(b, e - b + 1);
}

// Turns one value element into a Value; tinyxml2 already refuses documents nested deeper than
// its own limit, so the recursion is bounded.
class Converter {
public:
    // Empty until a conversion fails; set by fail().
    std::string error;

    // Picks the conversion by the exact, case-sensitive element name. Containers are filled in
    // place, so after a false return `out` may hold a half-built value that the caller has to
    // discard, as parsePlist does.
    bool convert(const XMLElement* e, Value& out) {
        const char* kind = e->Name();
        if (std::strcmp(kind, "dict") == 0) return convertDict(e, out);
        if (std::strcmp(kind, "array") == 0) {
            ValueVector& items = out.vector();
            for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
                // The item is added first and then converted in place. The reference from back()
                // is used only for that one call, before the next emplace_back can move the
                // storage.
                items.emplace_back();
                if (!convert(c, items.back())) return false;
            }
            return true;
        }
        if (std::strcmp(kind, "string") == 0 || std::strcmp(kind, "date") == 0) {
            // The text is kept with its surrounding blanks, unlike that of numbers, because they
            // belong to the string.
            out = textOf(e);
            return true;
        }
        if (std::strcmp(kind, "data") == 0) {
            std::string text = textOf(e), packed;
            // Blanks that only wrap or indent the lines are dropped and the rest is kept as it is,
            // undecoded: "QU\n  JD" becomes "QUJD".
            for (char c : text)
                if (c != ' ' && c != '\t' && c != '\r' && c != '\n') packed += c;
            out = packed;
            return true;
        }
        if (std::strcmp(kind, "true") == 0 || std::strcmp(kind, "false") == 0) {
            out = kind[0] == 't';
            return true;
        }
        if (std::strcmp(kind, "integer") == 0) return convertNumber<int64_t>(e, out, "an integer");
        if (std::strcmp(kind, "real") == 0) return convertNumber<double>(e, out, "a number");
        // An unknown element fails the whole document instead of being skipped.
        return fail(e, "unknown element <" + std::string(kind) + ">");
    }

private:
    // Returns false so that callers can report and leave in one statement.
    bool fail(const XMLElement* e, const std::string& what) {
        error = "line " + std::to_string(e->GetLineNum()) + ": " + what;
        return false;
    }

    // Reads the children as strict key and value pairs; an empty <dict> skips the loop and
    // succeeds.
    bool convertDict(const XMLElement* e, Value& out) {
        ValueMap& members = out.map();
        for (const XMLElement* c = e->FirstChildElement(); c; c = c->NextSiblingElement()) {
            if (std::strcmp(c->Name(), "key") != 0)
                return fail(c, "expected <key> in <dict>, found <" + std::string(c->Name()) + ">");
            std::string key = textOf(c);
            const XMLElement* v = c->NextSiblingElement();
            if (!v) return fail(c, "key \"" + key + "\" has no value");
            // Caught here so that the message names the key lacking a value; convert() would only
            // report <key> as an unknown element.
            if (std::strcmp(v->Name(), "key") == 0)
                return fail(v, "key \"" + key + "\" is followed by another <key>");
            Value value;
            if (!convert(v, value)) return false;
            // A key that appears twice keeps its last value.
            members[key] = std::move(value);
            // Steps onto the value, and the loop's own step then moves to the next key: with
            // children k1 v1 k2 v2, c goes from k1 to v1 to k2.
            c = v;
        }
        return true;
    }

    // Reads the whole trimmed text as a T (int64_t or double); a leading '+' is allowed.
    template <class T>
    bool convertNumber(const XMLElement* e, Value& out, const char* kindForLog) {
        std::string text = trimmed(textOf(e));
        const char* b = text.data();
        const char* end = b + text.size();
        // Only the parse start moves; `text` keeps the sign, so an error message quotes the number
        // as it was written.
        if (b != end && *b == '+') ++b;
        T v{};
        auto [p, ec] = fromChars(b, end, v);
        // The parse must end exactly at `end`: "12px" stops at the 'p' and is refused instead of
        // being read as 12.
        if (text.empty() || ec != std::errc() || p != end)
            return fail(e, "\"" + text + "\" is not " + kindForLog);
        out = v;
        return true;
    }
};

// Text as XML character data. A carriage return is written as a reference because a reader
// turns a raw one into a line feed, and so is all of a text made only of blanks, which a reader
// drops as layout between elements.
void writeEscaped(std::string& out, const std::string& text) {
    if (!text.empty() && text.find_first_not_of(" \t\r\n") == std::string::npos) {
        // Only the four ASCII blanks get here, so the cast gives plain positive codes: a space and
        // a line feed become "&#32;&#10;".
        for (char c : text) out += "&#" + std::to_string(static_cast<int>(c)) + ';';
        return;
    }
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            out += "&#13;";
            break;
        // Other bytes are copied unchanged, which keeps multi-byte UTF-8 intact. Quotes need no
        // escape because the text stands between tags, not in an attribute.
        default:
            out += c;
        }
    }
}

// Puts no layout between the tags and the text, since it would be read back as part of a string.
// The name is not escaped, so it must be a valid tag name.
void writeElement(std::string& out, int depth, const char* name, const std::string& text) {
    out.append(depth * 4, ' ');
    out += '<';
    out += name;
    out += '>';
    writeEscaped(out, text);
    out += "</";
    out += name;
    out += ">\n";
}

// Each case writes whole lines at `depth`, four spaces per level; containers recurse with depth +
// 1 and indent their own closing tag.
void writeValue(std::string& out, int depth, const Value& v) {
    switch (v.type()) {
    case Value::Type::Null:
        writeElement(out, depth, "string", "");
        break;
    case Value::Type::Bool:
        out.append(depth * 4, ' ');
        out += v.asBool() ? "<true/>\n" : "<false/>\n";
        break;
    case Value::Type::Integer:
        writeElement(out, depth, "integer", v.asString()); // exact for 64-bit values
        break;
    case Value::Type::Real: {
        char buf[64];
        auto [end, ec] = toChars(buf, buf + sizeof buf, v.asDouble());
        // The string is built from the range up to `end`, so the buffer needs no terminator.
        writeElement(out, depth, "real", std::string(buf, end));
        break;
    }
    case Value::Type::String:
        writeElement(out, depth, "string", v.asString());
        break;
    case Value::Type::Vector:
    case Value::Type::Map: {
        bool isMap = v.type() == Value::Type::Map;
        out.append(depth * 4, ' ');
        out += isMap ? "<dict>\n" : "<array>\n";
        if (isMap) {
            // Each key goes directly before its value, the pairing convertDict insists on. The
            // order of the pairs is whatever the map's iteration gives.
            for (const auto& [key, item] : v.asMap()) {
                writeElement(out, depth + 1, "key", key);
                writeValue(out, depth + 1, item);
            }
        } else {
            for (const Value& item : v.asVector()) writeValue(out, depth + 1, item);
        }
        out.append(depth * 4, ' ');
        out += isMap ? "</dict>\n" : "</array>\n";
        break;
    }
    }
}

} // namespace

// A missing file is logged here; every later problem is logged by parsePlist, so one failure gives
// one message.
Value PlistReader::readPlist(const std::string& name) {
    std::string path = FileUtils::getInstance()->fullPathForFilename(name);
    if (path.empty()) {
        SUGAR_LOGE("plist %s: file not found", name.c_str());
        return {};
    }
    return parsePlist(FileUtils::getInstance()->readText(path), name);
}

// Each branch only records its problem; logging and the `error` output happen once at the end.
// `error` is assigned on success too, which clears an old message.
Value PlistReader::parsePlist(const std::string& xml, const std::string& nameForLog,
                              std::string* error) {
    std::string problem;
    Value result;
    tinyxml2::XMLDocument doc;
    // Checked before parsing so that a blank document gets its own message instead of a malformed
    // XML one.
    if (trimmed(xml).empty()) {
        problem = "the file is empty";
    } else if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS) {
        problem = std::string("malformed XML: ") + doc.ErrorStr();
    } else {
        const XMLElement* root = doc.RootElement();
        // Only the first element inside the root is converted; later siblings are not looked at. A
        // document without any root element leaves both pointers null and is reported as <>.
        const XMLElement* value = root ? root->FirstChildElement() : nullptr;
        if (!root || std::strcmp(root->Name(), "plist") != 0) {
            problem = std::string("the root element is <") + (root ? root->Name() : "") +
                      ">, not <plist>";
        } else if (!value) {
            problem = "<plist> holds no value";
        } else {
            Converter converter;
            if (!converter.convert(value, result)) {
                problem = converter.error;
                // Drops whatever was converted before the failure, so the caller sees null and not
                // half a tree.
                result = Value();
            }
        }
    }
    if (!problem.empty()) SUGAR_LOGE("plist %s: %s", nameForLog.c_str(), problem.c_str());
    if (error) *error = problem;
    return result;
}

// The top value starts at depth 0, so it lines up with the <plist> tag instead of being indented
// under it.
std::string PlistReader::writePlist(const Value& value) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n";
    writeValue(out, 0, value);
    out += "</plist>\n";
    return out;
}

} // namespace sugar
