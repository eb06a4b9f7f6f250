/*
 * Converts between the game's text containers, Jansson trees and the engine's Value. objectOf and
 * arrayOf build trees from texts and give up with null as soon as one is not UTF-8, so callers get
 * a complete tree or none. dump ends a tree's life by turning it into text, while toValue only
 * reads its tree and copies the contents out.
 */
#include "Classes/bridge/JsonText.h"

#include "engine/base/Log.h"

#include <cstdlib>

namespace hostjson {
namespace {

// json_stringn returns null for invalid UTF-8; `what` and `role` only shape the log line that
// names the culprit.
json_t* text(const std::string& s, const char* what, const char* role) {
    json_t* json = json_stringn(s.data(), s.size());
    if (!json) SUGAR_LOGE("%s: the %s '%s' is not UTF-8 text", what, role, s.c_str());
    return json;
}

} // namespace

// The caller owns the result. No pairs give an empty object, not null, and when a key repeats the
// last value wins.
json_t* objectOf(const TextPairs& pairs, const char* what) {
    json_t* object = json_object();
    for (const auto& [key, value] : pairs) {
        json_t* v = text(value, what, "value");
        // The setter takes the value over, also when it refuses the key.
        if (v && json_object_setn_new(object, key.data(), key.size(), v) != 0) {
            SUGAR_LOGE("%s: the key '%s' is not UTF-8 text", what, key.c_str());
            v = nullptr;
        }
        if (!v) {
            // Releasing the object also releases the values already added to it.
            json_decref(object);
            return nullptr;
        }
    }
    return object;
}

json_t* arrayOf(const std::vector<std::string>& texts, const char* what) {
    json_t* array = json_array();
    for (const auto& s : texts) {
        json_t* v = text(s, what, "argument");
        if (!v) {
            json_decref(array);
            return nullptr;
        }
        json_array_append_new(array, v);
    }
    return array;
}

// Takes over the caller's reference, so the tree must not be used afterwards. A null tree or a
// failed dump gives empty text.
std::string dump(json_t* owned) {
    if (!owned) return {};
    char* raw = json_dumps(owned, JSON_COMPACT | JSON_ENCODE_ANY);
    std::string out = raw ? raw : "";
    std::free(raw);
    json_decref(owned);
    return out;
}

// Recurses through objects and arrays, copying as it goes, so the result does not depend on the
// tree. The argument must not be null, because json_typeof reads through it.
sugar::Value toValue(const json_t* json) {
    switch (json_typeof(json)) {
    case JSON_OBJECT: {
        sugar::ValueMap map;
        const char* key;
        json_t* member;
        // The cast is there because the iteration macro takes a non-const pointer; the tree is not
        // changed.
        json_object_foreach(const_cast<json_t*>(json), key, member) map[key] = toValue(member);
        return sugar::Value(std::move(map));
    }
    case JSON_ARRAY: {
        sugar::ValueVector vector;
        for (size_t i = 0; i < json_array_size(json); ++i)
            vector.push_back(toValue(json_array_get(json, i)));
        return sugar::Value(std::move(vector));
    }
    case JSON_STRING:
        return sugar::Value(std::string(json_string_value(json), json_string_length(json)));
    case JSON_INTEGER:
        return sugar::Value(static_cast<int64_t>(json_integer_value(json)));
    case JSON_REAL:
        return sugar::Value(json_real_value(json));
    case JSON_TRUE:
        return sugar::Value(true);
    case JSON_FALSE:
        return sugar::Value(false);
    case JSON_NULL:
        break;
    }
    // JSON null ends up here and becomes a default-constructed Value.
    return sugar::Value();
}

} // namespace hostjson
