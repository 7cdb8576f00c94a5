#pragma once
// A sound or music clip: the encoded bytes of its file and how it is loaded. A streaming clip
// reads from its bundle while it plays, so its bundle must stay open.

#include "platform/engine/Asset.h"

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
    AudioClip() = default;
    AudioClip(std::string name, std::string bytes, AudioClipLoadType loadType)
        : m_Bytes(std::move(bytes)), m_LoadType(loadType)
    {
        SetName(std::move(name));
    }

    const std::string& GetBytes() const { return m_Bytes; }
    AudioClipLoadType GetLoadType() const { return m_LoadType; }
    void SetLoadType(AudioClipLoadType type) { m_LoadType = type; }

private:
    std::string m_Bytes;
    AudioClipLoadType m_LoadType = AudioClipLoadType::DecompressOnLoad;
};

} // namespace Engine
