#pragma once
// Movement along a path that starts at the current position and runs through the waypoints,
// at constant speed along its length (the ease then shapes that speed). Catmull-Rom paths are
// measured by sampling each segment `resolution` times. The waypoint callback gets the index of
// the last point passed: 0 is the start position, i the i-th given waypoint.

#include "platform/engine/Vector3.h"
#include "platform/tween/TweenerObject.h"

#include <functional>
#include <vector>

namespace TweenEngine::Detail
{

class PathTweener final : public TweenerObject
{
public:
    std::function<Engine::Vector3()> m_Getter;
    std::function<void(Engine::Vector3)> m_Setter;
    std::function<void(Engine::Vector3)> m_Orientation; // Euler angles in degrees, facing along the path
    std::vector<Engine::Vector3> m_Waypoints;
    PathType m_Type = PathType::Linear;
    PathMode m_Mode = PathMode::Full3D;
    int m_Resolution = 10;
    float m_LookAhead = 0.01f;

    void Init(std::function<Engine::Vector3()> getter, std::function<void(Engine::Vector3)> setter,
              const Engine::Vector3* waypoints, size_t count, float duration, PathType type, PathMode mode,
              int resolution);
    void ReleaseResources() override;

    float Length() const { return m_Length; }
    // The point at a fraction 0..1 of the length, and the index of the last point passed.
    Engine::Vector3 PointAt(float fraction, int* waypoint = nullptr) const;
    // Euler angles that face along `direction` for the path mode.
    static Engine::Vector3 Facing(Engine::Vector3 direction, PathMode mode);

protected:
    bool Startup() override;
    void Advance(const Playhead& from, const Playhead& to, MoveMode mode) override;

private:
    std::vector<Engine::Vector3> m_Points;  // the start position, then the waypoints
    std::vector<Engine::Vector3> m_Samples; // positions along the path
    std::vector<float> m_Distances;         // distance from the start to each sample
    std::vector<int> m_SampleSegment;       // the segment (index of its first point) of each sample
    float m_Length = 0.0f;
    int m_Waypoint = -1;
};

} // namespace TweenEngine::Detail
