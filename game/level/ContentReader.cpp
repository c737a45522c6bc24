/*
 * Reads typed fields out of JSON objects and gathers error messages instead of stopping at the
 * first. Each reader takes the object that directly holds the field plus the field's full path:
 * the last part of the path is the key looked up, the whole path goes into the message. On any
 * failure the output argument keeps its earlier value, so callers set their defaults beforehand.
 */
#include "game/level/ContentReader.h"

#include <cmath>

#include "platform/core/Log.h"

namespace Game {

using platform::JsonValue;

void ContentReader::Fail(const std::string& field, std::string_view what) {
    // Gives lines such as: content/prices.json: field "CarPrices[2].Price" is missing.
    errors_.push_back(source_ + ": field \"" + field + "\" " + std::string(what));
}

void ContentReader::LogErrors() const {
    for (const auto& e : errors_) platform::Log::Error(e);
}

std::string ContentReader::Join(const std::string& prefix, std::string_view key) {
    // An empty prefix means the top level, where a leading dot would be wrong.
    return prefix.empty() ? std::string(key) : prefix + "." + std::string(key);
}

std::string ContentReader::Index(const std::string& prefix, std::size_t i) {
    return prefix + "[" + std::to_string(i) + "]";
}

// "CarPrices[2].Price" gives "Price", and a path without a dot is returned whole. The view points
// into path, which must outlive it.
std::string_view ContentReader::Leaf(const std::string& path) {
    std::string_view p(path);
    auto dot = p.rfind('.');
    return dot == std::string_view::npos ? p : p.substr(dot + 1);
}

// A missing optional field gives null without an error; only a required one is reported.
const JsonValue* ContentReader::Member(const JsonValue& obj, const std::string& path, bool required) {
    const JsonValue* v = obj.Find(Leaf(path));
    if (!v && required) Fail(path, "is missing");
    return v;
}

const JsonValue* ContentReader::Object(const JsonValue& obj, const std::string& path, bool required) {
    const JsonValue* v = Member(obj, path, required);
    if (v && !v->IsObject()) {
        Fail(path, "must be an object");
        return nullptr;
    }
    return v;
}

const JsonValue* ContentReader::Array(const JsonValue& obj, const std::string& path, bool required) {
    const JsonValue* v = Member(obj, path, required);
    if (v && !v->IsArray()) {
        Fail(path, "must be an array");
        return nullptr;
    }
    return v;
}

void ContentReader::Int(const JsonValue& obj, const std::string& path, int& out, bool required, int min, int max) {
    const JsonValue* v = Member(obj, path, required);
    if (!v) return;
    if (!v->IsInt()) {
        Fail(path, "must be a whole number");
        return;
    }
    // Compared at 64 bits before the cast, so a large number is rejected rather than wrapped into
    // range.
    std::int64_t i = v->AsInt();
    if (i < min || i > max) {
        Fail(path, "must be between " + std::to_string(min) + " and " + std::to_string(max));
        return;
    }
    out = static_cast<int>(i);
}

void ContentReader::Float(const JsonValue& obj, const std::string& path, float& out, bool required, float min,
                          float max) {
    const JsonValue* v = Member(obj, path, required);
    if (!v) return;
    // The range test is done on the double, before any rounding to float.
    double d = v->AsDouble(NAN);
    if (!v->IsNumber() || !std::isfinite(d)) {
        Fail(path, "must be a number");
        return;
    }
    if (d < min || d > max) {
        Fail(path, "is out of range");
        return;
    }
    out = static_cast<float>(d);
}

void ContentReader::Bool(const JsonValue& obj, const std::string& path, bool& out, bool required) {
    const JsonValue* v = Member(obj, path, required);
    if (!v) return;
    if (!v->IsBool()) {
        Fail(path, "must be true or false");
        return;
    }
    out = v->AsBool();
}

void ContentReader::String(const JsonValue& obj, const std::string& path, std::string& out, bool required) {
    const JsonValue* v = Member(obj, path, required);
    if (!v) return;
    if (!v->IsString()) {
        Fail(path, "must be a string");
        return;
    }
    out = v->AsString();
}

}  // namespace Game
