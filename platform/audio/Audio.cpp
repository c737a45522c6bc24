#include "platform/audio/Audio.h"

#include <algorithm>
#include <cstring>
#include <fstream>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>
#pragma GCC diagnostic pop

#include "platform/audio/AudioSystem.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace platform {

// ---------------------------------------------------------------- clips

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency, std::vector<float> samples) {
    if (channels < 1 || channels > 2 || frequency <= 0) {
        Log::Error(Format("AudioClip '{0}': {1} channels at {2} Hz is not supported", name, channels, frequency));
        return nullptr;
    }
    auto c = std::make_shared<AudioClip>();
    c->name_ = std::move(name);
    c->channels_ = channels;
    c->frequency_ = frequency;
    samples.resize(samples.size() - samples.size() % channels);
    for (float& s : samples) s = std::clamp(s == s ? s : 0.0f, -1.0f, 1.0f);
    c->frames_ = static_cast<int>(samples.size() / channels);
    c->samples_ = std::move(samples);
    return c;
}

std::shared_ptr<AudioClip> AudioClip::CreateDeferred(std::string name, int channels, int frequency, int frames,
                                                     std::function<std::vector<float>()> make) {
    if (channels < 1 || channels > 2 || frequency <= 0 || frames < 0 || !make) {
        Log::Error(Format("AudioClip '{0}': {1} channels at {2} Hz, {3} frames is not supported", name, channels,
                          frequency, frames));
        return nullptr;
    }
    auto c = std::make_shared<AudioClip>();
    c->name_ = std::move(name);
    c->channels_ = channels;
    c->frequency_ = frequency;
    c->frames_ = frames;
    c->make_ = std::move(make);
    return c;
}

const std::vector<float>& AudioClip::Samples() const {
    const std::size_t want = static_cast<std::size_t>(frames_) * static_cast<std::size_t>(channels_);
    if (samples_.size() == want || !make_) return samples_;
    std::vector<float> made = make_();
    if (made.size() != want)
        Log::Error(Format("AudioClip '{0}': made {1} samples where {2} were promised; cut or padded with silence",
                          name_, made.size(), want));
    made.resize(want, 0.0f);  // the length callers already rely on stands
    for (float& s : made) s = std::clamp(s == s ? s : 0.0f, -1.0f, 1.0f);
    samples_ = std::move(made);
    return samples_;
}

void AudioClip::ReleaseSamples() {
    if (!make_) return;
    std::vector<float>().swap(samples_);
}

