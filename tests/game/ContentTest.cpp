// Every piece of content a layout or the game's code names must exist, in both languages, so a
// missing picture, sound, font or text fails here and not in front of a player.
#include "engine/backend/Image.h"
#include "engine/base/Value.h"
#include "engine/layout/LayoutParser.h"
#include "engine/layout/LayoutReader.h"
#include "engine/platform/EngineContext.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Localization.h"
#include "engine/platform/PlistReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder is fixed when the tests are built, so they do not depend on the directory they are
// started from.
const fs::path kResources = WUNDO_RESOURCES;
const char* const kLanguages[] = {"en", "zh"};

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty text and no
// error.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Content names under a folder of Resources/ with the suffix, relative to Resources/.
std::vector<std::string> contentFiles(const std::string& folder, const std::string& suffix) {
    // The folder must exist, as the directory iterator throws otherwise. The order of the names is
    // up to the file system.
    std::vector<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(kResources / folder))
        if (entry.is_regular_file() && entry.path().string().ends_with(suffix))
            names.push_back(fs::relative(entry.path(), kResources).generic_string());
    // The names use forward slashes on every platform, the form in which layouts and code write
    // them.
    return names;
}

// Gathers the known texts and sheet frames once per test. The checks add to a list of problems
// instead of failing at once, so one run names all that is missing.
class ContentTest : public ::testing::Test {
protected:
    // The resource root has to be set first, since the lookup file, the texts and the sheets are
    // then read by names relative to it.
    void SetUp() override {
        auto* files = sugar::FileUtils::getInstance();
        files->setResourceRoot(kResources.string());
        ASSERT_TRUE(files->loadFilenameLookup("fileLookup.plist"));
        for (const char* lang : kLanguages) {
            ASSERT_TRUE(sugar::Localization::getInstance()->load(lang));
            // The keys are copied right after loading, because one localization object serves both
            // languages in turn.
            auto keys = sugar::Localization::getInstance()->keys();
            texts[lang] = std::set<std::string>(keys.begin(), keys.end());
        }
        // Every frame of every sheet at the top of the content folder.
        for (const auto& entry : fs::directory_iterator(kResources)) {
            // The lookup file is a plist in the same folder but no sheet, so it is passed over.
            if (entry.path().extension() != ".plist" ||
                entry.path().filename() == "fileLookup.plist")
                continue;
            sugar::Value sheet = sugar::PlistReader::readPlist(entry.path().filename().string());
            auto found = sheet.asMap().find("frames");
            // A plist without frames is some other kind of content and adds nothing.
            if (found == sheet.asMap().end()) continue;
            for (const auto& [name, frame] : found->second.asMap()) frames.insert(name);
        }
    }

    // A picture, font, sound or other file the game asks for by name: a loaded sheet's frame,
    // or a file at the root or in the language's own folder.
    bool exists(const std::string& name, const std::string& lang) const {
        // Frames come first and hold for both languages, since the sheets read in the setup are
        // not tied to one.
        if (frames.count(name)) return true;
        // A file at the root serves both languages; otherwise the language's own folder must have
        // it, for "en" share/Localized_en.
        return fs::is_regular_file(kResources / name) ||
               fs::is_regular_file(kResources / ("share/Localized_" + lang) / name);
    }
    // Checks both languages separately, so a picture present just in the English folder gives one
    // problem, marked (zh).
    void checkName(const std::string& name, const std::string& where) {
        for (const char* lang : kLanguages)
            if (!exists(name, lang))
                problems.push_back(where + ": no \"" + name + "\" (" + lang + ")");
    }
    void checkKey(const std::string& key, const std::string& where) {
        for (const char* lang : kLanguages)
            if (!texts[lang].count(key))
                problems.push_back(where + ": text key \"" + key + "\" missing in " + lang);
    }

