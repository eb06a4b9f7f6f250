/*
 * Turns content file names into absolute paths and reads the files behind them. A name passes
 * through the look-up table, then is tried in each prepared search folder, and the first regular
 * file wins and is remembered. Changing the root, the search paths or the table rebuilds the
 * folder list and forgets earlier answers. One non-recursive mutex guards this state, so a method
 * that holds it must not call another that locks; file contents are read after it is released.
 */
#include "engine/platform/FileUtils.h"

#include "engine/base/Current.h"
#include "engine/base/Log.h"
#include "engine/platform/PlistReader.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace fs = std::filesystem;

namespace sugar {
namespace {

// Joins a folder and a name with exactly one slash between them; "./" and "" mean the folder.
std::string joinDir(const std::string& dir, const std::string& sub) {
    // With dir "/game", the sub "./fr" gives "/game/fr/", while "", "." and "./" give "/game/".
    std::string s = sub;
    while (s.rfind("./", 0) == 0) s.erase(0, 2);
    if (s == ".") s.clear();
    std::string out = dir;
    if (!out.empty() && out.back() != '/') out += '/';
    out += s;
    if (!out.empty() && out.back() != '/') out += '/';
    return out;
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    // The error_code overload reports a failed check as false instead of throwing.
    return fs::is_regular_file(path, ec);
}

} // namespace

FileUtils* FileUtils::getInstance() {
    return Current<FileUtils>::get();
}

FileUtils::FileUtils() {
    std::error_code ec;
    root_ = fs::current_path(ec).string();
    // Runs without the mutex, as no other thread can reach the object during construction.
    configChanged();
}

void FileUtils::setResourceRoot(const std::string& absoluteDir) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!isAbsolutePath(absoluteDir))
        SUGAR_LOGW("FileUtils: resource root \"%s\" is not absolute", absoluteDir.c_str());
    root_ = absoluteDir;
    configChanged();
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) {
    std::lock_guard<std::mutex> lock(mutex_);
    searchPaths_ = std::move(paths);
    configChanged();
}

// Both caches depend on the root, paths and table, so they go together: a kept hit could name a
// file from the old folders, and a missing name may be logged again under the new ones.
void FileUtils::configChanged() {
    searchDirs_.clear();
    if (searchPaths_.empty()) searchDirs_.push_back(joinDir(root_, ""));
    // With a non-empty list the root itself is searched only if an entry such as "" or "./" names
    // it.
    for (const std::string& p : searchPaths_)
        searchDirs_.push_back(isAbsolutePath(p) ? joinDir(p, "") : joinDir(joinDir(root_, ""), p));
    found_.clear();
    reportedMissing_.clear();
}

bool FileUtils::loadFilenameLookup(const std::string& plistName) {
    // The table itself is found through the search paths, without a table.
    setFilenameLookup({});
    Value root = PlistReader::readPlist(plistName);
    if (root.isNull()) return false;
    const Value& names = root["filenames"];
    if (names.type() != Value::Type::Map) {
        SUGAR_LOGE("%s: the root dict has no \"filenames\" dict", plistName.c_str());
        return false;
    }
    std::map<std::string, std::string> table;
    for (const auto& [logical, real] : names.asMap()) {
        if (real.type() != Value::Type::String) {
            SUGAR_LOGE("%s: entry \"%s\" is not a string; ignored", plistName.c_str(),
                       logical.c_str());
            continue;
        }
        table[logical] = real.asString();
    }
    setFilenameLookup(std::move(table));
    return true;
}

void FileUtils::setFilenameLookup(std::map<std::string, std::string> table) {
    std::lock_guard<std::mutex> lock(mutex_);
    lookup_ = std::move(table);
    configChanged();
}

// One step only: a real name that is itself a key is not looked up again.
std::string FileUtils::lookupName(const std::string& name) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = lookup_.find(name);
    return it == lookup_.end() ? name : it->second;
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    return resolve(name, true);
}

bool FileUtils::isFileExist(const std::string& name) {
    return !resolve(name, false).empty();
}

