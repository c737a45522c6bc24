// Where the engine trace of a recording goes (the rows themselves are checked
// on a real run by tests/audio/check_trace.sh).
#include <gtest/gtest.h>

#include "vehicle/fx/EngineTrace.h"

TEST(EngineTrace, SitsBesideTheRecordingUnderItsName) {
    const struct {
        const char* wav;
        const char* trace;
    } cases[] = {
        {"run.wav", "run.trace.csv"},
        {"out/crash.WAV", "out/crash.trace.csv"},
        {"take.2.wav", "take.2.trace.csv"},
        {"noise", "noise.trace.csv"},      // no extension: added to
        {"sound.ogg", "sound.ogg.trace.csv"},
        {".wav", ".wav.trace.csv"},        // a hidden file named .wav is not emptied to a bare extension
        {"run.wav.bak", "run.wav.bak.trace.csv"},
    };
    for (const auto& c : cases) EXPECT_EQ(Velk::EngineTrace::PathFor(c.wav), c.trace) << c.wav;
}
