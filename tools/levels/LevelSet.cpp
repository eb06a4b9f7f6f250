/*
 * Loads the catalogue once, then builds each level on first request by joining its row, the
 * colours and objectives derived from that row, and its parsed tile map. Rows and cached levels
 * share one index, the level number. load() comes first, since it sets the root that level() reads
 * maps from. level() fills the cache without a lock, so levels must be fetched on one thread
 * before others read them.
 */
#include "tools/levels/LevelSet.h"

#include "Classes/passmode/LevelCatalogue.h"
#include "Classes/passmode/rules/LevelBoard.h"
#include "Classes/passmode/rules/SlotItem.h"

#include "engine/platform/FileUtils.h"
#include "engine/tilemap/TmxParser.h"

#include <fstream>
#include <sstream>

namespace levels {

std::optional<std::string> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool LevelSet::load(const std::string& root, std::string& error) {
    root_ = root;
    // The tile-set image of a map is checked against the content folder.
    auto* files = sugar::FileUtils::getInstance();
    files->setResourceRoot(root);
    files->setSearchPaths({});
    files->setFilenameLookup({});
    const std::string file = passmode::LevelCatalogue::kFileName;
    std::optional<std::string> xml = readFile(root + "/" + file);
    if (!xml) {
        error = root + "/" + file + ": cannot be read";
        return false;
    }
    rows_ = passmode::LevelCatalogue::parse(*xml, file);
    if (rows_.empty()) {
        error = root + "/" + file + ": no level rows";
        return false;
    }
    // Drops the levels cached by an earlier load, which also ends the references handed out for
    // them.
    levels_.assign(rows_.size(), std::nullopt);
    return true;
}

const Level& LevelSet::level(int n) {
    // Growing can move the cached levels and invalidate earlier references. It happens only for
    // numbers past the last row.
    if (n >= static_cast<int>(levels_.size())) levels_.resize(n + 1);
    if (levels_[n]) return *levels_[n];
    Level level;
    level.number = n;
    level.mapFile = "share/map/" + std::to_string(n) + ".tmx";
    if (n < static_cast<int>(rows_.size())) level.row = rows_[n];
    if (level.row) {
        level.colours = passmode::levelColours(level.row->candy);
        for (const auto& slot : passmode::slotsForTarget(level.row->target))
            level.objectives.emplace_back(slot.candyType, slot.count);
    }
    // A failed read is cached like a good one, so the file is not tried again.
    if (std::optional<std::string> xml = readFile(root_ + "/" + level.mapFile)) {
        auto parsed = sugar::TmxParser::parse(*xml, level.mapFile);
        level.map = std::move(parsed.map);
        level.mapErrors = std::move(parsed.errors);
    } else {
        level.mapErrors.push_back(level.mapFile + ": cannot be read");
    }
    levels_[n] = std::move(level);
    return *levels_[n];
}

} // namespace levels
