#pragma once
// Frame time as the frame loop publishes it. Scaled time stops while the time scale is 0;
// unscaled time is real time since start-up (or the fixed step in reproducible runs).
// Times are kept in double so that a game left running for days keeps sub-millisecond steps.

#include <cstdint>

namespace Engine
{

class Time
{
public:
    static double GetTime() { return s_Time; }                 // scaled, seconds since start
    static double GetUnscaledTime() { return s_UnscaledTime; } // real, seconds since start
    static float GetDeltaTime() { return s_DeltaTime; }        // scaled delta of this frame
    static float GetUnscaledDeltaTime() { return s_UnscaledDeltaTime; }
    static float GetTimeScale() { return s_TimeScale; }
    static void SetTimeScale(float scale) { s_TimeScale = scale < 0.0f ? 0.0f : scale; }
    static int64_t GetFrameCount() { return s_FrameCount; }
    // The fixed-step update stage: the length of one step (default 0.02 s of scaled time; at
    // least 0.0001), the most scaled time one frame's steps may cover (default 1/3 s; a longer
    // frame runs fewer steps and the game time they miss is dropped), and the time the steps run
    // so far have covered.
    static constexpr float kDefaultFixedDeltaTime = 0.02f;
    static float GetFixedDeltaTime() { return s_FixedDeltaTime; }
    static void SetFixedDeltaTime(float seconds);
    static float GetMaximumDeltaTime() { return s_MaximumDeltaTime; }
    static void SetMaximumDeltaTime(float seconds);
    static double GetFixedTime() { return s_FixedTime; }
    // Called by the frame loop: how many fixed steps this frame runs (the scaled time of the
    // frame added to what earlier frames left over), and one step taken.
    static int DueFixedSteps();
    static void AdvanceFixedStep() { s_FixedTime += s_FixedDeltaTime; }
    // Real time since the process started, independent of frames (for profiling and timeouts).
    static double GetRealtimeSinceStartup();

    // Called by the frame loop at the start of each frame with the real time that passed.
    static void AdvanceFrame(double unscaledDelta);
    // Back to zero: for tests and for a fresh engine.
    static void Reset();

private:
    static inline double s_Time = 0.0;
    static inline double s_UnscaledTime = 0.0;
    static inline float s_DeltaTime = 0.0f;
    static inline float s_UnscaledDeltaTime = 0.0f;
    static inline float s_TimeScale = 1.0f;
    static inline int64_t s_FrameCount = 0;
    static inline float s_FixedDeltaTime = kDefaultFixedDeltaTime;
    static inline float s_MaximumDeltaTime = 1.0f / 3.0f;
    static inline double s_FixedTime = 0.0;
    static inline double s_FixedOwed = 0.0; // scaled time not yet covered by fixed steps
};

} // namespace Engine
