/*
 * Steps the particle emitter by hand, without a scene, and checks its particle list, its time
 * accounting and the mesh it fills. The usual path is Init, then SetParticle2DConfigVO, which
 * derives capacity and emission rate, then AdvanceTime, which ages particles, emits new ones and
 * writes one quad per slot. Particles live in the first slots, and unused slots hold quads
 * collapsed to zero. Most tests remove randomness or script the draws, so that births, positions
 * and colours can be worked out exactly.
 */
#include "orvia/effects/Particle2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using Engine::Vector2;
using Engine::Vector3;
using Orvia::EmitterType;
using Orvia::Particle2D;
using Orvia::Particle2DConfig;
using Orvia::PDParticle;

namespace
{

// Exposes the per-particle steps, and scripts the random draws when given a sequence.
class TestEmitter : public Particle2D
{
public:
    using Particle2D::AdvanceParticle;
    using Particle2D::InitParticle;

    // Replaces the emitter's random source with the given sequence, starting from its first value.
    // The lambda keeps a pointer to this object, so the emitter must not be copied or moved once
    // scripted. If the sequence runs out, the test fails but gets 0.5, which means no deviation
    // because 2 x 0.5 - 1 = 0, and nothing is read past the end.
    void Script(std::vector<float> draws)
    {
        m_Draws = std::move(draws);
        m_Next = 0;
        SetRandomSource([this] {
            EXPECT_LT(m_Next, m_Draws.size()) << "more draws than scripted";
            return m_Next < m_Draws.size() ? m_Draws[m_Next++] : 0.5f;
        });
    }
    // Counts scripted values handed out; the 0.5 returned after the end of the sequence does not
    // add to it.
    size_t DrawsTaken() const { return m_Next; }

private:
    std::vector<float> m_Draws;
    size_t m_Next = 0;
};

// A configuration without randomness: every variance 0, fixed life.
std::shared_ptr<Particle2DConfig> Steady(int32_t capacity, float life)
{
    // Applying this gives an emission rate of capacity / life, which the tests rely on: 100 slots
    // and a life of 10 s make 10 births per second, one every 0.1 s.
    auto c = std::make_shared<Particle2DConfig>();
    c->maxParticles = capacity;
    c->lifespan = life;
    c->lifespanVariance = 0.0f;
    c->startSizeVariance = 0.0f;
    c->endSizeVariance = 0.0f;
    c->emitAngleVariance = 0.0f;
    c->speedVariance = 0.0f;
    return c;
}

Vector2 QuadCentre(const Particle2D& e, int slot)
{
    // The average of the four corners is the centre of the quad whatever its size or rotation, in
    // the mesh's own coordinates.
    auto v = e.GetVertices();
    Vector2 sum;
    for (int k = 0; k < 4; ++k)
        sum += v[4 * slot + k].XY();
    return sum / 4.0f;
}

bool SlotCollapsed(const Particle2D& e, int slot)
{
    // Four corners at exactly zero make triangles with no area, so the slot draws nothing. The
    // comparison is exact because unused slots are written as zero, not computed.
    auto v = e.GetVertices();
    for (int k = 0; k < 4; ++k)
    {
        if (!(v[4 * slot + k] == Vector3::Zero()))
            return false;
    }
    return true;
}

TEST(Particle2D, ApplyingAConfigurationSetsCapacityRateAndEmission)
{
    // The slot count is the requested number held between 0 and 16383, and the rate is worked out
    // from the held value, not the requested one: 16383 / 2 rather than 20000 / 2. Looping
    // emitters get an endless emission time, others their default duration.
    struct Case
    {
        int32_t maxParticles;
        bool looping;
        int32_t slots;
        float rate;
        float emissionTime;
    };
    const Case cases[] = {
        {500, true, 500, 250.0f, Particle2D::ENDLESS}, // a new record
        {20000, true, 16383, 16383.0f / 2.0f, Particle2D::ENDLESS},
        {-1, true, 0, 0.0f, Particle2D::ENDLESS},
        {40, false, 40, 20.0f, 1.0f}, // defaultDuration
    };
    for (const Case& c : cases)
    {
        auto config = std::make_shared<Particle2DConfig>();
        config->maxParticles = c.maxParticles;
        config->isLooop = c.looping;
        Particle2D e;
        // The second argument says whether emission starts by itself. With false, applying a
        // configuration must leave the emitter stopped, as checked at the end of the loop.
        e.Init(std::nullopt, false);
        e.SetParticle2DConfigVO(config, false);
        EXPECT_EQ(e.GetCapacity(), c.slots) << c.maxParticles;
        // The buffers are sized for all slots at once, four corners and six indices each, even
        // though no particle is alive yet.
        EXPECT_EQ(e.GetMesh()->vertices.size(), size_t(4 * c.slots));
        EXPECT_EQ(e.GetMesh()->triangles.size(), size_t(6 * c.slots));
        EXPECT_FLOAT_EQ(e.emissionRate, c.rate) << c.maxParticles;
        EXPECT_EQ(e.emissionTime, c.emissionTime) << c.maxParticles;
        EXPECT_FALSE(e.IsPlaying());
    }
}

TEST(Particle2D, EmissionAccountingSpreadsBirthsAndDropsTimeWhenFull)
{
    // The accumulator gains the step, and each birth takes 1 / rate from it while it is above 0.
    // With rate 10 and a step of 0.25 it goes 0.25, 0.15, 0.05, then -0.05, which is three births
    // and a small debt carried into the next frame.
    struct Case
    {
        int32_t capacity;
        float life;
        float step;
        int32_t births;
        float frameTimeMin; // the accumulator after the step lies in (min, max]
        float frameTimeMax;
    };
    const Case cases[] = {
        {100, 10.0f, 0.25f, 3, -0.0501f, -0.0499f}, // rate 10: births at 0.25, 0.15, 0.05
        {100, 10.0f, 0.1f, 1, -1e-6f, 1e-6f},       // exactly one interval
        {5, 0.5f, 1.0f, 5, -0.1f, 0.0f},            // rate 10, only 5 slots: the rest is dropped
        {16383, 0.01f, 1e6f, 16383, -1e-6f, 0.0f},  // huge frame: bounded by slots
        {0, 2.0f, 1.0f, 0, -1e30f, 0.0f},           // no slots at all
    };
    for (const Case& c : cases)
    {
        Particle2D e;
        e.Init(std::nullopt, true);
        e.SetParticle2DConfigVO(Steady(c.capacity, c.life), false);
        // A single step, so particles that outlive their 0.5 s or 0.01 s within it are still
        // counted: the dead are removed at the start of a later step.
        e.AdvanceTime(c.step);
        EXPECT_EQ(e.GetNumParticles(), c.births) << c.capacity << " " << c.step;
        EXPECT_GT(e.GetFrameTime(), c.frameTimeMin) << c.capacity << " " << c.step;
        EXPECT_LE(e.GetFrameTime(), c.frameTimeMax) << c.capacity << " " << c.step;
    }
}

TEST(Particle2D, NoRateOrFrameTimeHangsOrStopsEmissionForGood)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        // An upper limit and not an exact count. An infinite rate makes the interval 0, so only
        // the 50 slots bound the births.
        float rate;
        float step;
        int32_t maxBirths;
    };
    const Case cases[] = {
        {0.0f, 0.1f, 0},   {-5.0f, 0.1f, 0}, {nan, 0.1f, 0},  {1e-45f, 0.1f, 0}, // 1 / rate overflows
        {inf, 0.1f, 50},   {10.0f, nan, 0},  {10.0f, inf, 0}, {10.0f, -3.0f, 0},
        {1e-30f, 1.0f, 1}, // one birth, then a debt of 1e30 seconds that must not outlive the rate
    };
    for (const Case& c : cases)
    {
        Particle2D e;
        e.Init(std::nullopt, true);
        e.SetParticle2DConfigVO(Steady(50, 100.0f), false);
        // Set after the configuration, which would overwrite it with its own rate of 50 / 100.
        e.emissionRate = c.rate;
        e.AdvanceTime(c.step);
        // The second step starts from whatever the first left in the accumulator. A NaN or an
        // infinity stored there would spoil every later sum, which is why the value must still be
        // finite.
        e.AdvanceTime(c.step);
        EXPECT_LE(e.GetNumParticles(), c.maxBirths) << c.rate << " " << c.step;
        EXPECT_TRUE(std::isfinite(e.GetFrameTime())) << c.rate << " " << c.step;

        // A sane rate afterwards emits again (into the slots left).
        int32_t before = e.GetNumParticles();
        // At rate 10, 0.35 s holds births at 0.35, 0.25, 0.15 and 0.05; three are demanded,
        // leaving room for a small debt from before. The life of 100 s means no particle dies
        // meanwhile, so the difference counts births alone. When all 50 slots are taken, the
        // minimum becomes 0.
        e.emissionRate = 10.0f;
        e.AdvanceTime(0.35f);
        EXPECT_GE(e.GetNumParticles() - before, std::min(3, 50 - before)) << c.rate << " " << c.step;
    }
}

