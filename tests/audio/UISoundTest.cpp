/*
 * Checks which sound events a UISound component asks for when its button is tapped. SetUp writes a
 * small sound bank and builds a canvas with one button, Tap sends a press and a release through
 * the event system, and the call log of the simulated sound library tells what was played and in
 * which order. The component is changed between taps, so later expectations depend on names set
 * earlier.
 */
#include "orvia/audio/UISound.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasUpdateRegistry.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/UISystem.h"
#include "tests/audio/SoundFixture.h"

namespace SoundTest
{
namespace
{

using Engine::SceneObject;

// Interface sounds as a finger gives them: a press, then a release on the control.
class UISoundTest : public SoundFixture
{
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        Engine::FrameRenderer::EnsureInstalled(true);
        Engine::CanvasUpdateRegistry::EnsureInstalled(true);
        Engine::Screen::SetNative(200, 100);
        // Written before the player starts, so that the event names are there when the banks are
        // initialised.
        WriteIndex("soundbanks 1\nbank UI\nevent ui_click\nevent tap\nevent press\nevent release\n");
        WriteBank("UI", "event ui_click 0.1\nevent tap 0.1\nevent press 0.1\nevent release 0.1\n");
        Orvia::SoundPlayer::Startup();
        Orvia::SoundPlayer::InitBanks(false);
        m_Events = SceneObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        SceneObject* canvas = SceneObject::CreateWithRectangle("Canvas");
        canvas->AddComponent<Engine::Canvas>();
        SceneObject* button = SceneObject::CreateWithRectangle("Button", canvas->GetTransform());
        auto* rect = button->GetRectangleTransform();
        // Anchors and pivot at zero put the button's corner at the canvas corner, so it covers 0
        // to 50 on both axes and the tap at (10, 10) hits it.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({0, 0});
        rect->SetPivot({0, 0});
        rect->SetSizeDelta({50, 50});
        button->AddComponent<Engine::Image>();
        m_Sound = button->AddComponent<Orvia::UISound>();
        // The test runs no frame, so the layout is settled here before the first tap.
        Engine::Canvas::ForceUpdateCanvases();
    }
    void TearDown() override
    {
        SoundFixture::TearDown();
        Engine::UISystem::ReleaseSharedAssets();
    }

    std::vector<std::string> Tap()
    {
        // Cleared first, so that the result holds the play calls of this tap alone.
        Sim().ClearCalls();
        m_Events->PointerDown({10, 10});
        m_Events->PointerUp({10, 10});
        std::vector<std::string> played;
        for (const std::string& call : Sim().GetCalls())
            if (call.rfind("TarvoAudio_play2D", 0) == 0)
                played.push_back(call);
        return played;
    }

    Engine::EventSystem* m_Events = nullptr;
    Orvia::UISound* m_Sound = nullptr;
};

TEST_F(UISoundTest, PressReleaseAndClickPlayTheirEventsAndEmptyNamesStaySilent)
{
    EXPECT_EQ(Tap(), std::vector<std::string>{"TarvoAudio_play2D(ui_click)"}) << "only the click has a default";

    m_Sound->_clickSound = "tap";
    m_Sound->_downSound = "press";
    m_Sound->_upSound = "release";
    EXPECT_EQ(Tap(), (std::vector<std::string>{"TarvoAudio_play2D(press)", "TarvoAudio_play2D(release)",
                                               "TarvoAudio_play2D(tap)"}));

    m_Sound->_clickSound.clear();
    m_Sound->SetEnabled(false);
    EXPECT_EQ(Tap(), std::vector<std::string>{}) << "a disabled component hears nothing";
    // The names survive disabling: the click name is empty by now, so press and release make the
    // two sounds.
    m_Sound->SetEnabled(true);
    EXPECT_EQ(Tap().size(), 2u);
}

} // namespace
} // namespace SoundTest
