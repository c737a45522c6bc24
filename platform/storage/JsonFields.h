#pragma once
// Checked reads of a content file's fields. Every problem is collected as
// "<file>: field "<path>" <what is wrong>", so a malformed file names itself.
// A path is the field's place in the file ("a.b", "a[3]"); its last part is
// the key looked up in the object given.
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Vector3.h"
#include "platform/storage/Json.h"

namespace platform {

class JsonFieldReader {
public:
    explicit JsonFieldReader(std::string source) : source_(std::move(source)) {}

    const std::string& Source() const { return source_; }
    bool Ok() const { return errors_.empty(); }
    const std::vector<std::string>& Errors() const { return errors_; }
    void Fail(const std::string& field, std::string_view what);
    // Logs every error collected so far.
    void LogErrors() const;

    // The member, or null; a missing required member is an error.
    const JsonValue* Member(const JsonValue& obj, const std::string& path, bool required);
    const JsonValue* Object(const JsonValue& obj, const std::string& path, bool required);
    const JsonValue* Array(const JsonValue& obj, const std::string& path, bool required);
    // An array that must hold at least one element.
    const JsonValue* NonEmptyArray(const JsonValue& obj, const std::string& path, bool required);
    // Absent optional fields keep `out`. Numbers must be finite and in range;
    // without bounds a float must still be plausible: at most kPlausible in
    // size, and not so close to zero that it is a denormal.
    void Int(const JsonValue& obj, const std::string& path, int& out, bool required = false, int min = -2147483647,
             int max = 2147483647);
    // The bounds are compared as floats, so a bound written as is passes.
    static constexpr float kPlausible = 1e9f;
    void Float(const JsonValue& obj, const std::string& path, float& out, bool required = false,
               float min = -kPlausible, float max = kPlausible);
    void Bool(const JsonValue& obj, const std::string& path, bool& out, bool required = false);
    void String(const JsonValue& obj, const std::string& path, std::string& out, bool required = false);
    // [x, y, z].
    void Vector(const JsonValue& obj, const std::string& path, Vector3& out, bool required = false);
    // A non-empty array, every number above `above`.
    void Floats(const JsonValue& obj, const std::string& path, std::vector<float>& out, bool required, float above);
    // A non-empty array of keys, each [time, value] (smooth tangents) or
    // [time, value, inTangent, outTangent]; times strictly increasing.
    void Curve(const JsonValue& obj, const std::string& path, AnimationCurve& out, bool required);

    // "a.b" joined, and "a[3]".
    static std::string Join(const std::string& prefix, std::string_view key);
    static std::string Index(const std::string& prefix, std::size_t i);

    // The number as a float when it is finite, plausible and not a denormal.
    static std::optional<float> PlausibleFloat(const JsonValue& v);

private:
    static std::string_view Leaf(const std::string& path);
    std::string source_;
    std::vector<std::string> errors_;
};

}  // namespace platform
