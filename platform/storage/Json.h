#pragma once
// A JSON document tree for game code, which may not see the JSON library.
// Objects keep their members in insertion order; Dump() is compact.
#include <concepts>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace platform {

class JsonValue {
public:
    using Array = std::vector<JsonValue>;
    using Member = std::pair<std::string, JsonValue>;
    using Object = std::vector<Member>;
    enum class Kind { Null, Bool, Int, Float, String, Array, Object };

    JsonValue() = default;
    JsonValue(std::nullptr_t) {}
    JsonValue(bool b) : v_(b) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    JsonValue(T i) : v_(static_cast<std::int64_t>(i)) {}
    // A float is widened to double first.
    JsonValue(double d) : v_(d) {}
    JsonValue(float f) : v_(static_cast<double>(f)) {}
    JsonValue(const char* s) : v_(std::string(s ? s : "")) {}
    JsonValue(std::string_view s) : v_(std::string(s)) {}
    JsonValue(std::string s) : v_(std::move(s)) {}
    JsonValue(Array a) : v_(std::make_shared<Array>(std::move(a))) {}
    JsonValue(Object o) : v_(std::make_shared<Object>(std::move(o))) {}
    static JsonValue MakeArray() { return JsonValue(Array{}); }
    static JsonValue MakeObject() { return JsonValue(Object{}); }

    Kind GetKind() const { return static_cast<Kind>(v_.index()); }
    bool IsNull() const { return GetKind() == Kind::Null; }
    bool IsBool() const { return GetKind() == Kind::Bool; }
    bool IsInt() const { return GetKind() == Kind::Int; }
    // Int or Float.
    bool IsNumber() const { return IsInt() || GetKind() == Kind::Float; }
    bool IsString() const { return GetKind() == Kind::String; }
    bool IsArray() const { return GetKind() == Kind::Array; }
    bool IsObject() const { return GetKind() == Kind::Object; }

    // Checked reads: the fallback when the kind differs.
    bool AsBool(bool fallback = false) const;
    std::int64_t AsInt(std::int64_t fallback = 0) const;
    double AsDouble(double fallback = 0.0) const;
    std::string AsString(std::string_view fallback = {}) const;
    // Empty for anything but an array / object.
    const Array& AsArray() const;
    const Object& AsObject() const;

    // Object member by key, null if absent or this is not an object.
    const JsonValue* Find(std::string_view key) const;
    // Replaces an existing member in place, else appends; turns a
    // non-object into an object.
    JsonValue& Set(std::string key, JsonValue value);
    // Appends to an array; turns a non-array into an array.
    JsonValue& Push(JsonValue value);

    // Compact text. NaN and infinities become null; invalid UTF-8 in strings
    // is replaced, never thrown.
    std::string Dump() const;
    // Nullopt on malformed text, with the reason in *error. Text nested deeper
    // than kMaxDepth is refused before parsing: the tree is walked recursively.
    static std::optional<JsonValue> Parse(std::string_view text, std::string* error = nullptr);
    static constexpr int kMaxDepth = 256;
    // The deepest nesting of arrays and objects in the text (strings are
    // skipped); stops counting once past `limit`. For readers that parse
    // with the library directly.
    static int NestingDepth(std::string_view text, int limit = kMaxDepth);

    bool operator==(const JsonValue& other) const;

private:
    // Containers are shared copy-on-write so copies stay cheap.
    std::variant<std::monostate, bool, std::int64_t, double, std::string, std::shared_ptr<Array>,
                 std::shared_ptr<Object>>
        v_;
    // The container of kind T, made unique and created if this held another kind.
    template <typename T>
    T& Mutable();
};

}  // namespace platform
