/*
 * Turns the XML text of the level list into LevelItem rows and stores them in PassGameData's list.
 * load() works only while that list is empty: it reads the file's text and hands it to parse(),
 * which touches no shared state and returns the rows it could build. On a failure parse() logs the
 * cause and returns what it has so far, so load() needs no error path of its own.
 */
#include "Classes/passmode/LevelCatalogue.h"

#include "Classes/CoinGifts.h"
#include "Classes/passmode/PassGameData.h"

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/XmlDiagnostics.h"

#include <tinyxml2.h>

namespace passmode {
namespace {

using tinyxml2::XMLElement;

// GetText() gives null for an element without text, such as <target/>; callers then read "" and a
// number becomes 0. The pointer belongs to the document, so it has to be copied before the
// document goes.
const char* textOf(const XMLElement& e) {
    const char* text = e.GetText();
    return text ? text : "";
}

} // namespace

std::vector<LevelItem> LevelCatalogue::parse(std::string_view xml, const std::string& file) {
    std::vector<LevelItem> rows;
    // Whitespace is preserved, so target and candy texts are stored with their blanks and line
    // breaks.
    tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
    if (xml.empty()) {
        SUGAR_LOGE("level catalogue: %s is empty", file.c_str());
        return rows;
    }
    // A text holding only a comment parses without error yet has no root, hence the second test.
    if (doc.Parse(xml.data(), xml.size()) != tinyxml2::XML_SUCCESS || !doc.RootElement()) {
        SUGAR_LOGE("level catalogue: %s: %s", file.c_str(),
                   sugar::XmlDiagnostics::describe(doc).c_str());
        return rows;
    }
    for (const XMLElement* row = doc.RootElement()->FirstChildElement(); row;
         row = row->NextSiblingElement()) {
        static const char* const kNumbers[] = {"stageid", "move", "onestar", "twostar",
                                               "threestar"};
        int values[5] = {};
        for (int i = 0; i < 5; ++i) {
            const XMLElement* e = row->FirstChildElement(kNumbers[i]);
            if (!e) {
                // With rows 0 to 4 read and a gap in the next, the log names row 5 and level 4 as
                // the last. The empty case is split off because 0 - 1 would wrap in size_t.
                SUGAR_LOGE("level catalogue: %s:%d: row %zu has no <%s>; the catalogue ends "
                           "at level %zu",
                           file.c_str(), row->GetLineNum(), rows.size(), kNumbers[i],
                           rows.empty() ? 0 : rows.size() - 1);
                return rows;
            }
            values[i] = leadingInteger(textOf(*e));
        }
        LevelItem item;
        item.stageid = values[0];
        item.move = values[1];
        item.onestar = values[2];
        item.twostar = values[3];
        item.threestar = values[4];
        if (const XMLElement* e = row->FirstChildElement("target")) item.target = textOf(*e);
        if (const XMLElement* e = row->FirstChildElement("candy")) item.candy = textOf(*e);
        // Without the element the field keeps the value LevelItem starts with.
        if (const XMLElement* e = row->FirstChildElement("stagetype"))
            item.stagetype = leadingInteger(textOf(*e));
        if (item.stageid != static_cast<int>(rows.size()))
            SUGAR_LOGW("level catalogue: %s:%d: row %zu says it is level %d", file.c_str(),
                       row->GetLineNum(), rows.size(), item.stageid);
        // Row 0 is exempt, since the map numbers its levels from 1.
        if (!rows.empty() && !item.candy)
            SUGAR_LOGW("level catalogue: %s:%d: level %zu has no <candy> colours", file.c_str(),
                       row->GetLineNum(), rows.size());
        rows.push_back(std::move(item));
    }
    return rows;
}

void LevelCatalogue::load() {
    auto& levels = PassGameData::getInstance()->levels();
    // A failed load leaves the list empty, so the next call tries the file again.
    if (!levels.empty()) return;
    sugar::FileUtils* files = sugar::FileUtils::getInstance();
    if (!files->isFileExist(kFileName)) {
        SUGAR_LOGE("level catalogue: %s not found; no adventure levels", kFileName);
        return;
    }
    levels = parse(files->readText(kFileName), kFileName);
}

} // namespace passmode
