/*
 * Simulates particle emission as bookkeeping only: each living particle is just its birth age in
 * m_Births, measured on the clock m_Age. Update feeds frame time to Advance while the state is
 * Playing, and Simulate feeds it a chosen span. Advance kills, emits and moves the cycle time, and
 * sets Stopped once emission has ended and no particle lives. Play, Pause, Stop, Clear and
 * Simulate reach child systems through ForEach. Template fields arrive through the same setters as
 * script values, so both get the same clamping.
 */
#include "platform/engine/ParticleSystem.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(ParticleSystem)

namespace
{

// The cast relies on the function being registered under T's own type. The setter runs only after
// a successful parse, so a bad value leaves the component unchanged.
template <class T, class V> void Field(const char* name, bool (*parse)(const std::string&, V&), void (T::*set)(V))
{
    StoredFields::Register(T::StaticType(), name,
                           [parse, set](Component& c, const std::vector<std::string>& value, std::string& error) {
                               V v{};
                               if (value.size() != 1 || !parse(value[0], v))
                               {
                                   error = "expected one value";
                                   return false;
                               }
                               (static_cast<T&>(c).*set)(v);
                               return true;
                           });
}

// The bool exists so that its initializer registers the fields during static initialization.
const bool s_Fields = [] {
    Field<ParticleSystem, float>("duration", &StoredFields::ParseFloat, &ParticleSystem::SetDuration);
    Field<ParticleSystem, bool>("loop", &StoredFields::ParseBool, &ParticleSystem::SetLoop);
    Field<ParticleSystem, bool>("playOnAwake", &StoredFields::ParseBool, &ParticleSystem::SetPlayOnAwake);
    Field<ParticleSystem, float>("rateOverTime", &StoredFields::ParseFloat, &ParticleSystem::SetEmissionRate);
    Field<ParticleSystem, float>("startLifetime", &StoredFields::ParseFloat, &ParticleSystem::SetStartLifetime);
    Field<ParticleSystem, int>("maxParticles", &StoredFields::ParseInt, &ParticleSystem::SetMaxParticles);
    return true;
}();

// Values from templates and scripts: NaN and negatives would stall or reverse the clock.
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

} // namespace

// The floor keeps the duration above zero, because Advance divides by it and each loop cycle has
// to use up some time.
void ParticleSystem::SetDuration(float seconds) { m_Duration = std::max(0.05f, NonNegative(seconds)); }
void ParticleSystem::SetEmissionRate(float perSecond) { m_Rate = NonNegative(perSecond); }
void ParticleSystem::SetStartLifetime(float seconds) { m_Lifetime = NonNegative(seconds); }
void ParticleSystem::SetMaxParticles(int count) { m_MaxParticles = std::max(0, count); }

template <class F> void ParticleSystem::ForEach(bool withChildren, F&& f)
{
    if (!withChildren || !GetSceneObject())
    {
        f(*this);
        return;
    }
    std::vector<ParticleSystem*> all;
    GetSceneObject()->GetComponentsInChildren(all, true);
    for (ParticleSystem* p : all)
        f(*p);
}

void ParticleSystem::Play(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& p) {
        if (p.m_State == State::Stopped)
        {
            // Only a stopped system starts over; a paused one resumes with its cycle time and
            // fractional carry.
            p.m_Time = 0;
            p.m_Carry = 0;
        }
        p.m_State = State::Playing;
        p.m_Emitting = true;
    });
}

void ParticleSystem::Pause(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& p) {
        if (p.m_State == State::Playing)
            p.m_State = State::Paused;
    });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior)
{
    ForEach(withChildren, [behavior](ParticleSystem& p) {
        p.m_Emitting = false;
        p.m_Time = 0;
        if (behavior == StopBehavior::StopEmittingAndClear || p.m_Births.empty())
        {
            p.m_Births.clear();
            p.m_State = State::Stopped;
        }
        // Otherwise it keeps playing until the living particles have died.
    });
}

void ParticleSystem::Clear(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& p) { p.m_Births.clear(); });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart)
{
    ForEach(withChildren, [seconds, restart](ParticleSystem& p) {
        if (restart)
        {
            // Birth ages are relative to m_Age, so resetting it is only valid together with
            // clearing m_Births.
            p.m_Time = p.m_Age = p.m_Carry = 0;
            p.m_Births.clear();
            p.m_Emitting = true;
        }
        p.Advance(NonNegative(seconds));
        // Comes after Advance, which may have set Stopped; as Paused, a later Play continues from
        // the simulated time.
        p.m_State = State::Paused;
    });
}

void ParticleSystem::SetTime(float seconds) { m_Time = std::min<double>(NonNegative(seconds), m_Duration); }

void ParticleSystem::Awake()
{
    if (m_PlayOnAwake)
        Play(false);
}

void ParticleSystem::Update()
{
    if (m_State == State::Playing)
        Advance(Time::GetDeltaTime());
}

void ParticleSystem::Advance(double seconds)
{
    // Written as a negation so that NaN is rejected too.
    if (!(seconds > 0))
        return;
    double left = seconds;
    // A long jump of a looping system: whole cycles whose particles are all dead by the end
    // change nothing but the age.
    double keep = double(m_Duration) + double(m_Lifetime);
    if (m_Emitting && m_Loop && left > 2 * keep)
    {
        // With duration 5, lifetime 2 and 100 seconds, keep is 7 and skip is floor(93 / 5) * 5 =
        // 90, leaving 10. At least `keep` seconds always remain to rebuild the living particles,
        // and whole cycles leave m_Time correct.
        double skip = std::floor((left - keep) / m_Duration) * m_Duration;
        m_Age += skip;
        m_Births.clear();
        left -= skip;
    }
    while (left > 0)
    {
        // Emission runs to the end of the cycle at most; a loop starts the next one. Particles of
        // a step are born at its end.
        double step = m_Emitting ? std::min(left, double(m_Duration) - m_Time) : left;
        m_Age += step;
        // Births are appended in age order, so the oldest is in front and the scan can end at the
        // first survivor.
        while (!m_Births.empty() && m_Age - m_Births.front() >= m_Lifetime)
            m_Births.pop_front();
        if (m_Emitting)
        {
            // The fraction carries over: rate 10 over 0.25 seconds gives 2.5, so two are born and
            // 0.5 waits.
            m_Carry += m_Rate * step;
            double whole = std::floor(m_Carry);
            m_Carry -= whole;
            // Births above the cap are dropped, not postponed, as `whole` has already left the
            // carry. A cap below the living count gives a negative n and no births.
            for (double n = std::min(whole, double(m_MaxParticles - int(m_Births.size()))); n >= 1; n -= 1)
                m_Births.push_back(m_Age);
            m_Time += step;
            if (m_Time >= m_Duration)
            {
                if (m_Loop)
                    m_Time = 0;
                else
                {
                    m_Time = m_Duration;
                    // Time left over now only ages the particles, in one final step.
                    m_Emitting = false;
                }
            }
        }
        left -= step;
        if (step <= 0)
            break;
    }
    if (!m_Emitting && m_Births.empty())
        m_State = State::Stopped;
}

} // namespace Engine
