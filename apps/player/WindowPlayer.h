#pragma once
// The player's --window: the desktop presenter and sound output around the frame loop, and
// the author's keys. F1 shows the debug overlay's lines over the window, F5 reloads the
// framework, F12 saves the next frame as a screenshot in the data folder. Errors logged while
// it runs (a script's, with its file and line) show as a banner along the top of the window
// until the next reload asked from here; the log has them too.

#include "apps/player/PlayerOptions.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/window/AudioDevice.h"
#include "platform/engine/window/WindowPresenter.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace Orvia::Player
{

class WindowPlayer
{
public:
    ~WindowPlayer() { Close(); }

    // Opens the window (sized from --window-size or the render size) and the sound output;
    // false with `error` when there is no display. No sound output is only a warning.
    bool Open(const PlayerOptions& options, std::string& error);
    void Close();

    int64_t Run(int64_t maxFrames);
    void ClearBanner();

    // The sound output, open or not (no device): the mixer plays through it by handing it a
    // source (AudioDevice::SetSource). It stops pulling while the window is minimised.
    Engine::AudioDevice& GetAudioDevice() { return m_Audio; }

    // The first lines of an error message, before its traceback: what the banner shows.
    static std::vector<std::string> BannerLines(std::string_view message);
    // "screenshot-20270104-031500.png" for the local time now.
    static std::string ScreenshotName();

private:
    bool AuthorKey(Engine::KeyCode key);
    void BeforeFrame();

    Engine::WindowPresenter m_Presenter;
    Engine::AudioDevice m_Audio;
    int m_LogListener = -1;
    Engine::Delegate<void(bool)> m_PauseListener;
    bool m_Overlay = false;
    std::mutex m_Mutex; // the log may be written from any thread
    std::vector<std::string> m_Banner;
    uint64_t m_BannerVersion = 0, m_BannerShown = 0;
    bool m_OverlayShown = false;
};

} // namespace Orvia::Player
