#pragma once
// Checked reads of a content file's fields. Every problem is collected as
// "<file>: field "<path>" <what is wrong>", so a malformed file names itself.
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Json.h"

namespace Game {

class ContentReader {
public:
    explicit ContentReader(std::string source) : source_(std::move(source)) {}

    const std::string& Source() const { return source_; }
    bool Ok() const { return errors_.empty(); }
    const std::vector<std::string>& Errors() const { return errors_; }
    void Fail(const std::string& field, std::string_view what);
    // Logs every error collected so far.
    void LogErrors() const;

    // The member, or null; a missing required member is an error.
    const platform::JsonValue* Member(const platform::JsonValue& obj, const std::string& path, bool required);
    const platform::JsonValue* Object(const platform::JsonValue& obj, const std::string& path, bool required);
    const platform::JsonValue* Array(const platform::JsonValue& obj, const std::string& path, bool required);
    // Absent optional fields keep `out`. Numbers must be finite and in range.
    void Int(const platform::JsonValue& obj, const std::string& path, int& out, bool required = false,
             int min = -2147483647, int max = 2147483647);
    void Float(const platform::JsonValue& obj, const std::string& path, float& out, bool required = false,
               float min = -3.0e38f, float max = 3.0e38f);
    void Bool(const platform::JsonValue& obj, const std::string& path, bool& out, bool required = false);
    void String(const platform::JsonValue& obj, const std::string& path, std::string& out, bool required = false);

    // "a.b" joined, and "a[3]".
    static std::string Join(const std::string& prefix, std::string_view key);
    static std::string Index(const std::string& prefix, std::size_t i);

private:
    static std::string_view Leaf(const std::string& path);
    std::string source_;
    std::vector<std::string> errors_;
};

}  // namespace Game
