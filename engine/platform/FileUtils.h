// Finding and reading the game's files: full paths, existence, text and bytes.
//
// Every content file is named relative to the resource root and looked for in each search path
// in order, so a localized folder can hold its own copy of an image. A look-up table
// ("fileLookup.plist") can give a logical name a different real name first. Names come from
// content files (layouts, plists, levels), so a relative name with a ".." part is refused: it
// may never climb out of the root.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

namespace sugar {

template <class T>
class Current;
class EngineContext;

class FileUtils {
public:
    // The current engine context's (engine/platform/EngineContext.h).
    static FileUtils* getInstance();

    // The folder that holds the game's content; search paths are relative to it.
    void setResourceRoot(const std::string& absoluteDir);
    const std::string& resourceRoot() const { return root_; }

    // The folders (relative to the root, or absolute) searched in order. An empty list searches
    // the root alone.
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& searchPaths() const { return searchPaths_; }

    // Reads a plist whose root dict holds under "filenames" a dict logical name -> real name and
    // makes it the look-up table. False (table cleared, error logged) when it cannot be read.
    bool loadFilenameLookup(const std::string& plistName);
    // Replaces the look-up table directly.
    void setFilenameLookup(std::map<std::string, std::string> table);
    // The real name for a logical one (the name itself when the table has none).
    std::string lookupName(const std::string& name) const;

    // The absolute path of an existing file, or "" when there is none. Absolute names are not
    // searched; they answer themselves when the file exists. A missing name is logged once.
    std::string fullPathForFilename(const std::string& name);
    // Whether fullPathForFilename finds the file (and logs nothing when it does not).
    bool isFileExist(const std::string& name);

    // The whole file; empty and an error logged when it is missing or unreadable.
    std::string readText(const std::string& name);
    std::vector<uint8_t> readBytes(const std::string& name);

    // The folder the game may write to (settings store, logs, the share image), ending in "/".
    // Made on first use.
    std::string writablePath();
    // Moves the data folder (the desktop program's --data). False when it cannot be made.
    bool setWritablePath(const std::string& dir);

    // Forgets the resolved paths, e.g. after files were added to the content folders.
    void purgeCache();

    // Whether a path starts at the file-system root.
    static bool isAbsolutePath(const std::string& path);
    // Whether a relative name stays below the folder it is resolved in: no ".." part.
    static bool staysInside(const std::string& relativeName);

private:
    friend class Current<FileUtils>;
    friend class EngineContext;
    FileUtils();
    std::string resolve(const std::string& name, bool logMissing);
    bool readRaw(const std::string& name, std::string& out);
    void configChanged(); // caller holds mutex_

    mutable std::mutex mutex_;
    std::string root_;
    std::vector<std::string> searchPaths_;
    std::vector<std::string> searchDirs_; // root joined with each search path, ending in "/"
    std::map<std::string, std::string> lookup_;
    std::unordered_map<std::string, std::string> found_;
    std::set<std::string> reportedMissing_;
    std::string writable_;
};

} // namespace sugar
