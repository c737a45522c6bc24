#include "platform/storage/JsonFields.h"

#include <algorithm>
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

const JsonValue* JsonFieldReader::NonEmptyArray(const JsonValue& obj, const std::string& path, bool required) {
    const JsonValue* v = Array(obj, path, required);
    if (v && v->AsArray().empty()) {
        Fail(path, "must not be empty");
        return nullptr;
    }
    return v;
}

std::optional<float> JsonFieldReader::PlausibleFloat(const JsonValue& v) {
    if (!v.IsNumber()) return std::nullopt;
    // Checked as a double: a value past the float range must not be cast.
    double d = v.AsDouble();
    if (!std::isfinite(d) || std::fabs(d) > kPlausible) return std::nullopt;
    if (d != 0.0 && std::fabs(d) < std::numeric_limits<float>::min()) return std::nullopt;
    return static_cast<float>(d);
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
    const double d = v->AsDouble(NAN);
    if (!v->IsNumber() || !std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
        Fail(path, "must be a number");
        return;
    }
    if (d != 0.0 && std::fabs(d) < std::numeric_limits<float>::min()) {
        Fail(path, "must be 0 or a number of normal size");
        return;
    }
    min = std::max(min, -kPlausible);
    max = std::min(max, kPlausible);
    const float f = static_cast<float>(d);
    if (f < min || f > max) {
        const bool low = min > -kPlausible, high = max < kPlausible;
        Fail(path, low == high ? Format("must be between {0} and {1}", min, max)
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
    const auto& a = v->AsArray();
    std::optional<float> x, y, z;
    if (v->IsArray() && a.size() == 3) x = PlausibleFloat(a[0]), y = PlausibleFloat(a[1]), z = PlausibleFloat(a[2]);
    if (!v->IsArray() || a.size() != 3 || !a[0].IsNumber() || !a[1].IsNumber() || !a[2].IsNumber()) {
        Fail(path, "must be an array of three numbers");
        return;
    }
    if (!x || !y || !z) {
        Fail(path, Format("must hold numbers no larger than {0}", kPlausible));
        return;
    }
    out = {*x, *y, *z};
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
        std::optional<float> f = PlausibleFloat(e);
        if (!e.IsNumber() || !(e.AsDouble() > above)) {
            Fail(Index(path, i), Format("must be a number above {0}", above));
            return;
        }
        if (!f) {
            Fail(Index(path, i), Format("must be no larger than {0}", kPlausible));
            return;
        }
        values.push_back(*f);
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
        for (const auto& e : a) ok = ok && e.IsNumber() && std::isfinite(e.AsDouble());
        if (!ok) {
            Fail(Index(path, i), "must be [time, value] or [time, value, inTangent, outTangent]");
            return;
        }
        std::vector<float> n;
        for (const auto& e : a)
            if (auto f = PlausibleFloat(e)) n.push_back(*f);
        if (n.size() != a.size()) {
            Fail(Index(path, i), Format("must hold numbers no larger than {0}", kPlausible));
            return;
        }
        Keyframe key(n[0], n[1]);
        if (a.size() == 4) {
            key.inTangent = n[2];
            key.outTangent = n[3];
        }
        if (!keys.empty() && !(key.time > keys.back().time)) {
            Fail(Index(path, i), "time must be greater than the previous key's");
            return;
        }
        keys.push_back(key);
        smooth.push_back(a.size() == 2);
    }
    AnimationCurve curve(keys);
    for (std::size_t i = 0; i < smooth.size(); ++i)
        if (smooth[i]) curve.SmoothTangents(static_cast<int>(i), 0.0f);
    out = std::move(curve);
}

}  // namespace platform
