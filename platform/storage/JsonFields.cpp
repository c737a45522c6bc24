/*
 * Reads typed fields from a parsed JSON object and collects a message for each failed read instead
 * of throwing. The typed readers fetch the value through Member, check it, and assign `out` only
 * after their checks pass, so a rejected field leaves the caller's value as it was. Join and Index
 * build the paths that appear in the messages, and Ok turns false with the first recorded failure.
 */
#include "platform/storage/JsonFields.h"

#include <cmath>

#include "platform/core/Format.h"
#include "platform/core/Log.h"

namespace platform {

void JsonFieldReader::Fail(const std::string& field, std::string_view what) {
    errors_.push_back(source_ + ": field \"" + field + "\" " + std::string(what));
}

// The list is not emptied, so a second call logs the same errors again.
void JsonFieldReader::LogErrors() const {
    for (const auto& e : errors_) Log::Error(e);
}

// An empty prefix stands for the top level and adds no leading dot.
std::string JsonFieldReader::Join(const std::string& prefix, std::string_view key) {
    return prefix.empty() ? std::string(key) : prefix + "." + std::string(key);
}

std::string JsonFieldReader::Index(const std::string& prefix, std::size_t i) {
    return prefix + "[" + std::to_string(i) + "]";
}

// "a[3].b" gives "b" and "a" gives "a", so a key is taken to contain no dot itself. The view
// points into `path` and is valid only as long as that string.
std::string_view JsonFieldReader::Leaf(const std::string& path) {
    std::string_view p(path);
    auto dot = p.rfind('.');
    return dot == std::string_view::npos ? p : p.substr(dot + 1);
}

// `obj` must be the direct parent: for "a.b" it is the object found at "a", and the prefix serves
// only the message. A member holding JSON null counts as present, so the typed readers reject it
// by kind.
const JsonValue* JsonFieldReader::Member(const JsonValue& obj, const std::string& path, bool required) {
    const JsonValue* v = obj.Find(Leaf(path));
    if (!v && required) Fail(path, "is missing");
    return v;
}

const JsonValue* JsonFieldReader::Object(const JsonValue& obj, const std::string& path, bool required) {
    const JsonValue* v = Member(obj, path, required);
    // A member of the wrong kind is an error even when optional, so a null result does not by
    // itself mean that the field was absent.
    if (v && !v->IsObject()) {
        Fail(path, "must be an object");
        return nullptr;
    }
    return v;
}

const JsonValue* JsonFieldReader::Array(const JsonValue& obj, const std::string& path, bool required) {
    const JsonValue* v = Member(obj, path, required);
    if (v && !v->IsArray()) {
        Fail(path, "must be an array");
        return nullptr;
    }
    return v;
}

void JsonFieldReader::Int(const JsonValue& obj, const std::string& path, int& out, bool required, int min, int max) {
    const JsonValue* v = Member(obj, path, required);
    if (!v) return;
    // 3.0 is parsed as a Float and is refused here.
    if (!v->IsInt()) {
        Fail(path, "must be a whole number");
        return;
    }
    std::int64_t i = v->AsInt();
    // Compared in 64 bits before narrowing; otherwise 4294967296 could wrap to 0 and pass.
    if (i < min || i > max) {
        Fail(path, "must be between " + std::to_string(min) + " and " + std::to_string(max));
        return;
    }
    out = static_cast<int>(i);
}

void JsonFieldReader::Float(const JsonValue& obj, const std::string& path, float& out, bool required, float min,
                            float max) {
    const JsonValue* v = Member(obj, path, required);
    if (!v) return;
    // Narrowed before the range check: 0.1 as a double is slightly below 0.1f and would fail a
    // minimum of 0.1f. A number too large for a float, such as 1e39, turns infinite and is refused
    // below.
    float f = static_cast<float>(v->AsDouble(NAN));
    if (!v->IsNumber() || !std::isfinite(f)) {
        Fail(path, "must be a number");
        return;
    }
    if (f < min || f > max) {
        // A bound left at its default is not mentioned: min 0 with no maximum gives "must be at
        // least 0". With both at their defaults, a finite float cannot get here.
        const bool low = min > std::numeric_limits<float>::lowest(), high = max < std::numeric_limits<float>::max();
        Fail(path, low && high ? Format("must be between {0} and {1}", min, max)
                   : low       ? Format("must be at least {0}", min)
                               : Format("must be at most {0}", max));
        return;
    }
    out = f;
}

void JsonFieldReader::Bool(const JsonValue& obj, const std::string& path, bool& out, bool required) {
    const JsonValue* v = Member(obj, path, required);
    if (!v) return;
    if (!v->IsBool()) {
        Fail(path, "must be true or false");
        return;
    }
    out = v->AsBool();
}

void JsonFieldReader::String(const JsonValue& obj, const std::string& path, std::string& out, bool required) {
    const JsonValue* v = Member(obj, path, required);
    if (!v) return;
    if (!v->IsString()) {
        Fail(path, "must be a string");
        return;
    }
    out = v->AsString();
}

void JsonFieldReader::Vector(const JsonValue& obj, const std::string& path, Vector3& out, bool required) {
    const JsonValue* v = Member(obj, path, required);
    if (!v) return;
    // AsArray gives an empty array for other kinds, and the size test comes before the indexing,
    // so a[0] to a[2] exist when they are read.
    const auto& a = v->AsArray();
    if (!v->IsArray() || a.size() != 3 || !a[0].IsNumber() || !a[1].IsNumber() || !a[2].IsNumber()) {
        Fail(path, "must be an array of three numbers");
        return;
    }
    out = {static_cast<float>(a[0].AsDouble()), static_cast<float>(a[1].AsDouble()),
           static_cast<float>(a[2].AsDouble())};
}

void JsonFieldReader::Floats(const JsonValue& obj, const std::string& path, std::vector<float>& out, bool required,
                             float above) {
    const JsonValue* v = Member(obj, path, required);
    if (!v) return;
    if (!v->IsArray() || v->AsArray().empty()) {
        Fail(path, "must be a non-empty array of numbers");
        return;
    }
    std::vector<float> values;
    for (std::size_t i = 0; i < v->AsArray().size(); ++i) {
        const auto& e = v->AsArray()[i];
        // The limit itself is refused: with `above` 0, the value 0 fails. The negated form also
        // refuses NaN, for which every comparison is false.
        if (!e.IsNumber() || !(e.AsDouble() > above)) {
            // The message names the element, for example "sizes[2]", and reading stops at the
            // first bad one.
            Fail(Index(path, i), Format("must be a number above {0}", above));
            return;
        }
        values.push_back(static_cast<float>(e.AsDouble()));
    }
    out = std::move(values);
}

void JsonFieldReader::Curve(const JsonValue& obj, const std::string& path, AnimationCurve& out, bool required) {
    const JsonValue* v = Member(obj, path, required);
    if (!v) return;
    if (!v->IsArray() || v->AsArray().empty()) {
        Fail(path, "must be a non-empty array of keys");
        return;
    }
    std::vector<Keyframe> keys;
    std::vector<bool> smooth;
    for (std::size_t i = 0; i < v->AsArray().size(); ++i) {
        const auto& k = v->AsArray()[i];
        const auto& a = k.AsArray();
        bool ok = k.IsArray() && (a.size() == 2 || a.size() == 4);
        // For a key that is not an array `a` is empty, so the loop does nothing and `ok` stays
        // false.
        for (const auto& n : a) ok = ok && n.IsNumber() && std::isfinite(n.AsDouble());
        if (!ok) {
            Fail(Index(path, i), "must be [time, value] or [time, value, inTangent, outTangent]");
            return;
        }
        Keyframe key(static_cast<float>(a[0].AsDouble()), static_cast<float>(a[1].AsDouble()));
        if (a.size() == 4) {
            key.inTangent = static_cast<float>(a[2].AsDouble());
            key.outTangent = static_cast<float>(a[3].AsDouble());
        }
        // Times are compared as floats, so 16777216 followed by 16777217 is refused: both round to
        // the same float.
        if (!keys.empty() && !(key.time > keys.back().time)) {
            Fail(Index(path, i), "time must be greater than the previous key's");
            return;
        }
        keys.push_back(key);
        // Keys given without tangents are only marked here and smoothed once the curve holds every
        // key. Entry i of `smooth` belongs to key i, and the strictly rising times keep the two
        // lists in step.
        smooth.push_back(a.size() == 2);
    }
    AnimationCurve curve(keys);
    for (std::size_t i = 0; i < smooth.size(); ++i)
        if (smooth[i]) curve.SmoothTangents(static_cast<int>(i), 0.0f);
    out = std::move(curve);
}

}  // namespace platform
