#pragma once
// Reads sound files (WAV, Ogg Vorbis, FLAC, AIFF) through libsndfile, from a file or from bytes
// in memory. The format comes from the content, never from the name. Open checks the header
// before anything is read: a channel count, rate or length out of the limits below is refused,
// so a damaged or hostile header cannot make us take memory. Read hands out interleaved floats
// in the file's own channel count; nothing is allocated after Open.

#include <cstdint>
#include <memory>
#include <string>

namespace Audio
{

// Where the encoded bytes come from: a file, or bytes held in memory (a clip from a bundle).
// `name` is what errors call it.
struct MediaSource
{
    std::string name;
    std::string path;
    std::shared_ptr<const std::string> bytes;

    static MediaSource File(std::string path);
    static MediaSource Memory(std::string name, std::shared_ptr<const std::string> bytes);
};

class Decoder
{
public:
    static constexpr int kMaxChannels = 8;
    static constexpr int kMinRate = 1000;
    static constexpr int kMaxRate = 384000;
    static constexpr double kMaxSeconds = 6 * 3600.0;

    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // Null with `error` naming the source when it cannot be read as sound.
    static std::unique_ptr<Decoder> Open(const MediaSource& source, std::string& error);

    int GetChannels() const { return m_Channels; }
    int GetRate() const { return m_Rate; }
    int64_t GetFrames() const { return m_Frames; }
    const std::string& GetName() const { return m_Name; }

    // Up to `frames` frames into `out` (frames × channels floats); 0 at the end or on an error.
    int64_t Read(float* out, int64_t frames);
    // Back to frame `frame`; false when the file cannot seek.
    bool Seek(int64_t frame);

    // The read position in bytes held in memory (libsndfile's virtual file).
    struct Memory
    {
        std::shared_ptr<const std::string> bytes;
        int64_t offset = 0;
    };

private:
    Decoder() = default;

    void* m_File = nullptr; // SNDFILE*
    Memory m_Memory;
    std::string m_Name;
    int m_Channels = 0;
    int m_Rate = 0;
    int64_t m_Frames = 0;
};

} // namespace Audio