    // Sorts the properties of a node by what their text names, a key or a file, then goes on to
    // its animation tracks and its children.
    void checkNode(const sugar::LayoutNode& node, const std::string& file) {
        const std::string where = file + ":" + std::to_string(node.line);
        // The whole text has to match: "btn_checkin" is looked up as a key, while "0" or "/42" is
        // left alone. Being static, the pattern is built once for all nodes of the recursion.
        static const std::regex keyLike("[a-z][a-z0-9_]*");
        for (const auto& [property, value] : node.properties) {
            const std::string& text = value.asText();
            // An empty property names nothing, so there is nothing to find.
            if (text.empty()) continue;
            bool isLabelText = property == "text" && (node.kind == sugar::LayoutKind::SystemLabel ||
                                                      node.kind == sugar::LayoutKind::BitmapLabel);
            // Button titles differ by state, so they are recognised by their prefix. Colours and
            // fonts share that prefix and are taken out, which lets the title font reach the file
            // check below.
            bool isTitle = property.starts_with("title") && !property.starts_with("titleColor") &&
                           !property.starts_with("titleFont");
            // Titles and label texts end in this branch even when they do not look like keys, so
            // plain text is never searched for as a file.
            if (isLabelText || isTitle) {
                // Labels and titles hold keys the screens look up; plain numbers are left as they
                // are.
                if (std::regex_match(text, keyLike)) checkKey(text, where);
            } else if (property == "file" && node.kind == sugar::LayoutKind::Include) {
                // An include names a layout in another form than its file, so the name is
                // translated first. This case must come before the general one below, which also
                // accepts "file" and would look for the untranslated name.
                checkName(sugar::LayoutReader::fileForName(text), where);
            } else if (property == "frame" || property == "normal" || property == "selected" ||
                       property == "disabled" || property.starts_with("background") ||
                       property.starts_with("titleFont") || property == "file" ||
                       (property == "font" && node.kind == sugar::LayoutKind::BitmapLabel)) {
                checkName(text, where);
            }
        }
        // A picture set by an animation appears only while it plays, so the keys of frame tracks
        // are checked as well.
        for (const auto& track : node.tracks)
            if (track.property == sugar::TrackProperty::Frame)
                for (const auto& key : track.keys) checkName(key.value.asText(), where);
        // Children belong to the same file, and their own line numbers tell the problems apart.
        for (const auto& child : node.children) checkNode(child, file);
    }

    sugar::EngineContext engine; // the test's own files and texts
    std::map<std::string, std::set<std::string>> texts;
    std::set<std::string> frames;
    std::vector<std::string> problems;
};

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const auto& line : lines) all += line + "\n";
    return all;
}

