#pragma once
// Indexed placeholders ("{0} of {1}") as the game's fixed texts use them.
#include <charconv>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform {

namespace detail {
inline std::string ToText(std::string_view s) { return std::string(s); }
inline std::string ToText(const char* s) { return s ? std::string(s) : std::string(); }
inline std::string ToText(const std::string& s) { return s; }
inline std::string ToText(bool b) { return b ? "True" : "False"; }
inline std::string ToText(char c) { return std::string(1, c); }
template <typename T>
    requires std::is_arithmetic_v<T>
std::string ToText(T v) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}
template <typename T>
    requires std::is_enum_v<T>
std::string ToText(T v) {
    return ToText(static_cast<std::underlying_type_t<T>>(v));
}
template <typename T>
    requires requires(const T& t) { { t.ToString() } -> std::convertible_to<std::string>; }
std::string ToText(const T& v) {
    return v.ToString();
}
std::string FormatIndexed(std::string_view fmt, const std::string* args, size_t count);
}  // namespace detail

// Replaces {N} with the N-th argument; "{{" and "}}" are literal braces.
// A placeholder with no argument is left as it stands.
template <typename... Args>
std::string Format(std::string_view fmt, const Args&... args) {
    if constexpr (sizeof...(Args) == 0) {
        return detail::FormatIndexed(fmt, nullptr, 0);
    } else {
        const std::string texts[] = {detail::ToText(args)...};
        return detail::FormatIndexed(fmt, texts, sizeof...(Args));
    }
}

}  // namespace platform
