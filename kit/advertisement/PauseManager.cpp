#include "kit/advertisement/PauseManager.h"

#include "platform/audio/Audio.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace RuvuveroderadUra::Advertisement {

namespace {
// Pause requests that found the game already paused, so were not executed;
// as many later resumes are swallowed.
int pauseCount = 0;
}  // namespace

void PauseManager::Pause() {
    if (platform::Time::TimeScale() == 0.0f) ++pauseCount;
    if (pauseCount <= 0) {
        platform::Time::SetTimeScale(0.0f);
        platform::AudioListener::pause = true;
        platform::Log::Info("Paused");
    } else {
        platform::Log::InfoFormat("Tried to pause but already paused. Don't resume from {0} try/tries", pauseCount);
    }
}

void PauseManager::Resume() {
    if (pauseCount <= 0) {
        platform::Time::SetTimeScale(1.0f);
        platform::AudioListener::pause = false;
        platform::Log::Info("Resumed");
    } else {
        platform::Log::InfoFormat(
            "Tried to resume but was already pause before pause. So we did not pause and now we dont resume from {0} "
            "try/tries.",
            pauseCount);
        --pauseCount;
    }
}

int PauseManager::PauseCount() { return pauseCount; }

void PauseManager::ResetForTesting() { pauseCount = 0; }

}  // namespace RuvuveroderadUra::Advertisement
