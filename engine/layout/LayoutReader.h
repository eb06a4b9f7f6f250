// Reads a layout file (docs/layout-format.md) and builds its node tree. "X.ccbi" is read from
// "layouts/X.xml".
//
//     auto* library = sugar::NodeLoaderLibrary::create();
//     library->registerLoader("PauseLayer", PauseLayerLoader::loader());
//     sugar::RefPtr<sugar::LayoutReader> reader = sugar::LayoutReader::create(library);
//     sugar::Node* dialog = reader->readFile("PauseLayer.ccbi");  // null when it failed
//
// A screen is read in two steps. `LayoutParser` turns the XML into a `LayoutDocument`: plain
// data, checked against the format, with every problem as a "file:line: message" and only the
// faulty part dropped. The reader then builds it: every node is made by the `NodeLoader`
// registered under its class (the `class` attribute, else the element's kind) in a
// `NodeLoaderLibrary` (the built-in kinds are there by default, a screen adds its own loader for
// its root); `LayoutNodeBuilder` sets the kind's and the common properties, with positions
// resolved against the parent's size (the screen's for the root); includes are built by a
// nested read with their own player.
//
// Then the root is bound through the interfaces it implements: its member assignment
// (`MemberAssigner`, with `bindMember`, which checks the node's kind and logs the assertion line
// for a wrong one) is called for every named node, menu items and buttons get the handlers it
// gives for their selectors (`SelectorResolver`), its node-loaded notification
// (`NodeLoadedListener`) runs, and the timeline marked autoplay starts (`TimelineListener` hears
// when one finishes). A root that implements none is simply built.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/layout/LayoutDocument.h"
#include "engine/layout/NodeLoaderLibrary.h"
#include "engine/layout/TimelinePlayer.h"

#include <string>
#include <string_view>
#include <vector>

namespace sugar {

class Node;

class LayoutReader : public Ref {
public:
    // Includes nest at most this deep.
    static constexpr int kMaxNesting = 16;

    static LayoutReader* create(NodeLoaderLibrary* library);
    bool init(NodeLoaderLibrary* library);

    // The file a layout name is read from: "X.ccbi" -> "layouts/X.xml"; other names unchanged.
    static std::string fileForName(const std::string& name);

    // Reads, builds and binds the layout of that name, sized against the screen (the
    // director's visible size) or against `parentSize`. Returns the root, autoreleased and not
    // attached; null when the file is missing, empty, not well-formed or has no usable root.
    // Problems inside the tree are logged and listed in errors(), and the rest is built.
    Node* readFile(const std::string& name);
    Node* readFile(const std::string& name, const Size& parentSize);
    // The same from text in memory; `name` is what messages and includes go by.
    Node* readText(std::string_view xml, const std::string& name, const Size& parentSize);

    // The timeline player of the last file read (null when it failed). Includes have their own
    // players, kept alive by this one.
    TimelinePlayer* timelinePlayer() const { return player_; }
    // Every problem met by the last read, "file:line: message", includes' problems too.
    const std::vector<std::string>& errors() const { return errors_; }

    // While a member is being assigned: where its node stands in its file (for the assertion
    // line of a member of the wrong kind). Null at any other time.
    struct MemberSite {
        std::string file;
        int line = 0;
        LayoutKind kind = LayoutKind::Node;
    };
    static const MemberSite* currentMemberSite();

private:
    friend class LayoutBuild;
    RefPtr<NodeLoaderLibrary> library_;
    RefPtr<TimelinePlayer> player_;
    std::vector<std::string> errors_;
};

} // namespace sugar
