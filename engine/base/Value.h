// A loosely typed value: what property lists, configuration and layout properties hold.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace sugar {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

class Value {
public:
    enum class Type { Null, Bool, Integer, Real, String, Vector, Map };

    Value() = default;
    Value(bool v) : data_(v) {}
    Value(int v) : data_(static_cast<int64_t>(v)) {}
    Value(int64_t v) : data_(v) {}
    Value(double v) : data_(v) {}
    Value(const char* v) : data_(std::string(v)) {}
    Value(std::string v) : data_(std::move(v)) {}
    Value(ValueVector v) : data_(std::move(v)) {}
    Value(ValueMap v) : data_(std::move(v)) {}

    Type type() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return type() == Type::Null; }

    // Conversions are lenient, as property lists written by hand need: numbers and numeric
    // strings convert to each other, "true"/"1" are true. A value of another kind gives the
    // fallback.
    bool asBool(bool fallback = false) const;
    int asInt(int fallback = 0) const;
    double asDouble(double fallback = 0) const;
    float asFloat(float fallback = 0) const { return static_cast<float>(asDouble(fallback)); }
    std::string asString(const std::string& fallback = "") const;

    // Empty containers when the value is of another kind.
    const ValueVector& asVector() const;
    const ValueMap& asMap() const;
    ValueVector& vector(); // turns the value into a vector if it is not one
    ValueMap& map();       // turns the value into a map if it is not one

    // Map lookup: the member, or a null value.
    const Value& operator[](const std::string& key) const;
    bool has(const std::string& key) const;

private:
    std::variant<std::monostate, bool, int64_t, double, std::string, ValueVector, ValueMap> data_;
};

} // namespace sugar
