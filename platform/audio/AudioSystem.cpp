#include "platform/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"

namespace platform {

namespace {
AudioSystem* g_current = nullptr;

// With minimum 1 and maximum 5, a distance of 3 gives 1 - 2/4 = 0.5 in linear mode and 1/3
// otherwise; a distance of 10 gives 0 and 1/5. The small floors keep both divisions away from
// zero, even when the two distances are equal.
float Attenuation(const AudioSource& s, float d) {
    const float lo = std::max(s.minDistance, 1e-3f), hi = std::max(s.maxDistance, lo + 1e-3f);
    d = std::clamp(d, lo, hi);
    if (s.rolloffMode == AudioRolloffMode::Linear) return 1.0f - (d - lo) / (hi - lo);
    return lo / d;  // inverse distance, held beyond the maximum
}
}  // namespace

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend) : backend_(std::move(backend)) {
    if (!backend_) backend_ = CreateNullBackend();
    g_current = this;
}

AudioSystem::~AudioSystem() {
    StopRecording();
    for (AudioSource* s : AudioSource::All()) {
        s->voice = -1;
        s->oneShots.clear();
    }
    if (g_current == this) g_current = nullptr;
}

AudioSystem* AudioSystem::Current() { return g_current; }

void AudioSystem::OnRender() {
    UpdateVoices(Time::UnscaledDeltaTime());
    if (record_) RecordFor(Time::UnscaledDeltaTime());
}

// ---------------------------------------------------------------- recording

namespace {
void PutU32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void PutU16(std::uint8_t* p, std::uint16_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
}  // namespace

bool AudioSystem::StartRecording(const std::string& path) {
    StopRecording();
    float probe[2];
    if (!RenderLoopback(*backend_, probe, 0)) {
        Log::Error(Format("Audio: cannot record to '{0}': the audio device is not a loopback device", path));
        return false;
    }
    record_ = std::fopen(path.c_str(), "wb");
    if (!record_) {
        Log::Error(Format("Audio: cannot open '{0}' for writing", path));
        return false;
    }
    recordPath_ = path;
    recordedSeconds_ = 0.0;
    nextProbe_ = 0.0;
    recordedFrames_ = framesAtLastHeader_ = 0;
    WriteWavHeader();
    return true;
}

void AudioSystem::WriteWavHeader() {
    if (!record_) return;
    const long long dataBytes = recordedFrames_ * 4;
    const std::uint32_t data = static_cast<std::uint32_t>(std::min<long long>(dataBytes, 0xFFFFFFFFll - 36));
    std::uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' '};
    PutU32(h + 4, 36 + data);
    PutU32(h + 16, 16);
    PutU16(h + 20, 1);  // PCM
    PutU16(h + 22, 2);
    PutU32(h + 24, static_cast<std::uint32_t>(recordFrequency_));
    PutU32(h + 28, static_cast<std::uint32_t>(recordFrequency_ * 4));
    PutU16(h + 32, 4);
    PutU16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    PutU32(h + 40, data);
    const long at = std::ftell(record_);
    std::fseek(record_, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, record_);
    if (at > 44) std::fseek(record_, at, SEEK_SET);
    framesAtLastHeader_ = recordedFrames_;
}

void AudioSystem::RecordFor(double seconds) {
    if (!record_ || !(seconds > 0.0)) return;
    recordedSeconds_ += seconds;
    // Frames follow the running total, so rounding never drifts.
    const long long target = static_cast<long long>(recordedSeconds_ * recordFrequency_);
    const int frames = static_cast<int>(std::min<long long>(target - recordedFrames_, 1 << 20));
    if (frames <= 0) return;
    std::vector<float> mix(static_cast<std::size_t>(frames) * 2);
    if (!RenderLoopback(*backend_, mix.data(), frames)) return;
    std::vector<std::int16_t> pcm(mix.size());
    for (std::size_t i = 0; i < mix.size(); ++i) {
        const float v = mix[i] == mix[i] ? std::clamp(mix[i], -1.0f, 1.0f) : 0.0f;
        pcm[i] = static_cast<std::int16_t>(std::lround(v * 32767.0f));
    }
    std::fwrite(pcm.data(), sizeof(std::int16_t), pcm.size(), record_);
    recordedFrames_ += frames;
    // A run that is killed still leaves a readable file, up to the last second.
    if (recordedFrames_ - framesAtLastHeader_ >= recordFrequency_) WriteWavHeader();
    if (probe_ && recordedSeconds_ >= nextProbe_) {
        probe_(recordedSeconds_);
        // One call per interval crossed, even when a long frame crosses several.
        nextProbe_ = (std::floor(recordedSeconds_ / probeInterval_) + 1.0) * probeInterval_;
    }
}

