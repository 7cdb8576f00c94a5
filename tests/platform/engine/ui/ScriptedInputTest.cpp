/*
 * Follows a ScriptedInput script from text to the touches and keys that the game sees. Parse turns
 * the lines into steps that keep what was written. Positions, object paths and due times are
 * settled only when a step runs, so several tests change the screen or the layout between the two
 * moments. Most tests then Attach the script, run frames through FrameLoop, Detach it and compare
 * what arrived and in which frame. One test calls QueueDue by hand instead.
 */
#include "platform/engine/ui/ScriptedInput.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"
#include "tests/platform/engine/ui/UiFixture.h"

using namespace Engine;

namespace
{
// Adds nothing to UiFixture. It gives these tests a suite name of their own, while helpers such as
// MakeCanvas and MakeImage are inherited.
class ScriptedInputTest : public UiTest::UiFixture
{
};
} // namespace

TEST_F(ScriptedInputTest, ParsesStepsAndNamesTheBadLine)
{
    ScriptedInput in;
    std::string error;
    // Eight lines give six steps: the comment line and the origin line produce none. A time may
    // carry an "s" suffix or go without it, and a tap takes an optional finger id as its third
    // number.
    ASSERT_TRUE(in.Parse("# a comment\n"
                         "f3 tap 10 20\n"
                         "0.5 down 1 5 6   # trailing comment\n"
                         "0.75s move 1 7 8\n"
                         "f4 key Escape\n"
                         "origin top-left\n"
                         "f5 tap 10 20 2\n"
                         "f6 scroll 0 -3\n",
                         error))
        << error;
    const auto& s = in.GetSteps();
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].action, ScriptedInput::Action::Tap);
    EXPECT_EQ(s[0].frame, 3);
    EXPECT_EQ(s[1].action, ScriptedInput::Action::Down);
    EXPECT_FALSE(s[1].byFrame);
    EXPECT_DOUBLE_EQ(s[2].time, 0.75);
    EXPECT_EQ(s[3].key, KeyCode::Escape);
    EXPECT_EQ(s[4].id, 2);
    EXPECT_EQ(s[4].position, Vector2(10, 20)) << "kept as written until the step runs";
    EXPECT_TRUE(s[4].fromTop);
    EXPECT_FALSE(s[0].fromTop);
    EXPECT_EQ(s[5].position, Vector2(0, -3)) << "scroll deltas are not flipped";

    struct Bad
    {
        const char* text;
        const char* message;
    };
    Bad bad[] = {
        {"f0 tap 1 2", "line 1: frame"},
        {"\n\nfx tap 1 2", "line 3: frame"},
        {"-1 tap 1 2", "time"},
        {"1 poke 1 2", "unknown action 'poke'"},
        {"1 tap 1", "needs a position"},
        {"1 tap @", "'@' must be followed by the path"},
        {"1 tap 1 2 3 4", "too many arguments"},
        {"1 press @A/B", "needs a number of seconds"},
        {"1 press 1 2 -1", "cannot be negative"},
        {"1 drag @A 5", "needs the distance"},
        {"1 down 12 1 2", "finger id"},
        {"1 tap 1 nan", "not a number"},
        {"1 key NoSuchKey", "unknown key"},
        {"1", "action is missing"},
        {"origin middle", "origin"},
        {"1 mousedown 5", "mouse button"},
    };
    for (const Bad& b : bad)
    {
        // One parser and one error string serve the whole table, so a failed Parse has to leave
        // its own message behind, whatever the previous case wrote.
        EXPECT_FALSE(in.Parse(b.text, error)) << b.text;
        EXPECT_NE(error.find(b.message), std::string::npos) << b.text << " -> " << error;
    }
}

TEST_F(ScriptedInputTest, AttachedStepsArriveInTheirFrames)
{
    Canvas* canvas = MakeCanvas("canvas");
    Image* image = MakeImage("button", canvas->GetTransform(), Rect(0, 0, 50, 50), Color::White());
    Button* button = image->GetSceneObject()->AddComponent<Button>();
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    std::vector<int64_t> clickFrames;
    button->onClick.Add([&] { clickFrames.push_back(Time::GetFrameCount()); });
    std::vector<int64_t> escapeFrames;

    ScriptedInput in;
    std::string error;
    // Fixed step 0.1 s: frame 3 is at 0.3 s.
    ASSERT_TRUE(in.Parse("f2 tap 10 10\n0.5 down 0 20 20\n0.7 up 0 20 20\nf9 key Escape\n", error)) << error;
    in.Attach();
    for (int i = 0; i < 12; ++i)
    {
        // The key is read after the frame has run, so the recorded number is that of the frame
        // which delivered it. Twelve frames leave room after the last step in frame 9, and a key
        // press that stayed "down" for a second frame would add another entry.
        FrameLoop::RunFrame();
        if (Input::GetKeyDown(KeyCode::Escape))
            escapeFrames.push_back(Time::GetFrameCount());
    }
    in.Detach();
    EXPECT_TRUE(in.IsFinished());
    // One click comes from the tap and one from the separate down and up steps at 0.5 s and 0.7 s.
    // Only the first click's frame is checked.
    ASSERT_EQ(clickFrames.size(), 2u);
    EXPECT_EQ(clickFrames[0], 3) << "down in frame 2, up in frame 3";
    EXPECT_EQ(escapeFrames, std::vector<int64_t>{9});
}

