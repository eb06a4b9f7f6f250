/*
 * Reads a variant leniently as whatever type the caller asks for. Each scalar getter switches on
 * the stored type and uses the fallback only for null, vectors and maps, so a string that doesn't
 * parse still counts as a value. The const container getters hand out shared empties, while
 * vector() and map() convert the value in place.
 */
#include "engine/base/Value.h"

#include <cstdlib>

namespace sugar {

bool Value::asBool(bool fallback) const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(data_);
    case Type::Integer:
        return std::get<int64_t>(data_) != 0;
    case Type::Real:
        return std::get<double>(data_) != 0;
    case Type::String: {
        const std::string& s = std::get<std::string>(data_);
        // Any other text, \"True\" and \"2\" included, is false rather than the fallback.
        return s == "true" || s == "1" || s == "yes" || s == "YES";
    }
    default:
        return fallback;
    }
}

int Value::asInt(int fallback) const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(data_) ? 1 : 0;
    case Type::Integer:
        return static_cast<int>(std::get<int64_t>(data_));
    case Type::Real:
        return static_cast<int>(std::get<double>(data_));
    case Type::String:
        // Parsing stops at the first character that doesn't fit: \"12px\" gives 12, \"1.5\" gives
        // 1 and \"abc\" gives 0, not the fallback.
        return std::atoi(std::get<std::string>(data_).c_str());
    default:
        return fallback;
    }
}

double Value::asDouble(double fallback) const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(data_) ? 1 : 0;
    case Type::Integer:
        return static_cast<double>(std::get<int64_t>(data_));
    case Type::Real:
        return std::get<double>(data_);
    case Type::String:
        return std::atof(std::get<std::string>(data_).c_str());
    default:
        return fallback;
    }
}

std::string Value::asString(const std::string& fallback) const {
    switch (type()) {
    case Type::Bool:
        return std::get<bool>(data_) ? "true" : "false";
    case Type::Integer:
        return std::to_string(std::get<int64_t>(data_));
    case Type::Real: {
        // Writes six decimals at all times, so 0.5 becomes \"0.500000\".
        std::string s = std::to_string(std::get<double>(data_));
        return s;
    }
    case Type::String:
        return std::get<std::string>(data_);
    default:
        return fallback;
    }
}

const ValueVector& Value::asVector() const {
    // Static, so the returned reference stays valid after the call.
    static const ValueVector empty;
    return type() == Type::Vector ? std::get<ValueVector>(data_) : empty;
}

const ValueMap& Value::asMap() const {
    static const ValueMap empty;
    return type() == Type::Map ? std::get<ValueMap>(data_) : empty;
}

ValueVector& Value::vector() {
    // A value of another kind loses its old content here; a vector keeps its elements.
    if (type() != Type::Vector) data_ = ValueVector{};
    return std::get<ValueVector>(data_);
}

ValueMap& Value::map() {
    if (type() != Type::Map) data_ = ValueMap{};
    return std::get<ValueMap>(data_);
}

const Value& Value::operator[](const std::string& key) const {
    // A missing key yields this shared null and inserts nothing, so lookups can be chained through
    // absent members without a check at each step.
    static const Value null;
    const ValueMap& m = asMap();
    auto it = m.find(key);
    return it == m.end() ? null : it->second;
}

bool Value::has(const std::string& key) const {
    return asMap().count(key) != 0;
}

} // namespace sugar