TEST(Particle2D, BirthDrawsFollowTheDocumentedOrder)
{
    // Each quantity drawn here has a variance above 0, so each takes a value from the sequence and
    // a changed order shows up as wrong numbers below. Colour channels with variance 0 take none,
    // hence two draws for eight channels.
    auto c = std::make_shared<Particle2DConfig>();
    c->lifespan = 2.0f;
    c->lifespanVariance = 1.0f;
    c->emitterXVariance = 10.0f;
    c->emitterYVariance = 20.0f;
    c->emitAngle = 1.0f;
    c->emitAngleVariance = 0.5f;
    c->speed = 100.0f;
    c->speedVariance = 40.0f;
    c->maxRadius = 50.0f;
    c->maxRadiusVariance = 10.0f;
    c->minRadius = 5.0f;
    c->minRadiusVariance = 2.0f;
    c->rotatePerSecond = 3.0f;
    c->rotatePerSecondVariance = 1.0f;
    c->radialAcceleration = 7.0f;
    c->radialAccelerationVariance = 2.0f;
    c->tangentialAcceleration = -4.0f;
    c->tangentialAccelerationVariance = 2.0f;
    c->startSize = 64.0f;
    c->startSizeVariance = 16.0f;
    c->endSize = 8.0f;
    c->endSizeVariance = 4.0f;
    c->startColor = {0.5f, 0.5f, 0.5f, 1.0f};
    c->startColorVariance = {0.0f, 0.25f, 0.0f, 0.0f}; // one draw: green
    c->endColor = {0.0f, 0.0f, 0.0f, 0.0f};
    c->endColorVariance = {0.0f, 0.0f, 0.0f, 0.5f}; // one draw: alpha
    c->startRotation = 0.3f;
    c->startRotationVariance = 0.1f;
    c->enableEndRotation = true;
    c->endRotation = 1.3f;
    c->endRotationVariance = 0.2f;
    // Width and height differ so that the scale checks can tell which one the size is divided by.
    c->texture = {nullptr, 32.0f, 16.0f};

    TestEmitter e;
    e.Init(std::nullopt, false);
    e.SetParticle2DConfigVO(c, false);
    e.emitterX = 100.0f;
    e.emitterY = 200.0f;
    // Each draw r contributes (2r - 1) x variance.
    const std::vector<float> r = {0.75f, 0.0f, 1.0f, 0.25f, 0.5f, 0.9f, 0.1f,  0.6f, 0.4f,
                                  0.8f,  0.2f, 1.0f, 0.0f,  0.7f, 0.3f, 0.55f, 0.45f};
    e.Script(r);
    // The expected value for draw i. The first draw is 0.75, so the life is 2 + 1 x 0.5 = 2.5 s;
    // the second is 0, so x is 100 - 10 = 90.
    auto vary = [&](float v, float w, size_t i) { return v + w * (2.0f * r[i] - 1.0f); };
    PDParticle p;
    e.InitParticle(p);
    // Catches both a missing and an added draw. Either would shift the values that follow and
    // change what a given seed produces.
    EXPECT_EQ(e.DrawsTaken(), r.size());

    const float life = vary(2.0f, 1.0f, 0);
    EXPECT_FLOAT_EQ(p.totalTime, life);
    EXPECT_FLOAT_EQ(p.currentTime, 0.0f);
    EXPECT_FLOAT_EQ(p.x, vary(100.0f, 10.0f, 1));
    EXPECT_FLOAT_EQ(p.y, vary(200.0f, 20.0f, 2));
    // The start point is the emitter's own position without the variance: it is the base from
    // which radial acceleration pushes.
    EXPECT_FLOAT_EQ(p.startX, 100.0f);
    EXPECT_FLOAT_EQ(p.startY, 200.0f);
    const float angle = vary(1.0f, 0.5f, 3);
    const float spd = vary(100.0f, 40.0f, 4);
    EXPECT_FLOAT_EQ(p.velocityX, spd * std::cos(angle));
    EXPECT_FLOAT_EQ(p.velocityY, spd * std::sin(angle));
    EXPECT_FLOAT_EQ(p.emitRadius, vary(50.0f, 10.0f, 5));
    // Change per second over the drawn life: the radius goes from 58 to 3.4 in 2.5 s, so the delta
    // is -21.84.
    EXPECT_FLOAT_EQ(p.emitRadiusDelta, (vary(5.0f, 2.0f, 6) - p.emitRadius) / life);
    // Uses the same angle and variance as the launch direction but a draw of its own, so the two
    // angles differ: 1.1 here against 0.75 there.
    EXPECT_FLOAT_EQ(p.emitRotation, vary(1.0f, 0.5f, 7));
    EXPECT_FLOAT_EQ(p.emitRotationDelta, vary(3.0f, 1.0f, 8));
    EXPECT_FLOAT_EQ(p.radialAcceleration, vary(7.0f, 2.0f, 9));
    EXPECT_FLOAT_EQ(p.tangentialAcceleration, vary(-4.0f, 2.0f, 10));
    // The draws 1 and 0 give sizes 80 and 4. On a texture 32 wide that is a starting scale of 2.5,
    // shrinking by 0.95 per second.
    const float s0 = vary(64.0f, 16.0f, 11), s1 = vary(8.0f, 4.0f, 12);
    EXPECT_FLOAT_EQ(p.scale, s0 / 32.0f); // the quad is s0 wide
    EXPECT_FLOAT_EQ(p.scaleDelta, ((s1 - s0) / life) / 32.0f);
    EXPECT_FLOAT_EQ(p.colorArgb.g, vary(0.5f, 0.25f, 13));
    EXPECT_FLOAT_EQ(p.colorArgb.r, 0.5f);
    // The end alpha is drawn as -0.2 and used as it is, so the delta is (-0.2 - 1) / 2.5 = -0.48.
    // Colours are not clamped at birth.
    EXPECT_FLOAT_EQ(p.colorArgbDelta.a, (vary(0.0f, 0.5f, 14) - 1.0f) / life);
    EXPECT_FLOAT_EQ(p.colorArgbDelta.g, (0.0f - p.colorArgb.g) / life);
    EXPECT_FLOAT_EQ(p.rotation, vary(0.3f, 0.1f, 15));
    // The end rotation is turned into a speed from the drawn start rotation: (1.28 - 0.31) / 2.5 =
    // 0.388.
    EXPECT_FLOAT_EQ(p.rotationDelta, (vary(1.3f, 0.2f, 16) - p.rotation) / life);
}

