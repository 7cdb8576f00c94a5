/*
 * Simulates a particle effect on the CPU and turns it into quads. The top registers the stored
 * fields, so template values reach the setters as parsed and cleaned numbers. Play, Pause, Stop,
 * Simulate and Emit change the state, the emitting flag and the list of births; Update moves a
 * playing system on through Advance, which removes dead particles and spawns new ones. A birth
 * holds just a start time, origin and velocity; GetParticle works out the rest from the shared
 * clock m_Age, and BuildGeometry draws from that.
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

// Ties a one-value field to a parser and a setter. The setter runs only after a successful parse,
// so a bad value leaves the component as it was.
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

// The lambda runs once during static initialisation; the constant exists only to trigger it.
const bool s_Fields = [] {
    Field<ParticleSystem, float>("duration", &StoredFields::ParseFloat, &ParticleSystem::SetDuration);
    Field<ParticleSystem, bool>("loop", &StoredFields::ParseBool, &ParticleSystem::SetLoop);
    Field<ParticleSystem, bool>("playOnAwake", &StoredFields::ParseBool, &ParticleSystem::SetPlayOnAwake);
    Field<ParticleSystem, float>("rateOverTime", &StoredFields::ParseFloat, &ParticleSystem::SetEmissionRate);
    Field<ParticleSystem, float>("startLifetime", &StoredFields::ParseFloat, &ParticleSystem::SetStartLifetime);
    Field<ParticleSystem, int>("maxParticles", &StoredFields::ParseInt, &ParticleSystem::SetMaxParticles);
    Field<ParticleSystem, float>("startSpeed", &StoredFields::ParseFloat, &ParticleSystem::SetStartSpeed);
    Field<ParticleSystem, float>("startSize", &StoredFields::ParseFloat, &ParticleSystem::SetStartSize);
    Field<ParticleSystem, float>("endSize", &StoredFields::ParseFloat, &ParticleSystem::SetEndSize);
    Field<ParticleSystem, float>("shapeRadius", &StoredFields::ParseFloat, &ParticleSystem::SetShapeRadius);
    Field<ParticleSystem, float>("shapeAngle", &StoredFields::ParseFloat, &ParticleSystem::SetShapeAngle);
    Field<ParticleSystem, int>("randomSeed", &StoredFields::ParseInt, &ParticleSystem::SetRandomSeed);
    for (auto [name, set] :
         {std::pair{"startColor", &ParticleSystem::SetStartColor}, std::pair{"endColor", &ParticleSystem::SetEndColor}})
    {
        // A plain copy, because before C++20 a lambda cannot capture a structured binding.
        auto setter = set;
        StoredFields::Register(ParticleSystem::StaticType(), name,
                               [setter](Component& c, const std::vector<std::string>& value, std::string& error) {
                                   Color col;
                                   if (!StoredFields::ParseColor(value, col))
                                   {
                                       error = "expected a colour: r g b [a], each 0 to 1";
                                       return false;
                                   }
                                   (static_cast<ParticleSystem&>(c).*setter)(col);
                                   return true;
                               });
    }
    StoredFields::Register(ParticleSystem::StaticType(), "gravity",
                           [](Component& c, const std::vector<std::string>& value, std::string& error) {
                               // Starts at zero so that the two-value form leaves z at 0.
                               float g[3] = {0, 0, 0};
                               bool ok = value.size() == 2 || value.size() == 3;
                               for (size_t i = 0; ok && i < value.size(); ++i)
                                   ok = StoredFields::ParseFloat(value[i], g[i]);
                               if (!ok)
                               {
                                   error = "expected x y [z]";
                                   return false;
                               }
                               static_cast<ParticleSystem&>(c).SetGravity({g[0], g[1], g[2]});
                               return true;
                           });
    return true;
}();

// Values from templates and scripts: NaN and negatives would stall or reverse the clock.
float NonNegative(float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; }

} // namespace

// The floor keeps a cycle longer than zero: Advance divides by the duration and steps through it
// cycle by cycle. Zero or NaN becomes 0.05.
void ParticleSystem::SetDuration(float seconds) { m_Duration = std::max(0.05f, NonNegative(seconds)); }
void ParticleSystem::SetEmissionRate(float perSecond) { m_Rate = NonNegative(perSecond); }
void ParticleSystem::SetStartLifetime(float seconds) { m_Lifetime = NonNegative(seconds); }
void ParticleSystem::SetMaxParticles(int count) { m_MaxParticles = std::max(0, count); }
// May be negative, unlike the sizes and times: particles then move opposite to their direction.
void ParticleSystem::SetStartSpeed(float v) { m_StartSpeed = std::isfinite(v) ? v : 0.0f; }
void ParticleSystem::SetStartSize(float v) { m_StartSize = NonNegative(v); }
void ParticleSystem::SetEndSize(float v) { m_EndSize = NonNegative(v); }
void ParticleSystem::SetShapeRadius(float r) { m_ShapeRadius = NonNegative(r); }
// The angle spreads to both sides of straight up, so 180 already covers the full circle.
void ParticleSystem::SetShapeAngle(float degrees) { m_ShapeAngle = std::min(180.0f, NonNegative(degrees)); }
// Zero is replaced because xorshift would stay at zero for good. Setting the seed also restarts
// the sequence.
void ParticleSystem::SetRandomSeed(int seed) { m_Seed = m_RandomState = seed ? uint32_t(seed) : 1u; }

// A vector with a non-finite part is ignored and the previous gravity stays.
void ParticleSystem::SetGravity(Vector3 g)
{
    if (std::isfinite(g.x) && std::isfinite(g.y) && std::isfinite(g.z))
        m_Gravity = g;
}

float ParticleSystem::NextRandom()
{
    // xorshift32: small, fast and the same everywhere, so a seed replays its particles.
    m_RandomState ^= m_RandomState << 13;
    m_RandomState ^= m_RandomState >> 17;
    m_RandomState ^= m_RandomState << 5;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1. A state
    // of 0x80000000 gives 0.5.
    return float(m_RandomState >> 8) / float(1u << 24);
}

// `age` is the system's clock at birth, not the particle's own age. Each spawn draws three random
// numbers in a fixed order; changing the order or the number changes what a seed replays.
ParticleSystem::Particle ParticleSystem::Spawn(double age)
{
    constexpr float kDegrees = 3.14159265f / 180.0f;
    Particle p;
    p.born = age;
    float around = NextRandom() * 2 * 3.14159265f;
    // The square root spreads origins evenly over the disc: a draw of 0.25 gives half the radius,
    // which encloses a quarter of the area.
    float r = m_ShapeRadius * std::sqrt(NextRandom());
    p.origin = {std::cos(around) * r, std::sin(around) * r, 0};
    // With a shape angle of 30, a draw of 0.75 gives +15 degrees, a tilt from +Y towards -X.
    float angle = (NextRandom() * 2 - 1) * m_ShapeAngle * kDegrees;
    p.velocity = Vector3(-std::sin(angle), std::cos(angle), 0) * m_StartSpeed;
    return p;
}

// Computed directly from the birth, with no stored position to update. Changes to gravity,
// lifetime, sizes or colours therefore show at once on living particles, while speed and shape are
// fixed at spawn. An index out of range gives a default state.
ParticleSystem::ParticleState ParticleSystem::GetParticle(int index) const
{
    ParticleState s;
    if (index < 0 || index >= int(m_Births.size()))
        return s;
    const Particle& p = m_Births[size_t(index)];
    float age = float(m_Age - p.born);
    // Without a lifetime there is nothing to divide by, so the start values apply.
    float t = m_Lifetime > 0 ? std::clamp(age / m_Lifetime, 0.0f, 1.0f) : 0.0f;
    s.position = p.origin + p.velocity * age + m_Gravity * (0.5f * age * age);
    s.size = m_StartSize + (m_EndSize - m_StartSize) * t;
    s.color = Color::Lerp(m_StartColor, m_EndColor, t);
    return s;
}

void ParticleSystem::BuildGeometry(EffectGeometry& out) const
{
    out.Clear();
    for (int i = 0; i < int(m_Births.size()); ++i)
    {
        ParticleState s = GetParticle(i);
        float h = s.size * 0.5f;
        Vector3 c = s.position;
        // Corners run from bottom left over top left and top right to bottom right, flat in the XY
        // plane.
        out.AddQuad({c.x - h, c.y - h, c.z}, {c.x - h, c.y + h, c.z}, {c.x + h, c.y + h, c.z}, {c.x + h, c.y - h, c.z},
                    Color32(s.color));
    }
}

template <class F> void ParticleSystem::ForEach(bool withChildren, F&& f)
{
    if (!withChildren || !GetSceneObject())
    {
        f(*this);
        return;
    }
    // The list is complete before f runs on its first entry.
    std::vector<ParticleSystem*> all;
    GetSceneObject()->GetComponentsInChildren(all, true);
    for (ParticleSystem* p : all)
        f(*p);
}

void ParticleSystem::Play(bool withChildren)
{
    ForEach(withChildren, [](ParticleSystem& p) {
        // Only a stopped system begins a new cycle; a paused one resumes with its cycle time and
        // emission fraction.
        if (p.m_State == State::Stopped)
        {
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
    // State and cycle time stay, so an emitting system goes on filling up again.
    ForEach(withChildren, [](ParticleSystem& p) { p.m_Births.clear(); });
}

void ParticleSystem::Simulate(float seconds, bool withChildren, bool restart)
{
    ForEach(withChildren, [seconds, restart](ParticleSystem& p) {
        if (restart)
        {
            p.m_Time = p.m_Age = p.m_Carry = 0;
            p.m_Births.clear();
            // Going back to the seed makes a restart with the same settings and seconds give the
            // same particles.
            p.m_RandomState = p.m_Seed;
            p.m_Emitting = true;
        }
        p.Advance(NonNegative(seconds));
        // Set after Advance, which may have chosen Stopped. Update then leaves the result alone
        // until Play.
        p.m_State = State::Paused;
    });
}

void ParticleSystem::Emit(int count)
{
    // A burst is cut to the free room under the maximum; a negative count ends here too.
    int room = std::min(count, m_MaxParticles - int(m_Births.size()));
    if (room <= 0)
        return;
    for (int i = 0; i < room; ++i)
        m_Births.push_back(Spawn(m_Age));
    if (m_State == State::Stopped)
    {
        // A stopped system plays only the burst: with emission off, Advance stops it again once
        // these particles have died.
        m_Emitting = false;
        m_State = State::Playing;
    }
}

// Moves only the position in the cycle; living particles depend on m_Age and do not change.
void ParticleSystem::SetTime(float seconds) { m_Time = std::min<double>(NonNegative(seconds), m_Duration); }

void ParticleSystem::Awake()
{
    EffectGeometry::Attach(*this);
    // Starts this system alone, as a child system has its own play-on-awake setting.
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
    // Written as a negation so that NaN is turned away as well.
    if (!(seconds > 0))
        return;
    double left = seconds;
    // A long jump of a looping system: whole cycles whose particles are all dead by the end
    // change nothing but the age.
    double keep = double(m_Duration) + double(m_Lifetime);
    if (m_Emitting && m_Loop && left > 2 * keep)
    {
        // Whole cycles leave m_Time valid, and at least `keep` seconds remain to rebuild the
        // living particles. With duration 5, lifetime 5 and 100 seconds, keep is 10, 90 are
        // skipped and 10 are simulated.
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
        // Births are appended in time order and share one lifetime, so the check can stop at the
        // first living particle. Removing the dead first makes room for this step's births.
        while (!m_Births.empty() && m_Age - m_Births.front().born >= m_Lifetime)
            m_Births.pop_front();
        if (m_Emitting)
        {
            // The fraction carries over so that low rates and short steps still emit. At rate 10,
            // a step of 0.25 gives 2.5: two are born and 0.5 waits; the next such step reaches 3.
            m_Carry += m_Rate * step;
            double whole = std::floor(m_Carry);
            m_Carry -= whole;
            // Births beyond the maximum are dropped, not owed, since `whole` has already left the
            // carry. Counting in double avoids converting a huge rate to int.
            for (double n = std::min(whole, double(m_MaxParticles - int(m_Births.size()))); n >= 1; n -= 1)
                m_Births.push_back(Spawn(m_Age));
            m_Time += step;
            if (m_Time >= m_Duration)
            {
                if (m_Loop)
                    m_Time = 0;
                else
                {
                    m_Time = m_Duration;
                    m_Emitting = false;
                }
            }
        }
        left -= step;
        // A step is zero when m_Time already stands at the end of the cycle; leaving here keeps
        // the loop finite.
        if (step <= 0)
            break;
    }
    if (!m_Emitting && m_Births.empty())
        m_State = State::Stopped;
}

} // namespace Engine
