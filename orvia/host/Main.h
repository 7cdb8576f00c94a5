#pragma once
// The start-up component on the boot object of the first scene. When it starts it fixes the
// screen resolution and the frame rate, starts the sound player, hands the script runtime its
// key, points the script host at the script folders and runs the launcher module. It publishes
// the start-up globals and the App table, re-runs the "Main" script on a framework reload, and
// forwards the end-of-frame, pause and destroy moments to the sound player.

#include "platform/engine/Component.h"
#include "platform/engine/Screen.h"

#include <string>

namespace Orvia
{

class Main : public Engine::Component
{
    ENGINE_TYPE(Main, Engine::Component, "Main")

public:
    static constexpr int kTargetFrameRate = 60;
    static constexpr int kShortSideThreshold = 800;
    static constexpr float kLongSideScale = 0.75f;
    static constexpr int kLongSideCap = 1920;
    static constexpr int kAppCodeVersion = 34;

    // How far start-up has come: the player's exit status depends on it.
    enum class StartupStatus
    {
        NotStarted,
        Launching, // the start-up sequence ran; the launcher module has not run yet
        Completed, // "lua completed."
        Failed,    // a start-up stage raised
    };
    static StartupStatus GetStartupStatus() { return s_Status; }
    // How much of the script class registration, spread over the first frames, is done (0..100).
    static int GetRegistrationPercent() { return s_RegistrationPercent; }

    // The resolution the adjustment gives for a native resolution: unchanged when the short
    // side is 800 or less, otherwise the long side scaled by 0.75 (capped at 1920) and the
    // short side scaled with the same ratio, short side first. Single precision, as shipped.
    static Engine::Resolution AdjustedResolution(int width, int height);

    // A multi-line diagnostic report of the device.
    static std::string DeviceInfo();

    int GetScreenWidth() const { return m_ScreenWidth; }
    int GetScreenHeight() const { return m_ScreenHeight; }

    // Tests: back to NotStarted.
    static void ResetForTests()
    {
        s_Status = StartupStatus::NotStarted;
        s_RegistrationPercent = 0;
    }

protected:
    void Awake() override;
    void Start() override;
    void OnEndOfFrame() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    void StartUp();
    static void AdjustResolution();
    void Launch();
    static void InitAppCodeVersion();
    void OnPreload();
    void OnReload();

    int m_ScreenWidth = 0;
    int m_ScreenHeight = 0;
    static inline StartupStatus s_Status = StartupStatus::NotStarted;
    static inline int s_RegistrationPercent = 0;
};

} // namespace Orvia
