// A level sign that fades once a car drives into, or out of, its trigger.
#include <gtest/gtest.h>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Effects.h"
#include "platform/scene/World.h"
#include "vehicle/ui/DisappearingText.h"

using Velk::DisappearingText;

namespace {

struct SignFixture : ::testing::Test {
    platform::World world;
    platform::PhysicsWorld& physics = world.AddSystem(std::make_unique<platform::PhysicsWorld>());
    platform::GameObject& sign = platform::GameObject::Create("Sign");
    platform::TextMesh& text = platform::GameObject::Create("Sign text", &sign.GetTransform()).AddComponent<platform::TextMesh>();
    DisappearingText& fade = sign.AddComponent<DisappearingText>();
    platform::Ref<platform::GameObject> textObject{&text.GetGameObject()};
    platform::Rigidbody* car = nullptr;

    SignFixture() {
        auto& box = sign.AddComponent<platform::BoxCollider>();
        box.SetSize({6, 4, 1});
        box.SetIsTrigger(true);
        fade.Text = &text;
        fade.DisappearTime = 1.0f;
        auto& c = platform::GameObject::Create("Car");
        c.GetTransform().SetPosition({0, 0, -4});
        c.AddComponent<platform::BoxCollider>().SetSize({1.8f, 1.4f, 2});
        car = &c.AddComponent<platform::Rigidbody>();
        car->SetUseGravity(false);
    }
    // The car at 10 m/s along +z until it is at `z`.
    void DriveTo(float z) {
        car->SetVelocity({0, 0, 10});
        for (int i = 0; i < 200 && car->GetTransform().Position().z < z; ++i) world.Tick(0.02f);
    }
    void Stop() { car->SetVelocity({0, 0, 0}); }
    void Run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) world.Tick(0.02f);
    }
};

}  // namespace

TEST_F(SignFixture, FadesOverItsTimeOnceACarEnters) {
    DriveTo(0);
    Stop();
    EXPECT_TRUE(fade.Fading());
    const float atEntry = text.color.a;
    EXPECT_LT(atEntry, 1.0f);
    Run(0.5f);
    ASSERT_TRUE(textObject);
    EXPECT_NEAR(atEntry - text.color.a, 0.5f, 0.021f);  // opacity = time left / DisappearTime
    Run(0.6f);
    EXPECT_FALSE(textObject);  // faded out: the text is gone
}

TEST_F(SignFixture, ASignThatWaitsForTheExitIgnoresTheEntry) {
    fade.Action = DisappearingText::DisappearAction::OnExit;
    DriveTo(0);
    Stop();
    Run(0.3f);
    EXPECT_FALSE(fade.Fading());
    EXPECT_FLOAT_EQ(text.color.a, 1.0f);
    DriveTo(4);  // out the far side
    Stop();
    EXPECT_TRUE(fade.Fading());
    Run(1.2f);
    EXPECT_FALSE(textObject);
}
