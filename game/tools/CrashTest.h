#pragma once
// The headless crash test: a car driven straight into a wall at 30, 60 and
// 90 km/h, with what the hit did to it and what the deformation cost.
#include <optional>
#include <string>
#include <vector>

namespace platform {
struct CommandLineOptions;
}

namespace Game {

// Straight into a wall; along a wall at a shallow angle; rolled over at speed.
enum class CrashKind { Wall, Sideswipe, Rollover };

struct CrashTestResult {
    std::string car;
    CrashKind kind = CrashKind::Wall;
    float speedKmh = 0.0f;
    float damage = 0.0f;
    int verticesMoved = 0;
    int partsDetached = 0;
    int partsLoose = 0;  // hanging or fallen off
    std::vector<std::string> detachedParts;  // fallen off
    int glassBroken = 0;
    int lampsBroken = 0;
    float deformMsMedian = 0.0f;  // over the physics steps that applied or finalized records
    float deformMsMax = 0.0f;
    // Object names, for tuning the car files and for tests.
    std::vector<std::string> brokenParts;  // dead glass and lamps
    std::vector<std::string> looseParts;   // hanging or fallen off
};

class CrashTest {
public:
    static constexpr float kStep = 0.02f;
    static constexpr float kSpeedsKmh[3] = {30.0f, 60.0f, 90.0f};

    // Speed of the sideswipe and the roll-over the table adds after the wall runs.
    static constexpr float kSideSpeedKmh = 80.0f;
    static constexpr float kSideAngleDeg = 15.0f;

    // One run; nullopt when the car cannot be built.
    static std::optional<CrashTestResult> Run(const std::string& carType, float speedKmh,
                                              CrashKind kind = CrashKind::Wall);
    static std::string ToJson(const CrashTestResult& r);
    static std::string TableHeader();
    static std::string ToTableRow(const CrashTestResult& r);
    // Under a table row: the broken and the loose parts by name (empty when none).
    static std::string PartsLine(const CrashTestResult& r);
    // The --crash-test run: 0 success, 1 a car failed to build, 2 an unknown car.
    static int Main(const platform::CommandLineOptions& options);
};

}  // namespace Game
