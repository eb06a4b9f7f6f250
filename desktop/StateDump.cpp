/*
 * Builds a JSON picture of the game as a tree of jansson values and prints it. dumpJson gathers
 * the run's state and walks the scene through nodeJson, which calls itself for the children;
 * valueJson prints a single Value in compact form. The helpers return a new reference that the
 * caller must pass on, and the `_new` calls take it over, so only the outermost value is held by a
 * JsonPtr. Texts pass through printable() first, because jansson refuses strings that are not
 * UTF-8.
 */
#include "desktop/StateDump.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

#include <jansson.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace desktop {
namespace {

using sugar::Value;

// Gives up one reference; when it is the last, jansson frees the whole tree below it.
struct JsonFree {
    void operator()(json_t* j) const { json_decref(j); }
};
using JsonPtr = std::unique_ptr<json_t, JsonFree>;

// Positions rounded to a hundredth of a point, so dumps compare without float noise.
json_t* point(float v) {
    // 3.14159 becomes 3.14. 12.001 becomes 12 and is written as an integer, and so is -0.001,
    // which comes out as 0 rather than -0.0. The 1e9 limit keeps the cast within the integer's
    // range.
    double r = std::round(static_cast<double>(v) * 100) / 100;
    return r == std::floor(r) && std::fabs(r) < 1e9 ? json_integer(static_cast<json_int_t>(r))
                                                    : json_real(r);
}

// JSON text must be UTF-8, and a NUL inside a text trips many readers: a text with either
// (from content, the store or a host message) shows its non-ASCII bytes and NULs as '?'.
std::string printable(const std::string& s) {
    if (s.find('\0') == std::string::npos) {
        // Used only as a UTF-8 test: jansson returns null for bad bytes, and the pointer frees the
        // string otherwise.
        JsonPtr probe(json_stringn(s.data(), s.size()));
        if (probe) return s;
    }
    std::string safe = s;
    for (char& c : safe)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') c = '?';
    SUGAR_LOGW("dump: text that is not UTF-8 shown with '?': %s", safe.c_str());
    return safe;
}

json_t* jsonText(const std::string& s) {
    const std::string text = printable(s);
    return json_stringn(text.data(), text.size());
}

// Converts nested vectors and maps by recursion, so the depth of the value is the depth of the
// calls.
json_t* toJson(const Value& value) {
    switch (value.type()) {
    case Value::Type::Null:
        return json_null();
    case Value::Type::Bool:
        return json_boolean(value.asBool());
    case Value::Type::Integer:
        return json_integer(value.asInt());
    case Value::Type::Real:
        return json_real(value.asDouble());
    case Value::Type::String:
        return jsonText(value.asString());
    case Value::Type::Vector: {
        json_t* array = json_array();
        for (const Value& item : value.asVector()) json_array_append_new(array, toJson(item));
        return array;
    }
    case Value::Type::Map: {
        json_t* object = json_object();
        // The key can go through c_str() because printable() leaves no NUL that would cut it
        // short. Keys that become equal after the replacement share one entry, and the later one
        // stays.
        for (const auto& [key, item] : value.asMap())
            json_object_set_new(object, printable(key).c_str(), toJson(item));
        return object;
    }
    }
    return json_null();
}

// A text that should hold JSON; kept as a string when it does not parse.
json_t* parsedOrText(const std::string& text) {
    json_error_t error;
    // JSON_DECODE_ANY also accepts a bare value, so "42" becomes the number 42; without it only
    // arrays and objects would parse.
    json_t* parsed = json_loadb(text.data(), text.size(), JSON_DECODE_ANY, &error);
    return parsed ? parsed : jsonText(text);
}

json_t* nodeJson(const sugar::Node* node, bool parentVisible) {
    json_t* out = json_object();
    json_object_set_new(out, "kind", json_string(node->kind()));
    json_object_set_new(out, "class", jsonText(node->className()));
    json_object_set_new(out, "name", jsonText(node->getName()));
    json_object_set_new(out, "tag", json_integer(node->getTag()));

    const sugar::AffineTransform world = node->nodeToWorldTransform();
    // x and y give the anchor point in world coordinates, while left, bottom, w and h describe the
    // content box after the same transform.
    const sugar::Vec2 anchor = world.apply(node->getAnchorPointInPoints());
    const sugar::Rect box = world.apply(sugar::Rect(sugar::Vec2(), node->getContentSize()));
    json_object_set_new(out, "x", point(anchor.x));
    json_object_set_new(out, "y", point(anchor.y));
    json_object_set_new(out, "left", point(box.minX()));
    json_object_set_new(out, "bottom", point(box.minY()));
    json_object_set_new(out, "w", point(box.size.width));
    json_object_set_new(out, "h", point(box.size.height));
    // This is the effective visibility: a visible node under a hidden parent is reported as false.
    // Hidden nodes and their children are still listed.
    const bool visible = parentVisible && node->isVisible();
    json_object_set_new(out, "visible", json_boolean(visible));
    json_object_set_new(out, "opacity", json_integer(node->getDisplayedOpacity()));

    sugar::ValueMap extra;
    node->describe(extra);
    for (const auto& [key, value] : extra) {
        // A node's own extras may add keys but not replace the ones set above. "children" is not
        // set yet, so an extra of that name is overwritten below.
        if (!json_object_get(out, key.c_str()))
            json_object_set_new(out, key.c_str(), toJson(value));
    }

    // Added last so that, with the insertion order kept in print, a node's own fields come before
    // its nested children.
    json_t* children = json_array();
    for (const sugar::Node* child : node->getChildren())
        json_array_append_new(children, nodeJson(child, visible));
    json_object_set_new(out, "children", children);
    return out;
}

json_t* textArray(const std::vector<std::string>& items, bool parse) {
    json_t* array = json_array();
    for (const std::string& item : items)
        json_array_append_new(array, parse ? parsedOrText(item) : jsonText(item));
    return array;
}

// Keeps the insertion order and indents by one space, which makes two dumps easy to compare line
// by line. The "null" fallback is needed because a std::string can't be built from a null pointer.
std::string text(json_t* json) {
    char* dumped = json_dumps(json, JSON_INDENT(1) | JSON_PRESERVE_ORDER | JSON_REAL_PRECISION(9));
    std::string out = dumped ? dumped : "null";
    // jansson allocates the text with malloc by default, so it is released with free, not delete.
    std::free(dumped);
    return out + "\n";
}

} // namespace

