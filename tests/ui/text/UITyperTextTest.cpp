// The typewriter label against the frame clock: parts cut by U+0008, early ends, text changes
// while typing, disabling, and the quads it hides. Tweens are advanced by the tween module's
// own per-frame step, the canvas by the frame loop.
#include "orvia/ui/text/UITyperText.h"
#include "orvia/runtime/OrviaTween.h"
#include "orvia/runtime/TweenModule.h"
#include "tests/ui/text/LabelFixture.h"

#include "platform/engine/render/ImageFile.h"
#include "platform/tween/TweenManager.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace TextLabelTest
{
namespace
{

using Orvia::UITyperText;

// Drives one typewriter label through simulated frames and reads the result back from its mesh.
// Tests set a text, start typing and call Step, which advances the tweens and the canvas together;
// Shown then counts the quads with some alpha, and m_Completed the callbacks. Typed and untyped
// characters differ in vertex alpha, so the number of quads follows the text and not the progress.
// Frames have to pass between a change and reading Shown, as Step does.
class UITyperTextTest : public LabelFixture
{
protected:
    void SetUp() override
    {
        LabelFixture::SetUp();
        m_Label = MakeLabel<UITyperText>("Typer", {20, 100, 360, 150});
        m_Label->onTypingComplete = [this] { ++m_Completed; };
    }
    void TearDown() override
    {
        // Tweens live in a shared manager, so they are dropped before the fixture is torn down and
        // none carries over into the next test.
        Orvia::OrviaTween::Clear();
        LabelFixture::TearDown();
    }
    void Step(double seconds)
    {
        for (int i = 0; i < int(std::lround(seconds / kDt)); ++i)
        {
            Orvia::TweenModule::RunUpdate(float(kDt), float(kDt), m_Fixed);
            Orvia::TweenModule::RunLateUpdate(float(kDt), float(kDt));
            Frames(1);
        }
        Engine::Canvas::ForceUpdateCanvases();
    }
    // Quads drawn with some alpha (the label's colour is opaque white).
    int Shown() const
    {
        const auto& v = m_Label->GetCachedMesh().Vertices();
        int shown = 0;
        // Four vertices make one character's quad, and a collapsed quad still counts. With the
        // first part of "One\btwo" typed the result is 4: three letters and the mark.
        for (size_t q = 0; q + 3 < v.size(); q += 4)
            shown += v[q].color.a > 0 && v[q + 1].color.a > 0 && v[q + 2].color.a > 0 && v[q + 3].color.a > 0;
        return shown;
    }
    bool Tweening() const
    {
        return TweenEngine::TweenManager::Default().IsTweening(static_cast<const Engine::Object*>(m_Label));
    }

    UITyperText* m_Label = nullptr;
    int m_Completed = 0;
    double m_Fixed = 0;
};

TEST_F(UITyperTextTest, TypesAWholeTextOverItsDuration)
{
    m_Label->SetText("Hello");
    Step(0.1);
    EXPECT_EQ(Shown(), 0) << "a new text starts hidden";
    EXPECT_FALSE(m_Label->IsEnding());
    m_Label->BeginTyping(1.0f);
    EXPECT_TRUE(m_Label->IsTyping());
    Step(0.5);
    EXPECT_GT(Shown(), 0);
    EXPECT_LT(Shown(), 5);
    // The hidden characters keep their places: the mesh is the whole text's.
    EXPECT_EQ(m_Label->GetCachedMesh().GetCurrentVertCount(), 5 * 4);
    // Asking again while typing neither restarts nor queues.
    m_Label->BeginTyping(10.0f);
    // 0.5 + 0.55 s passes the original 1 s, whereas the ignored 10 s request would leave the text
    // unfinished.
    Step(0.55);
    EXPECT_EQ(Shown(), 5);
    EXPECT_TRUE(m_Label->IsEnding());
    EXPECT_FALSE(m_Label->IsTyping());
    EXPECT_EQ(m_Completed, 1);
    Step(1);
    EXPECT_EQ(m_Completed, 1);
}

TEST_F(UITyperTextTest, RevealsInReadingOrderAndClustersOnce)
{
    // Right to left: the first letters typed are the rightmost.
    m_Label->SetText("\u05D0\u05D1\u05D2\u05D3");
    m_Label->BeginTyping(1.0f);
    Step(0.5);
    const auto& v = m_Label->GetCachedMesh().Vertices();
    float shownLeft = INFINITY, hiddenRight = -INFINITY;
    for (size_t q = 0; q + 3 < v.size(); q += 4)
        if (v[q].color.a > 0)
            shownLeft = std::min(shownLeft, v[q].position.x);
        else
            hiddenRight = std::max(hiddenRight, v[q + 1].position.x);
    // Hidden letters must end where the shown ones begin; one unit of slack allows quads that
    // slightly overlap.
    EXPECT_LT(hiddenRight, shownLeft + 1);
    m_Label->EndTyping();

    // A ligature draws whole with its first character: half of "fi" typed shows both letters.
    m_Label->SetText("fi");
    m_Label->BeginTyping(1.0f);
    // Advances a frame at a time to catch the moment when just one of the two characters is typed;
    // 60 frames cap the wait.
    for (int i = 0; i < 60 && m_Label->GetIndex() < 1; ++i)
        Step(kDt);
    ASSERT_EQ(m_Label->GetIndex(), 1);
    const auto& lig = m_Label->GetCachedMesh().Vertices();
    const auto& chars = m_Label->GetCachedTextGenerator().GetCharacters();
    EXPECT_GT(lig[0].color.a, 0);
    EXPECT_GT(lig[1].position.x, chars[1].cursorPos.x + chars[1].charWidth / 2) << "the quad reaches over the i";
    // Vertices 4 and 6 are opposite corners of the second quad, so equal positions mean it has no
    // area.
    EXPECT_EQ(lig[4].position, lig[6].position) << "the i has no quad of its own";
}

TEST_F(UITyperTextTest, PartsEndAfterTheirMark)
{
    m_Label->SetText("One\btwo\bthree");
    m_Label->BeginTyping(0.2f);
    Step(0.3);
    // The mark belongs to the part it ends: "One" is characters 0 to 2, the mark is 3, and the
    // index stops at 4.
    EXPECT_EQ(m_Label->GetIndex(), 4);
    EXPECT_EQ(Shown(), 4);
    EXPECT_EQ(m_Completed, 1);
    EXPECT_FALSE(m_Label->IsEnding());
    // The mark draws nothing.
    const auto& v = m_Label->GetCachedMesh().Vertices();
    EXPECT_EQ(v[3 * 4].position, v[3 * 4 + 2].position);

    // Ending the second part early reveals that part only; its tween does not complete later.
    m_Label->BeginTyping(1.0f);
    Step(0.2);
    m_Label->EndTyping();
    Frames(1);
    EXPECT_EQ(m_Label->GetIndex(), 8);
    EXPECT_EQ(Shown(), 8);
    EXPECT_EQ(m_Completed, 2);
    // Outlasts the 0.8 s or so that were left of the tween, which would otherwise report a third
    // completion here.
    Step(1.2);
    EXPECT_EQ(m_Completed, 2);
    EXPECT_EQ(Shown(), 8);

    m_Label->BeginTyping(0.1f);
    Step(0.2);
    EXPECT_TRUE(m_Label->IsEnding());
    // Two parts of 4 with their marks, and the 5 letters of the last one.
    EXPECT_EQ(Shown(), 13);
    EXPECT_EQ(m_Completed, 3);
    // EndTyping with nothing typing still reports.
    m_Label->EndTyping();
    EXPECT_EQ(m_Completed, 4);
}

TEST_F(UITyperTextTest, TheNextPartCanStartFromTheCallback)
{
    // Replaces the fixture's callback. It runs once a part is finished, so BeginTyping is accepted
    // from inside it; IsEnding stops the chain after the third part.
    m_Label->onTypingComplete = [this] {
        ++m_Completed;
        if (!m_Label->IsEnding())
            m_Label->BeginTyping(0.1f);
    };
    m_Label->SetText("a\bb\bc");
    m_Label->BeginTyping(0.1f);
    Step(0.6);
    EXPECT_TRUE(m_Label->IsEnding());
    EXPECT_EQ(m_Completed, 3);
}

TEST_F(UITyperTextTest, ANewTextStopsTypingQuietly)
{
    m_Label->SetText("first line");
    m_Label->BeginTyping(1.0f);
    Step(0.5);
    ASSERT_GT(Shown(), 0);
    m_Label->SetText("second");
    // SetText itself kills the tween, before any frame runs, and the completion callback stays
    // silent.
    EXPECT_FALSE(Tweening());
    EXPECT_FALSE(m_Label->IsTyping());
    Step(1.0);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(m_Completed, 0);
    // Setting the same text again hides it again.
    m_Label->BeginTyping(0);
    Step(0.1);
    EXPECT_EQ(Shown(), 6);
    m_Label->SetText("second");
    Step(0.1);
    EXPECT_EQ(Shown(), 0);
    EXPECT_EQ(m_Completed, 1);
}

TEST_F(UITyperTextTest, DisablingPausesAndEnablingResumes)
{
    m_Label->SetText("abcdefghij");
    m_Label->BeginTyping(1.0f);
    Step(0.3);
    const int index = m_Label->GetIndex();
    ASSERT_GT(index, 0);
    m_Label->SetEnabled(false);
    EXPECT_FALSE(m_Label->IsTyping());
    Step(2.0);
    EXPECT_EQ(m_Label->GetIndex(), index);
    EXPECT_EQ(m_Completed, 0);
    m_Label->SetEnabled(true);
    EXPECT_TRUE(m_Label->IsTyping());
    // About 0.7 s of typing was left, so 0.8 s suffices only if it goes on from where it paused; a
    // fresh 1 s run would not finish.
    Step(0.8);
    EXPECT_TRUE(m_Label->IsEnding());
    EXPECT_EQ(m_Completed, 1);
    EXPECT_EQ(Shown(), 10);
}

TEST_F(UITyperTextTest, EmptyTextsAndBadDurations)
{
    m_Label->SetText("");
    EXPECT_TRUE(m_Label->IsEnding());
    m_Label->BeginTyping(0.1f);
    Step(0.2);
    EXPECT_EQ(m_Completed, 1);
    EXPECT_EQ(Shown(), 0);

    m_Label->SetText("abc");
    EXPECT_THROW(m_Label->BeginTyping(std::numeric_limits<float>::quiet_NaN()), std::invalid_argument);
    EXPECT_FALSE(m_Label->IsTyping());
    m_Label->BeginTyping(-1.0f); // counts as 0
    Step(0.1);
    EXPECT_EQ(Shown(), 3);
    // One from the empty text and one from the negative duration; the rejected NaN adds none.
    EXPECT_EQ(m_Completed, 2);
}

TEST_F(UITyperTextTest, RenderedHalfTyped)
{
    MakeImage("Back", m_Canvas, {0, 0, 400, 300}, Engine::Color(0.1f, 0.12f, 0.2f, 1));
    // The label was made in SetUp, before the backdrop, and later siblings draw on top, so it has
    // to move to the end.
    m_Label->GetTransform()->SetAsLastSibling();
    m_Label->SetText("The rain had not stopped\nfor three days.\bShe waited.");
    m_Label->BeginTyping(2.0f);
    Step(0.6);
    Engine::Texture* frame = Render();
    std::vector<uint8_t> rows, png;
    frame->CopyToImageRows(rows);
    std::string error;
    ASSERT_TRUE(Engine::ImageFile::EncodePng(frame->GetWidth(), frame->GetHeight(), rows.data(), png, error)) << error;
    ASSERT_TRUE(Engine::ImageFile::WriteFileAtomic("typer_text.png", png, error)) << error;
    EXPECT_GT(Shown(), 0);
    EXPECT_LT(Shown(), 38);
}

TEST_F(UITyperTextTest, DestroyingKillsItsTween)
{
    m_Label->SetText("gone soon");
    m_Label->BeginTyping(1.0f);
    Step(0.1);
    ASSERT_TRUE(Tweening());
    Engine::Object::DestroyImmediate(m_Label->GetSceneObject());
    // m_Label now points at a destroyed object, so Tweening can't be asked; the manager's total is
    // read instead.
    EXPECT_EQ(TweenEngine::TweenManager::Default().TotalActiveTweens(), 0);
    Step(1.0);
    EXPECT_EQ(m_Completed, 0);
}

} // namespace
} // namespace TextLabelTest
