#pragma once
// Clips, sources and the listener. Sources are components; the audio
// system updates their voices once a frame, after late updates.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Vector3.h"
#include "platform/scene/Component.h"

namespace platform {

// PCM samples in memory, -1..1 floats, channels interleaved.
class AudioClip : public Trackable {
public:
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency, std::vector<float> samples);
    // A clip of known length whose samples are made on first use (a made
    // sound): a run that never plays it, or plays it silently, never pays
    // for them. `make` must give the same samples every time it is called.
    static std::shared_ptr<AudioClip> CreateDeferred(std::string name, int channels, int frequency, int frames,
                                                     std::function<std::vector<float>()> make);
    // WAV (PCM 8/16/24/32-bit, float) or OGG Vorbis by extension. Null with an error naming the file.
    static std::shared_ptr<AudioClip> Load(const std::string& path);

    const std::string& Name() const { return name_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    int Frames() const { return frames_; }
    float Length() const { return frequency_ > 0 ? static_cast<float>(Frames()) / frequency_ : 0.0f; }
    // Makes a deferred clip's samples if they are not held. The reference
    // lasts until ReleaseSamples.
    const std::vector<float>& Samples() const;
    bool HoldsSamples() const { return !samples_.empty() || frames_ == 0; }
    // Frees the samples of a clip that can make them again (a deferred one),
    // once a device holds its own copy; other clips keep theirs.
    void ReleaseSamples();

    // Backend data (an OpenAL buffer), released with the clip.
    std::shared_ptr<void> backendData;

private:
    std::string name_;
    int channels_ = 1, frequency_ = 44100, frames_ = 0;
    mutable std::vector<float> samples_;
    std::function<std::vector<float>()> make_;
};

enum class AudioRolloffMode { Logarithmic, Linear };

class AudioSource : public Behaviour {
public:
    AudioSource();
    ~AudioSource() override;

    std::shared_ptr<AudioClip> clip;
    float volume = 1.0f;        // 0..1
    float pitch = 1.0f;         // 0 is silent and holds the play position
    bool loop = false;
    bool playOnAwake = true;
    bool mute = false;
    float spatialBlend = 0.0f;  // 0 flat, 1 fully 3D
    float minDistance = 1.0f;
    float maxDistance = 500.0f;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
    int priority = 128;         // 0 most important, 256 least

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // Plays a clip over whatever is playing, at volume x volumeScale.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);
    bool IsPlaying() const;
    float Time() const;
    void SetTime(float seconds);

    // A temporary source at a point that removes itself when done.
    static void PlayClipAtPoint(std::shared_ptr<AudioClip> clip, Vector3 position, float volume = 1.0f);

    static const std::vector<AudioSource*>& All();
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Voices, managed by the audio system.
    int voice = -1;
    struct OneShot {
        int voice;
        float scale;
    };
    std::vector<OneShot> oneShots;
    bool paused = false;
    bool started = false;  // Play was called and the clip has not finished or been stopped

private:
    bool registered_ = false;
};

// Where the player hears from. The most recently enabled one is active.
class AudioListener : public Behaviour {
public:
    AudioListener();
    ~AudioListener() override;
    static inline float volume = 1.0f;  // master volume, 0..1
    static inline bool pause = false;   // pauses every source
    static AudioListener* Active();
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace platform
