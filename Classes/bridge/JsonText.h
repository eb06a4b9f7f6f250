// The JSON pieces the host side shares: text parameters to a JSON object and back to values.
#pragma once

#include "Classes/bridge/TextPairs.h"

#include "engine/base/Value.h"

#include <jansson.h>

#include <memory>
#include <string>

namespace hostjson {

struct Release {
    void operator()(json_t* json) const { json_decref(json); }
};
// A JSON value this code owns (a parsed document).
using Owned = std::unique_ptr<json_t, Release>;

// A new JSON object of the pairs in their order (a repeated key keeps its first place and takes
// the last value). Null, with the offending key logged under `what`, when a text is not UTF-8.
json_t* objectOf(const TextPairs& pairs, const char* what);

// A new JSON array of the texts; null (logged) when one is not UTF-8.
json_t* arrayOf(const std::vector<std::string>& texts, const char* what);

// The compact JSON text of a value, which it takes over (released here). Empty for null.
std::string dump(json_t* owned);

// A JSON value as an engine value: objects to maps, arrays to vectors, integers, reals, bools,
// strings; null to a null value.
sugar::Value toValue(const json_t* json);

} // namespace hostjson