// Compares in both directions, since a single pass over one language could not see keys that exist
// only in the other.
TEST_F(ContentTest, BothLanguagesHaveTheSameKeys) {
    for (const auto& key : texts["en"])
        if (!texts["zh"].count(key)) problems.push_back("only in en: " + key);
    for (const auto& key : texts["zh"])
        if (!texts["en"].count(key)) problems.push_back("only in zh: " + key);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

TEST_F(ContentTest, EveryLayoutReadsCleanAndNamesOnlyContentThatExists) {
    std::vector<std::string> layouts = contentFiles("layouts", ".xml");
    // With no layouts found the loop would check nothing and the test would pass.
    ASSERT_FALSE(layouts.empty());
    for (const std::string& file : layouts) {
        auto result = sugar::LayoutParser::parse(readFile(kResources / file), file);
        // Errors are kept and reading goes on, so a layout that has errors but still gives a
        // document has its names checked too.
        for (const auto& error : result.errors) problems.push_back(error);
        if (!result.document) continue;
        for (const auto& sheet : result.document->sheets) checkName(sheet, file);
        checkNode(result.document->root, file);
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Searches the sources as text, so it finds names written out in full. A file name with a percent
// sign is left out, as it becomes a real name only when it is formatted.
TEST_F(ContentTest, EveryFileAndTextTheCodeNamesExists) {
    // Content names and text keys written as literals in the game's sources.
    static const std::regex fileLiteral(
        R"re("((?:images|sounds|particles|fonts|text|share|syms)/[^"%]+\.(?:png|jpg|wav|mp3|plist|fnt|json|xml|tmx))")re");
    // Takes quoted names of letters and slashes that end in .ccbi. They are translated to layout
    // files before the check, as includes are.
    static const std::regex layoutLiteral(R"re("([A-Za-z/]+\.ccbi)")re");
    // The key must be the first quoted text after the opening bracket, with no closing bracket
    // before it. Both localizedText("rate") and setLocalizedText(label, "rate") give rate.
    static const std::regex keyLiteral(
        R"re((?:localizedText|setLocalizedText|textWithNumber)\([^")]*"([a-z0-9_]+)")re");
    // Counts the matches of all three patterns over all sources.
    int named = 0;
    for (const auto& entry :
         fs::recursive_directory_iterator(fs::path(WUNDO_SOURCE_DIR) / "Classes")) {
        if (!entry.is_regular_file()) continue;
        // Kept in a variable because the regex iterators point into this text and would dangle if
        // it were a temporary.
        const std::string source = readFile(entry.path());
        const std::string where = fs::relative(entry.path(), WUNDO_SOURCE_DIR).generic_string();
        // An iterator made without arguments marks the end, and the first group holds the name
        // without its quotes.
        for (std::sregex_iterator m(source.begin(), source.end(), fileLiteral), end; m != end;
             ++m, ++named)
            checkName((*m)[1], where);
        for (std::sregex_iterator m(source.begin(), source.end(), layoutLiteral), end; m != end;
             ++m, ++named)
            checkName(sugar::LayoutReader::fileForName((*m)[1]), where);
        for (std::sregex_iterator m(source.begin(), source.end(), keyLiteral), end; m != end;
             ++m, ++named)
            checkKey((*m)[1], where);
    }
    // Proves that the search met something: a changed folder or pattern would otherwise leave the
    // list of problems empty and pass.
    EXPECT_GT(named, 0);
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

// Pictures drawn on transparency keep a clear edge: ink that reaches the border was cut off
// when the picture was made (a title too wide for its frame loses its outline or its letters).
TEST_F(ContentTest, FreeStandingPicturesAreNotCutAtTheirEdges) {
    const char* const pictures[] = {
        "images/main_logo.png",         "images/btn_classic.png",
        "images/btn_adventure.png",     "images/btn_help.png",
        "images/btn_more.png",          "images/btn_feedback.png",
        "images/btn_games.png",         "images/btn_code.png",
        "images/btn_green.png",         "images/bg_dialog.png",
        "images/bg_toast.png",          "images/icon_gift.png",
        "images/btn_close.png",         "images/btn_pause.png",
        "images/btn_share.png",         "images/btn_sound.png",
        "images/btn_music.png",         "images/btn_community.png",
        "images/btn_get_coins.png",     "images/bg_stage_pass.png",
        "images/bg_stage_fail.png",     "passmode_images/bg_game_target.png",
        "passmode_images/jiaobiao.png", "passmode_images/star01.png",
        "passmode_images/star02.png",
    };
    // Copied into a vector so that the pictures found in the language folders can be added.
    std::vector<std::string> names(std::begin(pictures), std::end(pictures));
    // Every picture of a text (banners, praise, titles) in both languages.
    for (const char* lang : {"share/Localized_en/text", "share/Localized_zh/text"})
        for (const auto& entry : fs::directory_iterator(kResources / lang))
            if (entry.path().extension() == ".png")
                names.push_back(std::string(lang) + "/" + entry.path().filename().string());
    // The list above has 25 names, so more than 45 are required: an almost empty text folder fails
    // here.
    EXPECT_GT(names.size(), std::size(pictures) + 20);
    for (const std::string& name : names) {
        sugar::Image image;
        // An unreadable picture is recorded and skipped, so the remaining ones are still examined.
        if (!image.load((kResources / name).string())) {
            problems.push_back(name + ": cannot be read");
            continue;
        }
        const int w = image.width(), h = image.height();
        // The top and bottom rows are counted over their full width and the side columns without
        // their ends, so a corner counts once. A picture of 4 by 3 gives 8 and 2, its 10 border
        // pixels. A pixel has ink as soon as its alpha is above zero, however faint.
        int inkOnBorder = 0;
        for (int x = 0; x < w; ++x)
            inkOnBorder += (image.pixel(x, 0).a > 0) + (image.pixel(x, h - 1).a > 0);
        for (int y = 1; y + 1 < h; ++y)
            inkOnBorder += (image.pixel(0, y).a > 0) + (image.pixel(w - 1, y).a > 0);
        // A single such pixel is enough for a problem, and the number tells a stray dot from a
        // side that was cut.
        if (inkOnBorder > 0)
            problems.push_back(name + ": " + std::to_string(inkOnBorder) +
                               " border pixels have ink");
    }
    EXPECT_TRUE(problems.empty()) << joined(problems);
}

} // namespace
