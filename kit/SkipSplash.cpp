#include "kit/SkipSplash.h"

#include "platform/core/Log.h"

namespace RuvuveroderadUra {

namespace {
bool g_requested = false;
}

void SkipSplash::BeforeSplashScreen() {
    // Our engine layer draws no splash of its own, so stopping it is only
    // noted; the first thing on screen is the loading scene.
    g_requested = true;
    platform::Log::Info("Start-up splash skipped");
}

bool SkipSplash::Requested() { return g_requested; }

void SkipSplash::ResetForTesting() { g_requested = false; }

}  // namespace RuvuveroderadUra
