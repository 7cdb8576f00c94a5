// Media bytes as a bank's media file or a clip from a bundle: decoded whole (or checked for
// streaming), streamed through a fresh decoder, and mixed looping at a pitch for a few blocks.
// Whatever the bytes, reading fails cleanly or gives frames within the file's own limits.
#include "platform/audio/mix/Mixer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

// libsndfile 1.2.0 leaves the Vorbis header state of an Ogg stream it refuses as malformed
// unreleased (allocated by vorbis_info_init); the leak is the library's, not ours.
extern "C" const char* __lsan_default_suppressions() { return "leak:vorbis_info_init\n"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto bytes = std::make_shared<const std::string>(reinterpret_cast<const char*>(data), size);
    Audio::MediaSource source = Audio::MediaSource::Memory("fuzz", bytes);
    std::string error;
    if (auto decoder = Audio::Decoder::Open(source, error))
    {
        if (decoder->GetChannels() < 1 || decoder->GetChannels() > Audio::Decoder::kMaxChannels)
            std::abort();
        std::vector<float> chunk(size_t(512) * decoder->GetChannels());
        for (int i = 0; i < 64 && decoder->Read(chunk.data(), 512) > 0; ++i)
        {
        }
    }
    auto sound = Audio::Sound::Load(source, error);
    if (!sound)
        return 0;
    if (sound->GetMixChannels() < 1 || sound->GetMixChannels() > 2)
        std::abort();
    static Audio::Mixer s_Mixer(4);
    s_Mixer.SetActive(true);
    Audio::VoiceSettings settings;
    settings.loop = size % 2 == 0;
    settings.pitch = 0.5f + float(size % 7);
    uint32_t voice = s_Mixer.Play(sound, settings);
    std::vector<float> out(2 * 256);
    for (int i = 0; i < 8; ++i)
        s_Mixer.Mix(out.data(), 256);
    for (float s : out)
        if (!(s >= -1.0f && s <= 1.0f))
            std::abort();
    s_Mixer.Stop(voice);
    s_Mixer.StopAll();
    return 0;
}
