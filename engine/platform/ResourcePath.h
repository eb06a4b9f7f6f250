// Names of content files that come from content files (a layout naming an image, a nested
// layout or a font; a tile map naming its tile-set image).
//
// Such a name is untrusted: it must stay inside the resource root whatever it says, so it is
// normalised here and refused when it is absolute or climbs above the root.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sugar {

class ResourcePath {
public:
    // The name with "." and "x/.." segments folded and doubled slashes removed; nothing when it
    // is empty, absolute, holds a backslash, a NUL or a drive colon, or climbs above the root.
    static std::optional<std::string> normalize(std::string_view name);

    // `relative` read from the file `base` (itself relative to the root): the result of
    // normalising the folder of `base` joined with `relative`; nothing when that escapes.
    static std::optional<std::string> resolve(std::string_view base, std::string_view relative);

    // The folder part of a path ("a/b/c.tmx" -> "a/b", "c.tmx" -> "").
    static std::string folderOf(std::string_view path);
};

} // namespace sugar
