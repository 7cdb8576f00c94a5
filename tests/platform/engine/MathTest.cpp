/*
 * Pins the conventions of the maths and value types with small worked numbers: the order of Euler
 * rotations, the order of matrix composition, colour rounding and rectangle edges. The tests share
 * no state and need no engine fixture. Results that pass through trigonometry are compared within
 * a tolerance, the others mostly exactly.
 */
#include "platform/engine/Color32.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Rect.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace
{
// Compares each component on its own with an absolute tolerance.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

TEST(Quaternion, EulerAppliesZThenXThenY)
{
    // Z first: (1,0,0) turns 90 about Z to (0,1,0); then X 90 takes it to (0,0,1); then Y 90 to (1,0,0).
    ExpectNear(Quaternion::Euler(90, 90, 90) * Vector3(1, 0, 0), Vector3(1, 0, 0));
    // The rightmost factor acts first, so this is Z 10, X 20, Y 30, matching Euler(20, 30, 10)
    // with its arguments in x, y, z order.
    Quaternion composed = Quaternion::AngleAxis(30, Vector3::Up()) * Quaternion::AngleAxis(20, Vector3::Right()) *
                          Quaternion::AngleAxis(10, Vector3::Forward());
    EXPECT_TRUE(Quaternion::SameRotation(Quaternion::Euler(20, 30, 10), composed));
    ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3(1, 0, 0), Vector3(0, 1, 0));
}

TEST(Quaternion, EulerAnglesRoundTrip)
{
    struct Case
    {
        // Angles come back between 0 and 360: -10 reads as 350 and 370 as 10.
        Vector3 in, out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},          {{10, 20, 30}, {10, 20, 30}}, {{-10, -20, -30}, {350, 340, 330}},
        {{45, 190, 370}, {45, 190, 10}}, {{89, 0, 0}, {89, 0, 0}},     {{270, 0, 0}, {270, 0, 0}},
        {{90, 40, 0}, {90, 40, 0}}, // straight down: z folds into y
    };
    for (const Case& c : cases)
    {
        Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        ExpectNear(e, c.out, 2e-3f);
        EXPECT_TRUE(Quaternion::SameRotation(Quaternion::Euler(e), Quaternion::Euler(c.in)));
    }
    // Gimbal lock keeps the rotation even though the angles change form.
    Quaternion q = Quaternion::Euler(90, 10, 25);
    // With x at 90, only y minus z matters: (90, 10, 25) is the same rotation as (90, 345, 0), so
    // the rotations are compared and not the angles.
    EXPECT_TRUE(Quaternion::SameRotation(Quaternion::Euler(q.EulerAngles()), q, 1e-2f));
}

TEST(Quaternion, SlerpLookAndFromTo)
{
    Quaternion a = Quaternion::Identity(), b = Quaternion::Euler(0, 90, 0);
    EXPECT_NEAR(Quaternion::Angle(a, Quaternion::Slerp(a, b, 0.5f)), 45.0f, 1e-3f);
    EXPECT_NEAR(Quaternion::Angle(a, b), 90.0f, 1e-3f);
    ExpectNear(Quaternion::LookRotation(Vector3(1, 0, 0)) * Vector3::Forward(), Vector3(1, 0, 0));
    // Opposite vectors have a zero cross product and so no single axis; many half-turns are right,
    // and only where the vector lands is checked.
    ExpectNear(Quaternion::FromToRotation(Vector3(0, 1, 0), Vector3(0, -1, 0)) * Vector3(0, 1, 0), Vector3(0, -1, 0));
    ExpectNear(Quaternion::Inverse(b) * (b * Vector3(1, 2, 3)), Vector3(1, 2, 3));
}

TEST(Matrix4x4, TrsInverseAndPoints)
{
    // Traced for (1,0,0): scaling gives (2,0,0), the turn about Z gives (0,2,0), and moving by
    // (1,2,3) gives (1,4,3). MultiplyVector leaves out the move.
    Matrix4x4 m = Matrix4x4::TRS(Vector3(1, 2, 3), Quaternion::Euler(0, 0, 90), Vector3(2, 2, 2));
    // Scale, then rotate, then move.
    ExpectNear(m.MultiplyPoint3x4(Vector3(1, 0, 0)), Vector3(1, 4, 3));
    ExpectNear(m.MultiplyVector(Vector3(1, 0, 0)), Vector3(0, 2, 0));
    ExpectNear(m.MultiplyPoint(Vector3(1, 0, 0)), Vector3(1, 4, 3));
    Matrix4x4 identity = m * m.Inverse();
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(identity(i, j), i == j ? 1.0f : 0.0f, 1e-5f);
    ExpectNear(m.GetLossyScale(), Vector3(2, 2, 2));
    // The scales multiply to 2 * 2 * 2 = 8; rotation and translation do not change the
    // determinant.
    EXPECT_NEAR(m.Determinant(), 8.0f, 1e-4f);
    // A zero scale on one axis cannot be undone, so the inverse is the zero matrix and not
    // infinities.
    EXPECT_EQ(Matrix4x4::Scale(Vector3(0, 1, 1)).Inverse(), Matrix4x4::Zero());
    // Composition order: A * B applies B first.
    Matrix4x4 t = Matrix4x4::Translate(Vector3(5, 0, 0)), s = Matrix4x4::Scale(Vector3(3, 3, 3));
    // Scaling first gives 1 * 3 + 5 = 8; moving first, as below, gives (1 + 5) * 3 = 18.
    ExpectNear((t * s).MultiplyPoint3x4(Vector3(1, 0, 0)), Vector3(8, 0, 0));
    ExpectNear((s * t).MultiplyPoint3x4(Vector3(1, 0, 0)), Vector3(18, 0, 0));
}

TEST(Values, ColorsAndRects)
{
    // 0.5 * 255 = 127.5 rounds up to 128, and an alpha of 2 is clamped to 255.
    EXPECT_EQ(Color32(Color(1.0f, 0.5f, 0.0f, 2.0f)), Color32(255, 128, 0, 255));
    Color c = Color32(0, 51, 255, 0);
    EXPECT_NEAR(c.g, 0.2f, 1e-6f);
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
    Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.Contains({10, 20}));
    // The minimum edge belongs to the rectangle and the maximum does not: x runs from 10 up to,
    // but not including, 40.
    EXPECT_FALSE(r.Contains({40, 20}));
    EXPECT_EQ(r.Center(), Vector2(25, 40));
    // This rectangle reaches (40,60), so one starting at (39,59) overlaps by one unit, while the
    // next only touches the edge at x = 40.
    EXPECT_TRUE(r.Overlaps(Rect(39, 59, 5, 5)));
    EXPECT_FALSE(r.Overlaps(Rect(40, 20, 5, 5)));
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
}
