#include "platform/audio/mix/Sound.h"

#include <algorithm>

namespace Audio
{

void Sound::ToMixChannels(const float* in, int channels, float* out, int mixChannels, int64_t frames)
{
    if (channels == mixChannels)
    {
        std::copy(in, in + frames * channels, out);
        return;
    }
    // More than two channels: the first two are the front left and right in every layout
    // libsndfile reads.
    for (int64_t f = 0; f < frames; ++f)
        for (int c = 0; c < mixChannels; ++c)
            out[f * mixChannels + c] = in[f * channels + c];
}

std::shared_ptr<const Sound> Sound::Load(const MediaSource& source, std::string& error)
{
    std::unique_ptr<Decoder> decoder = Decoder::Open(source, error);
    if (!decoder)
        return nullptr;
    auto sound = std::make_shared<Sound>();
    sound->m_Source = source;
    sound->m_Channels = decoder->GetChannels();
    sound->m_Rate = decoder->GetRate();
    sound->m_Frames = decoder->GetFrames();
    sound->m_MixChannels = std::min(sound->m_Channels, 2);
    if (sound->GetLength() > kDecodeWholeSeconds)
    {
        // A streamed sound is checked as far as its first block, the rest when it plays.
        std::vector<float> probe(size_t(1024) * sound->m_Channels);
        if (decoder->Read(probe.data(), 1024) <= 0)
        {
            error = source.name + ": no sound could be decoded";
            return nullptr;
        }
        return sound;
    }
    // Bounded by the limits Decoder::Open checked: at most 12 s at 384 kHz in two channels.
    sound->m_Pcm.resize(size_t(sound->m_Frames) * sound->m_MixChannels);
    constexpr int64_t kChunk = 4096;
    std::vector<float> chunk(sound->m_Channels > 2 ? size_t(kChunk) * sound->m_Channels : 0);
    int64_t done = 0;
    bool direct = sound->m_Channels == sound->m_MixChannels;
    while (done < sound->m_Frames)
    {
        float* to = sound->m_Pcm.data() + done * sound->m_MixChannels;
        // One or two channels are read straight into place.
        int64_t n = decoder->Read(direct ? to : chunk.data(), std::min(kChunk, sound->m_Frames - done));
        if (n <= 0)
            break;
        if (!direct)
            ToMixChannels(chunk.data(), sound->m_Channels, to, sound->m_MixChannels, n);
        done += n;
    }
    if (done < sound->m_Frames)
    {
        error = source.name + ": truncated or damaged (" + std::to_string(done) + " of " +
                std::to_string(sound->m_Frames) + " frames could be decoded)";
        return nullptr;
    }
    return sound;
}

std::unique_ptr<Decoder> Sound::OpenStream(std::string& error) const { return Decoder::Open(m_Source, error); }

} // namespace Audio
