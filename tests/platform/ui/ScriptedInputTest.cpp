/*
 * Checks scripted input from text to effect. The first test parses one good script into steps and
 * then matches the error text of malformed ones. The second plays a script through the frame loop
 * between Attach and Detach, and records the frame numbers in which a button click and a key press
 * are seen.
 */
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/ScriptedInput.h"
#include "tests/platform/ui/UiFixture.h"

using namespace Engine;

namespace
{
class ScriptedInputTest : public UiTest::UiFixture
{
};
} // namespace

TEST_F(ScriptedInputTest, ParsesStepsAndNamesTheBadLine)
{
    ScriptedInput in;
    std::string error;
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
    // Eight lines give six steps: the comment line and the origin line add none, but origin
    // changes how later positions are read.
    ASSERT_EQ(s.size(), 6u);
    EXPECT_EQ(s[0].action, ScriptedInput::Action::Tap);
    EXPECT_EQ(s[0].frame, 3);
    EXPECT_EQ(s[1].action, ScriptedInput::Action::Down);
    EXPECT_FALSE(s[1].byFrame);
    EXPECT_DOUBLE_EQ(s[2].time, 0.75);
    EXPECT_EQ(s[3].key, KeyCode::Escape);
    EXPECT_EQ(s[4].id, 2);
    EXPECT_EQ(s[4].position, Vector2(10, 80)) << "top-left origin on a 100 pixel high screen";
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
        {"1 tap 1", "takes 2 numbers"},
        {"1 down 12 1 2", "finger id"},
        {"1 tap 1 nan", "not a number"},
        {"1 key NoSuchKey", "unknown key"},
        {"1", "action is missing"},
        {"origin middle", "origin"},
        {"1 mousedown 5", "mouse button"},
    };
    for (const Bad& b : bad)
    {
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
    // Twelve frames run past the last step, which is due in frame 9, so IsFinished can hold
    // afterwards.
    for (int i = 0; i < 12; ++i)
    {
        FrameLoop::RunFrame();
        if (Input::GetKeyDown(KeyCode::Escape))
            escapeFrames.push_back(Time::GetFrameCount());
    }
    in.Detach();
    EXPECT_TRUE(in.IsFinished());
    // One click comes from the tap, the other from the down at 0.5 s and the up at 0.7 s.
    ASSERT_EQ(clickFrames.size(), 2u);
    EXPECT_EQ(clickFrames[0], 3) << "down in frame 2, up in frame 3";
    EXPECT_EQ(escapeFrames, std::vector<int64_t>{9});
}
