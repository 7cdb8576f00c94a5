#pragma once
// Plays motions on a model. Starting a motion makes the ones playing fade out over their own
// fade-out time (at once when it is 0) while the new one fades in over its fade-in time; a motion
// starts counting its time at the first update after it was started. A motion that is not
// looping ends when its duration has passed (its last frame is applied first); looping and
// endless ones play until stopped or replaced. "Finished" means nothing is playing.
//
// Priorities: a start with a lower priority than the motion playing (not fading out) is
// refused (-1), so that a queue can keep an important motion from being cut by an idle one.

#include <cstdint>
#include <memory>
#include <vector>

namespace CharSdk
{

class AMotion;
class Model;

class MotionQueue
{
public:
    // An id for the started entry, or -1 (null motion, refused by priority). Entries hold
    // their motion; `autoDelete` is kept for callers that ask, the motion is shared anyway.
    int StartMotion(std::shared_ptr<AMotion> motion, bool autoDelete = false, int priority = 0);
    // Writes the playing motions into the model; true when at least one was applied.
    bool UpdateParam(Model& model);
    bool IsFinished() const { return m_Entries.empty(); }
    // Every motion ends now (no fade).
    void StopAllMotions();
    // The highest priority among motions that are not fading out (0 when none).
    int GetCurrentPriority() const;
    size_t GetEntryCount() const { return m_Entries.size(); }
    // The motion started last that is still playing (not fading out), or null.
    const AMotion* GetCurrentMotion() const;

private:
    struct Entry
    {
        std::shared_ptr<AMotion> motion;
        int id = 0;
        int priority = 0;
        bool autoDelete = false;
        int64_t start = -1;     // user time of its first update
        int64_t fadeOutAt = -1; // user time when its fade-out began
    };
    std::vector<Entry> m_Entries;
    int m_NextId = 1;
};

} // namespace CharSdk
