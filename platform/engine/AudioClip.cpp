/*
 * Decodes a clip's bytes the first time anything asks for the sound and keeps the outcome; the
 * length, channel, rate and frame getters all go through that step, so even a query may load.
 */
#include "platform/engine/AudioClip.h"

#include "platform/engine/Log.h"

namespace Engine
{
ENGINE_REGISTER_TYPE(AudioClip)

std::shared_ptr<const Audio::Sound> AudioClip::GetSound() const
{
    if (!m_Read)
    {
        // Set before the attempt, so a failed load is not repeated or logged again.
        m_Read = true;
        std::string error;
        m_Sound = Audio::Sound::Load(Audio::MediaSource::Memory("clip '" + GetName() + "'", m_Bytes), error);
        if (!m_Sound)
            Log::Error("AudioClip: " + error);
    }
    return m_Sound;
}

double AudioClip::GetLength() const
{
    auto sound = GetSound();
    return sound ? sound->GetLength() : 0.0;
}

int AudioClip::GetChannels() const
{
    auto sound = GetSound();
    return sound ? sound->GetChannels() : 0;
}

int AudioClip::GetFrequency() const
{
    auto sound = GetSound();
    return sound ? sound->GetRate() : 0;
}

int64_t AudioClip::GetSamples() const
{
    auto sound = GetSound();
    return sound ? sound->GetFrames() : 0;
}

} // namespace Engine
