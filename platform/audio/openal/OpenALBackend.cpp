#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"

namespace platform {

namespace {
ALCcontext* g_context = nullptr;  // the live context; buffers outliving it are not freed twice

// Owns one buffer name and is shared through the clip's backendData. OpenAL calls act on the
// current context, so the name is deleted only while the recorded context is the current one.
struct ALBuffer {
    ALuint name = 0;
    ~ALBuffer() {
        if (g_context && alcGetCurrentContext() == g_context) alDeleteBuffers(1, &name);
    }
};

class OpenALBackend final : public AudioBackend {
public:
    // The order matters: sources are deleted while the context is current, the context is released
    // before it is destroyed, and the device closes last. This also runs after a failed Open, when
    // either pointer may still be null.
    ~OpenALBackend() override {
        for (auto& [id, v] : voices_) alDeleteSources(1, &v.source);
        alcMakeContextCurrent(nullptr);
        if (context_) alcDestroyContext(context_);
        if (device_) alcCloseDevice(device_);
        g_context = nullptr;
    }

    // Returns false at the first step that fails and leaves whatever was already opened to the
    // destructor. The frequency is used for loopback only.
    bool Open(bool loopback, int frequency) {
        if (loopback) {
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
            // Extension functions are looked up at run time, and either lookup can come back null.
            auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            if (!open || !render_) return false;
            device_ = open(nullptr);
            if (!device_) return false;
            // Key and value pairs ended by a 0. The stereo float format fixes the layout of the
            // memory given to Render: two floats per frame.
            const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                                    ALC_FREQUENCY, frequency, ALC_HRTF_SOFT, ALC_FALSE, 0};
            context_ = alcCreateContext(device_, attrs);
        } else {
            device_ = alcOpenDevice(nullptr);
            if (!device_) return false;
            context_ = alcCreateContext(device_, nullptr);
        }
        if (!context_ || !alcMakeContextCurrent(context_)) return false;
        g_context = context_;
        // Distances and panning are worked out by the audio system.
        alDistanceModel(AL_NONE);
        alDopplerFactor(0.0f);
        alListener3f(AL_POSITION, 0, 0, 0);
        return true;
    }

    const char* Name() const override { return "openal"; }

    int CreateVoice() override {
        ALuint s = 0;
        // Drops any error left by an earlier call, so the check below reports on alGenSources
        // alone.
        alGetError();
        alGenSources(1, &s);
        if (alGetError() != AL_NO_ERROR) return -1;
        // Positions arrive in listener space, so the source must not be placed in the world a
        // second time.
        alSourcei(s, AL_SOURCE_RELATIVE, AL_TRUE);
        voices_[next_] = {s, 0.0f};
        return next_++;
    }
    void DestroyVoice(int v) override {
        auto it = voices_.find(v);
        if (it == voices_.end()) return;
        alSourceStop(it->second.source);
        alDeleteSources(1, &it->second.source);
        voices_.erase(it);
    }

    ALuint BufferOf(AudioClip& clip) {
        if (clip.backendData) return static_cast<ALBuffer*>(clip.backendData.get())->name;
        auto b = std::make_shared<ALBuffer>();
        alGenBuffers(1, &b->name);
        const std::vector<float>& samples = clip.Samples();
        std::vector<ALshort> pcm(samples.size());
        for (std::size_t i = 0; i < pcm.size(); ++i)
            pcm[i] = static_cast<ALshort>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
        alBufferData(b->name, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                     static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip.Frequency());
        clip.backendData = b;
        // The device keeps its own copy; a made clip can make its samples again.
        clip.ReleaseSamples();
        return b->name;
    }

