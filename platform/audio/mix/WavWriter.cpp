/*
 * Turns interleaved float samples into a 16-bit PCM WAV file that appears under its final name
 * only once it is complete. Open writes a header for zero frames to a temporary file, Write
 * appends converted samples and counts the frames, and Close goes back to fill in the header, then
 * renames. A failed Write is remembered, so a later Close skips the rename and deletes the
 * temporary file. Destroying a writer that is still open abandons its output.
 */
#include "platform/audio/mix/WavWriter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace Audio
{

namespace
{

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

// The 44-byte header of a PCM WAV file holding `frames` frames.
void Header(uint8_t* h, int rate, int channels, int64_t frames)
{
    // A WAV file counts its bytes in 32 bits: a longer run keeps the largest count.
    uint64_t data = std::min<uint64_t>(uint64_t(frames) * channels * 2, 0xFFFFFFFFull - 36);
    std::memcpy(h, "RIFF", 4);
    // This size leaves out the first 8 bytes of the file, so it is 44 - 8 = 36 plus the samples;
    // the cap above keeps that sum within 32 bits.
    Put32(h + 4, uint32_t(36 + data));
    std::memcpy(h + 8, "WAVEfmt ", 8);
    Put32(h + 16, 16);
    Put16(h + 20, 1);
    Put16(h + 22, uint16_t(channels));
    Put32(h + 24, uint32_t(rate));
    Put32(h + 28, uint32_t(rate * channels * 2));
    Put16(h + 32, uint16_t(channels * 2));
    Put16(h + 34, 16);
    std::memcpy(h + 36, "data", 4);
    Put32(h + 40, uint32_t(data));
}

} // namespace

WavWriter::~WavWriter() { Abandon(); }

bool WavWriter::Open(const std::string& path, int rate, int channels, std::string& error)
{
    // Must run before m_TempPath changes, since Abandon deletes the file that path names.
    Abandon();
    m_Path = path;
    m_TempPath = path + ".part-" + std::to_string(::getpid());
    m_Rate = rate;
    m_Channels = channels;
    m_Frames = 0;
    m_Failed = false;
    std::error_code ec;
    // A folder of this name would not stop the temporary file from opening; the clash would
    // surface only at the rename in Close.
    if (std::filesystem::is_directory(path, ec))
    {
        error = "cannot write the sound file " + path + ": it is a folder";
        return false;
    }
    m_File = std::fopen(m_TempPath.c_str(), "wb");
    if (!m_File)
    {
        error = "cannot write the sound file " + path + ": " + std::strerror(errno);
        return false;
    }
    uint8_t header[44];
    Header(header, m_Rate, m_Channels, 0);
    if (std::fwrite(header, 1, sizeof header, m_File) != sizeof header)
    {
        error = "cannot write the sound file " + path + ": " + std::strerror(errno);
        Abandon();
        return false;
    }
    return true;
}

bool WavWriter::Write(const float* samples, int64_t frames)
{
    if (!m_File || frames <= 0)
        return m_File != nullptr;
    size_t count = size_t(frames) * m_Channels;
    if (m_Scratch.size() < count)
        m_Scratch.resize(count);
    for (size_t i = 0; i < count; ++i)
    {
        // clamp would let NaN through, so non-finite samples become silence first. Scaling by
        // 32767 then maps -1 to -32767 and 1 to 32767, within int16_t.
        float s = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        m_Scratch[i] = int16_t(std::lrint(s * 32767.0f));
    }
    // The file is little-endian, as is every machine this builds for.
    if (std::fwrite(m_Scratch.data(), sizeof(int16_t), count, m_File) != count)
        m_Failed = true;
    m_Frames += frames;
    return !m_Failed;
}

bool WavWriter::Close(std::string& error)
{
    if (!m_File)
        return true;
    uint8_t header[44];
    Header(header, m_Rate, m_Channels, m_Frames);
    // The samples and final header are synced to disk before the rename, so the target name is not
    // given to data still waiting in buffers.
    bool ok = !m_Failed && std::fseek(m_File, 0, SEEK_SET) == 0 &&
              std::fwrite(header, 1, sizeof header, m_File) == sizeof header && std::fflush(m_File) == 0 &&
              ::fsync(fileno(m_File)) == 0;
    // fclose stands first in the condition so that the file is closed even when an earlier step
    // failed.
    ok = std::fclose(m_File) == 0 && ok;
    m_File = nullptr;
    std::error_code ec;
    if (ok)
        std::filesystem::rename(m_TempPath, m_Path, ec);
    if (!ok || ec)
    {
        error = "cannot write the sound file " + m_Path + ": " + (ec ? ec.message() : std::strerror(errno));
        std::filesystem::remove(m_TempPath, ec);
        return false;
    }
    return true;
}

void WavWriter::Abandon()
{
    if (!m_File)
        return;
    std::fclose(m_File);
    m_File = nullptr;
    std::error_code ec;
    std::filesystem::remove(m_TempPath, ec);
}

} // namespace Audio
