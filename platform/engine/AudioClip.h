#pragma once
// A sound or music clip: the encoded bytes of its file (WAV, Ogg Vorbis, FLAC; the format comes
// from the content) and how it is loaded. The sound is read on first use: a short clip is then
// decoded whole, a long one (music) is read bit by bit while it plays, never decoded whole. A
// clip that cannot be read is logged once, naming it, and plays nothing; its length is 0.

#include "platform/audio/mix/Sound.h"
#include "platform/engine/Asset.h"

#include <memory>
#include <string>
#include <utility>

namespace Engine
{

enum class AudioClipLoadType
{
    DecompressOnLoad = 0,
    CompressedInMemory = 1,
    Streaming = 2,
};

class AudioClip : public Asset
{
    ENGINE_TYPE(AudioClip, Asset, "AudioClip")

public:
    AudioClip() : m_Bytes(std::make_shared<const std::string>()) {}
    AudioClip(std::string name, std::string bytes, AudioClipLoadType loadType)
        : m_Bytes(std::make_shared<const std::string>(std::move(bytes))), m_LoadType(loadType)
    {
        SetName(std::move(name));
    }

    const std::string& GetBytes() const { return *m_Bytes; }
    AudioClipLoadType GetLoadType() const { return m_LoadType; }
    void SetLoadType(AudioClipLoadType type) { m_LoadType = type; }

    // The sound the mixer plays; null when the bytes are not sound we can read.
    std::shared_ptr<const Audio::Sound> GetSound() const;
    // Seconds, channels, rate and frames of the sound as its file says (0 when unreadable).
    double GetLength() const;
    int GetChannels() const;
    int GetFrequency() const;
    int64_t GetSamples() const;

private:
    std::shared_ptr<const std::string> m_Bytes;
    AudioClipLoadType m_LoadType = AudioClipLoadType::DecompressOnLoad;
    mutable std::shared_ptr<const Audio::Sound> m_Sound;
    mutable bool m_Read = false;
};

} // namespace Engine