    void Play(int v, AudioClip& clip, float offset) override {
        auto it = voices_.find(v);
        if (it == voices_.end()) return;
        ALuint s = it->second.source;
        // OpenAL refuses a new buffer on a source that is playing or paused, so the stop comes
        // first.
        alSourceStop(s);
        alSourcei(s, AL_BUFFER, static_cast<ALint>(BufferOf(clip)));
        // Set before playing starts, so the offset applies from the first sample.
        alSourcef(s, AL_SEC_OFFSET, offset);
        it->second.active = true;
        alSourcePlay(s);
        // Without this, a voice started during a pause would sound until the next Update.
        if (it->second.held) alSourcePause(s);
    }
    void Stop(int v) override {
        if (auto it = voices_.find(v); it != voices_.end()) {
            alSourceStop(it->second.source);
            it->second.active = false;
        }
    }
    void Update(int v, const VoiceParams& p) override {
        auto it = voices_.find(v);
        if (it == voices_.end()) return;
        ALuint s = it->second.source;
        alSourcef(s, AL_GAIN, std::max(0.0f, p.gain));
        // OpenAL wants pitch > 0; pitch 0 is a pause (below).
        alSourcef(s, AL_PITCH, std::clamp(p.pitch, 0.01f, 16.0f));
        alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
        alSource3f(s, AL_POSITION, p.position.x, p.position.y, p.position.z);
        ALint state = 0;
        alGetSourcei(s, AL_SOURCE_STATE, &state);
        // Acts on real changes only. Calling alSourcePlay on a playing source would restart it,
        // and a stopped source must not be revived by a mere parameter update.
        if (p.paused && state == AL_PLAYING) alSourcePause(s);
        if (!p.paused && state == AL_PAUSED) alSourcePlay(s);
        it->second.held = p.paused;
    }
    // A clip that runs out leaves its source stopped, so the state query catches the natural end,
    // while the active flag covers voices that were never played or were stopped.
    bool IsPlaying(int v) const override {
        auto it = voices_.find(v);
        if (it == voices_.end() || !it->second.active) return false;
        ALint state = 0;
        alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
        return state == AL_PLAYING || state == AL_PAUSED;
    }
    float Time(int v) const override {
        auto it = voices_.find(v);
        if (it == voices_.end()) return 0.0f;
        ALfloat t = 0;
        alGetSourcef(it->second.source, AL_SEC_OFFSET, &t);
        return t;
    }
    void SetTime(int v, float s) override {
        if (auto it = voices_.find(v); it != voices_.end()) alSourcef(it->second.source, AL_SEC_OFFSET, s);
    }

    // Only a loopback Open fills render_, so a backend on a real device returns false here.
    bool Render(float* out, int frames) {
        if (!render_) return false;
        render_(device_, out, frames);
        return true;
    }

private:
    struct Voice {
        ALuint source = 0;
        float unused = 0;
        // Set by Play and cleared by Stop, but left set when a clip ends by itself.
        bool active = false;
        // The pause flag of the last Update, kept for the next Play.
        bool held = false;
    };
    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    std::map<int, Voice> voices_;
    int next_ = 0;
};
}  // namespace

std::unique_ptr<AudioBackend> AudioSystem::CreateDefaultBackend(bool headless) {
    if (headless) return CreateNullBackend();
    auto b = std::make_unique<OpenALBackend>();
    if (!b->Open(false, 0)) {
        // Releases the device and context that a partly successful Open may hold before the
        // fallback is made.
        b.reset();
        Log::Warning("Audio: no audio device could be opened; the game runs silent");
        return CreateNullBackend();
    }
    return b;
}

std::unique_ptr<AudioBackend> AudioSystem::CreateLoopbackBackend(int frequency) {
    auto b = std::make_unique<OpenALBackend>();
    if (!b->Open(true, frequency)) return nullptr;
    return b;
}

bool AudioSystem::RenderLoopback(AudioBackend& backend, float* out, int frames) {
    // The cast gives null for other backend types, such as the null backend, and the result is
    // then false.
    auto* al = dynamic_cast<OpenALBackend*>(&backend);
    return al && al->Render(out, frames);
}

}  // namespace platform