TEST(Particle2D, ALifeDrawnAtOrBelowZeroTakesNoSlot)
{
    auto c = Steady(10, 1.0f);
    c->lifespanVariance = 1.0f;
    TestEmitter e;
    e.Init(std::nullopt, true);
    e.SetParticle2DConfigVO(c, false); // rate 10
    e.Script({0.0f, 0.0f, 0.0f});      // life 1 - 1 = 0, three times
    // Attempts fall at 0.25, 0.15 and 0.05. A refused birth must still use up its 0.1 s; otherwise
    // an emitter whose lives all came out at 0 would never leave the loop.
    e.AdvanceTime(0.25f);
    EXPECT_EQ(e.GetNumParticles(), 0);
    EXPECT_EQ(e.DrawsTaken(), 3u); // one draw per attempt, the time is consumed all the same
    EXPECT_NEAR(e.GetFrameTime(), -0.05f, 1e-5f);
}

TEST(Particle2D, AdvanceIntegratesGravityAndRadialMotion)
{
    auto c = Steady(10, 10.0f);
    c->gravityX = 3.0f;
    c->gravityY = -90.0f;
    TestEmitter e;
    e.Init(std::nullopt, false);
    e.SetParticle2DConfigVO(c, false);

    // Gravity with radial and tangential acceleration, particle 10 units right of its base.
    PDParticle p;
    p.totalTime = 5.0f;
    p.x = 10.0f;
    p.velocityX = 1.0f;
    p.velocityY = 2.0f;
    p.radialAcceleration = 4.0f;
    p.tangentialAcceleration = 6.0f;
    p.scaleDelta = 0.5f;
    p.rotationDelta = 1.0f;
    p.colorArgb = {1, 1, 1, 1};
    p.colorArgbDelta = {-0.5f, 0, 0, -1};
    e.AdvanceParticle(p, 0.5f);
    // (rx, ry) = (1, 0): radial pushes along x, tangential along y.
    EXPECT_FLOAT_EQ(p.velocityX, 1.0f + 0.5f * (4.0f + 3.0f));
    EXPECT_FLOAT_EQ(p.velocityY, 2.0f + 0.5f * (-90.0f + 6.0f));
    // The position moves with the velocity already updated in this step: vx = 1 + 0.5 x 7 = 4.5,
    // so x = 10 + 2.25 = 12.25. Using the old velocity would give 10.5.
    EXPECT_FLOAT_EQ(p.x, 10.0f + p.velocityX * 0.5f);
    EXPECT_FLOAT_EQ(p.y, p.velocityY * 0.5f);
    EXPECT_FLOAT_EQ(p.scale, 1.25f);
    EXPECT_FLOAT_EQ(p.rotation, 0.5f);
    // The colour is read from color, the value to be shown, while colorArgb holds the running one:
    // 1 - 0.5 x 0.5 = 0.75.
    EXPECT_FLOAT_EQ(p.color.r, 0.75f);
    EXPECT_FLOAT_EQ(p.color.a, 0.5f);
    EXPECT_FLOAT_EQ(p.currentTime, 0.5f);

    // The last step of a life is cut at its end.
    p.currentTime = 4.9f;
    // Only 0.1 s of the 1 s step is left, so the rotation goes from 0.5 to 0.6 and not to 1.5.
    e.AdvanceParticle(p, 1.0f);
    EXPECT_FLOAT_EQ(p.currentTime, 5.0f);
    EXPECT_NEAR(p.rotation, 0.6f, 1e-5f);

    // Radial: the position is derived from the emitter's current position.
    c->emitterType = EmitterType::RADIAL;
    // The emitter shares the configuration object, so the change of type just made on c is already
    // in force. Moving the emitter now shows that radial particles read its position on each step.
    e.emitterX = 20.0f;
    e.emitterY = -5.0f;
    PDParticle q;
    q.totalTime = 5.0f;
    q.emitRadius = 100.0f;
    q.emitRadiusDelta = -10.0f;
    q.emitRotation = 0.0f;
    q.emitRotationDelta = 1.0f;
    // The angle and the radius advance first, to 0.5 and 95, and the position is then taken from
    // the new values, subtracted from the emitter's position.
    e.AdvanceParticle(q, 0.5f);
    EXPECT_FLOAT_EQ(q.emitRadius, 95.0f);
    EXPECT_FLOAT_EQ(q.x, 20.0f - std::cos(0.5f) * 95.0f);
    EXPECT_FLOAT_EQ(q.y, -5.0f - std::sin(0.5f) * 95.0f);
}

