/*
 * Turns event values into JSON text and passes it to the analytics SDK, logging each event as it
 * goes. A value can hold a map or list of further values, so conversion walks the tree recursively
 * and keeps entry order. Activation picks new user or update from a flag in the preferences, so
 * the preferences must be open and the SDK object installed before it runs.
 */
#include "kit/Analytics.h"

#include "kit/ProjectConfig.h"
#include "platform/core/Log.h"
#include "platform/sdk/SimAnalytics.h"
#include "platform/storage/Json.h"
#include "platform/storage/Preferences.h"

namespace RuvuveroderadUra {

// The nested map is held as a shared pointer to const, so copies of a value share one map that
// cannot change under them.
AnalyticsValue::AnalyticsValue(AnalyticsFields fields) : v_(std::make_shared<const AnalyticsFields>(std::move(fields))) {}

AnalyticsValue::AnalyticsValue(AnalyticsList list) : v_(std::make_shared<const AnalyticsList>(std::move(list))) {}

platform::JsonValue AnalyticsValue::ToJson() const {
    using platform::JsonValue;
    // One overload per alternative of the variant gives an exact match; without it a number could
    // convert implicitly to another arithmetic type.
    struct Visitor {
        JsonValue operator()(std::monostate) const { return JsonValue(); }
        JsonValue operator()(const std::string& s) const { return JsonValue(s); }
        JsonValue operator()(bool b) const { return JsonValue(b); }
        JsonValue operator()(std::int32_t i) const { return JsonValue(i); }
        JsonValue operator()(std::int64_t i) const { return JsonValue(i); }
        // Widened to 64 bits first.
        JsonValue operator()(float f) const { return JsonValue(static_cast<double>(f)); }
        JsonValue operator()(double d) const { return JsonValue(d); }
        JsonValue operator()(const std::shared_ptr<const AnalyticsFields>& fields) const {
            JsonValue object = JsonValue::MakeObject();
            for (const auto& [key, value] : *fields) object.Set(key, value.ToJson());
            return object;
        }
        JsonValue operator()(const std::shared_ptr<const AnalyticsList>& list) const {
            JsonValue array = JsonValue::MakeArray();
            for (const auto& value : *list) array.Push(value.ToJson());
            return array;
        }
    };
    return std::visit(Visitor{}, v_);
}

// Going through Add merges repeated keys: {a:1, b:2, a:3} becomes {a:3, b:2}.
AnalyticsFields::AnalyticsFields(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) Add(key, value);
}

AnalyticsFields& AnalyticsFields::Add(std::string key, AnalyticsValue value) {
    for (auto& entry : entries_) {
        if (entry.first == key) {
            entry.second = std::move(value);
            return *this;
        }
    }
    entries_.emplace_back(std::move(key), std::move(value));
    return *this;
}

// The pointer refers into the entry vector, so a later Add may leave it dangling; a missing key
// gives null.
const AnalyticsValue* AnalyticsFields::Find(std::string_view key) const {
    for (const auto& entry : entries_)
        if (entry.first == key) return &entry.second;
    return nullptr;
}

std::string Analytics::ToJson(const AnalyticsFields& customFields) {
    // Wrapping a copy of the map in a value sends the top level down the same path as nested maps.
    return AnalyticsValue(customFields).ToJson().Dump();
}

void Analytics::ReportEvent(std::string_view eventName) {
    platform::SimAnalytics::Instance().ReportEvent(eventName);
    platform::Log::Info("Analytics.ReportEvent(" + std::string(eventName) + ")");
}

void Analytics::ReportEvent(std::string_view eventName, const AnalyticsFields& customFields) {
    std::string json = ToJson(customFields);
    platform::SimAnalytics::Instance().ReportEvent(eventName, json);
    platform::Log::Info("Analytics.ReportEvent(" + std::string(eventName) + "). Dict:\n" + json);
}

void AnalyticsActivator::Activate() {
    auto& prefs = platform::Preferences::Shared();
    // The default of 1 makes a missing key count as a first launch. Read it before the 0 is stored
    // below, or every launch would look like a repeat.
    const bool first = prefs.GetInt(kFirstLaunchKey, 1) == 1;
    platform::Log::Info(first ? "AnalyticsActivator: first launch of the game"
                              : "AnalyticsActivator: the game has been launched before");
    // Reaches the disk with the next flush.
    prefs.SetInt(kFirstLaunchKey, 0);

    platform::AnalyticsSdkConfig config;
    // Without a project config the key keeps the SDK's default and activation still goes ahead.
    if (auto project = ProjectConfig::LoadConfig()) config.apiKey = project->analyticsSdkId;
    // An installation that ran before counts as an update, not a new user.
    config.firstActivationAsUpdate = !first;
    platform::SimAnalytics::Instance().Activate(config);
}

}  // namespace RuvuveroderadUra
