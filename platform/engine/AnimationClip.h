#pragma once
// A clip of keyframed curves that the animator and the animation play on an object and its
// children. Each curve drives one property of the object at a path below the animated one
// ("." is that object itself): a part of the local position, rotation (Euler degrees) or scale,
// the anchored position of a rectangle, a part of a graphic's colour, an alpha (a canvas group's,
// else the graphic's colour alpha) or whether the object is active. Values between keys are
// interpolated linearly (active takes the key at or before the time); before the first key the
// first value holds, after the last the last. A clip's wrap mode says what happens past its
// length.
//
// Clips are written in the template text form (docs/formats.md, "Animation clips"):
//
//   clip Glow {
//     length 1.5
//     wrap Loop
//     curve Star localPosition.x {
//       key 0 0
//       key 0.75 40
//     }
//   }

#include "platform/engine/Asset.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class SceneObject;

class AnimationClip : public Asset
{
    ENGINE_TYPE(AnimationClip, Asset, "AnimationClip")

public:
    enum class WrapMode
    {
        Once,         // plays to its end and stops there
        Loop,         // starts again from the beginning
        PingPong,     // runs back and forth
        ClampForever, // holds its last values and keeps playing
    };
    enum class Property
    {
        PositionX,
        PositionY,
        PositionZ,
        RotationX,
        RotationY,
        RotationZ,
        ScaleX,
        ScaleY,
        ScaleZ,
        AnchoredX,
        AnchoredY,
        ColorR,
        ColorG,
        ColorB,
        ColorA,
        Alpha,
        Active,
    };
    struct Key
    {
        float time = 0;
        float value = 0;
    };
    struct Curve
    {
        std::string path; // below the animated object; "" for itself
        Property property = Property::PositionX;
        std::vector<Key> keys; // by time
        float Evaluate(float time) const;
    };

    // Parses the text form; null with "FILE:LINE: message" in `error`.
    static AnimationClip* FromText(std::string_view text, const std::string& file, std::string& error);
    // The property name as written ("localPosition.x", "color.a", "active"...); false if unknown.
    static bool PropertyFromName(std::string_view name, Property& out);

    float GetLength() const { return m_Length; }
    void SetLength(float seconds);
    WrapMode GetWrapMode() const { return m_Wrap; }
    void SetWrapMode(WrapMode mode) { m_Wrap = mode; }
    bool IsLooping() const { return m_Wrap == WrapMode::Loop || m_Wrap == WrapMode::PingPong; }
    const std::vector<Curve>& GetCurves() const { return m_Curves; }
    void AddCurve(Curve curve);

    // Properties that live above the engine core (the colours and alphas of the canvas) are set
    // by setters their library adds; a setter returns whether it handled the object.
    using PropertySetter = bool (*)(SceneObject& target, Property property, float value);
    static void AddPropertySetter(PropertySetter setter);

    // The clip time that `time` seconds of playing show (wrapped by the wrap mode).
    float WrapTime(double time) const;
    // Sets every curve's property at clip time `time` on `root` and the objects below it (a
    // path that names no object is skipped).
    void SampleAnimation(SceneObject& root, float time) const;

private:
    float m_Length = 1.0f;
    WrapMode m_Wrap = WrapMode::Once;
    std::vector<Curve> m_Curves;
};

} // namespace Engine
