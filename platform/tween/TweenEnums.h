#pragma once
// Options of the tween engine. The numbers are fixed: the script facade passes them through
// unchanged, so they are part of what scripts see.

#include <cstdint>

namespace TweenEngine
{

// Easing curves. There is no 0: an ease read from a script that is 0 or out of range is refused.
enum class Ease : int
{
    Linear = 1,
    SineIn = 2,
    SineOut = 3,
    SineInOut = 4,
    QuadIn = 5,
    QuadOut = 6,
    QuadInOut = 7,
    CubicIn = 8,
    CubicOut = 9,
    CubicInOut = 10,
    QuartIn = 11,
    QuartOut = 12,
    QuartInOut = 13,
    QuintIn = 14,
    QuintOut = 15,
    QuintInOut = 16,
    ExpoIn = 17,
    ExpoOut = 18,
    ExpoInOut = 19,
    CircIn = 20,
    CircOut = 21,
    CircInOut = 22,
    ElasticIn = 23,
    ElasticOut = 24,
    ElasticInOut = 25,
    BackIn = 26,
    BackOut = 27,
    BackInOut = 28,
    BounceIn = 29,
    BounceOut = 30,
    BounceInOut = 31,
    Flash = 32,
    FlashIn = 33,
    FlashOut = 34,
    FlashInOut = 35,
};
inline constexpr int kFirstEase = 1;
inline constexpr int kLastEase = 35;

enum class LoopType : int
{
    Restart = 0,     // every loop starts again from the start value
    Yoyo = 1,        // odd loops run backwards
    Incremental = 2, // every loop continues from where the previous one ended
};

enum class UpdateType : int
{
    Normal = 0, // the frame's update
    Late = 1,   // after every update of the frame
    Fixed = 2,  // the fixed-step update (may run several times a frame, or none)
    Manual = 3, // only when the owner calls TweenManager::ManualUpdate
};
inline constexpr int kUpdateTypeCount = 4;

enum class RotateMode : int
{
    Fast = 0,          // the shortest way to the end angles, never more than 180 degrees per axis
    FastBeyond360 = 1, // the end angles taken literally: 720 turns twice
    WorldAxisAdd = 2,  // the end angles are added to the start rotation about the world axes
    LocalAxisAdd = 3,  // the end angles are added to the start rotation about its own axes
};

enum class PathType : int
{
    Linear = 0,     // straight segments between the waypoints
    CatmullRom = 1, // a smooth curve through every waypoint
};

// How a path tween orients its object along the path (only when an orientation setter is given).
enum class PathMode : int
{
    Ignore = 0,         // no orientation
    Full3D = 1,         // face the direction of travel in 3D (yaw and pitch)
    TopDown2D = 2,      // turn about the Y axis only (movement on the X-Z plane)
    Sidescroller2D = 3, // turn about the Z axis only (movement on the X-Y plane)
};

// Characters that stand in for the part of a text tween not revealed yet.
enum class ScrambleMode : int
{
    None = 0,
    All = 1, // upper- and lower-case letters and digits
    Uppercase = 2,
    Lowercase = 3,
    Numerals = 4,
    Custom = 5, // the characters given with the tween
};

} // namespace TweenEngine