namespace {
// WAV numbers are little-endian. Building them from bytes works at any alignment and on any host:
// 10 27 00 00 in hex gives 10000.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::shared_ptr<AudioClip> ParseWav(const std::string& path, const std::vector<std::uint8_t>& d) {
    auto fail = [&](const char* why) {
        Log::Error(Format("Audio '{0}': {1}", path, why));
        return std::shared_ptr<AudioClip>();
    };
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) || std::memcmp(d.data() + 8, "WAVE", 4)) return fail("not a RIFF WAVE file");
    int format = 0, channels = 0, rate = 0, bits = 0;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;
    // Each chunk is an 8-byte header and a body. Unknown chunks are skipped, and conversion waits
    // until after the loop, so fmt may come before or after data.
    for (std::size_t at = 12; at + 8 <= d.size();) {
        std::uint32_t size = U32(&d[at + 4]);
        // A size that runs past the end is cut to the bytes present, so a truncated file still
        // yields the sound it has.
        if (at + 8 + size > d.size()) size = static_cast<std::uint32_t>(d.size() - at - 8);
        if (!std::memcmp(&d[at], "fmt ", 4) && size >= 16) {
            format = U16(&d[at + 8]);
            channels = U16(&d[at + 10]);
            rate = static_cast<int>(U32(&d[at + 12]));
            bits = U16(&d[at + 22]);
            // The sub-format starts at byte 24 of the body, so 26 bytes are needed to read it.
            if (format == 0xFFFE && size >= 26) format = U16(&d[at + 32]);  // extensible: the sub-format
        } else if (!std::memcmp(&d[at], "data", 4)) {
            data = &d[at + 8];
            dataSize = size;
        }
        // Odd bodies are followed by a pad byte: a size of 5 advances by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    if (!data || !channels) return fail("no fmt or data chunk");
    if (format != 1 && format != 3) return fail("only PCM and float WAV files are supported");
    const int bytes = bits / 8;
    if (bytes < 1 || bytes > 4 || (format == 3 && bytes != 4)) return fail("unsupported sample size");
    // The division drops a partial last sample, so 7 bytes of 16-bit data give 3 samples.
    std::vector<float> s(dataSize / bytes);
    for (std::size_t i = 0; i < s.size(); ++i) {
        const std::uint8_t* p = data + i * bytes;
        if (format == 3) {
            float f;
            std::memcpy(&f, p, 4);
            s[i] = f;
        } else if (bytes == 1) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1 and 192 becomes
            // 0.5.
            s[i] = (p[0] - 128) / 128.0f;
        } else if (bytes == 2) {
            s[i] = static_cast<std::int16_t>(U16(p)) / 32768.0f;
        } else if (bytes == 3) {
            // The three bytes fill the top of the integer, so the sign bit lands in place and the
            // 32-bit divisor fits: 00 00 40 in hex gives 0.5.
            std::int32_t v = (p[0] << 8) | (p[1] << 16) | (p[2] << 24);
            s[i] = static_cast<float>(v) / 2147483648.0f;
        } else {
            s[i] = static_cast<float>(static_cast<std::int32_t>(U32(p))) / 2147483648.0f;
        }
    }
    return AudioClip::Create(path, channels, rate, std::move(s));
}
}  // namespace

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path) {
    // The test looks at the last four characters in lower case; whatever isn't .ogg is parsed as
    // WAV.
    std::string ext = path.size() > 4 ? path.substr(path.size() - 4) : "";
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".ogg") {
        int channels = 0, rate = 0;
        short* out = nullptr;
        int frames = stb_vorbis_decode_filename(path.c_str(), &channels, &rate, &out);
        if (frames < 0 || !out) {
            Log::Error(Format("Audio '{0}' could not be decoded as Ogg Vorbis", path));
            return nullptr;
        }
        // The decoder counts frames per channel, so 1000 stereo frames hold 2000 samples.
        std::vector<float> s(static_cast<std::size_t>(frames) * channels);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = out[i] / 32768.0f;
        // The decoder allocates this buffer with malloc and leaves it to the caller to free.
        std::free(out);
        return Create(path, channels, rate, std::move(s));
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error(Format("Audio '{0}' cannot be read", path));
        return nullptr;
    }
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseWav(path, bytes);
}

// ---------------------------------------------------------------- sources

namespace {
std::vector<AudioSource*>& Sources() {
    static std::vector<AudioSource*> s;
    return s;
}
std::vector<AudioListener*>& Listeners() {
    static std::vector<AudioListener*> l;
    return l;
}
}  // namespace

AudioSource::AudioSource() = default;
AudioSource::~AudioSource() { OnDestroy(); }
const std::vector<AudioSource*>& AudioSource::All() { return Sources(); }

void AudioSource::Awake() {
    // The flag keeps a source from being listed twice and tells OnDestroy whether there is
    // anything to undo.
    if (!registered_) Sources().push_back(this);
    registered_ = true;
}
void AudioSource::OnEnable() {
    // Runs at every enabling, so a source that is switched off and on again starts its clip from
    // the beginning.
    if (playOnAwake && clip) Play();
}
void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() {
    // The destructor calls this too, so a second call must find nothing left to do.
    if (!registered_) return;
    Stop();
    // If the system is already gone, the voice numbers are simply forgotten.
    if (auto* sys = AudioSystem::Current()) {
        if (voice >= 0) sys->Backend().DestroyVoice(voice);
        for (auto& o : oneShots) sys->Backend().DestroyVoice(o.voice);
    }
    voice = -1;
    oneShots.clear();
    auto& s = Sources();
    s.erase(std::remove(s.begin(), s.end(), this), s.end());
    registered_ = false;
}

