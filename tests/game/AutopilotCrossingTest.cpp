// The level driver at 1-6's level crossing: when the train would be on the
// crossing as the car got there, it stops short and goes once the train is by.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include "game/drivers/TrackAutopilot.h"
#include "game/economy/UpgradableCarController.h"
#include "game/level/run/Controller.h"
#include "game/scenes/AutopilotRun.h"
#include "game/scenes/LevelRun.h"
#include "game/track/LevelProps.h"
#include "platform/core/Log.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/GameObject.h"
#include "tests/game/LevelWorld.h"

namespace {

using namespace Game;
using platform::Vector3;

// Knocks between its car and the train.
class TrainContacts : public platform::Behaviour {
public:
    int hits = 0;
    bool ListensToCollisions() const override { return true; }
    void OnCollisionEnter(const platform::Collision& c) override {
        if (c.GetGameObject() && c.GetGameObject()->GetComponentInParent<TrainTweener>()) ++hits;
    }
};

class AutopilotAtCrossing : public testing_support::LevelWorld {
protected:
    struct Outcome {
        int hits = 0;
        int waitSteps = 0;
        float nearestStop = 1e9f;  // smallest distance short of the rails it stood still at
        bool completed = false;
    };
    // 1-6 with the train setting off when the car is `setOff` metres before the crossing.
    Outcome Drive(float setOff, bool watch) {
        platform::LogCapture quiet;
        Outcome out;
        TrainContacts* contacts = nullptr;
        bool tuned = false;
        AutopilotReport report;
        const bool ran = RunLevel(*world_, 0, 6, 90.0f, kDt, report, [&] {
            Controller* run = Controller::Instance();
            UpgradableCarController* car = run ? run->CurrentCar() : nullptr;
            auto* pilot = car ? car->GetComponent<TrackAutopilot>() : nullptr;
            auto* train = platform::FindObjectOfType<TrainTweener>();
            if (!pilot || !train || !train->startPoint) return;
            if (!tuned) {
                tuned = true;
                train->setOffDistance = setOff;
                pilot->WatchCrossings = watch;
                contacts = &car->GetGameObject().AddComponent<TrainContacts>();
            }
            const float crossingZ = train->startPoint->Position().z;
            const Vector3 at = car->GetTransform().Position();
            const float speed = car->GetComponent<platform::Rigidbody>()->Velocity().Magnitude();
            if (speed < 0.3f && at.z < crossingZ && at.z > crossingZ - 30.0f)
                out.nearestStop = std::min(out.nearestStop, crossingZ - at.z);
            out.waitSteps = pilot->CrossingWaitSteps();
            out.hits = contacts->hits;
        });
        EXPECT_TRUE(ran);
        EXPECT_TRUE(tuned) << "no train or no driver on 1-6";
        out.completed = report.completed;
        return out;
    }
};

// The car meets the train's front, its middle and its tail on the crossing.
TEST_F(AutopilotAtCrossing, WaitsForTheTrainInsteadOfDrivingIntoIt) {
    for (const float setOff : {60.0f, 65.0f, 70.0f}) {
        SCOPED_TRACE(testing::Message() << "train sets off with the car " << setOff << " m out");
        const Outcome watching = Drive(setOff, true);
        std::printf("set off at %.0f m: watching %d hits, %d steps waited, stood %.1f m short; ", setOff,
                    watching.hits, watching.waitSteps, watching.nearestStop);
        EXPECT_EQ(watching.hits, 0);
        EXPECT_GT(watching.waitSteps, 0) << "it never saw the train coming";
        EXPECT_TRUE(watching.completed);
        const Outcome blind = Drive(setOff, false);
        std::printf("blind %d hits\n", blind.hits);
        // A bad moment: a driver that does not watch drives into the train.
        EXPECT_GT(blind.hits, 0);
    }
}

}  // namespace
