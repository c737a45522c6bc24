#include "platform/storage/Json.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

using Ordered = nlohmann::ordered_json;

Ordered ToLibrary(const JsonValue& v) {
    switch (v.GetKind()) {
        case JsonValue::Kind::Null: return nullptr;
        case JsonValue::Kind::Bool: return v.AsBool();
        case JsonValue::Kind::Int: return v.AsInt();
        case JsonValue::Kind::Float: return v.AsDouble();
        case JsonValue::Kind::String: return v.AsString();
        case JsonValue::Kind::Array: {
            Ordered a = Ordered::array();
            for (const auto& e : v.AsArray()) a.push_back(ToLibrary(e));
            return a;
        }
        case JsonValue::Kind::Object: {
            Ordered o = Ordered::object();
            // An Object is a plain vector and could hold a key twice; assigning by key then keeps
            // the first position and the last value.
            for (const auto& [k, e] : v.AsObject()) o[k] = ToLibrary(e);
            return o;
        }
    }
    return nullptr;
}

JsonValue FromLibrary(const Ordered& j) {
    switch (j.type()) {
        case nlohmann::json::value_t::boolean: return JsonValue(j.get<bool>());
        case nlohmann::json::value_t::number_integer: return JsonValue(j.get<std::int64_t>());
        case nlohmann::json::value_t::number_unsigned: {
            auto u = j.get<std::uint64_t>();
            // Int is signed 64-bit. 9223372036854775807 still fits, while 9223372036854775808
            // becomes a Float with only a double's precision.
            if (u <= static_cast<std::uint64_t>(INT64_MAX)) return JsonValue(static_cast<std::int64_t>(u));
            return JsonValue(static_cast<double>(u));
        }
        case nlohmann::json::value_t::number_float: return JsonValue(j.get<double>());
        case nlohmann::json::value_t::string: return JsonValue(j.get<std::string>());
        case nlohmann::json::value_t::array: {
            JsonValue::Array a;
            a.reserve(j.size());
            for (const auto& e : j) a.push_back(FromLibrary(e));
            return JsonValue(std::move(a));
        }
        case nlohmann::json::value_t::object: {
            JsonValue::Object o;
            o.reserve(j.size());
            for (const auto& [k, e] : j.items()) o.emplace_back(k, FromLibrary(e));
            return JsonValue(std::move(o));
        }
        default: return JsonValue();
    }
}

// AsArray and AsObject return references, so their empty result must outlive the call.
const JsonValue::Array& EmptyArray() {
    static const JsonValue::Array empty;
    return empty;
}
const JsonValue::Object& EmptyObject() {
    static const JsonValue::Object empty;
    return empty;
}

}  // namespace

bool JsonValue::AsBool(bool fallback) const {
    auto b = std::get_if<bool>(&v_);
    return b ? *b : fallback;
}

// A Float is not converted, even a whole one: 2.0 gives the fallback.
std::int64_t JsonValue::AsInt(std::int64_t fallback) const {
    auto i = std::get_if<std::int64_t>(&v_);
    return i ? *i : fallback;
}

// Accepts an Int as well, unlike AsInt in the other direction; integers beyond 2^53 may be
// rounded.
double JsonValue::AsDouble(double fallback) const {
    if (auto d = std::get_if<double>(&v_)) return *d;
    if (auto i = std::get_if<std::int64_t>(&v_)) return static_cast<double>(*i);
    return fallback;
}

std::string JsonValue::AsString(std::string_view fallback) const {
    auto s = std::get_if<std::string>(&v_);
    return s ? *s : std::string(fallback);
}

const JsonValue::Array& JsonValue::AsArray() const {
    auto a = std::get_if<std::shared_ptr<Array>>(&v_);
    return a ? **a : EmptyArray();
}

const JsonValue::Object& JsonValue::AsObject() const {
    auto o = std::get_if<std::shared_ptr<Object>>(&v_);
    return o ? **o : EmptyObject();
}

// Scans the members in order and returns the first match. The pointer leads into the shared
// container, so don't hold it across a change to this object.
const JsonValue* JsonValue::Find(std::string_view key) const {
    for (const auto& [k, v] : AsObject())
        if (k == key) return &v;
    return nullptr;
}

// Any content of another kind is discarded. A container with other owners is cloned first: after b
// = a, b.Push(1) finds a use count of 2 and changes only its own copy. The clone is shallow, so
// nested containers stay shared until they are changed themselves.
template <typename T>
T& JsonValue::Mutable() {
    auto p = std::get_if<std::shared_ptr<T>>(&v_);
    if (!p) {
        v_ = std::make_shared<T>();
        p = std::get_if<std::shared_ptr<T>>(&v_);
    } else if (p->use_count() > 1) {
        *p = std::make_shared<T>(**p);
    }
    return **p;
}

// `value` is taken by value, so v.Set("x", v) on an object stores its earlier state: the argument
// raises the use count and Mutable clones.
JsonValue& JsonValue::Set(std::string key, JsonValue value) {
    auto& members = Mutable<Object>();
    for (auto& [k, v] : members) {
        if (k == key) {
            v = std::move(value);
            return *this;
        }
    }
    members.emplace_back(std::move(key), std::move(value));
    return *this;
}

JsonValue& JsonValue::Push(JsonValue value) {
    Mutable<Array>().push_back(std::move(value));
    return *this;
}

std::string JsonValue::Dump() const {
    // An indent of -1 prints everything on one line, which the analytics log needs for its one
    // event per line.
    return ToLibrary(*this).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

int JsonValue::NestingDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > limit) return deepest;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

std::optional<JsonValue> JsonValue::Parse(std::string_view text, std::string* error) {
    if (NestingDepth(text) > kMaxDepth) {
        if (error) *error = "nested deeper than " + std::to_string(kMaxDepth) + " levels";
        return std::nullopt;
    }
    try {
        return FromLibrary(Ordered::parse(text.begin(), text.end()));
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

bool JsonValue::operator==(const JsonValue& other) const {
    // Kinds must match before values are compared, so Int 1 and Float 1.0 are unequal.
    if (GetKind() != other.GetKind()) return false;
    switch (GetKind()) {
        // Comparing v_ would compare shared_ptr addresses, so containers are compared by content.
        // Member order counts: {"a":1,"b":2} differs from {"b":2,"a":1}.
        case Kind::Array: return AsArray() == other.AsArray();
        case Kind::Object: return AsObject() == other.AsObject();
        default: return v_ == other.v_;
    }
}

}  // namespace platform
