#pragma once
// A sound file made ready for the mixer. A short one is decoded whole at load, in one or two
// channels (a file of more channels keeps its first two); a long one (music) keeps only its
// source, and every voice that plays it reads it bit by bit while it plays. Immutable once
// loaded, so voices on the audio thread share it without locks.

#include "platform/audio/mix/Decoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Audio
{

class Sound
{
public:
    // Longer sounds are streamed rather than decoded whole.
    static constexpr double kDecodeWholeSeconds = 12.0;

    // Null with `error` naming the source when it is not sound we can play: unreadable,
    // unsupported, out of limits, or shorter than its header says (truncated).
    static std::shared_ptr<const Sound> Load(const MediaSource& source, std::string& error);

    const std::string& GetName() const { return m_Source.name; }
    // As the file says.
    int GetChannels() const { return m_Channels; }
    int GetRate() const { return m_Rate; }
    int64_t GetFrames() const { return m_Frames; }
    double GetLength() const { return double(m_Frames) / m_Rate; }

    // The channels the mixer reads (1 or 2).
    int GetMixChannels() const { return m_MixChannels; }
    bool IsStreamed() const { return m_Pcm.empty(); }
    // Decoded frames × GetMixChannels() floats; null when streamed.
    const float* GetPcm() const { return m_Pcm.empty() ? nullptr : m_Pcm.data(); }
    // A fresh reader from the first frame (for a streamed sound).
    std::unique_ptr<Decoder> OpenStream(std::string& error) const;

    // `frames` frames of `channels` interleaved floats to `mixChannels` (1 or 2).
    static void ToMixChannels(const float* in, int channels, float* out, int mixChannels, int64_t frames);

private:
    MediaSource m_Source;
    int m_Channels = 0;
    int m_Rate = 0;
    int64_t m_Frames = 0;
    int m_MixChannels = 0;
    std::vector<float> m_Pcm;
};

} // namespace Audio
