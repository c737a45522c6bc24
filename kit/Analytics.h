#pragma once
// The one entry point for analytics events. Event values are an ordered map
// turned into compact JSON for the analytics SDK.
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace platform {
class JsonValue;
}

namespace RuvuveroderadUra {

class AnalyticsFields;
class AnalyticsValue;
using AnalyticsList = std::vector<AnalyticsValue>;

// Types written by their text form: enumerations must provide a
// `ToString(value)` next to them that gives the value's name.
template <typename T>
concept AnalyticsText = requires(const T& v) {
    { ToString(v) } -> std::convertible_to<std::string>;
};

// One event value: none, string, bool, 32/64-bit integer, 32/64-bit float,
// a nested map or a list; anything else by its text form.
class AnalyticsValue {
public:
    AnalyticsValue() = default;
    AnalyticsValue(std::nullptr_t) {}
    AnalyticsValue(bool b) : v_(b) {}
    AnalyticsValue(const char* s) : v_(std::string(s ? s : "")) {}
    AnalyticsValue(std::string s) : v_(std::move(s)) {}
    AnalyticsValue(std::string_view s) : v_(std::string(s)) {}
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    AnalyticsValue(T i) {
        if constexpr (std::is_signed_v<T> && sizeof(T) <= 4) {
            v_ = static_cast<std::int32_t>(i);
        } else if constexpr (std::is_signed_v<T>) {
            v_ = static_cast<std::int64_t>(i);
        } else if (static_cast<std::uint64_t>(i) <= static_cast<std::uint64_t>(INT64_MAX)) {
            v_ = static_cast<std::int64_t>(i);
        } else {
            v_ = std::to_string(i);
        }
    }
    AnalyticsValue(float f) : v_(f) {}
    AnalyticsValue(double d) : v_(d) {}
    AnalyticsValue(AnalyticsFields fields);
    AnalyticsValue(AnalyticsList list);
    template <AnalyticsText T>
        requires(!std::is_arithmetic_v<T> && !std::is_convertible_v<T, std::string_view>)
    AnalyticsValue(const T& v) : v_(std::string(ToString(v))) {}

    platform::JsonValue ToJson() const;

private:
    std::variant<std::monostate, std::string, bool, std::int32_t, std::int64_t, float, double,
                 std::shared_ptr<const AnalyticsFields>, std::shared_ptr<const AnalyticsList>>
        v_;
};

// Event values in the order they were added.
class AnalyticsFields {
public:
    using Entry = std::pair<std::string, AnalyticsValue>;

    AnalyticsFields() = default;
    AnalyticsFields(std::initializer_list<Entry> entries);
    // A key added again keeps its place and takes the new value.
    AnalyticsFields& Add(std::string key, AnalyticsValue value);

    const AnalyticsValue* Find(std::string_view key) const;
    size_t Count() const { return entries_.size(); }
    bool Empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<Entry> entries_;
};

class Analytics {
public:
    static void ReportEvent(std::string_view eventName);
    static void ReportEvent(std::string_view eventName, const AnalyticsFields& customFields);

    // Hooks for platforms that track readiness and play time; nothing here.
    static void SendGameReady() {}
    static void SendGameplayStarted() {}
    static void SendGameplayStopped() {}

    // The compact JSON text of the values, as sent with an event.
    static std::string ToJson(const AnalyticsFields& customFields);
};

// Run once by start-up before the first scene loads.
class AnalyticsActivator {
public:
    static constexpr const char* kFirstLaunchKey = "IsFirstLaunch";
    static void Activate();
};

}  // namespace RuvuveroderadUra
