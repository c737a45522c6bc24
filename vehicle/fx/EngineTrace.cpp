#include "vehicle/fx/EngineTrace.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Format.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/World.h"
#include "vehicle/CarController.h"
#include "vehicle/Constants.h"

namespace Velk {

std::string EngineTrace::PathFor(const std::string& wavPath) {
    const std::string ext = ".wav";
    if (wavPath.size() > ext.size()) {
        std::string tail = wavPath.substr(wavPath.size() - ext.size());
        for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (tail == ext) return wavPath.substr(0, wavPath.size() - ext.size()) + ".trace.csv";
    }
    return wavPath + ".trace.csv";
}

namespace {

float Finite(float v) { return std::isfinite(v) ? v : 0.0f; }

// With no listener the mix is heard from the origin (the crash test): the
// car on show is traced then.
CarController* ListenersCar() {
    platform::AudioListener* l = platform::AudioListener::Active();
    if (!l) return platform::FindObjectOfType<CarController>();
    return l->GetGameObject().GetComponentInParent<CarController>();
}

}  // namespace

bool EngineTrace::Start(platform::AudioSystem& audio, const std::string& path) {
    std::shared_ptr<std::FILE> file(std::fopen(path.c_str(), "w"), [](std::FILE* f) {
        if (f) std::fclose(f);
    });
    if (!file) {
        platform::Log::Error(platform::Format("Audio: cannot write the engine trace '{0}'", path));
        return false;
    }
    std::fprintf(file.get(), "%s\n", kHeader);
    audio.SetRecordingProbe(kInterval, [file](double seconds) {
        CarController* car = ListenersCar();
        if (!car) return;
        std::fprintf(file.get(), "%.3f,%.0f,%d,%.1f,%.2f\n", seconds, Finite(car->EngineRPM()), car->CurrentGear(),
                     Finite(car->CurrentSpeed() * C::KPHMult), Finite(car->CurrentAcceleration()));
        // A run that is cut off still leaves every row so far.
        std::fflush(file.get());
    });
    platform::Log::Info(platform::Format("Audio: engine trace beside the recording in '{0}'", path));
    return true;
}

}  // namespace Velk
