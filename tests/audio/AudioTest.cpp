/*
 * Checks audio playback at two levels. The loopback tests render the real mixer into memory and
 * measure loudness and pitch in the samples. The null backend tests pass elapsed seconds to
 * UpdateVoices and follow play state and position without a device. In both, a change to a source
 * reaches its voice at an UpdateVoices call, so tests make that call before they measure. The last
 * test loads a small hand-written WAV file.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"

using namespace platform;

namespace {
// A mono tone with a peak of 0.5, so its RMS at full volume is about 0.35. The length is cut to
// whole samples: 0.1 s at 48000 Hz is about 4800.
std::shared_ptr<AudioClip> Sine(float hz, float seconds, int rate = 48000) {
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i) s[i] = 0.5f * std::sin(2.0f * 3.14159265f * hz * i / rate);
    return AudioClip::Create("sine", 1, rate, std::move(s));
}

// Each test picks its backend by calling Use before it makes sources; until then audio and
// listener are null.
struct AudioScene : ::testing::Test {
    World world;
    AudioSystem* audio = nullptr;
    AudioListener* listener = nullptr;
    void Use(std::unique_ptr<AudioBackend> b) {
        audio = &world.AddSystem(std::make_unique<AudioSystem>(std::move(b)));
        listener = &GameObject::Create("Listener").AddComponent<AudioListener>();
    }
    // Sources loop by default here, so a long render does not run off the end of the clip. Tests
    // that need an ending switch loop off.
    AudioSource& Source(std::shared_ptr<AudioClip> clip, Vector3 at, float blend) {
        auto& o = GameObject::Create("Source");
        o.GetTransform().SetPosition(at);
        auto& s = o.AddComponent<AudioSource>();
        s.playOnAwake = false;
        s.clip = std::move(clip);
        s.spatialBlend = blend;
        s.loop = true;
        return s;
    }
    // Volume and pause are static on the listener, so a test that changed them would silence or
    // freeze the next one.
    void TearDown() override {
        AudioListener::volume = 1.0f;
        AudioListener::pause = false;
    }
};

struct Loopback : AudioScene {
    void SetUp() override {
        auto b = AudioSystem::CreateLoopbackBackend(48000);
        // A skip in SetUp also skips the test body, so the body never meets the null audio
        // pointer.
        if (!b) GTEST_SKIP() << "OpenAL loopback is not available";
        Use(std::move(b));
    }
    // The output is interleaved stereo, two floats per frame: left at even indices, right at odd
    // ones.
    std::vector<float> Render(int frames) {
        std::vector<float> out(static_cast<std::size_t>(frames) * 2);
        EXPECT_TRUE(AudioSystem::RenderLoopback(audio->Backend(), out.data(), frames));
        return out;
    }
    // Steps by two to stay in one channel and divides by the frame count, which is half the sample
    // count.
    static float Rms(const std::vector<float>& st, int channel) {
        double e = 0;
        for (std::size_t i = channel; i < st.size(); i += 2) e += st[i] * st[i];
        return static_cast<float>(std::sqrt(e / (st.size() / 2)));
    }
    // Counts sign changes, two to a cycle, and divides by the duration. For 300 Hz over 24000
    // frames at 48000 Hz that is about 300 crossings, halved to 150 cycles in 0.5 s. One crossing
    // more or less shifts the result by just 1 Hz.
    static float Frequency(const std::vector<float>& st, int channel, int rate) {
        int crossings = 0;
        for (std::size_t i = channel + 2; i < st.size(); i += 2)
            if ((st[i - 2] < 0) != (st[i] < 0)) ++crossings;
        return crossings / 2.0f / (st.size() / 2 / static_cast<float>(rate));
    }
};
}  // namespace

TEST_F(Loopback, SourceOnTheRightLandsInTheRightChannel) {
    AudioSource& s = Source(Sine(440, 1), {3, 0, 0}, 1.0f);
    s.Play();
    audio->UpdateVoices(0);
    // 2400 frames are 50 ms at 48000 Hz; the measured 9600 frames are 0.2 s, or 88 cycles of the
    // tone.
    Render(2400);  // let the mixer settle
    auto out = Render(9600);
    EXPECT_GT(Rms(out, 1), 2.0f * Rms(out, 0)) << "left " << Rms(out, 0) << " right " << Rms(out, 1);
    // Moving the transform is not enough: the next UpdateVoices passes the new position to the
    // voice.
    s.GetTransform().SetPosition({-3, 0, 0});
    audio->UpdateVoices(0);
    Render(2400);
    out = Render(9600);
    EXPECT_GT(Rms(out, 0), 2.0f * Rms(out, 1));
}

// A spatial blend of 0 keeps the position out of the sound. The ratio is checked as well as the
// first frequency, so a small counting error does not hide a wrong pitch.
TEST_F(Loopback, PitchTwoDoublesTheFrequency) {
    AudioSource& s = Source(Sine(300, 2), {0, 0, 1}, 0.0f);
    s.Play();
    audio->UpdateVoices(0);
    Render(2400);
    float f1 = Frequency(Render(24000), 0, 48000);
    s.pitch = 2.0f;
    audio->UpdateVoices(0);
    Render(2400);
    float f2 = Frequency(Render(24000), 0, 48000);
    EXPECT_NEAR(f1, 300.0f, 6.0f);
    EXPECT_NEAR(f2 / f1, 2.0f, 0.05f);
}

TEST_F(Loopback, PitchZeroMuteAndMasterVolumeSilence) {
    AudioSource& s = Source(Sine(440, 1), {0, 0, 1}, 0.0f);
    s.Play();
    audio->UpdateVoices(0);
    Render(2400);
    EXPECT_GT(Rms(Render(4800), 0), 0.05f);
    struct Case {
        const char* what;
        float pitch;
        bool mute;
        float master;
    } cases[] = {{"pitch 0", 0.0f, false, 1.0f}, {"mute", 1.0f, true, 1.0f}, {"master volume 0", 1.0f, false, 0.0f}};
    // Each case sets all three controls, so nothing carries over from the one before. The first
    // 4800 frames are thrown away to let the change settle. A silent source must still report that
    // it is playing.
    for (const Case& c : cases) {
        s.pitch = c.pitch;
        s.mute = c.mute;
        AudioListener::volume = c.master;
        audio->UpdateVoices(0);
        Render(4800);
        EXPECT_LT(Rms(Render(4800), 0), 1e-3f) << c.what;
        EXPECT_TRUE(s.IsPlaying()) << c.what;
    }
}

TEST_F(AudioScene, NullBackendKeepsTimeLikeADevice) {
    Use(AudioSystem::CreateNullBackend());
    AudioSource& s = Source(Sine(440, 1.0f), {0, 0, 0}, 0.0f);
    s.loop = false;
    s.Play();
    audio->UpdateVoices(0.25f);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 0.25f, 1e-5f);
    s.pitch = 0;  // holds the position (the elapsed frame still ran at the old pitch)
    // The first step still counts at pitch 1, from 0.25 to 0.5; the next two add nothing.
    audio->UpdateVoices(0.25f);
    audio->UpdateVoices(0.25f);
    audio->UpdateVoices(0.25f);
    EXPECT_NEAR(s.Time(), 0.5f, 1e-5f);
    s.pitch = 2;
    // This step runs at the old pitch 0, so the position stays at 0.5. The next adds 0.5 s at
    // pitch 2, a full second of clip, and passes the end at 1.0, which stops the source.
    audio->UpdateVoices(0.1f);
    audio->UpdateVoices(0.5f);
    EXPECT_FALSE(s.IsPlaying());
    s.loop = true;
    s.pitch = 1;
    s.Play();
    // Longer than the 1 s clip, so the source has to wrap round to be still playing.
    audio->UpdateVoices(1.5f);
    EXPECT_TRUE(s.IsPlaying());
    s.PlayOneShot(Sine(200, 0.1f), 0.5f);
    EXPECT_EQ(s.oneShots.size(), 1u);
    // 0.2 s outlasts the 0.1 s one-shot. The zero-length update gives the system another pass to
    // drop it without moving time on.
    audio->UpdateVoices(0.2f);
    audio->UpdateVoices(0.0f);
    EXPECT_TRUE(s.oneShots.empty());
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
}

// The vehicle sounds restart a source that is not playing: a paused one must say so,
// and come back where it stopped.
TEST_F(AudioScene, PausedSourceIsNotPlayingAndResumesInPlace) {
    Use(AudioSystem::CreateNullBackend());
    AudioSource& s = Source(Sine(440, 2.0f), {0, 0, 0}, 0.0f);
    s.Play();
    audio->UpdateVoices(0.5f);
    s.Pause();
    EXPECT_FALSE(s.IsPlaying());
    // The position goes from 0.5 to 0.75 here and then holds through the next 0.5 s.
    audio->UpdateVoices(0.25f);  // the frame before the pause still played
    audio->UpdateVoices(0.5f);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 0.75f, 1e-5f);
    s.UnPause();
    // A zero step lets the voice resume first, so that the following 0.25 s counts in full: 0.75
    // becomes 1.0.
    audio->UpdateVoices(0.0f);
    audio->UpdateVoices(0.25f);
    EXPECT_TRUE(s.IsPlaying());
    EXPECT_NEAR(s.Time(), 1.0f, 1e-5f);
    // Pitch 0 and the listener's global pause hold the position but the source still plays.
    s.pitch = 0;
    audio->UpdateVoices(0.25f);
    EXPECT_TRUE(s.IsPlaying());
    s.pitch = 1;
    AudioListener::pause = true;
    audio->UpdateVoices(0.25f);
    EXPECT_TRUE(s.IsPlaying());
    AudioListener::pause = false;
    // Stop clears a pause: the source is simply stopped.
    s.Pause();
    s.Stop();
    EXPECT_FALSE(s.IsPlaying());
    s.Play();
    audio->UpdateVoices(0.0f);
    EXPECT_TRUE(s.IsPlaying());
}

TEST_F(AudioScene, PlayOnAwakeAndClipAtPoint) {
    Use(AudioSystem::CreateNullBackend());
    auto& o = GameObject::Create("Auto");
    // The object is inactive while the component is added, so the clip is in place before
    // activation starts playback.
    o.SetActive(false);
    auto& s = o.AddComponent<AudioSource>();
    s.clip = Sine(100, 1);
    o.SetActive(true);
    EXPECT_TRUE(s.IsPlaying());
    AudioSource::PlayClipAtPoint(Sine(100, 0.2f), {1, 2, 3});
    int playing = 0;
    // Counts the sources that play, the awakened one and the one PlayClipAtPoint makes; a true
    // IsPlaying adds 1.
    for (AudioSource* a : AudioSource::All()) playing += a->IsPlaying();
    EXPECT_EQ(playing, 2);
}

TEST(AudioClip, WavRoundTripAndClearErrors) {
    const auto path = std::filesystem::temp_directory_path() / "crumple-test.wav";
    {
        // The inner scope closes the stream, so the whole file is on disk before Load opens it.
        std::ofstream f(path, std::ios::binary);
        auto u32 = [&](std::uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](std::uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        const std::int16_t samples[4] = {0, 16384, -16384, 32767};
        // The RIFF size leaves out its own 8-byte header: 4 for WAVE, 24 for the format chunk, 8
        // for the data header and 8 for the samples make 44.
        f.write("RIFF", 4); u32(36 + 8); f.write("WAVE", 4);
        // PCM, two channels, 22050 Hz, 4 bytes per frame, 16 bits per sample.
        f.write("fmt ", 4); u32(16); u16(1); u16(2); u32(22050); u32(22050 * 4); u16(4); u16(16);
        f.write("data", 4); u32(8); f.write(reinterpret_cast<const char*>(samples), 8);
    }
    auto clip = AudioClip::Load(path.string());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 2);
    EXPECT_EQ(clip->Frequency(), 22050);
    // Four samples over two channels make two frames. Index 1 is the right sample of the first
    // frame: 16384 / 32768 = 0.5.
    EXPECT_EQ(clip->Frames(), 2);
    EXPECT_NEAR(clip->Samples()[1], 0.5f, 1e-4f);
    std::filesystem::remove(path);

    LogCapture capture;
    // A failed load returns null and logs the path, for both file types.
    EXPECT_EQ(AudioClip::Load("/nonexistent/engine.wav"), nullptr);
    EXPECT_EQ(AudioClip::Load("/nonexistent/engine.ogg"), nullptr);
    EXPECT_TRUE(capture.Contains("engine.wav"));
    EXPECT_TRUE(capture.Contains("engine.ogg"));
    EXPECT_EQ(AudioClip::Create("bad", 3, 44100, {}), nullptr);
}