TEST_F(ScriptedInputTest, PositionsCountFromTheOriginOfTheRenderSizeWhenTheyRun)
{
    // The file is read before start-up changes the render size, as the player does.
    struct Case
    {
        int nativeW, nativeH, renderW, renderH;
        const char* origin;
        Vector2 written, expected;
    };
    // With a top-left origin, y becomes the render height minus the written y, and x stays as it
    // is. In the first row 1440 - 100 = 1340; flipping by the native height would give 1820
    // instead.
    const Case cases[] = {
        {1080, 1920, 810, 1440, "top-left", {405, 100}, {405, 1340}},
        {1080, 1920, 810, 1440, "bottom-left", {405, 100}, {405, 100}},
        {1080, 2340, 810, 1755, "top-left", {10, 0}, {10, 1755}},
        {720, 1280, 720, 1280, "top-left", {700, 1280}, {700, 0}},
        {360, 480, 360, 480, "bottom-left", {1, 2}, {1, 2}},
        {1920, 1080, 1440, 810, "top-left", {100, 10}, {100, 800}},
    };
    for (const Case& c : cases)
    {
        Screen::SetNative(c.nativeW, c.nativeH);
        ScriptedInput in;
        std::string error;
        std::string text = std::string("origin ") + c.origin + "\nf1 down 0 " + std::to_string(c.written.x) + " " +
                           std::to_string(c.written.y) + "\n";
        ASSERT_TRUE(in.Parse(text, error)) << error;
        // The resolution must change after Parse and before QueueDue, or the test could not tell a
        // flip done while reading from one done when the step runs.
        Screen::SetResolution(c.renderW, c.renderH, false);
        in.QueueDue(1, 0);
        FrameLoop::RunFrame();
        ASSERT_EQ(Input::GetTouchCount(), 1);
        EXPECT_EQ(Input::GetTouch(0).position, c.expected)
            << c.nativeW << "x" << c.nativeH << " rendered at " << c.renderW << "x" << c.renderH << ", " << c.origin;
        // Lifts finger 0 and lets a frame deliver it, so that the next case can put the same
        // finger down and again find exactly one touch.
        Input::QueueTouch(0, TouchPhase::Ended, c.expected);
        FrameLoop::RunFrame();
    }
}