std::string valueJson(const Value& value) {
    JsonPtr json(toJson(value));
    // Sorted keys give equal maps the same text whatever their order. JSON_ENCODE_ANY is needed
    // because the value may be a plain number or string, which jansson otherwise refuses at the
    // top level.
    char* dumped = json_dumps(json.get(), JSON_COMPACT | JSON_ENCODE_ANY | JSON_SORT_KEYS);
    std::string out = dumped ? dumped : "null";
    std::free(dumped);
    return out;
}

// A null scene is written as null and the rest of the state still follows, so a dump works before
// a scene is running.
std::string dumpJson(const sugar::Node* scene, const DumpState& state) {
    JsonPtr root(json_object());
    json_object_set_new(root.get(), "frame", json_integer(static_cast<json_int_t>(state.frame)));
    json_object_set_new(root.get(), "seconds", json_real(state.seconds));
    json_object_set_new(root.get(), "clock", json_integer(state.clock));
    json_object_set_new(root.get(), "background", json_boolean(state.background));
    json_object_set_new(root.get(), "scene", scene ? nodeJson(scene, true) : json_null());
    json_object_set_new(root.get(), "settings", toJson(Value(state.settings)));

    // Not owned by a JsonPtr: `root` takes it over when it is set below.
    json_t* music = json_object();
    json_object_set_new(music, "track", jsonText(state.musicTrack));
    json_object_set_new(music, "state", jsonText(state.musicState));
    json_object_set_new(music, "loop", json_boolean(state.musicLoop));
    json_object_set_new(root.get(), "music", music);
    json_object_set_new(root.get(), "effects", textArray(state.effects, false));
    // Host messages and analytics lines are shown as JSON structure where they parse; effects stay
    // plain strings, so an effect called "1" does not turn into a number.
    json_object_set_new(root.get(), "hostMessages", textArray(state.hostMessages, true));
    json_object_set_new(root.get(), "analytics", textArray(state.analytics, true));
    return text(root.get());
}

} // namespace desktop
