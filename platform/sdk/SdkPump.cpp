#include "platform/sdk/SdkPump.h"

#include <deque>
#include <utility>
#include <vector>

#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"

namespace platform {

namespace {

struct Posted {
    std::int64_t frame;  // posted during this frame
    std::function<void()> fn;
};
struct Ticker {
    std::uint64_t id;
    std::function<void(float)> fn;
};

struct State {
    std::deque<Posted> queue;
    std::vector<Ticker> tickers;
    std::uint64_t nextId = 0;
};

State& S() {
    // Never destroyed: other statics reach it while the process exits.
    static State& s = *new State;
    return s;
}

class SdkPumpDriver final : public Behaviour {
public:
    // Before the game's behaviours, so answers are there when they look.
    int ExecutionOrder() const override { return -10000; }
    void Update() override { Run(); }

private:
    static void Run() {
        auto& s = S();
        const std::int64_t frame = Time::FrameCount();
        // Only what was posted in an earlier frame; work posted now waits a frame.
        std::size_t due = 0;
        while (due < s.queue.size() && s.queue[due].frame < frame) ++due;
        std::vector<std::function<void()>> run;
        run.reserve(due);
        for (std::size_t i = 0; i < due; ++i) run.push_back(std::move(s.queue.front().fn)), s.queue.pop_front();
        for (auto& fn : run) fn();
        const float dt = Time::UnscaledDeltaTime();
        auto tickers = s.tickers;  // a ticker may remove itself or add another
        for (auto& t : tickers) {
            bool live = false;
            for (const auto& cur : S().tickers) live = live || cur.id == t.id;
            if (live) t.fn(dt);
        }
    }
};

// The persistent object that pumps in the current world, made when needed.
void EnsureDriver() {
    static Ref<SdkPumpDriver> driver;
    static World* world = nullptr;
    World* current = World::TryCurrent();
    if (!current) return;
    if (driver && world == current) return;
    world = current;
    GameObject& go = GameObject::Create("SDK stand-ins");
    Object::DontDestroyOnLoad(&go);
    driver = &go.AddComponent<SdkPumpDriver>();
}

}  // namespace

void SdkPump::Post(std::function<void()> fn) {
    if (!fn) return;
    S().queue.push_back({Time::FrameCount(), std::move(fn)});
    EnsureDriver();
}

std::uint64_t SdkPump::AddTicker(std::function<void(float)> fn) {
    if (!fn) return 0;
    auto& s = S();
    s.tickers.push_back({++s.nextId, std::move(fn)});
    EnsureDriver();
    return s.nextId;
}

void SdkPump::RemoveTicker(std::uint64_t id) {
    std::erase_if(S().tickers, [id](const Ticker& t) { return t.id == id; });
}

std::size_t SdkPump::PendingCount() { return S().queue.size(); }

void SdkPump::ResetForTesting() { S() = State{}; }

}  // namespace platform