void AudioSystem::SetRecordingProbe(double interval, std::function<void(double)> probe) {
    probeInterval_ = interval > 1e-3 && std::isfinite(interval) ? interval : 0.05;
    probe_ = std::move(probe);
    nextProbe_ = recordedSeconds_;
}

void AudioSystem::StopRecording() {
    if (!record_) return;
    WriteWavHeader();
    std::fclose(record_);
    record_ = nullptr;
    Log::Info(Format("Audio: recorded {0} s to '{1}'", static_cast<float>(recordedFrames_) / recordFrequency_, recordPath_));
}

void AudioSystem::UpdateVoices(float dt) {
    // Runs before the IsPlaying checks, so a clip that ends in this step is noticed in the same
    // pass.
    backend_->Advance(AudioListener::pause ? 0.0f : dt);
    AudioListener* listener = AudioListener::Active();
    const Transform* lt = listener ? &listener->GetTransform() : nullptr;
    const float master = std::clamp(AudioListener::volume, 0.0f, 1.0f);

    struct Want {
        AudioSource* s;
        float gain;
    };
    std::vector<Want> audible;
    for (AudioSource* s : AudioSource::All()) {
        // Finished one-shots give their voices back.
        for (auto it = s->oneShots.begin(); it != s->oneShots.end();) {
            if (!backend_->IsPlaying(it->voice)) {
                backend_->DestroyVoice(it->voice);
                it = s->oneShots.erase(it);
            } else {
                ++it;
            }
        }
        // A paused voice still reports playing, so only a clip that ended or was stopped clears
        // the flag.
        if (s->voice >= 0 && s->started && !backend_->IsPlaying(s->voice)) s->started = false;

        VoiceParams p;
        const float blend = std::clamp(s->spatialBlend, 0.0f, 1.0f);
        float atten = 1.0f;
        if (lt) {
            Vector3 rel = lt->InverseTransformPoint(s->GetTransform().Position());
            const float d = rel.Magnitude();
            atten = Attenuation(*s, d);
            // Panning: from straight ahead (flat) to the true direction (3D).
            Vector3 ahead{0, 0, 1};
            Vector3 dir = d > 1e-4f ? rel / d : ahead;
            Vector3 mixed = Vector3::Lerp(ahead, dir, blend);
            // A source directly behind at blend 0.5 averages to a zero vector, which has no
            // direction to normalise.
            if (mixed.Magnitude() < 1e-4f) mixed = dir;
            mixed = mixed.Normalized();
            p.position = {mixed.x, mixed.y, -mixed.z};  // OpenAL looks down -Z
        } else {
            p.position = {0, 0, -1};
        }
        // Blend 0 ignores distance and blend 1 applies it in full: attenuation 0.2 at blend 0.5
        // gives 1 - 0.8 * 0.5 = 0.6.
        const float distanceGain = 1.0f + (atten - 1.0f) * blend;
        const float base = (s->mute ? 0.0f : std::clamp(s->volume, 0.0f, 1.0f)) * master * distanceGain;
        // The self-comparison fails only for NaN, which becomes pitch 0 and so a pause.
        p.pitch = std::max(0.0f, s->pitch == s->pitch ? s->pitch : 0.0f);
        p.paused = AudioListener::pause || s->paused || p.pitch <= 0.0f;
        p.loop = s->loop;
        p.gain = base;
        if (s->voice >= 0) {
            backend_->Update(s->voice, p);
            if (s->started) audible.push_back({s, base});
        }
        VoiceParams shot = p;
        shot.loop = false;
        for (auto& o : s->oneShots) {
            shot.gain = base * o.scale;
            backend_->Update(o.voice, shot);
        }
    }
    // Beyond the voice budget the least important and quietest are muted.
    if (static_cast<int>(audible.size()) > maxAudibleVoices) {
        std::stable_sort(audible.begin(), audible.end(), [](const Want& a, const Want& b) {
            if (a.s->priority != b.s->priority) return a.s->priority < b.s->priority;
            return a.gain > b.gain;
        });
        for (std::size_t i = static_cast<std::size_t>(std::max(0, maxAudibleVoices)); i < audible.size(); ++i) {
            AudioSource* s = audible[i].s;
            // Overrides the update sent above. Pitch, loop and pause are kept, so the voice runs
            // on silently and is at the right place when it becomes audible again.
            VoiceParams mute;
            mute.gain = 0;
            mute.pitch = std::max(0.0f, s->pitch);
            mute.loop = s->loop;
            mute.paused = AudioListener::pause || s->paused || mute.pitch <= 0.0f;
            backend_->Update(s->voice, mute);
        }
    }
}

}  // namespace platform
