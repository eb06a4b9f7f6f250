// Finding a node by a path of member names and `#tag` segments (the script's `tap-node`).
#pragma once

#include <string>

namespace sugar {
class Node;
}

namespace desktop {

// The node the path names below `root`, or null with `error` saying which segment found
// nothing. Segments are separated by '/'; a segment is a member name or '#' and a tag. Each is
// searched depth first (children in drawing order) below the node the previous one found.
sugar::Node* findNodeByPath(sugar::Node* root, const std::string& path, std::string& error);

} // namespace desktop
