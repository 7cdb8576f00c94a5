/*
 * Checks the tweens that do more than move one number: vectors, colours, text, rotations, paths,
 * shakes, punches and jumps. Each test hands the manager a getter and a setter over a local or
 * fixture value, steps time by hand and compares what the setter received with a worked position.
 * Linear easing is set wherever a share of the time should equal a share of the way. Several tests
 * reuse the same value, so a tween still running from an earlier case has to be killed before the
 * next one starts.
 */
#include "tests/platform/tween/TweenTestUtil.h"

#include "platform/engine/Quaternion.h"
#include "platform/tween/PathTweener.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

using namespace TweenEngine;
using Engine::Color;
using Engine::Quaternion;
using Engine::Rect;
using Engine::Vector2;
using Engine::Vector3;

namespace
{
class TweenKindsTest : public ::testing::Test, public TweenTesting::Fixture
{
protected:
    std::string text;
    std::vector<std::string> texts;
    // Linear easing makes the number of revealed characters the elapsed share times the character
    // count, rounded down. The tests below choose their steps by that rule.
    Tweener Text(std::string end, float duration, bool rich = true, ScrambleMode mode = ScrambleMode::None,
                 std::string chars = {})
    {
        return manager
            .ToText([this] { return text; },
                    [this](const std::string& s) {
                        text = s;
                        texts.push_back(s);
                    },
                    std::move(end), duration, rich, mode, std::move(chars))
            .SetEase(Ease::Linear);
    }
    Vector3 pos;
    Getter<Vector3> PosGet()
    {
        return [this] { return pos; };
    }
    Setter<Vector3> PosSet()
    {
        return [this](Vector3 v) { pos = v; };
    }
    Quaternion rot;
};

void ExpectNear(Vector3 a, Vector3 b, float tol = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
} // namespace

TEST_F(TweenKindsTest, VectorColourAndRectValues)
{
    Vector2 v2;
    Color c{0, 0, 0, 0};
    Rect r;
    manager.To<Vector2>([&] { return v2; }, [&](Vector2 v) { v2 = v; }, Vector2(4, -2), 1.0f).SetEase(Ease::Linear);
    manager.To<Color>([&] { return c; }, [&](Color v) { c = v; }, Color(1, 0.5f, 0, 1), 1.0f).SetEase(Ease::Linear);
    manager.To<Rect>([&] { return r; }, [&](Rect v) { r = v; }, Rect(2, 4, 6, 8), 1.0f).SetEase(Ease::Linear);
    // Halves of these numbers are exact in binary, so the results can be compared with plain
    // equality. The colour starts with alpha 0, which is why alpha is 0.5 here.
    Step(0.5f);
    EXPECT_EQ(v2, Vector2(2, -1));
    EXPECT_EQ(c, Color(0.5f, 0.25f, 0, 0.5f));
    EXPECT_EQ(r, Rect(1, 2, 3, 4));
}

TEST_F(TweenKindsTest, SnappingRoundsEveryComponent)
{
    pos = {0, 0, 0};
    manager.To<Vector3>(PosGet(), PosSet(), Vector3(10, -10, 3), 1.0f).SetEase(Ease::Linear).SetSnapping();
    // The raw values are 2.6, -2.6 and 0.78. Each is rounded to the nearest whole number, the
    // negative one to -3.
    Step(0.26f);
    EXPECT_EQ(pos, Vector3(3, -3, 1));
}

TEST_F(TweenKindsTest, TextRevealsCharactersOfTheEndText)
{
    text = "abcdef";
    Text("XYZ", 1.0f);
    // 0.34 x 3 = 1.02, so one character is shown; the next step reaches 0.67 x 3 = 2.01, so two.
    // The surplus "def" of the longer old text disappears only at the end.
    Step(0.34f);
    EXPECT_EQ(text, "Xbcdef"); // revealed part, then the rest of the old text
    Step(0.33f);
    EXPECT_EQ(text, "XYcdef");
    Step(0.5f);
    EXPECT_EQ(text, "XYZ");

    // Code points are never cut, and markup counts as no character.
    text.clear();
    texts.clear();
    // Five characters count here: h, a two-byte letter, l, a three-byte sign and the exclamation
    // mark. At 0.5 the product is 2.5, rounded down to 2.
    Text("h\xC3\xA9<b>l\xE2\x82\xAC</b>!", 1.0f);
    Step(0.5f); // 2 of 5 characters
    EXPECT_EQ(text, "h\xC3\xA9");
    Step(0.1f); // 3: an opening tag comes with the character after it
    EXPECT_EQ(text, "h\xC3\xA9<b>l");
    Step(0.2f); // 4: a closing tag with the character before it
    EXPECT_EQ(text, "h\xC3\xA9<b>l\xE2\x82\xAC</b>");
    Step(0.2f);
    EXPECT_EQ(text, "h\xC3\xA9<b>l\xE2\x82\xAC</b>!");

    // Without rich text the tags are characters like any other.
    text.clear();
    Text("<b>", 1.0f, false);
    // The same 0.34 x 3 = 1.02 now yields the first bracket on its own, as the tag is three
    // ordinary characters.
    Step(0.34f);
    EXPECT_EQ(text, "<");
}

TEST_F(TweenKindsTest, ScrambledTextFillsTheRestFromTheChosenSet)
{
    text = "";
    manager.SetRandomSeed(7);
    Text("HELLO", 1.0f, true, ScrambleMode::Numerals);
    // 0.41 x 5 = 2.05, so two letters are fixed and the other three are digits. The text has its
    // full length from the beginning, unlike a plain reveal over an empty string.
    Step(0.41f);
    ASSERT_EQ(text.size(), 5u);
    EXPECT_EQ(text.substr(0, 2), "HE");
    for (char ch : text.substr(2))
        EXPECT_TRUE(ch >= '0' && ch <= '9') << text;
    Step(1.0f);
    EXPECT_EQ(text, "HELLO");

    Text("ab", 1.0f, true, ScrambleMode::Custom, "\xE2\x98\x85"); // a star, three bytes
    // Nothing is revealed at time 0, so both characters are filled. The set is read by code point:
    // two whole stars, six bytes, and nothing left of the old "HELLO".
    Step(0.0f);
    EXPECT_EQ(text, "\xE2\x98\x85\xE2\x98\x85");
}

TEST_F(TweenKindsTest, TextFromAndSpeed)
{
    text = "final";
    // From turns the tween round: the given text is the start and is shown at once, and the text
    // held before becomes the end.
    Text("start", 1.0f).From();
    EXPECT_EQ(text, "start");
    Step(1.0f);
    EXPECT_EQ(text, "final");

    text = "";
    // The 5 is read as a speed. Ten characters at five a second give 2 s, so one second reveals
    // half.
    Tweener t = Text("0123456789", 5.0f).SetSpeedBased(); // five characters a second
    Step(1.0f);
    EXPECT_EQ(text, "01234");
    EXPECT_FLOAT_EQ(t.Duration(), 2.0f);
}

TEST_F(TweenKindsTest, RotateModes)
{
    // Every tween lasts 1 s and is linear, so the time in at is also the fraction of the turn.
    struct Case
    {
        RotateMode mode;
        Vector3 startEuler, end;
        float at;
        Quaternion expected;
    };
    // The 720 degree case is sampled at 0.25 because half way is 360, which looks the same as not
    // having turned. In the last two cases the factor order differs: a world turn multiplies from
    // the left, a local one from the right.
    const Case cases[] = {
        // 350 -> 10 the short way: through 0, not back through 180.
        {RotateMode::Fast, {0, 350, 0}, {0, 10, 0}, 0.5f, Quaternion::Euler(0, 0, 0)},
        // Beyond 360: the angles taken literally, 0 -> 720 is at 360 half way.
        {RotateMode::FastBeyond360, {0, 0, 0}, {0, 720, 0}, 0.25f, Quaternion::Euler(0, 180, 0)},
        // Added about the world axes: Y turn applied on top of an X tilt.
        {RotateMode::WorldAxisAdd,
         {90, 0, 0},
         {0, 90, 0},
         1.0f,
         Quaternion::Euler(0, 90, 0) * Quaternion::Euler(90, 0, 0)},
        {RotateMode::LocalAxisAdd,
         {90, 0, 0},
         {0, 90, 0},
         1.0f,
         Quaternion::Euler(90, 0, 0) * Quaternion::Euler(0, 90, 0)},
    };
    for (const Case& c : cases)
    {
        rot = Quaternion::Euler(c.startEuler);
        manager.ToRotation([&] { return rot; }, [&](Quaternion q) { rot = q; }, c.end, 1.0f, c.mode)
            .SetEase(Ease::Linear);
        Step(c.at);
        EXPECT_TRUE(Quaternion::SameRotation(rot, c.expected, 0.05f)) << int(c.mode);
        // The first two cases stop before the tween's end. Left alive, it would go on writing rot
        // during the next case.
        manager.KillAll();
    }
    rot = Quaternion::Identity();
    Quaternion end = Quaternion::Euler(0, 0, 90);
    manager.ToQuaternion([&] { return rot; }, [&](Quaternion q) { rot = q; }, end, 1.0f).SetEase(Ease::Linear);
    Step(0.5f);
    EXPECT_TRUE(Quaternion::SameRotation(rot, Quaternion::Euler(0, 0, 45), 0.05f));
    EXPECT_THROW(manager.ToRotation([&] { return rot; }, [](Quaternion) {}, {}, 1.0f, static_cast<RotateMode>(4)),
                 std::invalid_argument);
}

TEST_F(TweenKindsTest, LinearPathMovesAtConstantSpeedAndReportsWaypoints)
{
    pos = {0, 0, 0};
    std::vector<int> waypoints;
    const Vector3 points[] = {{3, 0, 0}, {3, 1, 0}};
    // The path begins at the current position, so its length is 3 + 1 = 4 and waypoint 0 is the
    // start itself. That is why three indices are reported for two points.
    Tweener t = manager.ToPath(PosGet(), PosSet(), points, 4.0f, PathType::Linear).SetEase(Ease::Linear);
    t.OnWaypointChange([&](int i) { waypoints.push_back(i); });
    Step(1.0f); // a quarter of the length 4
    ExpectNear(pos, {1, 0, 0});
    Step(2.5f); // 3.5 of 4: on the second segment
    ExpectNear(pos, {3, 0.5f, 0});
    Step(1.0f);
    ExpectNear(pos, {3, 1, 0});
    EXPECT_EQ(waypoints, (std::vector<int>{0, 1, 2}));

    // Relative waypoints and speed: 2 units a second over a path of length 4.
    pos = {10, 10, 0};
    // The points are offsets from (10, 10, 0), and 2.0 is a speed: 4 / 2 = 2 s, so one second
    // covers 2 units.
    Tweener r = manager.ToPath(PosGet(), PosSet(), points, 2.0f).SetEase(Ease::Linear).SetRelative().SetSpeedBased();
    Step(1.0f);
    ExpectNear(pos, {12, 10, 0});
    EXPECT_FLOAT_EQ(r.Duration(), 2.0f);
}

TEST_F(TweenKindsTest, CatmullRomPathPassesThroughEveryWaypoint)
{
    pos = {0, 0, 0};
    const Vector3 points[] = {{1, 1, 0}, {2, 0, 0}, {3, 1, 0}};
    std::vector<Vector3> seen;
    manager
        .ToPath(
            PosGet(),
            [&](Vector3 v) {
                seen.push_back(v);
                pos = v;
            },
            points, 1.0f, PathType::CatmullRom, PathMode::Full3D, 20)
        .SetEase(Ease::Linear);
    // The straight legs add up to about 4.24, so 100 even steps lie roughly 0.042 apart. That
    // leaves room under the 0.05 and 0.1 limits below.
    Step(0.01f, 100);
    ExpectNear(seen.back(), {3, 1, 0});
    for (Vector3 p : points)
    {
        float best = 1e9f;
        for (Vector3 s : seen)
            best = std::min(best, Vector3::Distance(s, p));
        EXPECT_LT(best, 0.05f) << p.x;
    }
    // The curve is smooth: no sample jumps much further than its neighbours.
    for (size_t i = 1; i < seen.size(); ++i)
        EXPECT_LT(Vector3::Distance(seen[i - 1], seen[i]), 0.1f);
}

TEST_F(TweenKindsTest, PathModesTurnTheObjectAlongThePath)
{
    struct Case
    {
        PathMode mode;
        Vector3 waypoint;
        Vector3 facing;
    };
    // Facing is in degrees. A zero angle points along +x in the side view, and along +z in the
    // other two modes.
    const Case cases[] = {
        {PathMode::Sidescroller2D, {0, 5, 0}, {0, 0, 90}},
        {PathMode::TopDown2D, {5, 0, 0}, {0, 90, 0}},
        {PathMode::Full3D, {0, 0, -5}, {0, 180, 0}},
        {PathMode::Full3D, {0, 5, 0}, {-90, 0, 0}},
    };
    for (const Case& c : cases)
    {
        pos = {0, 0, 0};
        // None of the cases expects these values, so the check fails if the orientation callback
        // is never called.
        Vector3 euler{-1, -1, -1};
        manager.ToPath(PosGet(), PosSet(), std::span<const Vector3>(&c.waypoint, 1), 1.0f, PathType::Linear, c.mode)
            .SetPathOrientation([&](Vector3 e) { euler = e; });
        Step(0.5f);
        ExpectNear(euler, c.facing, 0.01f);
        // The callback holds a reference to euler, which ends with this pass of the loop; a tween
        // left running would write to a dead variable.
        manager.KillAll();
    }
    pos = {0, 0, 0};
    bool turned = false;
    const Vector3 w{1, 0, 0};
    manager.ToPath(PosGet(), PosSet(), std::span<const Vector3>(&w, 1), 1.0f, PathType::Linear, PathMode::Ignore)
        .SetPathOrientation([&](Vector3) { turned = true; });
    Step(0.5f);
    EXPECT_FALSE(turned);
    EXPECT_THROW(manager.ToPath(PosGet(), PosSet(), {}, 1.0f), std::invalid_argument);
}

TEST_F(TweenKindsTest, ShakeStaysWithinItsStrengthAndEndsAtTheStart)
{
    manager.SetRandomSeed(42);
    pos = {5, 5, 5};
    Vector3 strength{2, 1, 0};
    float maxX = 0.0f;
    bool moved = false;
    manager.Shake(
        PosGet(),
        [&](Vector3 v) {
            pos = v;
            maxX = std::max(maxX, std::fabs(v.x - 5));
            moved |= v != Vector3(5, 5, 5);
            EXPECT_LE(std::fabs(v.y - 5), 1.0f + 1e-4f);
            EXPECT_FLOAT_EQ(v.z, 5.0f);
        },
        1.0f, strength);
    // 101 steps go just past 1 s, so rounding in the sum of the steps cannot leave the shake short
    // of its end.
    Step(0.01f, 101);
    EXPECT_TRUE(moved);
    EXPECT_LE(maxX, 2.0f + 1e-4f);
    ExpectNear(pos, {5, 5, 5});
}

TEST_F(TweenKindsTest, PunchGoesOutThenSwingsBack)
{
    pos = {0, 0, 0};
    std::vector<float> xs;
    // With elasticity 0.5 and a punch of 10, the far side is limited to -5; the extra 0.01 in the
    // check is for rounding.
    manager.Punch(
        PosGet(),
        [&](Vector3 v) {
            xs.push_back(v.x);
            pos = v;
        },
        {10, 0, 0}, 1.0f, 4, 0.5f);
    Step(0.05f, 21);
    float maxX = *std::max_element(xs.begin(), xs.end());
    float minX = *std::min_element(xs.begin(), xs.end());
    EXPECT_NEAR(maxX, 10.0f, 0.5f);
    EXPECT_LT(minX, -1.0f);  // swings to the far side...
    EXPECT_GT(minX, -5.01f); // ...by at most elasticity x punch
    EXPECT_FLOAT_EQ(pos.x, 0.0f);
}

TEST_F(TweenKindsTest, JumpHopsAndLands)
{
    pos = {0, 0, 0};
    float top = 0.0f;
    manager
        .Jump(
            PosGet(),
            [&](Vector3 v) {
                pos = v;
                top = std::max(top, v.y);
            },
            {8, 0, 0}, 3.0f, 2, 1.0f)
        .SetEase(Ease::Linear);
    // Two hops share 8 units and 1 s, so each covers 4 units in 0.5 s and peaks at its middle: x =
    // 2, y = 3.
    Step(0.25f); // the top of the first hop
    ExpectNear(pos, {2, 3, 0});
    Step(0.25f); // between hops: on the ground
    ExpectNear(pos, {4, 0, 0});
    Step(0.5f);
    ExpectNear(pos, {8, 0, 0});
    EXPECT_FLOAT_EQ(top, 3.0f);
}

TEST_F(TweenKindsTest, FromIsRefusedWhereItHasNoMeaning)
{
    pos = {};
    const Vector3 w{1, 0, 0};
    Tweener path = manager.ToPath(PosGet(), PosSet(), std::span<const Vector3>(&w, 1), 1.0f);
    EXPECT_THROW(path.From(), std::logic_error);
    Tweener shake = manager.Shake(PosGet(), PosSet(), 1.0f, {1, 1, 1});
    EXPECT_THROW(shake.From(), std::logic_error);
    // After the start From does nothing.
    Tweener started = manager.To<Vector3>(PosGet(), PosSet(), {1, 1, 1}, 1.0f);
    // The path and the shake also write pos, so the comparison value is taken after this step.
    // From on an unstarted tween would set the value at once; here it must leave it alone.
    Step(0.1f);
    Vector3 before = pos;
    started.From();
    EXPECT_EQ(pos, before);
}
