/*
 * Builds, blends and reads back rotations stored as quaternions. Euler, AngleAxis and the look and
 * from-to builders start from directions or degrees; Normalize ends most paths so that rounding
 * doesn't build up. The blends first flip one operand when the dot product is negative, because q
 * and -q are the same rotation and the nearer one gives the shorter turn. RotateTowards is Angle
 * plus SlerpUnclamped, and EulerAngles undoes Euler, so their order of axes must stay in step.
 */
#include "platform/engine/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

namespace
{
float WrapDegrees(double degrees)
{
    double d = std::fmod(degrees, 360.0);
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270.
    if (d < 0.0)
        d += 360.0;
    // fmod can land on 360 after the add for tiny negatives.
    return d >= 360.0 ? 0.0f : static_cast<float>(d);
}

// The three vectors must be unit length and mutually perpendicular. Each branch solves the largest
// component first, with s equal to four times it, so the divisions never use a tiny s. A half turn
// about Y has diagonal (-1, 1, -1) and trace -1, takes the m11 branch with s = 4 and gives y = 1.
Quaternion FromBasis(Vector3 r, Vector3 u, Vector3 f)
{
    // Columns r, u, f of a rotation matrix to a quaternion (Shepperd's method).
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f)
    {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    }
    else if (m00 > m11 && m00 > m22)
    {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    }
    else if (m11 > m22)
    {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    }
    else
    {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}
} // namespace

Quaternion Quaternion::Euler(float x, float y, float z)
{
    double hx = x * (MathUtil::Deg2Rad * 0.5), hy = y * (MathUtil::Deg2Rad * 0.5), hz = z * (MathUtil::Deg2Rad * 0.5);
    Quaternion qx(static_cast<float>(std::sin(hx)), 0, 0, static_cast<float>(std::cos(hx)));
    Quaternion qy(0, static_cast<float>(std::sin(hy)), 0, static_cast<float>(std::cos(hy)));
    Quaternion qz(0, 0, static_cast<float>(std::sin(hz)), static_cast<float>(std::cos(hz)));
    // The rightmost factor acts first, so z turns before x and x before y. EulerAngles relies on
    // this product; another order needs other matrix terms there.
    return qy * qx * qz;
}

Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis)
{
    Vector3 n = axis.Normalized();
    if (n == Vector3::Zero())
        return Identity();
    // A quaternion holds half the angle: 90 degrees about Up gives y = w = 0.7071.
    double h = degrees * (MathUtil::Deg2Rad * 0.5);
    float s = static_cast<float>(std::sin(h));
    return {n.x * s, n.y * s, n.z * s, static_cast<float>(std::cos(h))};
}

Quaternion Quaternion::Normalize(Quaternion q)
{
    float m = std::sqrt(Dot(q, q));
    if (m < 1e-12f)
        return Identity();
    return {q.x / m, q.y / m, q.z / m, q.w / m};
}