TEST_F(ScriptedInputTest, StepsNamingAnObjectFindItWhereItIsWhenTheyRun)
{
    // A list whose content is scrolled between reading the file and the taps, and a popup on
    // top of it with a button of the same name as one in the list.
    Canvas* canvas = MakeCanvas("Canvas");
    RectangleTransform* content = MakeRect("Content", canvas->GetTransform(), Rect(0, 0, 200, 100));
    Button* rowButton =
        MakeImage("OK", MakeRect("Row2", content, Rect(0, 40, 100, 20)), Rect(0, 0, 50, 20), Color::White())
            ->GetSceneObject()
            ->AddComponent<Button>();
    Canvas* popup = MakeCanvas("Popup", 5);
    Button* popupButton = MakeImage("OK", MakeRect("Dialog", popup->GetTransform(), Rect(120, 10, 80, 80)),
                                    Rect(10, 10, 30, 30), Color::White())
                              ->GetSceneObject()
                              ->AddComponent<Button>();
    // Spans x 150 to 190 and y 60 to 90, so the tap at (170, 75) lands in its centre and clear of
    // the popup's button, which spans 130 to 160 by 20 to 50.
    MakeImage("Backdrop", popup->GetTransform(), Rect(150, 60, 40, 30), Color::White());
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    int rowClicks = 0, popupClicks = 0;
    rowButton->onClick.Add([&] { ++rowClicks; });
    popupButton->onClick.Add([&] { ++popupClicks; });

    std::vector<std::string> warnings;
    // The hook writes to a local vector by reference, so it has to be removed before this test
    // returns.
    Log::SetHook([&](LogLevel level, std::string_view m) {
        if (level == LogLevel::Warning)
            warnings.emplace_back(m);
        return true;
    });
    ScriptedInput in;
    std::string error;
    // A path without a leading slash may start below the root, as Content and Row2 do here, while
    // a leading slash ties its first name to a root object. The parent names tell the two OK
    // buttons apart.
    ASSERT_TRUE(in.Parse("f2 tap @Content/Row2/OK\n"
                         "f4 tap @Popup/Dialog/OK\n"
                         "f6 tap @/Dialog/OK\n"       // rooted: Dialog is no root
                         "f8 tap @Canvas/Row9/OK\n"   // no such row
                         "f10 tap 170 75\n"           // the backdrop: hit, but no handler
                         "f12 press @Row2/OK 0.35\n", // held over several frames
                         error))
        << error;
    content->SetAnchoredPosition({0, -30}); // scrolled after the file was read
    in.Attach();
    std::vector<int64_t> rowClickFrames;
    rowButton->onClick.Add([&] { rowClickFrames.push_back(Time::GetFrameCount()); });
    for (int i = 0; i < 20; ++i)
        FrameLoop::RunFrame();
    in.Detach();
    Log::SetHook(nullptr);
    EXPECT_TRUE(in.IsFinished());
    // The row is clicked by the tap of frame 2 and the press of frame 12. The press starts at 1.2
    // s and is due to lift at 1.55 s, so the first frame that can end it is 16, at 1.6 s.
    EXPECT_EQ(rowClicks, 2);
    EXPECT_EQ(popupClicks, 1);
    EXPECT_EQ(rowClickFrames, (std::vector<int64_t>{3, 16})) << "a tap lifts in the next frame, the press after 0.35 s";
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_NE(warnings[0].find("line 3 (frame 6): tap skipped: no active scene object at '/Dialog/OK'"),
              std::string::npos)
        << warnings[0];
    EXPECT_NE(warnings[1].find("line 4 (frame 8)"), std::string::npos) << warnings[1];
    EXPECT_NE(warnings[2].find("line 5 (frame 10): the touch at (170, 75) reached no handler (it hit "
                               "'Popup/Backdrop')"),
              std::string::npos)
        << warnings[2];
}

TEST_F(ScriptedInputTest, ADragMovesInEveryFrameAndLiftsAtItsEnd)
{
    Canvas* canvas = MakeCanvas("Canvas");
    MakeImage("Handle", canvas->GetTransform(), Rect(10, 10, 20, 20), Color::White());
    ScriptedInput in;
    std::string error;
    // Fixed step 0.1 s: the move takes three frames, from the handle's centre (20, 20).
    ASSERT_TRUE(in.Parse("origin top-left\nf1 drag @Handle 30 40 0.3 2\n", error)) << error;
    // The drag's numbers are the distance (30, 40), the duration 0.3 s and finger id 2. Under the
    // top-left origin a positive y distance points down, so y falls from 20 to -20.
    in.Attach();
    std::vector<std::pair<TouchPhase, Vector2>> seen;
    for (int i = 0; i < 6; ++i)
    {
        FrameLoop::RunFrame();
        // Collects finger 2 alone, at most one entry a frame. The drag fills five of the six
        // frames, so a touch that lingered after its end would show up as an extra entry.
        for (int t = 0; t < Input::GetTouchCount(); ++t)
            if (Input::GetTouch(t).fingerId == 2)
                seen.emplace_back(Input::GetTouch(t).phase, Input::GetTouch(t).position);
    }
    in.Detach();
    // Each move covers a third of the way, 10 in x and 40/3 in y. The lift has a frame to itself
    // at the last position, and y = -20 shows that a drag may leave the screen without being
    // clamped.
    std::vector<std::pair<TouchPhase, Vector2>> expected = {
        {TouchPhase::Began, {20, 20}},
        {TouchPhase::Moved, {30, 20 - 40.0f / 3}},
        {TouchPhase::Moved, {40, 20 - 80.0f / 3}},
        {TouchPhase::Moved, {50, -20}},
        {TouchPhase::Ended, {50, -20}},
    };
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < seen.size(); ++i)
    {
        EXPECT_EQ(seen[i].first, expected[i].first) << i;
        EXPECT_NEAR(seen[i].second.x, expected[i].second.x, 1e-3) << i;
        EXPECT_NEAR(seen[i].second.y, expected[i].second.y, 1e-3) << i;
    }
}
