/*
 * Keeps a list of playing motions and, on each update, works out a local time and a blend weight
 * for each before letting it write to the model. StartMotion stamps the live entries as fading out
 * and appends the new one, so at most one entry is live and the rest are on their way out.
 * UpdateParam walks the list from oldest to newest, so the newest motion writes last, and removes
 * entries as they end. Entry times come from the Sdk clock, where a negative value means not set
 * yet.
 */
#include "platform/character/MotionQueue.h"

#include "platform/character/AMotion.h"
#include "platform/character/Sdk.h"

#include <algorithm>
#include <cmath>

namespace CharSdk
{

namespace
{
// Fades ease in and out (a half cosine) so that blends do not start or stop abruptly.
float Ease(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return 0.5f - 0.5f * std::cos(t * 3.14159265f);
}
} // namespace

// An equal priority replaces the current motion. With nothing live the current priority is 0, so a
// negative priority is refused even on an empty queue.
int MotionQueue::StartMotion(std::shared_ptr<AMotion> motion, bool autoDelete, int priority)
{
    if (!motion || priority < GetCurrentPriority())
        return -1;
    int64_t now = Sdk::GetUserTimeMSec();
    // Entries already fading keep their earlier stamp; a new one would restart their fade.
    for (Entry& e : m_Entries)
        if (e.fadeOutAt < 0)
            e.fadeOutAt = now;
    Entry e;
    e.motion = std::move(motion);
    e.id = m_NextId++;
    e.priority = priority;
    e.autoDelete = autoDelete;
    m_Entries.push_back(std::move(e));
    return m_Entries.back().id;
}

bool MotionQueue::UpdateParam(Model& model)
{
    int64_t now = Sdk::GetUserTimeMSec();
    bool applied = false;
    // Motion callbacks cannot start motions, so the list is stable while it is walked.
    for (size_t i = 0; i < m_Entries.size();)
    {
        Entry& e = m_Entries[i];
        if (e.start < 0)
            e.start = now;
        AMotion& m = *e.motion;
        int64_t elapsed = std::max<int64_t>(0, now - e.start);
        int64_t duration = m.GetDurationMSec();
        bool ends = false;
        int64_t t = elapsed;
        if (duration >= 0)
        {
            // The zero check keeps the modulo from dividing by zero.
            if (m.IsLoop())
                t = duration > 0 ? elapsed % duration : 0;
            else if (elapsed >= duration)
            {
                t = duration;
                ends = true;
            }
        }
        // Uses elapsed rather than the wrapped t, so a looping motion fades in once and not on
        // every pass.
        float weight = m.GetFadeIn() > 0 ? Ease(float(elapsed) / float(m.GetFadeIn())) : 1.0f;
        // Fades the tail before the natural end: with a duration of 1000 and a fade-out of 200, t
        // = 900 gives Ease(0.5) = 0.5.
        if (duration >= 0 && !m.IsLoop() && m.GetFadeOut() > 0)
            weight *= Ease(float(duration - t) / float(m.GetFadeOut()));
        bool fadedOut = false;
        if (e.fadeOutAt >= 0)
        {
            int64_t out = now - e.fadeOutAt;
            if (m.GetFadeOut() <= 0 || out >= m.GetFadeOut())
                fadedOut = ends = true;
            else
                weight *= Ease(1.0f - float(out) / float(m.GetFadeOut()));
        }
        // A motion that ends by its own clock leaves its last frame; one faded out leaves nothing.
        if (!fadedOut)
        {
            m.UpdateParamExe(model, t, weight);
            applied = true;
        }
        // Erasing moves the next entry to index i, so i advances only when nothing was removed.
        if (ends)
            m_Entries.erase(m_Entries.begin() + std::ptrdiff_t(i));
        else
            ++i;
    }
    return applied;
}

void MotionQueue::StopAllMotions() { m_Entries.clear(); }

int MotionQueue::GetCurrentPriority() const
{
    int p = 0;
    bool any = false;
    for (const Entry& e : m_Entries)
        if (e.fadeOutAt < 0)
        {
            p = any ? std::max(p, e.priority) : e.priority;
            any = true;
        }
    return p;
}

const AMotion* MotionQueue::GetCurrentMotion() const
{
    // The returned pointer is borrowed: the queue drops its own reference when the entry ends or
    // is cleared.
    for (auto it = m_Entries.rbegin(); it != m_Entries.rend(); ++it)
        if (it->fadeOutAt < 0)
            return it->motion.get();
    return nullptr;
}

} // namespace CharSdk
