/*
 * Opens sound files through libsndfile, from a path or from bytes in memory, and delivers them as
 * float frames. Open checks everything it can before handing out a decoder, so Read and Seek work
 * on a file with a known format, channel count, rate and length. For bytes in memory, libsndfile
 * calls back into small functions that move an offset kept inside the decoder.
 */
#include "platform/audio/mix/Decoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace Audio
{

// Leaves `bytes` null, which is how Open knows to use the path. The name is copied before the path
// is moved away.
MediaSource MediaSource::File(std::string path)
{
    MediaSource s;
    s.name = path;
    s.path = std::move(path);
    return s;
}

MediaSource MediaSource::Memory(std::string name, std::shared_ptr<const std::string> bytes)
{
    MediaSource s;
    s.name = std::move(name);
    s.bytes = std::move(bytes);
    return s;
}

namespace
{

// libsndfile's virtual file over bytes in memory; `user` is the decoder's Memory.
template <class M> sf_count_t Length(void* user) { return sf_count_t(static_cast<M*>(user)->bytes->size()); }

// A target before the start is refused and the offset stays put; one past the end is cut to the
// size. With 100 bytes, SEEK_END and an offset of 10 give 100, not 110.
template <class M> sf_count_t SeekTo(sf_count_t offset, int whence, void* user)
{
    M& m = *static_cast<M*>(user);
    int64_t size = int64_t(m.bytes->size());
    int64_t base = whence == SEEK_CUR ? m.offset : whence == SEEK_END ? size : 0;
    int64_t to = base + offset;
    if (to < 0)
        return -1;
    m.offset = std::min(to, size);
    return m.offset;
}

// Gives what is left when less than `count` remains: at offset 90 of 100 bytes a request for 64
// yields 10, and the next yields 0, the end of the file.
template <class M> sf_count_t ReadSome(void* out, sf_count_t count, void* user)
{
    M& m = *static_cast<M*>(user);
    int64_t size = int64_t(m.bytes->size());
    int64_t n = std::clamp<int64_t>(size - m.offset, 0, count);
    if (n > 0)
        std::memcpy(out, m.bytes->data() + m.offset, size_t(n));
    m.offset += n;
    return n;
}

sf_count_t NoWrite(const void*, sf_count_t, void*) { return 0; }

// libsndfile reads what is there of a cut file and says so only in its log: a data chunk
// shorter than its header ("data : 96000 (should be 19956)"), or an Ogg stream without end.
bool LogSaysTruncated(SNDFILE* file)
{
    char log[8192] = {};
    sf_command(file, SFC_GET_LOG_INFO, log, sizeof log - 1);
    std::string_view text(log);
    if (text.find("ended unexpectedly") != std::string_view::npos)
        return true;
    for (size_t at = text.find("data : "); at != std::string_view::npos; at = text.find("data : ", at + 1))
    {
        // Without a newline the length is huge and substr cuts it to the rest of the text.
        std::string_view line = text.substr(at, text.find('\n', at) - at);
        // The match must begin a line, so a longer word ending in "data" does not count.
        if (line.find("(should be") != std::string_view::npos && (at == 0 || text[at - 1] == '\n'))
            return true;
    }
    return false;
}

template <class M> sf_count_t Tell(void* user) { return static_cast<M*>(user)->offset; }

bool Supported(int format)
{
    int major = format & SF_FORMAT_TYPEMASK;
    int sub = format & SF_FORMAT_SUBMASK;
    switch (major)
    {
    case SF_FORMAT_WAV:
    case SF_FORMAT_WAVEX:
    case SF_FORMAT_RF64:
    case SF_FORMAT_AIFF:
    case SF_FORMAT_FLAC:
        return true;
    // Ogg is only a container, so its codec is checked too; Opus in Ogg is refused.
    case SF_FORMAT_OGG:
        return sub == SF_FORMAT_VORBIS;
    default:
        return false;
    }
}

} // namespace

// Runs before the members are destroyed, so the memory that libsndfile's callbacks use still
// exists while the file is closed.
Decoder::~Decoder()
{
    if (m_File)
        sf_close(static_cast<SNDFILE*>(m_File));
}

std::unique_ptr<Decoder> Decoder::Open(const MediaSource& source, std::string& error)
{
    std::unique_ptr<Decoder> d(new Decoder());
    d->m_Name = source.name;
    // libsndfile wants the format field zero when opening a file for reading.
    SF_INFO info{};
    SNDFILE* file = nullptr;
    if (source.bytes)
    {
        d->m_Memory.bytes = source.bytes;
        static SF_VIRTUAL_IO s_Io = {&Length<Memory>, &SeekTo<Memory>, &ReadSome<Memory>, &NoWrite, &Tell<Memory>};
        // libsndfile keeps this address for later callbacks, so the Memory must not move; it sits
        // in the heap-allocated decoder.
        file = sf_open_virtual(&s_Io, SFM_READ, &info, &d->m_Memory);
    }
    else
        file = sf_open(source.path.c_str(), SFM_READ, &info);
    if (!file)
    {
        error = source.name + ": not a sound file that can be read (" + sf_strerror(nullptr) + ")";
        return nullptr;
    }
    // Stored before the checks, so each early return below closes the file through the destructor.
    d->m_File = file;
    if (!Supported(info.format))
    {
        error = source.name + ": unsupported sound format (WAV, Ogg Vorbis, FLAC or AIFF expected)";
        return nullptr;
    }
    if (info.channels < 1 || info.channels > kMaxChannels)
    {
        error = source.name + ": " + std::to_string(info.channels) + " channels (1 to 8 expected)";
        return nullptr;
    }
    if (info.samplerate < kMinRate || info.samplerate > kMaxRate)
    {
        error = source.name + ": a rate of " + std::to_string(info.samplerate) + " Hz (1000 to 384000 expected)";
        return nullptr;
    }
    // Dividing as double keeps fractions of a second, so a length just over the limit is not
    // rounded down to it.
    if (info.frames < 0 || double(info.frames) / info.samplerate > kMaxSeconds)
    {
        error = source.name + ": a length of " + std::to_string(info.frames) + " frames is beyond 6 hours";
        return nullptr;
    }
    // Comes before the empty test, so a cut file with no frames left is reported as truncated.
    if (LogSaysTruncated(file))
    {
        error = source.name + ": truncated (the file ends before the sound its header announces)";
        return nullptr;
    }
    if (info.frames == 0)
    {
        error = source.name + ": holds no sound";
        return nullptr;
    }
    d->m_Channels = info.channels;
    d->m_Rate = info.samplerate;
    d->m_Frames = info.frames;
    return d;
}

// `out` needs room for frames times channels floats: 512 stereo frames fill 1024. A result of 0
// means the end or a read error alike.
int64_t Decoder::Read(float* out, int64_t frames)
{
    if (frames <= 0)
        return 0;
    sf_count_t n = sf_readf_float(static_cast<SNDFILE*>(m_File), out, frames);
    return n > 0 ? n : 0;
}

// sf_seek returns the new position or -1, so anything but the requested frame counts as failure.
bool Decoder::Seek(int64_t frame) { return sf_seek(static_cast<SNDFILE*>(m_File), frame, SEEK_SET) == frame; }

} // namespace Audio
