/*
 * Simulates voices as records in a map, without any sound output. Play sets the length and start
 * time, Update stores the parameters, and Advance moves each playing, unpaused voice using the
 * pitch and loop flag last stored. Nothing moves between Advance calls. An unknown voice id is
 * ignored, or reads as not playing at time 0.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/audio/AudioSystem.h"

namespace platform {

namespace {
// Plays nothing, but keeps time like a device would: positions advance by
// pitch, clips end or loop, pitch 0 and pauses hold.
class NullAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    int CreateVoice() override {
        // Ids count up and are not handed out again after DestroyVoice, so a stale id finds
        // nothing rather than another voice.
        voices_[next_] = Voice{};
        return next_++;
    }
    void DestroyVoice(int v) override { voices_.erase(v); }
    void Play(int v, AudioClip& clip, float offset) override {
        auto it = voices_.find(v);
        if (it == voices_.end()) return;
        it->second.length = clip.Length();
        it->second.time = std::clamp(offset, 0.0f, it->second.length);
        // An empty clip never starts, so its voice reads as finished at once.
        it->second.playing = it->second.length > 0;
    }
    void Stop(int v) override {
        if (auto it = voices_.find(v); it != voices_.end()) {
            it->second.playing = false;
            it->second.time = 0;
        }
    }
    void Update(int v, const VoiceParams& p) override {
        if (auto it = voices_.find(v); it != voices_.end()) it->second.params = p;
    }
    bool IsPlaying(int v) const override {
        auto it = voices_.find(v);
        return it != voices_.end() && it->second.playing;
    }
    float Time(int v) const override {
        auto it = voices_.find(v);
        return it == voices_.end() ? 0.0f : it->second.time;
    }
    void SetTime(int v, float s) override {
        if (auto it = voices_.find(v); it != voices_.end()) it->second.time = std::clamp(s, 0.0f, it->second.length);
    }
    void Advance(float dt) override {
        for (auto& [id, v] : voices_) {
            if (!v.playing || v.params.paused) continue;
            v.time += dt * v.params.pitch;
            if (v.time >= v.length) {
                // The remainder keeps the overshoot, so loops don't drift: length 2, time 1.9 and
                // a step of 0.3 give 2.2, then 0.2. A step longer than the clip wraps as well.
                if (v.params.loop && v.length > 0) v.time = std::fmod(v.time, v.length);
                else {
                    v.playing = false;
                    v.time = 0;
                }
            }
        }
    }

private:
    struct Voice {
        float length = 0, time = 0;
        bool playing = false;
        VoiceParams params;
    };
    std::map<int, Voice> voices_;
    int next_ = 0;
};
}  // namespace

std::unique_ptr<AudioBackend> AudioSystem::CreateNullBackend() { return std::make_unique<NullAudioBackend>(); }

}  // namespace platform
