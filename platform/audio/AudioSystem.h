#pragma once
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/Audio.h"
#include "platform/scene/EngineSystem.h"

namespace platform {

struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool paused = false;
    Vector3 position;  // listener space, OpenAL axes (-Z ahead); zero: centred
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    virtual int CreateVoice() = 0;  // -1 when no more can be made
    virtual void DestroyVoice(int voice) = 0;
    virtual void Play(int voice, AudioClip& clip, float offsetSeconds) = 0;
    virtual void Stop(int voice) = 0;
    virtual void Update(int voice, const VoiceParams& p) = 0;
    virtual bool IsPlaying(int voice) const = 0;  // true while paused mid-clip
    virtual float Time(int voice) const = 0;
    virtual void SetTime(int voice, float seconds) = 0;
    // Advances simulated time (the null backend); real devices ignore it.
    virtual void Advance(float) {}
};

class AudioSystem final : public EngineSystem {
public:
    explicit AudioSystem(std::unique_ptr<AudioBackend> backend);
    ~AudioSystem() override;

    // OpenAL on the default device; with no device, the null backend after one warning.
    static std::unique_ptr<AudioBackend> CreateDefaultBackend(bool headless);
    static std::unique_ptr<AudioBackend> CreateNullBackend();
    // OpenAL rendering into memory (ALC_SOFT_loopback), stereo float; null if unsupported.
    static std::unique_ptr<AudioBackend> CreateLoopbackBackend(int frequency);
    // Renders interleaved stereo frames from a loopback backend.
    static bool RenderLoopback(AudioBackend& backend, float* out, int frames);

    static AudioSystem* Current();
    AudioBackend& Backend() { return *backend_; }

    // Applies source and listener state to the voices.
    void UpdateVoices(float dt);
    void OnRender() override;

    int maxAudibleVoices = 32;  // the rest are muted, least important first

    // Mixes what the listener hears into a 16-bit stereo WAV file, frame by
    // frame in step with game time (so a headless run records in its own
    // time). Needs a loopback backend; false with an error otherwise.
    bool StartRecording(const std::string& path);
    // Writes the header and closes the file; also done on destruction.
    void StopRecording();
    bool IsRecording() const { return record_ != nullptr; }
    // How far the recording has got, seconds of sound.
    double RecordedSeconds() const { return recordedSeconds_; }
    // Renders `seconds` of the mix into the recording (called every frame).
    void RecordFor(double seconds);
    // Called with the recording's time, once in every `interval` seconds of
    // sound recorded (a trace written beside the WAV); null removes it.
    void SetRecordingProbe(double interval, std::function<void(double seconds)> probe);

private:
    void WriteWavHeader();

    std::unique_ptr<AudioBackend> backend_;
    std::FILE* record_ = nullptr;
    std::string recordPath_;
    int recordFrequency_ = 48000;
    double recordedSeconds_ = 0.0;
    long long recordedFrames_ = 0;
    long long framesAtLastHeader_ = 0;
    std::function<void(double)> probe_;
    double probeInterval_ = 0.05, nextProbe_ = 0.0;
};

// For a second world run inside the game's (a tool's test rig): mixes the
// game's audio system once a frame of that world, so recordings go on.
class AudioRelay final : public EngineSystem {
public:
    void OnRender() override {
        if (auto* a = AudioSystem::Current()) a->OnRender();
    }
};

}  // namespace platform
