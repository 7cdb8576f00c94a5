/*
 * Ties the window, the sound device, the log and the author's keys together for the time the
 * player runs in a window. Open connects them through callbacks that capture this object, Run
 * hands the loop to the presenter, and Close disconnects them. Log errors reach the window in two
 * steps: the listener stores the lines and raises a version under m_Mutex, and BeforeFrame passes
 * them to the presenter when that version has changed.
 */
#include "apps/player/WindowPlayer.h"

#include "orvia/core/OrviaHelper.h"
#include "orvia/display/OrviaDisplay.h"
#include "orvia/host/NovelDebug.h"
#include "platform/audio/mix/Mixer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

#include <ctime>

namespace Orvia::Player
{

namespace
{
// The banner's limits: at most four lines of the message, each cut after 300 bytes.
constexpr size_t kBannerLines = 4;
constexpr size_t kBannerLineLength = 300;
} // namespace

// Empty lines are skipped and do not count towards the limit: "a.lua:3: bad", a blank line and
// then "stack traceback:" give one line. A message that starts with the traceback gives none.
std::vector<std::string> WindowPlayer::BannerLines(std::string_view message)
{
    std::vector<std::string> lines;
    while (!message.empty() && lines.size() < kBannerLines)
    {
        size_t end = message.find('\n');
        std::string_view line = message.substr(0, end);
        if (line.rfind("stack traceback:", 0) == 0)
            break;
        if (!line.empty())
            lines.emplace_back(line.substr(0, kBannerLineLength));
        message = end == std::string_view::npos ? std::string_view() : message.substr(end + 1);
    }
    return lines;
}

std::string WindowPlayer::ScreenshotName()
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The finished name has 30 characters with a four-digit year, well within the buffer.
    char name[64];
    std::strftime(name, sizeof name, "screenshot-%Y%m%d-%H%M%S.png", &local);
    return name;
}

bool WindowPlayer::Open(const PlayerOptions& options, std::string& error)
{
    Close();
    Engine::WindowPresenter::Settings settings;
    settings.title = options.GameName();
    settings.width = options.windowWidth;
    settings.height = options.windowHeight;
    // The window comes first because it is the only part that can make Open fail; nothing else is
    // connected yet when it does.
    if (!m_Presenter.Open(settings, error))
        return false;
    std::string warning;
    if (!m_Audio.Open(warning))
        Engine::Log::Warning("orvia-player: " + warning + "; the game plays silent");
    else
    {
        // The device's thread pulls the mixer's blocks; without a device nothing is mixed.
        m_Audio.SetSource([](float* out, int frames) { Audio::Mixer::Get().Mix(out, frames); });
        Audio::Mixer::Get().SetActive(true);
    }
    m_PauseListener = [this](bool paused) { m_Audio.SetPaused(paused); };
    Engine::Application::paused.Add(m_PauseListener);
    m_Presenter.authorKey = [this](Engine::KeyCode key) { return AuthorKey(key); };
    m_Presenter.beforeFrame = [this] { BeforeFrame(); };
    m_LogListener = Engine::Log::AddListener([this](Engine::LogLevel level, std::string_view message) {
        if (level != Engine::LogLevel::Error)
            return;
        std::vector<std::string> lines = BannerLines(message);
        if (lines.empty())
            return;
        lines.push_back("F5 reloads; the log has the whole message");
        // The lines are built before the lock is taken, so a logging thread holds up the frame
        // only for the move.
        std::lock_guard lock(m_Mutex);
        m_Banner = std::move(lines);
        ++m_BannerVersion;
    });
    return true;
}

void WindowPlayer::Close()
{
    // Goes first, so that the closing steps below can no longer put up a banner.
    if (m_LogListener >= 0)
        Engine::Log::RemoveListener(m_LogListener);
    m_LogListener = -1;
    if (m_Audio.IsOpen())
        Audio::Mixer::Get().SetActive(false);
    if (m_PauseListener)
        Engine::Application::paused.Remove(m_PauseListener);
    m_PauseListener = nullptr;
    m_Audio.Close();
    m_Presenter.Close();
}

int64_t WindowPlayer::Run(int64_t maxFrames) { return m_Presenter.Run(maxFrames); }

void WindowPlayer::ClearBanner()
{
    std::lock_guard lock(m_Mutex);
    m_Banner.clear();
    ++m_BannerVersion;
}

// Returns true for a key it has handled and false for all others.
bool WindowPlayer::AuthorKey(Engine::KeyCode key)
{
    switch (key)
    {
    case Engine::KeyCode::F1:
        m_Overlay = !m_Overlay;
        return true;
    case Engine::KeyCode::F5:
        // Clears before reloading, so an error raised by the reload stays on show.
        ClearBanner();
        Engine::Log::Info("orvia-player: reloading (F5)");
        OrviaHelper::Reload();
        return true;
    case Engine::KeyCode::F12:
    {
        std::string name = ScreenshotName();
        Orvia::OrviaDisplay::CaptureScreenshot(name);
        Engine::Log::Info("orvia-player: screenshot to " + Orvia::OrviaDisplay::ScreenshotPath(name));
        return true;
    }
    default:
        return false;
    }
}

void WindowPlayer::BeforeFrame()
{
    {
        std::lock_guard lock(m_Mutex);
        // An emptied banner raises the version too, so clearing reaches the window the same way as
        // new lines.
        if (m_BannerShown != m_BannerVersion)
            m_Presenter.SetBanner(m_Banner);
        m_BannerShown = m_BannerVersion;
    }
    // After F1 turns the overlay off, m_OverlayShown lets one more frame through: it sends an
    // empty list, which takes the old lines away, and later frames return here.
    if (!m_Overlay && !m_OverlayShown)
        return;
    m_OverlayShown = m_Overlay;
    std::vector<std::string> overlay;
    if (m_Overlay)
    {
        std::string text = NovelDebug::BuildText();
        size_t start = 0;
        while (start < text.size())
        {
            size_t end = text.find('\n', start);
            // Blank lines are kept here, unlike in the banner, to preserve the text's layout; a
            // newline at the very end adds no extra line.
            overlay.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
            start = end == std::string::npos ? text.size() : end + 1;
        }
        if (overlay.empty())
            overlay.push_back("(the debug overlay is empty)");
    }
    m_Presenter.SetOverlay(std::move(overlay));
}

} // namespace Orvia::Player
