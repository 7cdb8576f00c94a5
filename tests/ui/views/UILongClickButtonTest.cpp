// The long press against the frame clock: a hold fires counted long clicks at the delay and
// then at every interval and swallows the click; a tap clicks; anything that ends the hold
// (release, leaving, cancel, disabling) stops the timer.
#include "orvia/ui/views/UILongClickButton.h"
#include "tests/ui/views/WidgetsFixture.h"

#include <functional>
#include <limits>
#include <stdexcept>
#include <vector>

namespace WidgetsTest
{
namespace
{

using Orvia::UILongClickButton;

// Holds a button through the event system and records what it fires, so tests can compare the
// long-click counts, their times and the number of plain clicks. Press notes the time and sends
// the pointer down, Frames lets the hold run, and PointerUp ends it. The button keeps its own
// delay and interval, 0.5 s and 0.2 s, unless a test sets them.
class UILongClickButtonTest : public WidgetsFixture
{
protected:
    void SetUp() override
    {
        WidgetsFixture::SetUp();
        m_Button = MakeOnImage<UILongClickButton>("Hold");
        m_Button->onClick.Add([this] { ++m_Clicks; });
        m_Button->m_OnLongClick.Add([this](int count) {
            m_Long.push_back(count);
            m_LongAt.push_back(Engine::Time::GetUnscaledTime() - m_PressedAt);
        });
        Frames(1);
    }
    void Press(PointerEventData::InputButton button = PointerEventData::InputButton::Left)
    {
        // Taken before the event, so the times in m_LongAt count from the press, on the same
        // unscaled clock the recorder reads.
        m_PressedAt = Engine::Time::GetUnscaledTime();
        m_Events->PointerDown(kInside, 0, button);
    }

    UILongClickButton* m_Button = nullptr;
    int m_Clicks = 0;
    std::vector<int> m_Long;
    // Runs parallel to m_Long only while neither is cleared alone; the tests that clear m_Long
    // don't read the times.
    std::vector<double> m_LongAt;
    double m_PressedAt = 0;
};

TEST_F(UILongClickButtonTest, HoldingFiresCountedLongClicksOnTimeAndNoClick)
{
    Press();
    // Long enough for the firing due at 0.9 s and too short for a fourth at about 1.1 s.
    Frames(60);
    m_Events->PointerUp(kInside);
    Frames(1);

    ASSERT_EQ(m_Long, (std::vector<int>{1, 2, 3}));
    // Each in the first frame at or after its due time: 0.5 s after the press, then 0.2 s
    // after the previous one.
    const double due[] = {0.5, 0.7, 0.9};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_GE(m_LongAt[i], due[i] - 1e-6) << i;
        // Each interval starts at the previous actual firing, so lateness adds up by at most a
        // frame each time: the third may come up to 3 frames after 0.9 s.
        EXPECT_LT(m_LongAt[i], due[i] + (i + 1) * kDt + 1e-6) << i;
    }
    EXPECT_EQ(m_Clicks, 0);
    EXPECT_EQ(m_Button->GetState(), UILongClickButton::StateEnum::NOT_PRESSING);

    // The next short press clicks again: the count is reset by the press.
    Press();
    Frames(3);
    m_Events->PointerUp(kInside);
    EXPECT_EQ(m_Clicks, 1);
    // Three frames are too short for a long click, so the count that stood at 3 is back at 0.
    EXPECT_EQ(m_Button->GetPressedCount(), 0);
}

TEST_F(UILongClickButtonTest, PressesThatGiveNoLongClick)
{
    struct Case
    {
        const char* name;
        PointerEventData::InputButton button;
        bool interactable;
        int frames;
        int clicks;
    };
    const Case cases[] = {
        {"short tap", PointerEventData::InputButton::Left, true, 10, 1},
        {"other button held", PointerEventData::InputButton::Right, true, 60, 0},
        {"not interactable, held", PointerEventData::InputButton::Left, false, 60, 0},
    };
    for (const Case& c : cases)
    {
        m_Clicks = 0;
        m_Long.clear();
        m_Button->SetInteractable(c.interactable);
        Press(c.button);
        Frames(c.frames);
        m_Events->PointerUp(kInside);
        Frames(1);
        EXPECT_EQ(m_Clicks, c.clicks) << c.name;
        EXPECT_TRUE(m_Long.empty()) << c.name;
    }
}

TEST_F(UILongClickButtonTest, LeavingCancellingOrDisablingStopsTheTimer)
{
    struct Case
    {
        const char* name;
        std::function<void(Engine::EventSystem&, UILongClickButton&)> interrupt;
    };
    const Case cases[] = {
        {"pointer leaves", [](Engine::EventSystem& events, UILongClickButton&) { events.PointerMove(kOutside); }},
        {"cancel",
         [](Engine::EventSystem& events, UILongClickButton& b) {
             Engine::BaseEventData data(&events);
             b.OnCancel(data);
         }},
        {"disabled and enabled again",
         [](Engine::EventSystem&, UILongClickButton& b) {
             b.SetEnabled(false);
             Frames(1);
             b.SetEnabled(true);
         }},
        {"object hidden and shown",
         [](Engine::EventSystem&, UILongClickButton& b) {
             b.GetSceneObject()->SetActive(false);
             Frames(1);
             b.GetSceneObject()->SetActive(true);
         }},
    };
    for (const Case& c : cases)
    {
        m_Long.clear();
        Press();
        // Still before the delay, so nothing has fired; the 60 frames after the interruption would
        // fire if the timer went on or restarted on enabling.
        Frames(10);
        c.interrupt(*m_Events, *m_Button);
        Frames(60);
        EXPECT_TRUE(m_Long.empty()) << c.name;
        EXPECT_EQ(m_Button->GetState(), UILongClickButton::StateEnum::NOT_PRESSING) << c.name;
        // Ends the press for the event system too, outside the button, so the next case begins
        // with a fresh one.
        m_Events->PointerUp(kOutside);
        Frames(1);
    }
}

TEST_F(UILongClickButtonTest, AListenerThatThrowsIsLoggedAndTheHoldGoesOn)
{
    m_Button->m_OnLongClick.Add([](int count) {
        if (count == 1)
            throw std::runtime_error("long click failed on purpose");
    });
    Press();
    Frames(60);
    // The recorder from SetUp hears all three; 2 and 3 show that the exception did not end the
    // hold.
    EXPECT_EQ(m_Long, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "long click failed on purpose"), 1);
}

TEST_F(UILongClickButtonTest, ABadTimingIsTakenAsZero)
{
    m_Button->SetLongClickDelay(-1);
    m_Button->SetLongClickInterval(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(m_Button->GetLongClickDelay(), 0.0f);
    EXPECT_EQ(m_Button->GetLongClickInterval(), 0.0f);
    Press();
    // With delay and interval both 0 a firing is due in every frame: three frames give three, not
    // an endless run within one.
    Frames(3);
    // One firing per frame at most.
    EXPECT_EQ(m_Long, (std::vector<int>{1, 2, 3}));
}

} // namespace
} // namespace WidgetsTest
