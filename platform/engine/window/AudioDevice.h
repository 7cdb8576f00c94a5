#pragma once
// The desktop's sound output: the system's default device, fed float stereo at 48 kHz by a
// source that is called on the device's own thread whenever it needs the next block (so the
// source must be safe to call from there, and fast: it fills `frames` frames, interleaved
// left/right, of `out`). Without a source, or when the source is cleared, it plays silence.
// No device (a server without sound, a desktop with none configured) is not an error for a
// game: Open fails with the reason and the game goes on silent.

#include <functional>
#include <mutex>
#include <string>

namespace Engine
{

class AudioDevice
{
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    using Source = std::function<void(float* out, int frames)>;

    AudioDevice() = default;
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the default output and starts it; false with `error` when there is none.
    bool Open(std::string& error);
    void Close();
    bool IsOpen() const { return m_Device != 0; }
    // Replaces the source (waits for a block being filled to finish first).
    void SetSource(Source source);
    // Stops pulling blocks (the window minimised) and starts again.
    void SetPaused(bool paused);

private:
    static void Fill(void* self, unsigned char* stream, int bytes);

    unsigned m_Device = 0;
    std::mutex m_Mutex;
    Source m_Source;
};

} // namespace Engine
