// Tweens of objects made by the facade: what they change over a few frames, and their options.

#include "TweenFacadeFixture.h"

#include "platform/engine/render/Camera.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

#include <functional>
#include <stdexcept>
#include <vector>

using Orvia::OrviaTween;
using namespace Orvia::Tweening;
using Engine::Vector2;

namespace
{

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class CreatorTest : public TweenFacadeFixture
{
};

TEST_F(CreatorTest, RectangleTweensMoveTheirPropertyLinearlyOverTheFrames)
{
    using R = Engine::RectangleTransform;
    // One row per tween function: make starts it on a fresh rectangle, read fetches the property
    // it should move, and start and end are the values expected before and after. A new rectangle
    // tween can be covered by adding a row.
    struct Case
    {
        const char* name;
        std::function<TweenerPtr(R&)> make;
        std::function<Vector2(const R&)> read;
        Vector2 start, end;
    };
    const std::vector<Case> cases = {
        {"DOAnchorPos",
         [](R& r) {
             return OrviaTween::DOAnchorPos(r, {100, 50}, 1);
         },
         [](const R& r) { return r.GetAnchoredPosition(); },
         {0, 0},
         {100, 50}},
        {"DOAnchorPosY",
         [](R& r) { return OrviaTween::DOAnchorPosAxis(r, 1, -40, 1); },
         [](const R& r) { return r.GetAnchoredPosition(); },
         {0, 0},
         {0, -40}},
        {"DOSizeDelta",
         [](R& r) {
             return OrviaTween::DOSizeDelta(r, {200, 80}, 1);
         },
         [](const R& r) { return r.GetSizeDelta(); },
         {100, 100},
         {200, 80}},
        {"DOPivot",
         [](R& r) {
             return OrviaTween::DOPivot(r, {0, 1}, 1);
         },
         [](const R& r) { return r.GetPivot(); },
         {0.5f, 0.5f},
         {0, 1}},
        {"DOAnchorMin",
         [](R& r) {
             return OrviaTween::DOAnchorMin(r, {0, 0}, 1);
         },
         [](const R& r) { return r.GetAnchorMin(); },
         {0.5f, 0.5f},
         {0, 0}},
        {"DOAnchorMax",
         [](R& r) {
             return OrviaTween::DOAnchorMax(r, {1, 1}, 1);
         },
         [](const R& r) { return r.GetAnchorMax(); },
         {0.5f, 0.5f},
         {1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        R* rect = MakeRect();
        // Gives every case the same known size, which the DOSizeDelta row relies on as its start
        // value.
        rect->SetSizeDelta({100, 100});
        ASSERT_EQ(c.read(*rect), c.start);
        // Linear easing makes the value at half time the mean of both ends, which is what the
        // check below computes.
        c.make(*rect)->SetEase(Ease::Linear);
        // Two frames of 0.25 s are half of the one-second tween: DOAnchorPos from (0, 0) to (100,
        // 50) should stand at (50, 25).
        Step(0.25f, 2);
        Vector2 half = c.read(*rect);
        EXPECT_TRUE(Near(half.x, (c.start.x + c.end.x) / 2) && Near(half.y, (c.start.y + c.end.y) / 2))
            << half.x << ", " << half.y;
        // Runs to 1.25 s, past the end, so the final value must be exact and not overshoot. The
        // finished tween must also have let go of its target.
        Step(0.25f, 3);
        EXPECT_EQ(c.read(*rect), c.end);
        EXPECT_FALSE(OrviaTween::IsTweening(static_cast<const Engine::Object*>(rect)));
    }
}

TEST_F(CreatorTest, GraphicColourAndFadeAndFill)
{
    auto* image = Engine::SceneObject::CreateWithRectangle("Image")->AddComponent<Engine::Image>();
    image->SetColor({1, 0, 0, 1});
    OrviaTween::DOColor(*image, {0, 0, 1, 1}, 1)->SetEase(Ease::Linear);
    Step(0.25f, 2);
    Engine::Color half = image->GetColor();
    EXPECT_TRUE(Near(half.r, 0.5f) && Near(half.b, 0.5f) && Near(half.a, 1)) << half.r << " " << half.b;
    Step(0.25f, 3);
    EXPECT_EQ(image->GetColor(), Engine::Color(0, 0, 1, 1));

    // A fade moves the alpha only, even while something else changes the colour.
    OrviaTween::DOFade(*image, 0, 1)->SetEase(Ease::Linear);
    Step(0.5f);
    // Writes a new colour but keeps the alpha the fade has reached. After 0.75 s the alpha must be
    // 0.25 and green still 1; a fade that wrote back a whole stored colour would undo the green.
    image->SetColor({0, 1, 0, image->GetColor().a});
    Step(0.25f);
    EXPECT_TRUE(Near(image->GetColor().a, 0.25f));
    EXPECT_EQ(image->GetColor().g, 1.0f);

    image->SetFillAmount(1);
    // No ease is set here or for the group below, since only the end value is checked, after 0.75
    // s of a 0.5 s tween.
    OrviaTween::DOFillAmount(*image, 0.25f, 0.5f);
    Step(0.25f, 3);
    EXPECT_FLOAT_EQ(image->GetFillAmount(), 0.25f);

    auto* group = image->GetSceneObject()->AddComponent<Engine::CanvasGroup>();
    OrviaTween::DOFade(*group, 0.5f, 0.5f);
    Step(0.25f, 3);
    EXPECT_FLOAT_EQ(group->GetAlpha(), 0.5f);
}

TEST_F(CreatorTest, TextRevealsTowardsItsEndValueKeepingTags)
{
    auto* text = Engine::SceneObject::CreateWithRectangle("Label")->AddComponent<Engine::Text>();
    // Tags do not count towards the length: four letters are visible, so half the time shows two
    // of them, "ab". The tags come through whole once the text is complete.
    OrviaTween::DOText(*text, "ab<b>cd</b>", 1)->SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_EQ(text->GetText(), "ab");
    Step(0.5f, 2);
    EXPECT_EQ(text->GetText(), "ab<b>cd</b>");
}

TEST_F(CreatorTest, ToIntPassesTheStartValueFirstAndTheEndValueLast)
{
    std::vector<int> seen;
    OrviaTween::ToInt(Engine::Delegate<void(int)>([&](int v) { seen.push_back(v); }), 10, 0, 1);
    // 1.2 s in all, enough for the one-second tween to deliver its last value. The values between
    // are left unchecked because they depend on the ease.
    Step(0.1f, 12);
    ASSERT_GE(seen.size(), 2u);
    EXPECT_EQ(seen.front(), 10);
    EXPECT_EQ(seen.back(), 0);
}

TEST_F(CreatorTest, RestartByTargetIncludesTheDelayAndKeepsIt)
{
    Engine::RectangleTransform* rect = MakeRect();
    TweenerPtr h = OrviaTween::DOAnchorPosX(*rect, 10, 0.5f);
    // Without SetAutoKill(false) the tween would be gone once finished, and Restart would find
    // nothing to restart. Delay and movement take 1 s together, and the six frames below cover 1.5
    // s.
    h->SetDelay(0.5f).SetAutoKill(false).SetEase(Ease::Linear);
    Step(0.25f, 6);
    ASSERT_FLOAT_EQ(rect->GetAnchoredPosition().x, 10);
    EXPECT_EQ(OrviaTween::Restart(static_cast<const Engine::Object*>(rect)), 1);
    EXPECT_FLOAT_EQ(h->EngineTween().Delay(), 0.5f);
    // 0.25 s after the restart is still inside the 0.5 s delay, so x must be back at its start and
    // not moving yet.
    Step(0.25f);
    EXPECT_FLOAT_EQ(rect->GetAnchoredPosition().x, 0) << "the delay was skipped";
    // Now 0.75 s after the restart: 0.25 s into a 0.5 s linear move to 10, which gives 5.
    Step(0.25f, 2);
    EXPECT_TRUE(Near(rect->GetAnchoredPosition().x, 5));
}

TEST_F(CreatorTest, CameraPropertiesAndShakeAboutItsPosition)
{
    auto* camera = Engine::SceneObject::Create("Camera")->AddComponent<Engine::Camera>();
    OrviaTween::DOOrthoSize(*camera, 10, 0.5f);
    OrviaTween::DOColor(*camera, {0, 1, 0, 1}, 0.5f);
    Step(0.25f, 3);
    EXPECT_FLOAT_EQ(camera->GetOrthographicSize(), 10);
    EXPECT_EQ(camera->GetBackgroundColor(), Engine::Color(0, 1, 0, 1));

    float largest = 0;
    // The offset is sampled after each update, because the position at the end says nothing about
    // the way there. The lower bound proves that the camera moved; the upper one keeps each axis
    // within the strength of 3, with a little room for rounding.
    OrviaTween::DOShakePosition(*camera, 0.5f, {3, 3, 3})->OnUpdate([&] {
        Engine::Vector3 p = camera->GetTransform()->GetLocalPosition();
        largest = std::max({largest, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    });
    // 30 frames of 0.02 s are 0.6 s, past the 0.5 s shake, so the return to the origin can be
    // checked.
    Step(0.02f, 30);
    EXPECT_GT(largest, 0.5f);
    EXPECT_LE(largest, 3.0f + 1e-3f);
    EXPECT_EQ(camera->GetTransform()->GetLocalPosition(), Engine::Vector3(0, 0, 0)) << "a shake ends where it began";
}

TEST_F(CreatorTest, NonsenseArgumentsAreRefusedOrClamped)
{
    Engine::RectangleTransform* rect = MakeRect();
    const float nan = std::nanf("");
    EXPECT_THROW(OrviaTween::DOAnchorPos(*rect, {1, 1}, nan), std::invalid_argument);
    // Axis 2 is refused because an anchored position has only two components.
    EXPECT_THROW(OrviaTween::DOAnchorPosAxis(*rect, 2, 1, 1), std::invalid_argument);
    // The empty braces are a setter with nothing to call, which is refused when the tween is made
    // rather than at its first update.
    EXPECT_THROW(OrviaTween::ToFloat({}, 0, 1, 1), std::invalid_argument);
    TweenerPtr h = OrviaTween::DOAnchorPos(*rect, {1, 1}, 1);
    // The casts build enum values just outside the accepted ranges: 0 and 36 for the ease, and 3
    // for the loop and update types.
    EXPECT_THROW(h->SetEase(static_cast<Ease>(0)), std::invalid_argument);
    EXPECT_THROW(h->SetEase(static_cast<Ease>(36)), std::invalid_argument);
    EXPECT_THROW(h->SetLoops(2, static_cast<LoopType>(3)), std::invalid_argument);
    EXPECT_THROW(h->SetUpdate(static_cast<UpdateType>(3)), std::invalid_argument);
    EXPECT_THROW(h->SetDelay(INFINITY), std::invalid_argument);
    // Ends this tween so that it cannot write to the same anchored position as the next one.
    h->Kill();
    // A negative duration counts as 0: the tween ends at its first update.
    OrviaTween::DOAnchorPos(*rect, {7, 7}, -3);
    Step(0.01f);
    EXPECT_EQ(rect->GetAnchoredPosition(), Vector2(7, 7));
}

} // namespace