std::string FileUtils::resolve(const std::string& name, bool logMissing) {
    if (name.empty()) {
        if (logMissing) SUGAR_LOGE("FileUtils: empty file name");
        return "";
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (isAbsolutePath(name)) {
        if (isRegularFile(name)) return name;
        // insert().second is true only the first time, which keeps the log to one line a name.
        // Silent checks from isFileExist skip the insert, so they don't use up that line.
        if (logMissing && reportedMissing_.insert(name).second)
            SUGAR_LOGE("FileUtils: file not found: %s", name.c_str());
        return "";
    }
    // A hit is returned without checking the disk again, so a file deleted or added in an earlier
    // folder goes unnoticed until purgeCache() or a configuration change.
    if (auto hit = found_.find(name); hit != found_.end()) return hit->second;

    auto mapped = lookup_.find(name);
    const std::string& real = mapped == lookup_.end() ? name : mapped->second;
    std::string result;
    // Tests the mapped name, because a table entry could turn a harmless logical name into an
    // absolute path or one with a ".." part.
    if (!staysInside(real) || isAbsolutePath(real)) {
        if (logMissing && reportedMissing_.insert(name).second)
            SUGAR_LOGE("FileUtils: refused \"%s\": a content file name must stay inside the "
                       "resource folder",
                       real.c_str());
        return "";
    }
    for (const std::string& dir : searchDirs_) {
        std::string candidate = dir + real;
        if (isRegularFile(candidate)) {
            result = std::move(candidate);
            break;
        }
    }
    if (result.empty()) {
        if (logMissing && reportedMissing_.insert(name).second) {
            if (real == name)
                SUGAR_LOGE("FileUtils: file not found: %s", name.c_str());
            else
                SUGAR_LOGE("FileUtils: file not found: %s (looked up as %s)", name.c_str(),
                           real.c_str());
        }
        return "";
    }
    // Keyed by the name asked for, not the mapped one. Misses are not stored, so a file that
    // appears later is found without a purge.
    found_.emplace(name, result);
    return result;
}

bool FileUtils::readRaw(const std::string& name, std::string& out) {
    out.clear();
    std::string path = fullPathForFilename(name);
    if (path.empty()) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SUGAR_LOGE("FileUtils: cannot open %s", path.c_str());
        return false;
    }
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    // The size only saves reallocations; if it can't be had, the read goes on.
    if (!ec) out.reserve(static_cast<size_t>(size));
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (in.bad()) {
        SUGAR_LOGE("FileUtils: error while reading %s", path.c_str());
        out.clear();
        return false;
    }
    return true;
}

std::string FileUtils::readText(const std::string& name) {
    std::string text;
    // The result is dropped because readRaw leaves the text empty on failure, so callers can't
    // tell that from an empty file.
    readRaw(name, text);
    return text;
}

std::vector<uint8_t> FileUtils::readBytes(const std::string& name) {
    std::string text;
    readRaw(name, text);
    return std::vector<uint8_t>(text.begin(), text.end());
}

std::string FileUtils::writablePath() {
    std::string dir;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dir = writable_;
    }
    if (dir.empty()) {
        std::error_code ec;
        std::string fallback = (fs::temp_directory_path(ec) / "sugar-data").string();
        SUGAR_LOGW("FileUtils: no data folder set; using %s", fallback.c_str());
        setWritablePath(fallback);
        std::lock_guard<std::mutex> lock(mutex_);
        dir = writable_;
    }
    return dir;
}

bool FileUtils::setWritablePath(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Judged by the folder's presence, since create_directories also returns false when it already
    // exists. On failure the earlier data folder stays in use.
    if (!fs::is_directory(dir, ec)) {
        SUGAR_LOGE("FileUtils: cannot make the data folder %s", dir.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    writable_ = joinDir(dir, "");
    return true;
}

void FileUtils::purgeCache() {
    std::lock_guard<std::mutex> lock(mutex_);
    // Names already reported missing stay recorded, so they are not logged again.
    found_.clear();
}

bool FileUtils::isAbsolutePath(const std::string& path) {
    return !path.empty() && path[0] == '/';
}

// Compares whole parts between slashes: "a/../b" is refused at its second part, while "a..b"
// passes.
bool FileUtils::staysInside(const std::string& relativeName) {
    size_t start = 0;
    while (start <= relativeName.size()) {
        size_t end = relativeName.find('/', start);
        if (end == std::string::npos) end = relativeName.size();
        if (relativeName.compare(start, end - start, "..") == 0 && end - start == 2) return false;
        start = end + 1;
    }
    return true;
}

} // namespace sugar