TEST(Particle2D, DeathsSwapOutCollapseQuadsAndCompleteOnce)
{
    // Four slots and a life of 1 s give rate 4, one birth every 0.25 s. After the first step the
    // two particles are 0.5 s and 0.25 s old.
    auto c = Steady(4, 1.0f);
    Particle2D e;
    e.Init(std::nullopt, true);
    e.SetParticle2DConfigVO(c, false); // rate 4
    int completed = 0;
    e.OnComplete = [&] { ++completed; };
    e.AdvanceTime(0.5f); // births at accumulated 0.5 and 0.25
    ASSERT_EQ(e.GetNumParticles(), 2);
    EXPECT_FALSE(e.IsOver());
    EXPECT_FALSE(SlotCollapsed(e, 0));
    EXPECT_TRUE(SlotCollapsed(e, 2));

    // Stops emission but keeps the living particles; with true they would be removed at once.
    e.Stop(false);
    EXPECT_FALSE(e.IsEmitting());
    e.AdvanceTime(0.6f); // the older one has lived 1.0 and dies on the next look
    // A particle that reaches the end of its life stays for that step and is removed on the next
    // one. A step of 0 triggers the removal without ageing the survivor, which stays at 0.25 + 0.6
    // = 0.85.
    e.AdvanceTime(0.0f);
    ASSERT_EQ(e.GetNumParticles(), 1);
    EXPECT_FLOAT_EQ(e.GetParticles()[0].currentTime, 0.85f); // the survivor moved into slot 0
    EXPECT_TRUE(SlotCollapsed(e, 1));
    EXPECT_EQ(completed, 0);

    e.AdvanceTime(0.2f);
    // Taken while the last particle is still in its slot, so that the increase below can only come
    // from the step that empties the emitter.
    uint32_t handed = e.GetMesh()->verticesRevision;
    e.AdvanceTime(0.0f);
    EXPECT_EQ(e.GetNumParticles(), 0);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(e.IsOver());
    // The emptied mesh was handed over, so the last quads do not stay on screen.
    EXPECT_GT(e.GetMesh()->verticesRevision, handed);
    EXPECT_TRUE(SlotCollapsed(e, 0));

    handed = e.GetMesh()->verticesRevision;
    e.AdvanceTime(0.1f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(e.GetMesh()->verticesRevision, handed); // an empty emitter leaves the mesh alone
}

TEST(Particle2D, NonLoopingEmitterEmitsForItsDurationThenDrains)
{
    // One birth every 0.005 s for 0.25 s makes 50 particles, and with a life of 0.5 s none dies
    // before emission ends, so the peak shows the whole output.
    auto c = Steady(100, 0.5f); // rate 200
    c->isLooop = false;
    c->defaultDuration = 0.25f;
    Particle2D e;
    e.Init(std::nullopt, false);
    e.SetParticle2DConfigVO(c, false);
    int completed = 0;
    e.OnComplete = [&] { ++completed; };
    e.Play();
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_FLOAT_EQ(e.emissionTime, 0.25f);

    int32_t peak = 0;
    int frames = 0;
    // The second condition makes sure at least one step runs, even if the emitter counted as over
    // beforehand.
    while (!e.IsOver() || frames == 0)
    {
        e.AdvanceTime(0.0625f);
        peak = std::max(peak, e.GetNumParticles());
        // Turns an emitter that never finishes into a failure instead of an endless loop; about 12
        // steps are expected.
        ASSERT_LT(++frames, 100);
    }
    EXPECT_NEAR(peak, 50, 1); // 0.25 s at 200 per second
    EXPECT_EQ(e.emissionTime, 0.0f);
    EXPECT_EQ(completed, 1);
    // The tolerance is a little over one step of 0.0625 s, because the end is noticed only at a
    // step, and the last dead are removed one step later.
    EXPECT_NEAR(frames * 0.0625f, 0.75f, 0.07f); // emits 0.25 s, the last birth lives 0.5 s more

    // Play starts it again; a rate of 0 only marks it started.
    e.Play();
    e.AdvanceTime(0.05f);
    EXPECT_GT(e.GetNumParticles(), 0);
    Particle2D idle;
    idle.emissionRate = 0.0f;
    idle.Play(5.0f);
    EXPECT_TRUE(idle.IsPlaying());
    EXPECT_EQ(idle.emissionTime, 0.0f);
}

TEST(Particle2D, PrewarmHoldsAboutOneLifeOfParticles)
{
    // The configuration emits 500 / 2 = 250 per second, so a full life holds about 500 particles.
    // With variance, lives range from 1.5 to 2.5 s, so the count is only bounded: well above empty
    // and never over capacity.
    for (float variance : {0.0f, 0.5f})
    {
        auto c = Steady(500, 2.0f);
        c->lifespanVariance = variance;
        Particle2D e;
        e.Init(std::nullopt, false);
        e.SetParticle2DConfigVO(c, true);
        EXPECT_GT(e.GetNumParticles(), 300) << variance;
        EXPECT_LE(e.GetNumParticles(), 500) << variance;
        EXPECT_FALSE(e.IsOver());

        // The same configuration without prewarming stays empty, which ties the particles above to
        // the flag.
        Particle2D cold;
        cold.Init(std::nullopt, false);
        cold.SetParticle2DConfigVO(c, false);
        EXPECT_EQ(cold.GetNumParticles(), 0);
    }
    auto once = Steady(500, 2.0f);
    once->isLooop = false;
    Particle2D e;
    e.Init(std::nullopt, false);
    e.SetParticle2DConfigVO(once, true); // only looping emitters are prewarmed
    EXPECT_EQ(e.GetNumParticles(), 0);
}

TEST(Particle2D, WorldSpaceGravityParticlesStayWhenTheHostMoves)
{
    // Runs the four combinations of simulation space and emitter type; only world space with
    // gravity leaves the particle behind when the host moves.
    for (auto space : {Particle2D::SimulationSpace::World, Particle2D::SimulationSpace::Local})
    {
        for (EmitterType type : {EmitterType::GRAVITY, EmitterType::RADIAL})
        {
            // One slot and a life of 100 s keep the same particle alive in slot 0, so both
            // measurements follow the same one.
            auto c = Steady(1, 100.0f);
            c->speed = 0.0f;
            c->emitterType = type;
            c->maxRadius = 30.0f; // a fixed circle: a radial particle keeps its place near the host
            c->minRadius = 30.0f;
            Particle2D e;
            e.simulationSpace = space;
            e.Init(Particle2D::HostTransform::At({50.0f, 20.0f, 0.0f}), true);
            e.SetParticle2DConfigVO(c, false);
            e.AdvanceTime(0.01f);
            ASSERT_EQ(e.GetNumParticles(), 1);
            // Vertices are relative to the host, so the host's position is added to compare places
            // in the world. The host then moves by (30, -30); a particle that stays put must have
            // its vertices shifted the opposite way.
            Vector2 before = QuadCentre(e, 0) + Vector2(50.0f, 20.0f); // the mesh's world place

            e.SetTransform(Particle2D::HostTransform::At({80.0f, -10.0f, 0.0f}));
            e.AdvanceTime(0.01f);
            Vector2 after = QuadCentre(e, 0) + Vector2(80.0f, -10.0f);
            EXPECT_FLOAT_EQ(e.GetMesh()->bounds.center.x, 80.0f);

            bool staysInWorld = space == Particle2D::SimulationSpace::World && type == EmitterType::GRAVITY;
            Vector2 expected = staysInWorld ? before : before + Vector2(30.0f, -30.0f);
            EXPECT_NEAR(after.x, expected.x, 1e-3f) << int(space) << int(type);
            EXPECT_NEAR(after.y, expected.y, 1e-3f) << int(space) << int(type);
        }
    }
}

TEST(Particle2D, CapacityChangesWithLiveParticlesStayInBounds)
{
    // Below the ten living particles, empty, and above them: the three ways a new capacity can
    // relate to the current count.
    for (int32_t capacity : {3, 0, 40})
    {
        Particle2D e;
        e.Init(std::nullopt, true);
        e.SetParticle2DConfigVO(Steady(20, 1.0f), false);
        e.AdvanceTime(0.49f); // rate 20: births at 0.49, 0.44, ... 0.04
        ASSERT_EQ(e.GetNumParticles(), 10);
        e.SetCapacity(capacity);
        // Shrinking drops the particles that no longer fit, and growing keeps all ten. The rate
        // follows the new capacity, since the life is 1 s: 40 slots give 40 per second.
        EXPECT_EQ(e.GetNumParticles(), std::min(10, capacity));
        EXPECT_EQ(e.GetVertices().size(), size_t(4 * capacity));
        EXPECT_FLOAT_EQ(e.emissionRate, float(capacity));
        for (int i = 0; i < 30; ++i)
            e.AdvanceTime(0.1f); // runs under the sanitizers: no access outside the slots
        EXPECT_LE(e.GetNumParticles(), capacity);
    }
}

TEST(Particle2D, MeshHoldsCellUvsTrianglesAndRotatedCorners)
{
    auto c = Steady(2, 10.0f);
    c->speed = 0.0f;
    c->startSize = 16.0f;
    c->endSize = 16.0f;
    c->enableEndRotation = false;
    c->startRotation = 1.5707964f;
    c->texture = {nullptr, 8.0f, 4.0f};
    Particle2D e;
    e.Init(std::nullopt, true);
    e.SetParticle2DConfigVO(c, false);

    // Six indices per slot, with each slot's numbers 4 higher than those of the slot before it.
    const std::vector<int32_t> firstTwo = {2, 1, 0, 0, 3, 2, 6, 5, 4, 4, 7, 6};
    EXPECT_EQ(e.GetMesh()->triangles, firstTwo);
    const Vector2 whole[4] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(e.GetUvs()[k], whole[k % 4]) << k;

    // A quad 16 wide (scale 2 of an 8 x 4 texture) turned a quarter: corners swap axes.
    e.AdvanceTime(0.01f);
    ASSERT_EQ(e.GetNumParticles(), 1);
    // Size 16 on a texture 8 wide is scale 2, so the quad is 16 x 8 before turning. Corner 0
    // starts at (-8, 4), and a quarter turn maps (x, y) to (-y, x), which gives (-4, -8).
    const Vector2 corners[4] = {{-4, -8}, {4, -8}, {4, 8}, {-4, 8}};
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_NEAR(e.GetVertices()[k].x, corners[k].x, 1e-4f) << k;
        EXPECT_NEAR(e.GetVertices()[k].y, corners[k].y, 1e-4f) << k;
        EXPECT_EQ(e.GetVertices()[k].z, 0.0f);
    }

    // A sprite on a 64 x 32 texture: its region, mirrored left to right.
    c->sprite.rect = {16, 8, 16, 8};
    c->texture = {nullptr, 64.0f, 32.0f};
    // Editing the shared configuration does not touch the mesh; the UVs change only when they are
    // rebuilt here.
    e.UpdateUV();
    // The region spans 16 / 64 = 0.25 to 32 / 64 = 0.5 in u and 8 / 32 = 0.25 to 0.5 in v. Corners
    // 0 and 1, on the left of the quad, carry the larger u, which is the mirroring.
    const Vector2 sprite[4] = {{0.5f, 0.5f}, {0.5f, 0.25f}, {0.25f, 0.25f}, {0.25f, 0.5f}};
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ(e.GetUvs()[k], sprite[k % 4]) << k;
    // With a sprite set, the size used for scaling is that of its region, not of the 64 x 32
    // texture.
    EXPECT_EQ(e.GetTextureWidth(), 16.0f);
    EXPECT_EQ(e.GetTextureHeight(), 8.0f);

    // A sprite on a texture of no size keeps the whole-texture UVs instead of dividing by 0.
    c->texture = {nullptr, 0.0f, 0.0f};
    c->sprite.texture = {};
    e.UpdateUV();
    EXPECT_EQ(e.GetUvs()[0], whole[0]);
}

