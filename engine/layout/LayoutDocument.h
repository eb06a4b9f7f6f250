// A layout file as plain data: what the parser makes of the XML and what the reader builds
// nodes from. Nothing here knows about nodes; a document can be read, checked and printed
// without an engine running.
#pragma once

#include "engine/layout/LayoutValue.h"

#include <map>
#include <string>
#include <vector>

namespace sugar {

// The element names of the format; each builds one kind of node.
enum class LayoutKind {
    Node,        // <node>
    Layer,       // <layer>
    ColorLayer,  // <colorLayer>
    Sprite,      // <sprite>
    NineSlice,   // <nineSlice>
    SystemLabel, // <systemLabel>
    BitmapLabel, // <bitmapLabel>
    Menu,        // <menu>
    ImageItem,   // <imageItem>
    Button,      // <button>
    Particles,   // <particles>
    Include,     // <include>: the root of another layout file
};

// What a timeline's keys change.
enum class TrackProperty { Position, Scale, Rotation, Opacity, Visible, Frame };

// How a change between two keys runs.
enum class Ease {
    Linear,
    EaseIn,
    EaseOut,
    EaseInOut,
    BackIn,
    BackOut,
    BackInOut,
    SineIn,
    SineOut,
    SineInOut,
    BounceIn,
    BounceOut,
    ElasticIn,
    ElasticOut,
};

struct LayoutKey {
    float time = 0;           // seconds from the timeline's start
    LayoutValue value;        // typed as the track's property
    Ease ease = Ease::Linear; // of the change from this key to the next
    int line = 0;
};

// The keys of one property of one node in one timeline, in time order.
struct LayoutTrack {
    std::string timeline;
    TrackProperty property = TrackProperty::Position;
    std::vector<LayoutKey> keys;
    int line = 0;
};

struct LayoutNode {
    LayoutKind kind = LayoutKind::Node;
    std::string className; // the loader to build it with; empty for the kind's own class
    std::string member;    // the member of the file's root this node is bound to, or empty
    int line = 0;
    std::map<std::string, LayoutValue> properties;
    std::vector<LayoutNode> children;
    std::vector<LayoutTrack> tracks;

    // The property, or null when the file does not set it.
    const LayoutValue* find(const std::string& name) const;
};

struct LayoutTimeline {
    std::string name;
    float duration = 0;
    bool autoplay = false;
    int line = 0;
};

struct LayoutDocument {
    std::string file;                // the name it was read from, for messages
    std::vector<std::string> sheets; // sprite-frame sheets to load before building
    LayoutNode root;
    std::vector<LayoutTimeline> timelines;

    // The timeline of that name, or null.
    const LayoutTimeline* timeline(const std::string& name) const;
    // The timeline that plays when the file has been loaded, or null.
    const LayoutTimeline* autoplayTimeline() const;
};

// The element name of a kind ("colorLayer") and the class its default loader is registered
// under ("LayerColor").
const char* layoutKindElement(LayoutKind kind);
const char* layoutKindClass(LayoutKind kind);

} // namespace sugar
