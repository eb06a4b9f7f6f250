/*
 * Turns layout XML into a LayoutDocument, driven by tables: kKinds says which elements exist and
 * which properties they take, while kTracks and kEases do the same for animation keys.
 * LayoutParser::parse runs one Parser over one text. Parser::run reads the timelines first, then
 * the sheets and the root node; readNode calls itself for children and hands tracks to readTrack,
 * which uses readKey. Problems go into a shared error list and mostly cost just the part at fault,
 * so one pass can report many. A document can therefore come back together with errors, and the
 * caller has to look at both.
 */
#include "engine/layout/LayoutParser.h"

#include "engine/platform/XmlDiagnostics.h"

#include <tinyxml2.h>

#include <cmath>
#include <cstring>
#include <set>

namespace sugar {
namespace {

using T = LayoutValueType;

// The name is the XML attribute and also the key in LayoutNode::properties. Renaming one here
// needs the same change where it is looked up, as in LayoutNodeBuilder.
struct PropertyRule {
    const char* name;
    LayoutValueType type;
};

// Every node kind takes these.
const PropertyRule kCommon[] = {
    {"name", T::Text},   {"position", T::Position}, {"anchor", T::Pair},  {"size", T::Size},
    {"scale", T::Scale}, {"rotation", T::Float},    {"visible", T::Bool}, {"opacity", T::Opacity},
    {"color", T::Color}, {"tag", T::Int},           {"z", T::Int},
};

const PropertyRule kSprite[] = {{"frame", T::Path}, {"flipX", T::Bool}, {"flipY", T::Bool}};
const PropertyRule kNineSlice[] = {{"frame", T::Path}, {"insets", T::Insets}};
const PropertyRule kSystemLabel[] = {
    {"text", T::Text},    {"font", T::Text},    {"fontSize", T::Float}, {"width", T::Float},
    {"height", T::Float}, {"align", T::HAlign}, {"valign", T::VAlign}};
// The font is a Path here but Text for the system label above, so the two are parsed by different
// rules.
const PropertyRule kBitmapLabel[] = {
    {"text", T::Text}, {"font", T::Path}, {"width", T::Float}, {"align", T::HAlign}};
const PropertyRule kMenu[] = {{"enabled", T::Bool}};
// The selector is only stored as text; LayoutNodeBuilder::apply does not read it, and handlers are
// attached through a separate call.
const PropertyRule kImageItem[] = {{"normal", T::Path},
                                   {"selected", T::Path},
                                   {"disabled", T::Path},
                                   {"selector", T::Text},
                                   {"enabled", T::Bool}};
// The title, titleColor, titleFont and background entries come in four spellings: the bare name
// for the normal state and three with a suffix. LayoutNodeBuilder puts the same names together
// from kStates, so a further state needs entries in both places.
const PropertyRule kButton[] = {
    {"title", T::Text},
    {"titleHighlighted", T::Text},
    {"titleDisabled", T::Text},
    {"titleSelected", T::Text},
    {"titleColor", T::Color},
    {"titleColorHighlighted", T::Color},
    {"titleColorDisabled", T::Color},
    {"titleColorSelected", T::Color},
    {"titleFont", T::Path},
    {"titleFontHighlighted", T::Path},
    {"titleFontDisabled", T::Path},
    {"titleFontSelected", T::Path},
    {"background", T::Path},
    {"backgroundHighlighted", T::Path},
    {"backgroundDisabled", T::Path},
    {"backgroundSelected", T::Path},
    {"insets", T::Insets},
    {"font", T::Text},
    {"fontSize", T::Float},
    {"selector", T::Text},
    {"enabled", T::Bool},
};
const PropertyRule kParticles[] = {{"file", T::Path}, {"spread", T::Pair}, {"autoRemove", T::Bool}};
const PropertyRule kInclude[] = {{"file", T::Path}};

// Ties a kind to its own property table. A kind without one has a null pointer and a count of 0,
// so the second loop in findProperty does not run for it.
struct KindRule {
    LayoutKind kind;
    const PropertyRule* own;
    size_t ownCount;
    const char* required; // a property the element must have, or null
};

// The count is deduced from the array, so it cannot fall out of step with the table. A required
// name has to be in a property table as well, or readNode would refuse the attribute and then
// report it missing.
template <size_t N>
constexpr KindRule kind(LayoutKind k, const PropertyRule (&own)[N],
                        const char* required = nullptr) {
    return {k, own, N, required};
}
constexpr KindRule kind(LayoutKind k) {
    return {k, nullptr, 0, nullptr};
}

// Each kind needs a row here and another in the name table of LayoutDocument.cpp; lacking either,
// its element is reported as unknown.
const KindRule kKinds[] = {
    kind(LayoutKind::Node),
    kind(LayoutKind::Layer),
    kind(LayoutKind::ColorLayer),
    kind(LayoutKind::Sprite, kSprite),
    kind(LayoutKind::NineSlice, kNineSlice),
    kind(LayoutKind::SystemLabel, kSystemLabel),
    kind(LayoutKind::BitmapLabel, kBitmapLabel),
    kind(LayoutKind::Menu, kMenu),
    kind(LayoutKind::ImageItem, kImageItem),
    kind(LayoutKind::Button, kButton),
    kind(LayoutKind::Particles, kParticles, "file"),
    kind(LayoutKind::Include, kInclude, "file"),
};

// The spelling must match exactly, case included: colorLayer is found, ColorLayer is not.
const KindRule* findKind(const char* element) {
    for (const auto& k : kKinds)
        if (std::strcmp(layoutKindElement(k.kind), element) == 0) return &k;
    return nullptr;
}

// The common names are searched first, so an own property of the same name would never be reached.
// The pointer returned goes into a static table and stays valid.
const PropertyRule* findProperty(const KindRule& k, const char* name) {
    for (const auto& p : kCommon)
        if (std::strcmp(p.name, name) == 0) return &p;
    for (size_t i = 0; i < k.ownCount; ++i)
        if (std::strcmp(k.own[i].name, name) == 0) return &k.own[i];
    return nullptr;
}

struct TrackRule {
    const char* name;
    TrackProperty property;
    LayoutValueType type;
    bool eased; // false: the value jumps at each key
};

// The types equal those of the attributes of the same name on a node, so a key's value is written
// just like the attribute.
const TrackRule kTracks[] = {
    {"position", TrackProperty::Position, T::Position, true},
    {"scale", TrackProperty::Scale, T::Scale, true},
    {"rotation", TrackProperty::Rotation, T::Float, true},
    {"opacity", TrackProperty::Opacity, T::Opacity, true},
    {"visible", TrackProperty::Visible, T::Bool, false},
    {"frame", TrackProperty::Frame, T::Path, false},
};

const std::pair<const char*, Ease> kEases[] = {
    {"linear", Ease::Linear},       {"easeIn", Ease::EaseIn},
    {"easeOut", Ease::EaseOut},     {"easeInOut", Ease::EaseInOut},
    {"backIn", Ease::BackIn},       {"backOut", Ease::BackOut},
    {"backInOut", Ease::BackInOut}, {"sineIn", Ease::SineIn},
    {"sineOut", Ease::SineOut},     {"sineInOut", Ease::SineInOut},
    {"bounceIn", Ease::BounceIn},   {"bounceOut", Ease::BounceOut},
    {"elasticIn", Ease::ElasticIn}, {"elasticOut", Ease::ElasticOut},
};

// Takes ASCII letters, digits and underscores, with no digit in front: "_ok2" passes, while "2ok"
// and "a::B" fail, as do null and the empty string. The plain comparisons keep the result
// independent of the locale.
bool isIdentifier(const char* s) {
    if (!s || !*s) return false;
    for (const char* p = s; *p; ++p) {
        bool letter = (*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || *p == '_';
        bool digit = *p >= '0' && *p <= '9';
        if (!letter && !(digit && p != s)) return false;
    }
    return true;
}

// Holds what is needed while one file is read. The file name and the error list are references, so
// both must outlive the parser, and the rejected timelines pile up in it, so each file needs a
// fresh one.
class Parser {
public:
    Parser(const std::string& file, std::vector<std::string>& errors)
        : file_(file), errors_(errors) {}

    // Gives no document in two cases: there is no usable top element, or no root node was read.
    // Other problems leave a document that lacks the parts at fault.
    std::optional<LayoutDocument> run(std::string_view xml) {
        // Owns the element tree. The names and attribute values read below are pointers into it,
        // so text that has to last is copied into strings.
        tinyxml2::XMLDocument xmlDoc;
        const tinyxml2::XMLElement* top =
            XmlDiagnostics::openTop(xmlDoc, xml, "layout", errors_, "layout", file_);
        if (!top) return std::nullopt;
        LayoutDocument doc;
        doc.file = file_;
        // Another version than 1 is reported, but the file is still read. A file without the
        // attribute passes silently.
        for (const auto* a = top->FirstAttribute(); a; a = a->Next()) {
            if (std::strcmp(a->Name(), "version") == 0) {
                if (std::strcmp(a->Value(), "1") != 0)
                    error(top->GetLineNum(), std::string("unsupported version \"") + a->Value() +
                                                 "\" (this reader knows version 1)");
            } else {
                error(top->GetLineNum(),
                      std::string("unknown attribute '") + a->Name() + "' on <layout>");
            }
        }
        // Timelines first, so that the tracks inside the tree can be checked against them.
        for (const auto* e = top->FirstChildElement("timeline"); e;
             e = e->NextSiblingElement("timeline"))
            readTimeline(*e, doc);
        // Set once the list is complete, because readTrack takes pointers to its elements and a
        // later push_back could make them invalid. It points into the local document, so it is
        // good only while run is working.
        timelines_ = &doc.timelines;
        bool haveRoot = false;
        for (const tinyxml2::XMLNode* n = top->FirstChild(); n; n = n->NextSibling()) {
            if (n->ToText()) {
                error(n->GetLineNum(), "unexpected text inside <layout>");
                continue;
            }
            const tinyxml2::XMLElement* e = n->ToElement();
            if (!e) continue; // comments, declarations
            // The loop above has read these already.
            if (std::strcmp(e->Name(), "timeline") == 0) continue;
            if (std::strcmp(e->Name(), "sheet") == 0) {
                readSheet(*e, doc);
                continue;
            }
            const KindRule* k = findKind(e->Name());
            if (!k) {
                error(e->GetLineNum(), std::string("unknown node kind <") + e->Name() + ">");
                continue;
            }
            // Checked before readNode, which would otherwise fill doc.root a second time and mix
            // the children of both nodes.
            if (haveRoot) {
                error(e->GetLineNum(), "a layout has one root node; this second one is ignored");
                continue;
            }
            if (k->kind == LayoutKind::Include) {
                error(e->GetLineNum(), "the root node cannot be an <include>");
                continue;
            }
            // With includes ruled out above, readNode returns true here even if it reported
            // errors, so a root with bad attributes still counts as the root.
            haveRoot = readNode(*e, *k, doc.root);
        }
        if (!haveRoot) {
            error(top->GetLineNum(), "the layout has no root node");
            return std::nullopt;
        }
        return doc;
    }

private:
    // Only records the problem; whether to skip, go on or give up is decided at each call.
    void error(int line, const std::string& message) {
        XmlDiagnostics::report(errors_, "layout", file_, line, message);
    }

    // Adds the sheet only when its file parses as a path. Unknown attributes are reported in each
    // case but do not cost the sheet.
    void readSheet(const tinyxml2::XMLElement& e, LayoutDocument& doc) {
        const char* file = e.Attribute("file");
        LayoutValue value;
        std::string why;
        if (!file) {
            error(e.GetLineNum(), "<sheet> needs a file");
        } else if (!LayoutValue::parse(T::Path, file, value, why)) {
            error(e.GetLineNum(), std::string("bad file \"") + file + "\" on <sheet>: " + why);
        } else {
            doc.sheets.push_back(value.asText());
        }
        for (const auto* a = e.FirstAttribute(); a; a = a->Next())
            if (std::strcmp(a->Name(), "file") != 0)
                error(e.GetLineNum(),
                      std::string("unknown attribute '") + a->Name() + "' on <sheet>");
    }

    // Ends in one of three ways: the timeline is stored, it is dropped because it has no name or
    // repeats a stored one, or it is refused for its duration and its name is remembered.
    void readTimeline(const tinyxml2::XMLElement& e, LayoutDocument& doc) {
        LayoutTimeline t;
        t.line = e.GetLineNum();
        bool good = true;
        for (const auto* a = e.FirstAttribute(); a; a = a->Next()) {
            std::string why;
            LayoutValue v;
            if (std::strcmp(a->Name(), "name") == 0) {
                t.name = a->Value();
            } else if (std::strcmp(a->Name(), "duration") == 0) {
                if (LayoutValue::parse(T::Float, a->Value(), v, why) && v.asFloat() > 0) {
                    t.duration = v.asFloat();
                } else {
                    error(t.line, std::string("bad duration \"") + a->Value() +
                                      "\": expected a number of seconds above 0");
                    good = false;
                }
            } else if (std::strcmp(a->Name(), "autoplay") == 0) {
                // A bad flag leaves autoplay false but does not refuse the timeline.
                if (LayoutValue::parse(T::Bool, a->Value(), v, why)) {
                    t.autoplay = v.asBool();
                } else {
                    error(t.line, std::string("bad autoplay \"") + a->Value() + "\": " + why);
                }
            } else {
                error(t.line, std::string("unknown attribute '") + a->Name() + "' on <timeline>");
            }
        }
        if (t.name.empty()) {
            error(t.line, "a <timeline> needs a name");
            return;
        }
        // Asks for the attribute and not for the parsed number, so a duration that was given but
        // bad is not reported twice.
        if (!e.Attribute("duration")) {
            error(t.line, "timeline \"" + t.name + "\" needs a duration");
            good = false;
        }
        // The first definition stays in use, so the name must not go among the rejected ones, or
        // the tracks for it would be dropped.
        if (doc.timeline(t.name)) {
            error(t.line, "timeline \"" + t.name + "\" is defined twice");
            return;
        }
        // The first stored timeline with the flag keeps it. The later one loses only the flag and
        // is still stored, so its tracks stay valid.
        if (t.autoplay && doc.autoplayTimeline()) {
            error(t.line, "timeline \"" + t.name + "\" is the second one marked autoplay; only \"" +
                              doc.autoplayTimeline()->name + "\" plays on load");
            t.autoplay = false;
        }
        if (e.FirstChild())
            error(t.line, "<timeline> holds nothing; its keys go in <track> inside the nodes");
        // The name of a refused timeline is kept so that readTrack can skip its tracks without
        // reporting each of them as naming an unknown timeline.
        if (good)
            doc.timelines.push_back(std::move(t));
        else
            rejectedTimelines_.insert(t.name);
    }

    // Fills the node from the element and everything below it. False tells the caller to drop the
    // node, which happens only for an include without a usable file; other errors cost the one
    // attribute, track or child at fault.
    bool readNode(const tinyxml2::XMLElement& e, const KindRule& k, LayoutNode& node) {
        node.kind = k.kind;
        node.line = e.GetLineNum();
        const char* element = e.Name();
        for (const auto* a = e.FirstAttribute(); a; a = a->Next()) {
            const char* name = a->Name();
            // The class and the member are fields of the node and not properties. They are handled
            // before the table lookup, which would report them as unknown.
            if (std::strcmp(name, "class") == 0) {
                if (k.kind == LayoutKind::Include)
                    error(node.line, "an <include> takes its class from the file it includes");
                else if (!isIdentifier(a->Value()))
                    error(node.line, std::string("bad class name \"") + a->Value() + "\"");
                else
                    node.className = a->Value();
                continue;
            }
            if (std::strcmp(name, "member") == 0) {
                if (!isIdentifier(a->Value()))
                    error(node.line, std::string("bad member name \"") + a->Value() + "\"");
                else
                    node.member = a->Value();
                continue;
            }
            const PropertyRule* spec = findProperty(k, name);
            if (!spec) {
                error(node.line,
                      std::string("unknown property '") + name + "' on <" + element + ">");
                continue;
            }
            LayoutValue value;
            std::string why;
            if (!LayoutValue::parse(spec->type, a->Value(), value, why)) {
                error(node.line, std::string("bad ") + name + " \"" + a->Value() + "\" on <" +
                                     element + ">: " + why);
                continue;
            }
            // Of the plain Float properties only rotation may be negative: a rotation of -45 is
            // stored, while a fontSize of -12 is reported and left unset.
            if (spec->type == T::Float && std::strcmp(name, "rotation") != 0 &&
                value.asFloat() < 0) {
                error(node.line, std::string("bad ") + name + " \"" + a->Value() + "\" on <" +
                                     element + ">: must not be negative");
                continue;
            }
            node.properties[name] = std::move(value);
        }
        // A file that was given but failed to parse was not stored, so it is reported here as
        // missing as well. Particles are kept all the same, while an include without a file names
        // nothing to build and is dropped with its children unread.
        if (k.required && !node.find(k.required)) {
            error(node.line, std::string("<") + element + "> needs " + k.required);
            if (k.kind == LayoutKind::Include) return false;
        }
        for (const tinyxml2::XMLNode* n = e.FirstChild(); n; n = n->NextSibling()) {
            if (n->ToText()) {
                error(n->GetLineNum(), std::string("unexpected text inside <") + element +
                                           "> (texts go in the text attribute)");
                continue;
            }
            const tinyxml2::XMLElement* child = n->ToElement();
            if (!child) continue;
            // Comes before the kind lookup, as a track is no node kind, and before the ban on
            // children, so an include may carry tracks.
            if (std::strcmp(child->Name(), "track") == 0) {
                readTrack(*child, node);
                continue;
            }
            const KindRule* ck = findKind(child->Name());
            if (!ck) {
                error(child->GetLineNum(),
                      std::string("unknown node kind <") + child->Name() + ">");
                continue;
            }
            if (k.kind == LayoutKind::Include) {
                error(child->GetLineNum(), "an <include> cannot have children; put them in the "
                                           "included file");
                continue;
            }
            // Each child is built apart and moved in only after readNode accepted it, so a refused
            // one leaves nothing behind in the children.
            LayoutNode built;
            if (readNode(*child, *ck, built)) node.children.push_back(std::move(built));
        }
        return true;
    }

    // Adds a track to the node only if its property is known, its timeline was stored and at least
    // one key is good. Unknown attributes are reported but do not cost the track.
    void readTrack(const tinyxml2::XMLElement& e, LayoutNode& node) {
        LayoutTrack track;
        track.line = e.GetLineNum();
        const char* timeline = e.Attribute("timeline");
        const char* property = e.Attribute("property");
        for (const auto* a = e.FirstAttribute(); a; a = a->Next())
            if (std::strcmp(a->Name(), "timeline") != 0 && std::strcmp(a->Name(), "property") != 0)
                error(track.line, std::string("unknown attribute '") + a->Name() + "' on <track>");
        if (!timeline || !property) {
            error(track.line, "a <track> needs a timeline and a property");
            return;
        }
        const TrackRule* spec = nullptr;
        for (const auto& s : kTracks)
            if (std::strcmp(s.name, property) == 0) spec = &s;
        if (!spec) {
            error(track.line, std::string("unknown track property '") + property +
                                  "' (position, scale, rotation, opacity, visible or frame)");
            return;
        }
        if (rejectedTimelines_.count(timeline)) return; // already reported at the timeline
        const LayoutTimeline* t = nullptr;
        for (const auto& candidate : *timelines_)
            if (candidate.name == timeline) t = &candidate;
        if (!t) {
            error(track.line, std::string("track for unknown timeline \"") + timeline + "\"");
            return;
        }
        track.timeline = timeline;
        track.property = spec->property;
        // Only the pair of timeline and property has to be unique on a node. One timeline can move
        // and fade it with two tracks, and two timelines can each have a position track. Of two
        // equal pairs the first stays.
        for (const auto& other : node.tracks) {
            if (other.timeline == track.timeline && other.property == track.property) {
                error(track.line, std::string("a second ") + property + " track for timeline \"" +
                                      timeline + "\" on the same node");
                return;
            }
        }
        for (const tinyxml2::XMLNode* n = e.FirstChild(); n; n = n->NextSibling()) {
            const tinyxml2::XMLElement* k = n->ToElement();
            if (!k) {
                if (n->ToText()) error(n->GetLineNum(), "unexpected text inside <track>");
                continue;
            }
            if (std::strcmp(k->Name(), "key") != 0) {
                error(k->GetLineNum(),
                      std::string("unexpected <") + k->Name() + "> inside <track> (only <key>)");
                continue;
            }
            LayoutKey key;
            if (readKey(*k, *spec, *t, key)) {
                // Compared with the last key kept, so equal times pass, and one late time can cost
                // the keys after it: the times 0, 5, 1, 2 keep only 0 and 5. A key that readKey
                // refused plays no part in this.
                if (!track.keys.empty() && key.time < track.keys.back().time) {
                    error(key.line, "keys must be in time order");
                    continue;
                }
                track.keys.push_back(std::move(key));
            }
        }
        // Also reached when each key was refused, so a track in the document is never empty.
        if (track.keys.empty()) {
            error(track.line, "a <track> needs at least one <key>");
            return;
        }
        node.tracks.push_back(std::move(track));
    }

    // Returns true only when the time, the value and the ease, if given, all fit. On false the key
    // may be partly filled, and the caller throws it away.
    bool readKey(const tinyxml2::XMLElement& e, const TrackRule& spec, const LayoutTimeline& t,
                 LayoutKey& key) {
        key.line = e.GetLineNum();
        const char* time = e.Attribute("time");
        const char* value = e.Attribute("value");
        const char* ease = e.Attribute("ease");
        for (const auto* a = e.FirstAttribute(); a; a = a->Next())
            if (std::strcmp(a->Name(), "time") != 0 && std::strcmp(a->Name(), "value") != 0 &&
                std::strcmp(a->Name(), "ease") != 0)
                error(key.line, std::string("unknown attribute '") + a->Name() + "' on <key>");
        if (!time || !value) {
            error(key.line, "a <key> needs a time and a value");
            return false;
        }
        LayoutValue v;
        std::string why;
        // Both ends are allowed: in a timeline of 2 seconds the times 0 and 2 pass, while 2.5 is
        // refused.
        if (!LayoutValue::parse(T::Float, time, v, why) || v.asFloat() < 0 ||
            v.asFloat() > t.duration) {
            error(key.line, std::string("bad time \"") + time + "\": expected seconds from 0 to " +
                                "the timeline's duration");
            return false;
        }
        key.time = v.asFloat();
        // Parsed by the track's type, so the stored value can be read back as what the property
        // needs.
        if (!LayoutValue::parse(spec.type, value, key.value, why)) {
            error(key.line, std::string("bad ") + spec.name + " value \"" + value + "\": " + why);
            return false;
        }
        if (ease) {
            // Tracks for visible and frame refuse any ease, even linear, and the key is lost with
            // it. For the other properties a key without the attribute stays linear.
            if (!spec.eased) {
                error(key.line, std::string(spec.name) + " keys jump from one to the next and "
                                                         "take no ease");
                return false;
            }
            bool found = false;
            for (const auto& [word, e2] : kEases) {
                if (std::strcmp(word, ease) == 0) {
                    key.ease = e2;
                    found = true;
                }
            }
            if (!found) {
                error(key.line, std::string("unknown ease \"") + ease + "\"");
                return false;
            }
        }
        return true;
    }

    const std::string& file_;
    std::vector<std::string>& errors_;
    std::set<std::string> rejectedTimelines_;
    const std::vector<LayoutTimeline>* timelines_ = nullptr; // those of the document being read
};

} // namespace

LayoutParser::Result LayoutParser::parse(std::string_view xml, const std::string& file) {
    Result result;
    // The parser writes straight into result.errors, so the messages are in the result even when
    // run returns no document.
    Parser parser(file, result.errors);
    result.document = parser.run(xml);
    return result;
}

} // namespace sugar