TEST(Particle2D, ColoursAreTintedSampledOverLifeAndClamped)
{
    auto c = Steady(1, 1.0f);
    c->startColor = {1.0f, 0.5f, 2.0f, 1.0f};
    c->endColor = c->startColor;
    Particle2D e;
    e.Init(std::nullopt, true);
    e.SetParticle2DConfigVO(c, false);
    e.color = {0.5f, 1.0f, 1.0f, 1.0f};
    // A very short step gives birth to the one particle while it is still practically at its start
    // colour.
    e.AdvanceTime(0.001f);
    ASSERT_EQ(e.GetNumParticles(), 1);
    // Red is 1 x 0.5 by the tint and green is 0.5 x 1; both come to 127.5 and round to 128. Blue
    // starts at 2 and is cut to 255.
    EXPECT_EQ(e.GetColors()[3], Engine::Color32(128, 128, 255, 255));

    c->enableLifeColor = true;
    c->lifeColors.keys = {{0.0f, {1, 1, 1, 1}}, {1.0f, {0, 0, 0, 0}}};
    e.AdvanceTime(0.499f); // half its life
    // Halfway through life the curve gives 0.5 for all channels. Red is 1 x 0.5 x 0.5 = 0.25, or
    // 64, and blue is 2 x 0.5 = 1, or 255. Clamping before the multiplication would have made blue
    // 128.
    EXPECT_EQ(e.GetColors()[0], Engine::Color32(64, 64, 255, 128));
}

