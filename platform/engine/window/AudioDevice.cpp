/*
 * Plays sound through one SDL device: Open takes the audio subsystem and starts the callback,
 * Close gives both back. SDL's audio thread runs Fill, which shares m_Source with SetSource under
 * m_Mutex, so a source is not swapped in mid-block.
 */
#include "platform/engine/window/AudioDevice.h"

#include <SDL.h>

#include <cstring>

namespace Engine
{

bool AudioDevice::Open(std::string& error)
{
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
    {
        error = std::string("no sound output: ") + SDL_GetError();
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &AudioDevice::Fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts, so the source always sees the format documented above.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0)
    {
        error = std::string("no sound output: ") + SDL_GetError();
        // Undoes the init here, because m_Device is still 0 and Close would return early.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    m_Device = device;
    SDL_PauseAudioDevice(device, 0);
    return true;
}

void AudioDevice::Close()
{
    if (m_Device == 0)
        return;
    SDL_CloseAudioDevice(m_Device);
    m_Device = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::SetSource(Source source)
{
    std::lock_guard lock(m_Mutex);
    m_Source = std::move(source);
}

void AudioDevice::SetPaused(bool paused)
{
    if (m_Device != 0)
        SDL_PauseAudioDevice(m_Device, paused ? 1 : 0);
}

void AudioDevice::Fill(void* self, unsigned char* stream, int bytes)
{
    auto* device = static_cast<AudioDevice*>(self);
    // Silence first, for a missing source and for frames a source leaves unwritten.
    std::memset(stream, 0, static_cast<size_t>(bytes));
    std::lock_guard lock(device->m_Mutex);
    // Bytes to frames: 8192 bytes / (4 * 2) = 1024.
    if (device->m_Source)
        device->m_Source(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float) * kChannels));
}

} // namespace Engine
