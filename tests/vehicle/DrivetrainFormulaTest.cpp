#include <gtest/gtest.h>

#include "vehicle/VehicleController.h"

using namespace Velk;
using platform::Vector3;

TEST(VehicleController, DriftAngleAndDirection) {
    struct Case {
        Vector3 localVelocity;
        float angle;
        int direction;
    };
    const Case cases[] = {
        {{0, 0, 10}, 0.0f, 1},       // straight ahead
        {{0, 0, -2}, 180.0f, -1},    // rolling backwards at 2 m/s
        {{0, 0, -0.5f}, 180.0f, 0},  // too slow to have a direction
        {{5, 0, 0}, 90.0f, -1},      // sliding to the right: 90 is not below 90
        {{-5, 0, 5}, -45.0f, 1},     // drifting left
        {{0.05f, -20, 0.05f}, 0.0f, 1},  // falling: horizontal part below 0.1 m/s
    };
    for (const auto& c : cases) {
        float angle = VehicleController::VelocityAngleOf(c.localVelocity);
        EXPECT_NEAR(std::fabs(angle), std::fabs(c.angle), 0.01f) << c.localVelocity.x << "," << c.localVelocity.z;
        // Straight backwards may come out as +180 or -180, so for that angle only the size is
        // compared.
        if (c.angle != 180.0f) {
            EXPECT_NEAR(angle, c.angle, 0.01f);
        }
        // The speed passed in is the full magnitude, vertical part included: the falling case has
        // about 20 m/s and an angle of 0, hence direction 1.
        EXPECT_EQ(VehicleController::DirectionOf(c.localVelocity.Magnitude(), angle), c.direction);
    }
}
