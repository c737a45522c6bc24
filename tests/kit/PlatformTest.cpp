/*
 * Checks how the platform type is derived from the runtime and the system description, and how a
 * component acts on the result. A device override replaces what the machine reports, and a forced
 * type takes precedence over detection altogether. Both are global settings, which the fixture
 * clears after each test. The enabler tests force a type, tick a world and then look at the
 * object's active state and the events raised.
 */
#include "kit/Platform.h"

#include <gtest/gtest.h>

#include "kit/PlatformObjectEnabler.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "platform/sdk/Device.h"

using platform::Device;
using platform::RuntimeOS;
using RuvuveroderadUra::Platform;
using Type = RuvuveroderadUra::Platform::PlatformType;

namespace {
class PlatformTest : public testing::Test {
protected:
    void TearDown() override {
        Device::SetOverride(std::nullopt);
        Platform::SetForcedType(std::nullopt);
    }
};
}  // namespace

TEST_F(PlatformTest, DetectionByRuntimeAndSystemDescription) {
    struct Case {
        RuntimeOS os;
        const char* description;
        Type expected;
    };
    // Android counts as a desktop when the description contains "windows" or "chrome os" in any
    // letter case; "chromeos" without the space does not match. On iOS the word "Mac" must match
    // in case. The other systems give DESKTOP whatever the description says, even one that
    // mentions Android.
    const Case cases[] = {
        {RuntimeOS::Android, "Android OS 13 / API-33", Type::MOBILE},
        {RuntimeOS::Android, "Android OS 11 on Windows Subsystem", Type::DESKTOP},
        {RuntimeOS::Android, "android on WINDOWS 11", Type::DESKTOP},
        {RuntimeOS::Android, "Android 12 (Chrome OS 114)", Type::DESKTOP},
        {RuntimeOS::Android, "ANDROID ON CHROME OS", Type::DESKTOP},
        {RuntimeOS::Android, "chromeos", Type::MOBILE},  // the words must match
        {RuntimeOS::Android, "", Type::MOBILE},
        {RuntimeOS::IOS, "iPadOS 17", Type::MOBILE},
        {RuntimeOS::IOS, "Mac OS X 14 (iOS app)", Type::DESKTOP},
        {RuntimeOS::IOS, "mac in lower case", Type::MOBILE},  // case-sensitive here
        {RuntimeOS::Linux, "Linux 6.1 Android-like", Type::DESKTOP},
        {RuntimeOS::Windows, "Windows 11", Type::DESKTOP},
        {RuntimeOS::MacOS, "Mac OS X 14", Type::DESKTOP},
        {RuntimeOS::Other, "", Type::DESKTOP},
    };
    for (const auto& c : cases) {
        Device::SetOverride(platform::DeviceInfo{c.os, c.description});
        EXPECT_EQ(Platform::Get(), c.expected) << c.description;
    }
}

// No device override is set here, so the first check holds only when the tests run on a desktop
// system.
TEST_F(PlatformTest, ThisMachineIsADesktopUnlessForced) {
    EXPECT_EQ(Platform::Get(), Type::DESKTOP);
    EXPECT_FALSE(Device::OperatingSystem().empty());
    Platform::SetForcedType(Type::MOBILE);
    EXPECT_EQ(Platform::Get(), Type::MOBILE);
    EXPECT_EQ(Platform::GetWebGLPlatform(), "");
}

TEST_F(PlatformTest, TypeNames) {
    EXPECT_EQ(ToString(Type::NONE), "NONE");
    EXPECT_EQ(ToString(Type::DESKTOP), "DESKTOP");
    EXPECT_EQ(ToString(Type::MOBILE), "MOBILE");
    EXPECT_EQ(ToString(Type::MOBILE_WEBGL), "MOBILE_WEBGL");
    // The numeric value is pinned as well as the name, so renumbering the enumeration shows up
    // here.
    EXPECT_EQ(static_cast<int>(Type::MOBILE), 4);
}

namespace {
struct EnablerCase {
    const char* what;
    std::vector<Type> types;
    bool disableIfDontSupport;
    bool expectActive;
    // The last two fields are how many times each event is expected to fire over the whole run.
    int supported;
    int notSupported;
};
}  // namespace

TEST_F(PlatformTest, ObjectEnablerFollowsThePlatform) {
    Platform::SetForcedType(Type::MOBILE);
    const EnablerCase cases[] = {
        {"listed", {Type::DESKTOP, Type::MOBILE}, true, true, 1, 0},
        {"not listed", {Type::DESKTOP}, true, false, 0, 1},
        {"empty list hides", {}, true, false, 0, 1},
        {"not listed, kept", {Type::DESKTOP}, false, true, 0, 1},
    };
    for (const auto& c : cases) {
        platform::World world;
        auto& object = platform::GameObject::Create("panel");
        auto& enabler = object.AddComponent<RuvuveroderadUra::PlatformObjectEnabler>(c.types, c.disableIfDontSupport);
        int supported = 0, notSupported = 0;
        // The handlers are attached after AddComponent, so a count of 1 shows that the event is
        // raised during a tick and not while the component is being added.
        enabler.onSupport.Subscribe([&] { ++supported; });
        enabler.onDontSupport.Subscribe([&] { ++notSupported; });
        world.Tick(platform::Time::FixedDeltaTime());
        // The second tick would reveal an event that is raised again every frame; the counts must
        // stay at 1.
        world.Tick(platform::Time::FixedDeltaTime());
        EXPECT_EQ(object.ActiveSelf(), c.expectActive) << c.what;
        EXPECT_EQ(supported, c.supported) << c.what;
        // The unsupported event does not depend on hiding: in the "not listed, kept" case the
        // object stays active and the event still fires once.
        EXPECT_EQ(notSupported, c.notSupported) << c.what;
    }
}
