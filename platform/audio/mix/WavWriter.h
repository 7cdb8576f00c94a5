#pragma once
// Writes the mixer's output as a 16-bit PCM stereo WAV file. The samples go to a temporary file
// beside the target, which takes the target's name only when Close succeeds: a run that stops
// early leaves no half-written file under that name.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Audio
{

class WavWriter
{
public:
    ~WavWriter();

    // False with `error` naming the file when it cannot be written.
    bool Open(const std::string& path, int rate, int channels, std::string& error);
    // Interleaved floats, clamped to -1..1 and rounded to 16 bits.
    bool Write(const float* samples, int64_t frames);
    // Completes the header and renames into place; false with `error` when that fails.
    bool Close(std::string& error);
    // Drops the temporary file.
    void Abandon();

    bool IsOpen() const { return m_File != nullptr; }
    int64_t GetFramesWritten() const { return m_Frames; }

private:
    std::FILE* m_File = nullptr;
    std::string m_Path;
    std::string m_TempPath;
    int m_Channels = 2;
    int m_Rate = 48000;
    int64_t m_Frames = 0;
    bool m_Failed = false;
    std::vector<int16_t> m_Scratch;
};

} // namespace Audio
