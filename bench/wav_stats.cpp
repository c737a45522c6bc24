// Loudness and pitch of a recorded run, second by second: RMS (dBFS), the
// peak, the strongest frequency between 25 Hz and 2 kHz, the fundamental (the
// frequency whose first three harmonics are strongest together, so an engine's
// strong second harmonic is not taken for its pitch), the spectral centroid,
// and the loudness above 6 kHz (where breaking glass rings; engines, tyres and
// the thump of an impact stay below). Usage: wav_stats FILE.wav [window seconds, default 1]
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {
std::uint32_t U32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const unsigned char* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: wav_stats FILE.wav [window seconds]\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 44 || std::memcmp(d.data(), "RIFF", 4) || std::memcmp(d.data() + 8, "WAVE", 4)) {
        std::fprintf(stderr, "%s: not a WAV file\n", argv[1]);
        return 1;
    }
    int channels = 0, rate = 0, bits = 0;
    std::vector<float> mono;
    for (std::size_t at = 12; at + 8 <= d.size();) {
        std::uint32_t size = U32(&d[at + 4]);
        if (at + 8 + size > d.size()) size = std::uint32_t(d.size() - at - 8);
        if (!std::memcmp(&d[at], "fmt ", 4)) {
            channels = U16(&d[at + 10]);
            rate = int(U32(&d[at + 12]));
            bits = U16(&d[at + 22]);
        } else if (!std::memcmp(&d[at], "data", 4) && bits == 16 && channels > 0) {
            const std::size_t frames = size / (2 * channels);
            mono.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                float s = 0;
                for (int c = 0; c < channels; ++c)
                    s += std::int16_t(U16(&d[at + 8 + (i * channels + c) * 2])) / 32768.0f;
                mono[i] = s / channels;
            }
        }
        at += 8 + size + (size & 1);
    }
    if (mono.empty() || rate <= 0) {
        std::fprintf(stderr, "%s: no 16-bit PCM data\n", argv[1]);
        return 1;
    }
    const double window = argc > 2 ? std::atof(argv[2]) : 1.0;
    const std::size_t step = std::size_t(window * rate);
    std::printf("%s: %d Hz, %d channels, %.2f s\n", argv[1], rate, channels, double(mono.size()) / rate);
    std::printf("  time    rms dBFS   peak   dominant Hz   fundamental Hz   centroid Hz   >6kHz dBFS\n");
    // Second-order high-pass at 6 kHz (RBJ biquad) over the whole file, for the last column.
    std::vector<float> high(mono.size());
    {
        const double w0 = 2 * 3.14159265358979 * 6000.0 / rate, alpha = std::sin(w0) / (2 * 0.7071), cw = std::cos(w0);
        const double a0 = 1 + alpha, b0 = (1 + cw) / 2 / a0, b1 = -(1 + cw) / a0, b2 = b0, a1 = -2 * cw / a0, a2 = (1 - alpha) / a0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (std::size_t i = 0; i < mono.size(); ++i) {
            const double x = mono[i], y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
            x2 = x1, x1 = x, y2 = y1, y1 = y;
            high[i] = float(y);
        }
    }
    const double pi = 3.14159265358979;
    for (std::size_t start = 0; start + step / 2 < mono.size(); start += step) {
        const std::size_t end = std::min(mono.size(), start + step);
        double sum = 0, peak = 0, highSum = 0;
        for (std::size_t i = start; i < end; ++i) {
            sum += double(mono[i]) * mono[i];
            highSum += double(high[i]) * high[i];
            peak = std::max(peak, double(std::fabs(mono[i])));
        }
        const double rms = std::sqrt(sum / double(end - start));
        // Spectrum of the middle 8192 samples, Hann window, 2 Hz steps.
        const std::size_t n = std::min<std::size_t>(8192, end - start);
        const std::size_t from = start + (end - start - n) / 2;
        double best = 0, bestF = 0, weighted = 0, total = 0;
        std::vector<double> mags;
        for (double f = 25; f <= 2000; f += 2) {
            const double w = 2 * pi * f / rate, c = 2 * std::cos(w);
            double s1 = 0, s2 = 0;
            for (std::size_t i = 0; i < n; ++i) {
                const double hann = 0.5 - 0.5 * std::cos(2 * pi * double(i) / double(n - 1));
                const double s = mono[from + i] * hann + c * s1 - s2;
                s2 = s1;
                s1 = s;
            }
            const double mag = std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - c * s1 * s2));
            mags.push_back(mag);
            if (mag > best) best = mag, bestF = f;
            weighted += mag * f;
            total += mag;
        }
        // Bin of frequency f (2 Hz steps from 25 Hz), the strongest of it and its neighbours.
        auto at = [&](double f) {
            const long i = std::lround((f - 25) / 2);
            double m = 0;
            for (long j = i - 1; j <= i + 1; ++j)
                if (j >= 0 && j < long(mags.size())) m = std::max(m, mags[std::size_t(j)]);
            return m;
        };
        double bestScore = 0, fundamental = 0;
        for (double f = 25; f <= 600; f += 2) {
            const double score = at(f) * at(2 * f) * at(3 * f);
            if (score > bestScore) bestScore = score, fundamental = f;
        }
        const double highRms = std::sqrt(highSum / double(end - start));
        std::printf("%6.2f   %8.1f   %5.3f   %8.0f      %8.0f         %8.0f      %8.1f\n", double(start) / rate,
                    rms > 0 ? 20 * std::log10(rms) : -120.0, peak, rms > 1e-5 ? bestF : 0.0,
                    rms > 1e-5 ? fundamental : 0.0, total > 0 ? weighted / total : 0.0,
                    highRms > 0 ? 20 * std::log10(highRms) : -120.0);
    }
    return 0;
}
