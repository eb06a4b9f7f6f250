/*
 * Resolves a '/'-separated path one segment at a time, each search starting below the node the
 * last one found. A segment becomes a predicate on name or tag, which a recursive search applies
 * to the descendants.
 */
#include "desktop/NodePath.h"

#include "desktop/ParseNumber.h"
#include "engine/scene/Node.h"

#include <functional>

namespace desktop {
namespace {

// Tests a child before its own descendants and moves to the next sibling only after that whole
// branch. `start` itself is never tested.
sugar::Node* findBelow(sugar::Node* start, const std::function<bool(sugar::Node*)>& matches) {
    for (sugar::Node* child : start->getChildren()) {
        if (matches(child)) return child;
        if (sugar::Node* found = findBelow(child, matches)) return found;
    }
    return nullptr;
}

} // namespace

sugar::Node* findNodeByPath(sugar::Node* root, const std::string& path, std::string& error) {
    if (!root) {
        error = "no scene is running";
        return nullptr;
    }
    sugar::Node* at = root;
    size_t begin = 0;
    while (true) {
        size_t end = path.find('/', begin);
        const std::string segment =
            path.substr(begin, end == std::string::npos ? end : end - begin);
        // Catches "", "/a", "a//b" and "a/", and makes the look at segment[0] below valid.
        if (segment.empty()) {
            error = "empty segment in node path '" + path + "'";
            return nullptr;
        }
        std::function<bool(sugar::Node*)> matches;
        if (segment[0] == '#') {
            int tag = 0;
            if (!parseNumber(segment.substr(1), tag)) {
                error = "'" + segment + "' in node path '" + path + "' is not a tag";
                return nullptr;
            }
            matches = [tag](sugar::Node* n) { return n->getTag() == tag; };
        } else {
            matches = [&segment](sugar::Node* n) { return n->getName() == segment; };
        }
        // The first match is final: if it has no match for the next segment, the path fails even
        // when a later node of the same name would have one.
        at = findBelow(at, matches);
        if (!at) {
            error = "no node '" + segment + "' for node path '" + path + "'";
            return nullptr;
        }
        if (end == std::string::npos) return at;
        begin = end + 1;
    }
}

} // namespace desktop