TEST(Particle2D, AFrameIsSteppedOnceHoweverOftenItsHostIsUpdated)
{
    Particle2D e;
    e.Init(std::nullopt, true);
    e.SetParticle2DConfigVO(Steady(100, 10.0f), false); // rate 10
    // The first argument identifies the frame, and a repeated number is refused with false. The
    // three births leave a debt of 0.05 s, so frame 8 with 0.1 s adds exactly one more; a second
    // step of frame 7 would have added more particles.
    EXPECT_TRUE(e.AdvanceFrame(7, 0.25f));
    EXPECT_FALSE(e.AdvanceFrame(7, 0.25f)); // the canvas rebuild in the same frame
    EXPECT_EQ(e.GetNumParticles(), 3);
    EXPECT_TRUE(e.AdvanceFrame(8, 0.1f));
    EXPECT_EQ(e.GetNumParticles(), 4);
}

TEST(Particle2D, ClearPopulateAndDestroy)
{
    Particle2D e;
    e.Init(std::nullopt, false);
    e.SetParticle2DConfigVO(Steady(10, 1.0f), false);
    // Asks for more than fits: the request is cut to the ten slots, and the particles get ages
    // within their life rather than all starting at 0.
    e.Populate(25);
    EXPECT_EQ(e.GetNumParticles(), 10);
    for (const PDParticle& p : e.GetParticles())
    {
        EXPECT_GE(p.currentTime, 0.0f);
        EXPECT_LE(p.currentTime, p.totalTime);
    }
    // A step of 0 writes the quads of the new particles without making them older.
    e.AdvanceTime(0.0f);
    EXPECT_FALSE(SlotCollapsed(e, 9));
    // Clears the particles and also collapses their quads right away, without waiting for another
    // step.
    e.Stop(true);
    EXPECT_EQ(e.GetNumParticles(), 0);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(SlotCollapsed(e, i));

    e.Populate(3);
    e.SetParticle2DConfigVO(nullptr, false); // dropping the configuration drops the particles
    EXPECT_EQ(e.GetNumParticles(), 0);
    e.AdvanceTime(0.1f);
    EXPECT_EQ(e.GetNumParticles(), 0);

    e.Destroy();
    // The mesh is gone after Destroy, so the calls below must not reach for it.
    EXPECT_EQ(e.GetMesh(), nullptr);
    e.Play();
    e.AdvanceTime(0.5f); // a destroyed emitter steps as a no-op
    EXPECT_EQ(e.GetNumParticles(), 0);
}

TEST(Particle2D, TheSameSeedGivesTheSameParticles)
{
    auto run = [](uint64_t seed) {
        Particle2D e;
        // Seeded before anything can be drawn, so that both runs start from the same state.
        e.SetRandomSeed(seed);
        e.Init(std::nullopt, true);
        e.SetParticle2DConfigVO(std::make_shared<Particle2DConfig>(), false);
        for (int i = 0; i < 10; ++i)
            e.AdvanceTime(1.0f / 60.0f);
        // Copied into a vector because the emitter, and the vertices with it, ends with the
        // lambda.
        return std::vector<Vector3>(e.GetVertices().begin(), e.GetVertices().end());
    };
    EXPECT_EQ(run(42), run(42));
    // Guards against a seed that is ignored: if every run gave the same particles, the first check
    // alone would still pass.
    EXPECT_NE(run(42), run(43));
}

} // namespace
