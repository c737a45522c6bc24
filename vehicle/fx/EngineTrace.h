#pragma once
// A small CSV beside a sound recording: the listener's car every 50 ms of
// recorded sound (time, revs, gear, speed, throttle), so what is heard at a
// moment of the WAV can be matched with what the engine was doing then.
#include <string>

namespace platform {
class AudioSystem;
}

namespace Velk {

class EngineTrace {
public:
    static constexpr double kInterval = 0.05;  // s of recorded sound between rows
    static constexpr const char* kHeader = "time_s,rpm,gear,speed_kmh,throttle";

    // FILE.wav -> FILE.trace.csv (any other name gets ".trace.csv" added).
    static std::string PathFor(const std::string& wavPath);
    // Starts writing beside a recording that is running; false, with an error
    // naming the file, when it cannot be written. Rows are written only while
    // the listener sits in a car (or, with no listener, while a car is in the
    // scene); gear -1 is reverse and 0 neutral.
    static bool Start(platform::AudioSystem& audio, const std::string& path);
};

}  // namespace Velk