Quaternion Quaternion::LookRotation(Vector3 forward, Vector3 up)
{
    Vector3 f = forward.Normalized();
    if (f == Vector3::Zero())
        return Identity();
    // `up` needs neither unit length nor a right angle to forward, since the cross product keeps
    // just its perpendicular part and u is then rebuilt from f and r.
    Vector3 r = Vector3::Cross(up, f).Normalized();
    if (r == Vector3::Zero())
        return FromToRotation(Vector3::Forward(), f); // up parallel to forward: any roll will do
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to)
{
    Vector3 a = from.Normalized(), b = to.Normalized();
    if (a == Vector3::Zero() || b == Vector3::Zero())
        return Identity();
    float d = Vector3::Dot(a, b);
    if (d >= 1.0f - 1e-6f)
        return Identity();
    if (d <= -1.0f + 1e-6f)
    {
        // Opposite: half a turn about any axis perpendicular to `a`.
        Vector3 axis = Vector3::Cross(Vector3::Right(), a);
        // Right is useless as a helper when `a` lies along it, as the cross product vanishes; Up
        // is then perpendicular.
        if (axis.SqrMagnitude() < 1e-6f)
            axis = Vector3::Cross(Vector3::Up(), a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // (a x b, 1 + a.b) is the half-angle quaternion before scaling. From Right to Up it is (0, 0,
    // 1, 1), which normalises to 90 degrees about Z.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(Quaternion a, Quaternion b)
{
    // The absolute value makes q and -q measure as 0 apart, and the cap keeps rounding from
    // pushing acos out of its domain.
    float d = std::min(std::fabs(Dot(a.Normalized(), b.Normalized())), 1.0f);
    return d > 1.0f - 1e-7f ? 0.0f : static_cast<float>(std::acos(d) * 2.0 * MathUtil::Rad2Deg);
}

// Expects unit inputs. A `t` outside 0 to 1 carries on past either end along the same arc.
Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t)
{
    float d = Dot(a, b);
    if (d < 0.0f)
    {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Close rotations make sin(theta) nearly 0, so the division below would lose precision; a
    // straight blend is as good over so small an arc.
    if (d > 0.9995f)
        return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
    double theta = std::acos(d);
    double s = std::sin(theta);
    float wa = static_cast<float>(std::sin((1.0 - t) * theta) / s);
    float wb = static_cast<float>(std::sin(t * theta) / s);
    return Normalize({a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb});
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) { return SlerpUnclamped(a, b, MathUtil::Clamp01(t)); }

Quaternion Quaternion::Lerp(Quaternion a, Quaternion b, float t)
{
    t = MathUtil::Clamp01(t);
    if (Dot(a, b) < 0.0f)
        b = {-b.x, -b.y, -b.z, -b.w};
    return Normalize({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t});
}

Quaternion Quaternion::RotateTowards(Quaternion from, Quaternion to, float maxDegrees)
{
    float angle = Angle(from, to);
    if (angle == 0.0f)
        return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 stops it overshooting `to`.
    return SlerpUnclamped(from, to, std::min(1.0f, maxDegrees / angle));
}

Vector3 Quaternion::EulerAngles() const
{
    // Rotation matrix of R = Ry * Rx * Rz: m12 = -sin(x), m02/m22 give y, m10/m11 give z.
    Quaternion q = Normalized();
    double xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
    double xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
    double wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
    double m12 = 2.0 * (yz - wx);
    double sx = std::clamp(-m12, -1.0, 1.0);
    double ex, ey, ez;
    if (std::fabs(sx) < 0.9999999)
    {
        ex = std::asin(sx);
        ey = std::atan2(2.0 * (xz + wy), 1.0 - 2.0 * (xx + yy));
        ez = std::atan2(2.0 * (xy + wz), 1.0 - 2.0 * (xx + zz));
    }
    else
    {
        // Looking straight up or down: z and y turn about the same axis; put it all in y.
        ex = sx > 0 ? MathUtil::PI / 2.0 : -MathUtil::PI / 2.0;
        // In this branch only y - z (pitch up to +90) or y + z (at -90) can be recovered: y = 50,
        // z = 20 at +90 reads back as y = 30, z = 0.
        ey = std::atan2(-2.0 * (xz - wy), 1.0 - 2.0 * (yy + zz));
        ez = 0.0;
    }
    constexpr double r2d = 180.0 / 3.14159265358979323846;
    return {WrapDegrees(ex * r2d), WrapDegrees(ey * r2d), WrapDegrees(ez * r2d)};
}

// Expands q * v * conjugate(q) into two cross products, which holds only for a unit quaternion.
Vector3 Quaternion::operator*(Vector3 v) const
{
    Vector3 u(x, y, z);
    Vector3 t = Vector3::Cross(u, v) * 2.0f;
    return v + t * w + Vector3::Cross(u, t);
}

} // namespace Engine
