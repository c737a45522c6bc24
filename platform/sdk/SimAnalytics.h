#pragma once
// Desktop stand-in for the analytics SDK. Events are checked, appended as one
// JSON line each to <data folder>/analytics.jsonl and the last few kept in
// memory for tests and tools. Events reported before Activate are held and
// sent on activation. A long session stays bounded: the memory keeps
// kMemoryEvents events, and at kMaxLogBytes the log moves to analytics.1.jsonl
// (the one previous file kept) and starts again.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/Json.h"

namespace platform {

struct AnalyticsSdkConfig {
    std::string apiKey;
    bool firstActivationAsUpdate = false;
};

class SimAnalytics {
public:
    static constexpr const char* kLogFileName = "analytics.jsonl";
    static constexpr const char* kPreviousLogFileName = "analytics.1.jsonl";
    static constexpr std::size_t kMemoryEvents = 256;
    static constexpr std::uintmax_t kMaxLogBytes = 1024 * 1024;

    struct Event {
        std::string name;
        std::string json;   // as reported; empty for a name-only event
        JsonValue fields;   // parsed json; an empty object for a name-only event
        double time = 0.0;  // seconds since the epoch
    };
    struct ActivationRecord {
        bool firstActivationAsUpdate = false;
        bool hasApiKey = false;  // the key itself is never recorded
    };
    // Scripted outcome of the next reported events (tests).
    enum class Outcome {
        Deliver,  // recorded and written (the default)
        Drop,     // lost, as a failed upload would be; logged as a warning
        Hold,     // kept back until ReleaseHeld()
    };

    // An empty folder keeps events in memory only.
    explicit SimAnalytics(std::filesystem::path dataDir = {});
    // Smaller bounds, for tests.
    SimAnalytics(std::filesystem::path dataDir, std::size_t memoryEvents, std::uintmax_t maxLogBytes);

    // The stand-in the kit talks to; a memory-only one until Install().
    static SimAnalytics& Instance();
    static SimAnalytics& Install(std::unique_ptr<SimAnalytics> sdk);

    void Activate(const AnalyticsSdkConfig& config);
    void ReportEvent(std::string_view name);
    void ReportEvent(std::string_view name, std::string_view json);

    bool IsActive() const { return activation_.has_value(); }
    const std::optional<ActivationRecord>& Activation() const { return activation_; }
    // The last kMemoryEvents delivered, oldest first.
    const std::deque<Event>& Events() const { return events_; }
    size_t PendingBeforeActivation() const { return beforeActivation_.size(); }
    void Clear() { events_.clear(); }
    // Empty when in memory only.
    const std::filesystem::path& LogFile() const { return logFile_; }

    void NextOutcome(Outcome outcome) { script_.push_back(outcome); }
    void ReleaseHeld();
    size_t HeldCount() const { return held_.size(); }

private:
    void Accept(Event event);
    void Deliver(const Event& event);
    void RotateIfFull();

    std::filesystem::path logFile_;
    std::optional<ActivationRecord> activation_;
    std::size_t memoryEvents_ = kMemoryEvents;
    std::uintmax_t maxLogBytes_ = kMaxLogBytes;
    std::deque<Event> events_;
    std::vector<Event> beforeActivation_;
    std::vector<Event> held_;
    std::deque<Outcome> script_;
    bool writeFailed_ = false;
};

}  // namespace platform