void AudioSource::Play() {
    auto* sys = AudioSystem::Current();
    if (!sys || !clip) return;
    // Later plays reuse the voice. A negative number means none was available, and the source then
    // stays as it was.
    if (voice < 0) voice = sys->Backend().CreateVoice();
    if (voice < 0) return;
    paused = false;
    started = true;
    sys->Backend().Play(voice, *clip, 0.0f);
    // A zero step updates the voices now, without waiting for the once-a-frame update.
    sys->UpdateVoices(0.0f);
}
void AudioSource::Stop() {
    started = false;
    paused = false;
    // Only the main voice stops; one-shots already started are left alone, also when the source is
    // disabled.
    if (auto* sys = AudioSystem::Current(); sys && voice >= 0) sys->Backend().Stop(voice);
}
// Only the flag changes here, but IsPlaying turns false at once.
void AudioSource::Pause() { paused = true; }
void AudioSource::UnPause() { paused = false; }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> c, float scale) {
    auto* sys = AudioSystem::Current();
    if (!sys || !c) return;
    int v = sys->Backend().CreateVoice();
    if (v < 0) return;
    // A voice per shot lets shots overlap each other and the main clip. Negative scales count as
    // 0.
    oneShots.push_back({v, std::max(0.0f, scale)});
    sys->Backend().Play(v, *c, 0.0f);
}

bool AudioSource::IsPlaying() const {
    auto* sys = AudioSystem::Current();
    // A paused source is not playing (pitch 0 and the listener's pause still are).
    return sys && voice >= 0 && started && !paused && sys->Backend().IsPlaying(voice);
}
float AudioSource::Time() const {
    auto* sys = AudioSystem::Current();
    return sys && voice >= 0 ? sys->Backend().Time(voice) : 0.0f;
}
void AudioSource::SetTime(float s) {
    // Before the first Play there is no voice, so a time set then is lost.
    if (auto* sys = AudioSystem::Current(); sys && voice >= 0) sys->Backend().SetTime(voice, std::max(0.0f, s));
}

void AudioSource::PlayClipAtPoint(std::shared_ptr<AudioClip> c, Vector3 position, float vol) {
    if (!c) return;
    auto& o = GameObject::Create("One shot audio");
    o.GetTransform().SetPosition(position);
    auto& s = o.AddComponent<AudioSource>();
    // Keeps OnEnable from starting the clip in addition to the Play below.
    s.playOnAwake = false;
    s.spatialBlend = 1.0f;
    s.volume = vol;
    s.clip = c;
    s.Play();
    // The 0.1 s margin keeps the end from being cut off: a 2 s clip keeps its object for 2.1 s.
    Object::Destroy(&o, c->Length() + 0.1f);
}

// ---------------------------------------------------------------- listener

AudioListener::AudioListener() = default;
AudioListener::~AudioListener() { OnDestroy(); }
void AudioListener::OnEnable() {
    auto& l = Listeners();
    // Removing it first avoids duplicates and moves a re-enabled listener to the end, where Active
    // looks first.
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    l.push_back(this);
}
void AudioListener::OnDisable() { OnDestroy(); }
void AudioListener::OnDestroy() {
    auto& l = Listeners();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}
AudioListener* AudioListener::Active() {
    auto& l = Listeners();
    // Searches from the newest back: with A enabled and then B, B is active, and A takes over once
    // B is disabled.
    for (auto it = l.rbegin(); it != l.rend(); ++it)
        if ((*it)->IsActiveAndEnabled()) return *it;
    return nullptr;
}

}  // namespace platform
