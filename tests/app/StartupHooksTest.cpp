/*
 * Registers hooks for two phases and checks that a run calls just its own phase, in registration
 * order, and goes on after a hook throws.
 */
#include <gtest/gtest.h>

#include "platform/app/StartupHooks.h"
#include "platform/core/Log.h"

using namespace platform;

TEST(StartupHooks, RunByPhaseInOrderAndSurviveFailures) {
    // The registry is static, so hooks left by another test would run here too.
    StartupHooks::Clear();
    std::vector<std::string> ran;
    StartupHooks::Register(StartupPhase::AfterSceneLoad, "late", [&] { ran.push_back("late"); });
    StartupHooks::Register(StartupPhase::BeforeSceneLoad, "a", [&] { ran.push_back("a"); });
    StartupHooks::Register(StartupPhase::BeforeSceneLoad, "bad", [] { throw std::runtime_error("no disk"); });
    StartupHooks::Register(StartupPhase::BeforeSceneLoad, "b", [&] { ran.push_back("b"); });
    LogCapture log;
    StartupHooks::Run(StartupPhase::BeforeSceneLoad);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(log.Contains("no disk", LogLevel::Error));
    StartupHooks::Run(StartupPhase::AfterSceneLoad);
    EXPECT_EQ(ran.back(), "late");
    // The hooks hold a reference to the local list, so they must not outlive it.
    StartupHooks::Clear();
}
