/*
 * Runs a small state machine on the SDK's user clock and writes one openness value to the eye
 * parameters on each call. After First it circles through Interval, Closing, Closed and Opening. A
 * call makes at most one transition, so a long gap between calls lengthens a blink but skips no
 * stage.
 */
#include "platform/character/EyeBlink.h"

#include "platform/character/Model.h"
#include "platform/character/Sdk.h"
#include "platform/character/StandardParams.h"
#include "platform/engine/Random.h"

#include <algorithm>

namespace CharSdk
{

void EyeBlink::SetEyeMotion(int closingMs, int closedMs, int openingMs)
{
    // UpdateParam divides by the closing and opening times, so they stay at 1 or more. The closed
    // time is merely compared and may be 0.
    m_Closing = std::max(1, closingMs);
    m_Closed = std::max(0, closedMs);
    m_Opening = std::max(1, openingMs);
}

int64_t EyeBlink::NextBlink(int64_t now) const
{
    // Anywhere from half to one and a half times the average.
    float f = 0.5f + Engine::Random::Value();
    return now + int64_t(float(m_Interval) * f);
}

void EyeBlink::UpdateParam(Model& model)
{
    int64_t now = Sdk::GetUserTimeMSec();
    float open = 1.0f;
    switch (m_State)
    {
    // The first call just schedules a blink, so the eyes do not close at once.
    case State::First:
        m_State = State::Interval;
        m_NextBlink = NextBlink(now);
        break;
    case State::Interval:
        if (now >= m_NextBlink)
        {
            m_State = State::Closing;
            m_StateStart = now;
        }
        break;
    case State::Closing:
    {
        float t = float(now - m_StateStart) / float(m_Closing);
        if (t >= 1.0f)
        {
            m_State = State::Closed;
            m_StateStart = now;
            open = 0.0f;
        }
        else
            open = 1.0f - t;
        break;
    }
    case State::Closed:
        open = 0.0f;
        if (now - m_StateStart >= m_Closed)
        {
            m_State = State::Opening;
            m_StateStart = now;
        }
        break;
    case State::Opening:
    {
        // With an opening time of 150, 75 ms gives 0.5.
        float t = float(now - m_StateStart) / float(m_Opening);
        if (t >= 1.0f)
        {
            m_State = State::Interval;
            m_NextBlink = NextBlink(now);
        }
        else
            open = t;
        break;
    }
    }
    // Ids set on this object win over the model's own group.
    const std::vector<std::string>& ids = !m_Ids.empty() ? m_Ids : model.GetEyeBlinkParamIds();
    if (ids.empty())
    {
        model.SetParamFloat(StandardParams::EyeLOpen, open);
        model.SetParamFloat(StandardParams::EyeROpen, open);
        return;
    }
    for (const std::string& id : ids)
        model.SetParamFloat(id, open);
}

} // namespace CharSdk
