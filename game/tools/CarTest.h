#pragma once
// The headless car test: straight-line acceleration, braking and skid-pad
// figures of each car, measured on the real physics.
#include <optional>
#include <string>
#include <vector>

namespace platform {
struct CommandLineOptions;
class World;
}  // namespace platform

namespace Game {

struct CarTestResult {
    std::string car;
    std::optional<float> zeroTo100;  // s; none when 100 km/h was never reached
    float topSpeedKmh = 0.0f;        // within 60 s from rest
    std::optional<float> braking100To0;  // m
    float lateralG = 0.0f;
    int gearChanges = 0;             // changes between forward gears on the acceleration run
    float simSpeedX = 0.0f;          // simulated over wall-clock seconds
};

class CarTest {
public:
    static constexpr float kStep = 0.02f;

    // Runs every measurement on a car type; nullopt when the car cannot be built.
    static std::optional<CarTestResult> Run(const std::string& carType);
    // One JSON object, the fields in their fixed order.
    static std::string ToJson(const CarTestResult& r);
    static std::string TableHeader();
    static std::string ToTableRow(const CarTestResult& r);

    // The --car-test run: 0 success, 1 a car failed to load, 2 an unknown car.
    static int Main(const platform::CommandLineOptions& options);
};

}  // namespace Game
