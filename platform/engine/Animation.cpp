/*
 * Tracks the playback time of one clip: Play rewinds and starts it, and Update adds the frame time
 * until the length is reached, then wraps or stops.
 */
#include "platform/engine/Animation.h"

#include "platform/engine/Time.h"

#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(Animation)

void Animation::SetClipLength(float seconds) { m_Length = std::isfinite(seconds) && seconds > 0.001f ? seconds : 0.001f; }

bool Animation::Play()
{
    if (m_Clip.empty())
        return false;
    m_Playing = true;
    m_Time = 0;
    return true;
}

void Animation::Stop()
{
    m_Playing = false;
    m_Time = 0;
}

void Animation::Start()
{
    if (m_PlayAutomatically)
        Play();
}

void Animation::Update()
{
    if (!m_Playing)
        return;
    m_Time += Time::GetDeltaTime();
    if (m_Time < m_Length)
        return;
    // Keeps the overshoot so that loops do not drift: 2.3 s on a 1 s clip continues at 0.3.
    if (m_Loop)
        m_Time = std::fmod(m_Time, double(m_Length));
    else
        Stop();
}

} // namespace Engine
