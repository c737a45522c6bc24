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

struct CrashTestResult {
    std::string car;
    float speedKmh = 0.0f;
    float damage = 0.0f;
    int verticesMoved = 0;
    int partsDetached = 0;
    int partsLoose = 0;  // hanging or fallen off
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

    // One run into the wall; nullopt when the car cannot be built.
    static std::optional<CrashTestResult> Run(const std::string& carType, float speedKmh);
    static std::string ToJson(const CrashTestResult& r);
    static std::string TableHeader();
    static std::string ToTableRow(const CrashTestResult& r);
    // Under a table row: the broken and the loose parts by name (empty when none).
    static std::string PartsLine(const CrashTestResult& r);
    // The --crash-test run: 0 success, 1 a car failed to build, 2 an unknown car.
    static int Main(const platform::CommandLineOptions& options);
};

}  // namespace Game
