/*
 * Cleans relative content paths by text alone, without looking at the disk. resolve() joins a name
 * to its base file's folder and leaves the checks on the joined path to normalize().
 */
#include "engine/platform/ResourcePath.h"

#include <vector>

namespace sugar {

std::optional<std::string> ResourcePath::normalize(std::string_view name) {
    if (name.empty() || name.front() == '/') return std::nullopt;
    // The explicit length 3 keeps the NUL in the set; a plain C string would end before it.
    if (name.find_first_of(std::string_view("\\:\0", 3)) != std::string_view::npos)
        return std::nullopt;
    std::vector<std::string_view> parts;
    size_t start = 0;
    // With "a/" the last round starts at the end of the name and yields an empty part, which is
    // skipped.
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == "..") {
            // Checked segment by segment, so "a/../../b" is refused at its second "..".
            if (parts.empty()) return std::nullopt;
            parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    // Names such as "." or "a/.." fold to the root itself, which is no file.
    if (parts.empty()) return std::nullopt;
    std::string out;
    for (std::string_view part : parts) {
        if (!out.empty()) out += '/';
        out += part;
    }
    return out;
}

std::optional<std::string> ResourcePath::resolve(std::string_view base, std::string_view relative) {
    // Tested before joining, because "maps" + "/" + "/x" would otherwise fold into "maps/x".
    if (relative.empty() || relative.front() == '/') return std::nullopt;
    std::string folder = folderOf(base);
    if (folder.empty()) return normalize(relative);
    // Base "maps/a.tmx" with "../img/t.png" gives "maps/../img/t.png", which folds to "img/t.png".
    return normalize(folder + "/" + std::string(relative));
}

std::string ResourcePath::folderOf(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash));
}

} // namespace sugar
