/*
 * Renders one analytics call as a compact JSON object, building a Jansson tree that the final dump
 * turns into text and releases.
 */
#include "Classes/bridge/AnalyticsCall.h"

#include "Classes/bridge/JsonText.h"

std::string AnalyticsCall::toJson() const {
    json_t* object = json_object();
    json_object_set_new(object, "service", json_string(service.c_str()));
    json_object_set_new(object, "call", json_string(name.c_str()));
    json_t* argsJson = hostjson::arrayOf(args, "analytics call");
    // A null array means an argument was not UTF-8; the record then gets an empty list, so one bad
    // argument costs the others too.
    json_object_set_new(object, "args", argsJson ? argsJson : json_array());
    if (hasParams) {
        json_t* paramsJson = hostjson::objectOf(params, "analytics event");
        json_object_set_new(object, "params", paramsJson ? paramsJson : json_object());
    }
    return hostjson::dump(object);
}

std::string AnalyticsCall::hidden(const std::string& secret) {
    if (secret.empty()) return "";
    return "(hidden, " + std::to_string(secret.size()) + " characters)";
}
