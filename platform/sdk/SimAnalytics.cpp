#include "platform/sdk/SimAnalytics.h"

#include <chrono>
#include <fstream>
#include <system_error>

#include "platform/core/Log.h"

namespace platform {

namespace {
double Now() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

// A function-local static is built on first use, so the slot also works for code that runs during
// static initialisation.
std::unique_ptr<SimAnalytics>& Slot() {
    static std::unique_ptr<SimAnalytics> sdk;
    return sdk;
}
}  // namespace

SimAnalytics::SimAnalytics(std::filesystem::path dataDir)
    : SimAnalytics(std::move(dataDir), kMemoryEvents, kMaxLogBytes) {}

SimAnalytics::SimAnalytics(std::filesystem::path dataDir, std::size_t memoryEvents, std::uintmax_t maxLogBytes)
    : memoryEvents_(memoryEvents > 0 ? memoryEvents : 1), maxLogBytes_(maxLogBytes) {
    if (dataDir.empty()) return;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    logFile_ = dataDir / kLogFileName;
}

SimAnalytics& SimAnalytics::Instance() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<SimAnalytics>();
    return *slot;
}

SimAnalytics& SimAnalytics::Install(std::unique_ptr<SimAnalytics> sdk) {
    // A null argument installs a new memory-only instance, so the slot is never left empty.
    // References taken from the replaced instance end here.
    Slot() = sdk ? std::move(sdk) : std::make_unique<SimAnalytics>();
    return *Slot();
}

void SimAnalytics::Activate(const AnalyticsSdkConfig& config) {
    activation_ = ActivationRecord{config.firstActivationAsUpdate, !config.apiKey.empty()};
    Log::InfoFormat("[SimAnalytics] activated (api key {0}, first activation as update: {1})",
                    config.apiKey.empty() ? "missing" : "present", config.firstActivationAsUpdate);
    if (config.apiKey.empty()) Log::Warning("[SimAnalytics] activated without an api key");
    if (!logFile_.empty()) {
        // The log exists from activation on, so a run without events still shows the SDK was up.
        std::ofstream touch(logFile_, std::ios::app | std::ios::binary);
    }
    if (!beforeActivation_.empty()) {
        Log::WarningFormat("[SimAnalytics] {0} events reported before activation are sent now",
                           beforeActivation_.size());
        // The queue is moved out first, and clear() gives the moved-from vector a definite empty
        // state before the events are passed on.
        auto queued = std::move(beforeActivation_);
        beforeActivation_.clear();
        for (auto& e : queued) Accept(std::move(e));
    }
}

void SimAnalytics::ReportEvent(std::string_view name) {
    ReportEvent(name, std::string_view{});
}

void SimAnalytics::ReportEvent(std::string_view name, std::string_view json) {
    if (name.empty()) {
        Log::Error("[SimAnalytics] event without a name rejected");
        return;
    }
    Event event{std::string(name), std::string(json), JsonValue::MakeObject(), Now()};
    if (!json.empty()) {
        std::string error;
        auto parsed = JsonValue::Parse(json, &error);
        // Valid JSON of another kind, such as [1], is refused too; `error` is empty in that case,
        // so the message uses a fixed text.
        if (!parsed || !parsed->IsObject()) {
            Log::ErrorFormat("[SimAnalytics] event \"{0}\" rejected: its fields are not a JSON object ({1}): {2}",
                             name, parsed ? "not an object" : error, json);
            return;
        }
        event.fields = std::move(*parsed);
    }
    // The checks above have already run, so a malformed event is rejected when reported and never
    // enters the queue.
    if (!activation_) {
        beforeActivation_.push_back(std::move(event));
        return;
    }
    Accept(std::move(event));
}

// Uses up one scripted outcome per event, oldest first, and delivers once the script is empty.
// With Drop and Hold scripted, three events are lost, kept back and delivered in turn. Events
// queued before activation take their outcome on activation, not when reported.
void SimAnalytics::Accept(Event event) {
    Outcome outcome = Outcome::Deliver;
    if (!script_.empty()) {
        outcome = script_.front();
        script_.pop_front();
    }
    switch (outcome) {
        case Outcome::Deliver: Deliver(event); break;
        case Outcome::Drop: Log::WarningFormat("[SimAnalytics] event \"{0}\" dropped (scripted)", event.name); break;
        case Outcome::Hold: held_.push_back(std::move(event)); break;
    }
}

// Calls Deliver directly, so released events use up no scripted outcome.
void SimAnalytics::ReleaseHeld() {
    auto held = std::move(held_);
    held_.clear();
    for (const auto& e : held) Deliver(e);
}

void SimAnalytics::Deliver(const Event& event) {
    events_.push_back(event);
    while (events_.size() > memoryEvents_) events_.pop_front();
    Log::InfoFormat("[SimAnalytics] event \"{0}\"", event.name);
    if (logFile_.empty()) return;
    JsonValue line;
    line.Set("name", event.name).Set("json", event.fields).Set("t", event.time);
    RotateIfFull();
    std::ofstream out(logFile_, std::ios::app | std::ios::binary);
    out << line.Dump() << '\n';
    out.flush();
    if (!out && !writeFailed_) {
        // Once per run: analytics must never flood the log or stop the game.
        writeFailed_ = true;
        Log::WarningFormat("[SimAnalytics] cannot append to {0}; events are kept in memory only", logFile_.string());
    }
}

}  // namespace platform

namespace platform {

// A full log becomes the previous one (replacing an older previous one); the
// next line starts a new file. A log that cannot move keeps growing rather
// than losing events.
void SimAnalytics::RotateIfFull() {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(logFile_, ec);
    if (ec || size < maxLogBytes_) return;
    std::filesystem::rename(logFile_, logFile_.parent_path() / kPreviousLogFileName, ec);
    if (ec && !writeFailed_) {
        writeFailed_ = true;
        Log::WarningFormat("[SimAnalytics] cannot rotate {0}: {1}", logFile_.string(), ec.message());
    }
}

}  // namespace platform
