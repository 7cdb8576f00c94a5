#pragma once
// Small sound files for tests, written and read by hand (16-bit PCM WAV), so a test's
// expectations do not lean on the decoder under test.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace TestSounds
{

// A WAV file of `frames` frames; `sample(frame, channel)` gives each sample in -1..1.
inline std::string Wav(int rate, int channels, int64_t frames, const std::function<float(int64_t, int)>& sample)
{
    auto u32 = [](std::string& s, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            s += char(v >> (8 * i));
    };
    auto u16 = [](std::string& s, uint16_t v) {
        s += char(v);
        s += char(v >> 8);
    };
    uint32_t data = uint32_t(frames * channels * 2);
    std::string s = "RIFF";
    u32(s, 36 + data);
    s += "WAVEfmt ";
    u32(s, 16);
    u16(s, 1);
    u16(s, uint16_t(channels));
    u32(s, uint32_t(rate));
    u32(s, uint32_t(rate * channels * 2));
    u16(s, uint16_t(channels * 2));
    u16(s, 16);
    s += "data";
    u32(s, data);
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            u16(s, uint16_t(int16_t(std::lrint(std::fmax(-1.0, std::fmin(1.0, sample(f, c))) * 32767.0))));
    return s;
}

// A sine of `hz` at `amplitude`, the same in every channel.
inline std::string Sine(double seconds, double hz = 440.0, float amplitude = 0.5f, int rate = 48000, int channels = 1)
{
    return Wav(rate, channels, int64_t(std::llround(seconds * rate)),
               [=](int64_t f, int) { return float(amplitude * std::sin(2.0 * M_PI * hz * double(f) / rate)); });
}

struct Pcm
{
    int rate = 0;
    int channels = 0;
    std::vector<float> samples; // interleaved
    int64_t Frames() const { return channels ? int64_t(samples.size()) / channels : 0; }
    float At(int64_t frame, int channel) const { return samples[size_t(frame * channels + channel)]; }
};

// Reads a 16-bit PCM WAV file as this project writes it (a "fmt " chunk, then "data").
inline bool ReadWav(const std::string& path, Pcm& out)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string b = ss.str();
    auto u32 = [&](size_t at) {
        return uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
               uint32_t(uint8_t(b[at + 3])) << 24;
    };
    auto u16 = [&](size_t at) { return uint16_t(uint8_t(b[at]) | uint8_t(b[at + 1]) << 8); };
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0)
        return false;
    size_t at = 12;
    out = Pcm();
    while (at + 8 <= b.size())
    {
        std::string id = b.substr(at, 4);
        uint32_t size = u32(at + 4);
        size_t body = at + 8;
        if (id == "fmt ")
        {
            if (u16(body) != 1 || u16(body + 14) != 16)
                return false;
            out.channels = u16(body + 2);
            out.rate = int(u32(body + 4));
        }
        else if (id == "data")
        {
            size_t n = std::min<size_t>(size, b.size() - body) / 2;
            out.samples.resize(n);
            for (size_t i = 0; i < n; ++i)
                out.samples[i] = float(int16_t(u16(body + 2 * i))) / 32767.0f;
            return out.channels > 0;
        }
        at = body + size + (size & 1);
    }
    return false;
}

// Root mean square of one channel over [from, to) frames.
inline double Rms(const Pcm& pcm, int channel, int64_t from, int64_t to)
{
    double sum = 0;
    for (int64_t f = from; f < to; ++f)
        sum += double(pcm.At(f, channel)) * pcm.At(f, channel);
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

} // namespace TestSounds
