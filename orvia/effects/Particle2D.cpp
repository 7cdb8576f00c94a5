/*
 * Simulates the particles of one emitter and writes them as quads into a mesh. Living particles
 * fill the front of m_Particles, up to m_NumParticles, and slot i owns vertices 4i to 4i + 3, so
 * slots and mesh arrays must be resized together through SetCapacity. A configuration supplies the
 * ranges, Play or the configuration sets emissionTime, and AdvanceTime then ages, emits and writes
 * vertices in that order. Revision counters on the mesh tell its reader which arrays have changed.
 */
#include "orvia/effects/Particle2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Orvia
{

namespace
{

// The bounds have a fixed size that is not measured from the particles; only their centre is moved
// later.
constexpr float kBoundsSize = 10000.0f;
constexpr float kBoundsDepth = 0.1f;
// Floor for the drawn start and end sizes, so that a variance cannot push a size to zero or below.
constexpr float kMinSize = 0.1f;

// Channels clamped to 0..1 and rounded; NaN becomes 0 (a cast of NaN would be undefined).
inline uint8_t ToByte(float v)
{
    // 0.5 becomes 127.5 + 0.5 = 128. The test v > 0 is false for NaN, which is how NaN reaches the
    // 0 branch.
    v = v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

inline Engine::Color32 ToColor32(const Engine::Color& c)
{
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

} // namespace

Particle2D::Particle2D()
{
    // The mesh must exist before SetCapacity, because UpdateMesh returns early without one.
    m_Mesh = std::make_unique<Particle2DMesh>();
    ComputeCellUv();
    SetCapacity(100);
    SetRandomSeed(0x2545F4914F6CDD1DULL);
}

Particle2D::~Particle2D() = default;

// Gives the emitter a new host and mesh but keeps its configuration, slots and living particles.
// The rate set here holds until UpdateEmissionRate derives one from a configuration. Without
// playAtOnce, emissionTime keeps its earlier value.
void Particle2D::Init(std::optional<HostTransform> transform, bool playAtOnce)
{
    m_transform = transform;
    m_Mesh = std::make_unique<Particle2DMesh>();
    m_FrameTime = 0.0f;
    emitterX = 0.0f;
    emitterY = 0.0f;
    if (playAtOnce)
    {
        emissionTime = ENDLESS;
        m_IsPlayed = true;
    }
    else
    {
        m_IsPlayed = false;
    }
    emissionRate = 10.0f;
    m_Mesh->bounds.center = m_transform ? m_transform->position : Engine::Vector3::Zero();
    m_Mesh->bounds.size = {kBoundsSize, kBoundsSize, kBoundsDepth};
    ++m_Mesh->boundsRevision;
    // The smallest frame number stands for "not advanced yet", so the next AdvanceFrame is
    // accepted.
    m_LastAdvancedFrame = std::numeric_limits<int64_t>::min();
    // The new mesh gets arrays for the slots there are, so it never disagrees with them.
    UpdateMesh();
}

void Particle2D::SetParticle2DConfigVO(std::shared_ptr<Particle2DConfig> config, bool prewarm)
{
    m_particleConfigVO = std::move(config);
    if (!m_particleConfigVO)
    {
        Clear(); // nothing left to move the live particles with
        return;
    }
    const Particle2DConfig& c = *m_particleConfigVO;
    // Setting a configuration already starts emission, endless or for its default duration,
    // without a call to Play.
    emissionTime = c.isLooop ? ENDLESS : c.defaultDuration;
    SetCapacity(c.maxParticles);
    UpdateEmissionRate();
    // One step as long as a drawn life fills a looping emitter at once: with 50 slots and a
    // lifespan of 2 the interval is 0.04, so a step of 2 seconds asks for about 50 births, each
    // aged by the time since it was due.
    if (prewarm && c.isLooop)
        AdvanceTime(std::max(0.0f, Vary(c.lifespan, c.lifespanVariance)));
}

// Living particles are kept from the front: with 30 alive, a capacity of 20 keeps slots 0 to 19
// and drops the rest. UpdateMesh then flattens every quad, so the survivors show again only after
// the next AdvanceTime.
void Particle2D::SetCapacity(int32_t capacity)
{
    capacity = std::clamp(capacity, 0, MAX_NUM_PARTICLES);
    std::vector<PDParticle> slots;
    slots.reserve(static_cast<size_t>(capacity));
    int32_t keep = std::min(m_NumParticles, capacity);
    for (int32_t i = 0; i < keep; ++i)
        slots.push_back(m_Particles[i]);
    for (int32_t i = keep; i < capacity; ++i)
        slots.push_back(CreateParticle());
    m_Particles = std::move(slots);
    m_Capacity = capacity;
    m_NumParticles = keep;
    UpdateMesh();
    UpdateEmissionRate();
}

void Particle2D::UpdateEmissionRate()
{
    // Births per second that keep the slots about full: 100 slots and a lifespan of 2 give 50.
    // Without a positive lifespan the earlier rate stays.
    if (m_particleConfigVO && m_particleConfigVO->lifespan > 0.0f)
        emissionRate = static_cast<float>(m_Capacity) / m_particleConfigVO->lifespan;
}

// NaN means that no duration was passed, and the configuration decides. With a rate of exactly 0
// only the played flag is set and emissionTime is left alone.
void Particle2D::Play(float duration)
{
    m_IsPlayed = true;
    if (emissionRate == 0.0f)
        return;
    if (!std::isnan(duration))
        emissionTime = duration;
    else if (!m_particleConfigVO || m_particleConfigVO->isLooop)
        emissionTime = ENDLESS;
    else
        emissionTime = m_particleConfigVO->defaultDuration;
}

// Ends emission only: living particles go on ageing in AdvanceTime until they die, unless they are
// cleared here.
void Particle2D::Stop(bool clearParticles)
{
    emissionTime = 0.0f;
    if (clearParticles)
        Clear();
}

void Particle2D::Clear()
{
    m_NumParticles = 0;
    if (!m_Mesh)
        return;
    // Quads with all corners in one point cover no area, so nothing is drawn while the arrays keep
    // their size. Emission is not stopped by this.
    for (Engine::Vector3& v : m_Mesh->vertices)
        v = Engine::Vector3::Zero();
    ++m_Mesh->verticesRevision;
    m_MeshShowsParticles = false;
}

// Adds particles at random ages, so they look as if they had been emitted over time. The count is
// cut to the free slots; a negative count or a full emitter adds none. Their quads are written by
// the next AdvanceTime.
void Particle2D::Populate(int32_t count)
{
    if (!m_particleConfigVO)
        return;
    int32_t k = std::min(count, m_Capacity - m_NumParticles);
    for (int32_t i = 0; i < k; ++i)
    {
        PDParticle& p = m_Particles[m_NumParticles + i];
        InitParticle(p);
        AdvanceParticle(p, NextRandom() * p.totalTime);
    }
    if (k > 0)
        m_NumParticles += k;
}

// RADIAL is left out because AdvanceParticle recomputes such positions from the emitter on each
// step, which would overwrite an offset given at birth.
bool Particle2D::UsesWorldOffset() const
{
    return m_transform && simulationSpace == SimulationSpace::World && m_particleConfigVO &&
           m_particleConfigVO->emitterType != EmitterType::RADIAL;
}

PDParticle Particle2D::CreateParticle() { return PDParticle{}; }

// Needs a configuration. It does not set p.color, which AdvanceParticle copies from colorArgb, so
// a birth must be followed by an advance before it is drawn.
void Particle2D::InitParticle(PDParticle& p)
{
    const Particle2DConfig& c = *m_particleConfigVO;

    float life = Vary(c.lifespan, c.lifespanVariance);
    p.currentTime = 0.0f;
    p.totalTime = life > 0.0f ? life : 0.0f;
    // Also catches NaN. The rates below divide by life, so a particle without one stops here with
    // totalTime 0 and the other fields of its slot unchanged.
    if (!(life > 0.0f))
        return;

    float bx = emitterX;
    float by = emitterY;
    if (UsesWorldOffset())
    {
        // Cancels the offset WriteVertices adds, so particles stay in place when the host moves.
        // With the emitter at 0 and an unrotated, unscaled host at x = 5, the base is 5 and is
        // drawn at 5 - 5 = 0; once the host is at 8 it is drawn at 5 - 8 = -3, still 5 in the
        // world.
        Engine::Vector2 local = m_transform->InverseTransformPoint({emitterX, emitterY});
        bx = -local.x;
        by = -local.y;
    }
    p.x = Vary(bx, c.emitterXVariance);
    p.y = Vary(by, c.emitterYVariance);
    // The base is stored without the variance, so radial acceleration points away from the
    // emitter's centre and not from the particle's own birth point.
    p.startX = bx;
    p.startY = by;

    float angle = Vary(c.emitAngle, c.emitAngleVariance);
    float spd = Vary(c.speed, c.speedVariance);
    p.velocityX = spd * std::cos(angle);
    p.velocityY = spd * std::sin(angle);

    p.emitRadius = Vary(c.maxRadius, c.maxRadiusVariance);
    // The radius runs from the maximum to the minimum over the life: 100 to 20 in 4 seconds is -20
    // per second.
    p.emitRadiusDelta = (Vary(c.minRadius, c.minRadiusVariance) - p.emitRadius) / life;

    p.emitRotation = Vary(c.emitAngle, c.emitAngleVariance);
    p.emitRotationDelta = Vary(c.rotatePerSecond, c.rotatePerSecondVariance);

    p.radialAcceleration = Vary(c.radialAcceleration, c.radialAccelerationVariance);
    p.tangentialAcceleration = Vary(c.tangentialAcceleration, c.tangentialAccelerationVariance);

    float s0 = std::max(kMinSize, Vary(c.startSize, c.startSizeVariance));
    float s1 = std::max(kMinSize, Vary(c.endSize, c.endSizeVariance));
    float width = GetTextureWidth();
    // Sizes are widths, turned into a factor of the quad's width. A start of 32 on a width of 64
    // gives 0.5; an end of 16 after 2 seconds gives -0.125 per second and so 0.25 at death. The
    // height follows the same factor.
    if (c.texture.IsSet() && width > 0.0f)
    {
        p.scale = s0 / width;
        p.scaleDelta = ((s1 - s0) / life) / width;
    }
    else
    {
        p.scale = 1.0f;
        p.scaleDelta = 0.0f;
    }

    Engine::Color start = c.startColor;
    Engine::Color end = c.endColor;
    for (int k = 0; k < 4; ++k)
    {
        if (c.startColorVariance[k] != 0.0f)
            start[k] = Vary(start[k], c.startColorVariance[k]);
    }
    for (int k = 0; k < 4; ++k)
    {
        if (c.endColorVariance[k] != 0.0f)
            end[k] = Vary(end[k], c.endColorVariance[k]);
    }
    p.colorArgb = start;
    // Channels may leave 0..1 through variance; they are clamped only when ToByte converts them
    // for the mesh.
    p.colorArgbDelta = (end - start) / life;

    p.rotation = Vary(c.startRotation, c.startRotationVariance);
    p.rotationDelta = c.enableEndRotation ? (Vary(c.endRotation, c.endRotationVariance) - p.rotation) / life : 0.0f;
}

void Particle2D::AdvanceParticle(PDParticle& p, float passedTime)
{
    const Particle2DConfig& c = *m_particleConfigVO;

    // The step is cut to the life that is left, so the running values stop at their end values: at
    // age 0.75 of 1, a step of 0.5 counts as 0.25.
    float dt = std::min(passedTime, p.totalTime - p.currentTime);
    p.currentTime += dt;

    if (c.emitterType == EmitterType::RADIAL)
    {
        p.emitRotation += p.emitRotationDelta * dt;
        p.emitRadius += p.emitRadiusDelta * dt;
        // The position comes from angle and radius alone, so these particles follow a moved
        // emitter and ignore velocity and gravity.
        p.x = emitterX - std::cos(p.emitRotation) * p.emitRadius;
        p.y = emitterY - std::sin(p.emitRotation) * p.emitRadius;
    }
    else
    {
        if (p.radialAcceleration != 0.0f || p.tangentialAcceleration != 0.0f)
        {
            float dx = p.x - p.startX;
            float dy = p.y - p.startY;
            // The floor avoids a division by zero on the base itself, where the direction is then
            // 0 and only gravity acts.
            float dist = std::max(0.01f, std::sqrt(dx * dx + dy * dy));
            float rx = dx / dist;
            float ry = dy / dist;
            // Radial acceleration acts along (rx, ry) and tangential along (-ry, rx), a quarter
            // turn from it. For a particle straight to the right of the base, a tangential value
            // of 10 adds 10 x dt to velocityY alone.
            p.velocityX += dt * (p.radialAcceleration * rx + c.gravityX - p.tangentialAcceleration * ry);
            p.velocityY += dt * (p.radialAcceleration * ry + c.gravityY + p.tangentialAcceleration * rx);
        }
        else
        {
            // Without either acceleration the direction from the base adds nothing: skip the root.
            p.velocityX += dt * c.gravityX;
            p.velocityY += dt * c.gravityY;
        }
        // Velocity is updated first and the new value moves the particle: from rest, a gravity of
        // -10 and a step of 0.1 give a velocity of -1 and a move of -0.1.
        p.x += p.velocityX * dt;
        p.y += p.velocityY * dt;
    }

    p.scale += p.scaleDelta * dt;
    p.rotation += p.rotationDelta * dt;
    p.colorArgb = p.colorArgb + p.colorArgbDelta * dt;
    p.color = p.colorArgb;
}

// Drops births that found no slot but keeps their rhythm, giving the same result as subtracting
// intervals until the time is no longer positive: 1.25 with an interval of 0.5 leaves 0.25, so
// -0.25 is returned.
float Particle2D::DropFrameTime(float frameTime, float interval)
{
    if (!(interval > 0.0f) || !std::isfinite(frameTime))
        return 0.0f;
    float rest = std::fmod(frameTime, interval);
    return rest > 0.0f ? rest - interval : 0.0f;
}

void Particle2D::AdvanceTime(float passedTime)
{
    if (!m_Mesh)
        return;
    // A negative, NaN or infinite step counts as 0; the dead are still removed and the vertices
    // still written.
    if (!(passedTime >= 0.0f) || !std::isfinite(passedTime))
        passedTime = 0.0f;

    // 1. Ageing: the dead are swapped out, so the particle moved into slot i is looked at next.
    int32_t n = m_NumParticles;
    int32_t i = 0;
    while (i < n)
    {
        PDParticle& p = m_Particles[i];
        // Death is tested before the advance, so a particle that reaches its end in this step is
        // drawn once in its final state and removed by the next call.
        if (p.currentTime < p.totalTime)
        {
            AdvanceParticle(p, passedTime);
            ++i;
            continue;
        }
        if (i != n - 1)
            std::swap(m_Particles[i], m_Particles[n - 1]);
        ZeroSlot(n - 1);
        --n;
        // Stored before the callback, so that OnComplete sees the true count.
        m_NumParticles = n;
        if (n == 0 && emissionTime == 0.0f && OnComplete)
        {
            OnComplete();
            // The callback may have destroyed the mesh or added particles, so the mesh is tested
            // and the count read again.
            if (!m_Mesh)
                return;
            n = m_NumParticles;
        }
    }
    m_NumParticles = n;

    // 2. Emission. Births are spread over the step through the accumulator. A rate that is not
    // a positive number emits nothing and leaves the accumulator alone; debt from an earlier,
    // slower rate is capped at one interval of the current one, so no rate stops it for good.
    if (emissionTime > 0.0f)
    {
        float rate = emissionRate;
        float interval = rate > 0.0f ? 1.0f / rate : std::numeric_limits<float>::infinity();
        if (m_particleConfigVO && std::isfinite(interval))
        {
            // A negative value is the wait until the next birth. From 0, a step of 0.6 with an
            // interval of 0.25 gives births aged 0.6, 0.35 and 0.1 and leaves -0.15.
            m_FrameTime = std::max(m_FrameTime, -interval) + passedTime;
            // Every attempt either takes a slot or consumes time for a life drawn <= 0; the
            // attempts are bounded so that no draw of lives can keep the loop going.
            int32_t attemptsLeft = 2 * m_Capacity;
            while (m_FrameTime > 0.0f)
            {
                if (n >= m_Capacity || attemptsLeft <= 0)
                {
                    m_FrameTime = DropFrameTime(m_FrameTime, interval);
                    break;
                }
                --attemptsLeft;
                PDParticle& p = m_Particles[n];
                InitParticle(p);
                // A life of 0 takes no slot, so the next attempt reuses this one, but its interval
                // is still consumed below.
                if (p.totalTime > 0.0f)
                {
                    AdvanceParticle(p, m_FrameTime);
                    ++n;
                }
                m_FrameTime -= interval;
            }
            m_NumParticles = n;
        }
        if (emissionTime != ENDLESS)
        {
            float left = emissionTime - passedTime;
            // Must end at exactly 0, because the completion tests compare with 0 and negative time
            // could match the ENDLESS marker or miss them.
            emissionTime = left > 0.0f ? left : 0.0f;
        }
        // Covers an emission that runs out with nothing alive; when particles outlive it, the
        // ageing loop reports the end at the last death.
        if (n == 0 && emissionTime == 0.0f && OnComplete)
        {
            OnComplete();
            if (!m_Mesh)
                return;
            n = m_NumParticles;
        }
    }

    // 3 and 4. Vertices, then the hand-over.
    if (n >= 1)
    {
        WriteVertices(n);
        if (emissionTime == 0.0f)
            ZeroSlotsFrom(n);
        m_Mesh->bounds.center = m_transform ? m_transform->position : Engine::Vector3::Zero();
        ++m_Mesh->verticesRevision;
        ++m_Mesh->colorsRevision;
        ++m_Mesh->boundsRevision;
        m_MeshShowsParticles = true;
        m_isOver = false;
    }
    else
    {
        // The last particle died: hand over the emptied quads once, so nothing stays frozen.
        if (m_MeshShowsParticles)
        {
            ZeroSlotsFrom(0);
            ++m_Mesh->verticesRevision;
            m_MeshShowsParticles = false;
        }
        m_isOver = true;
    }
}

// Lets several callers in one frame advance the emitter only once; the result tells whether this
// call did it.
bool Particle2D::AdvanceFrame(int64_t frame, float passedTime)
{
    if (frame == m_LastAdvancedFrame)
        return false;
    m_LastAdvancedFrame = frame;
    AdvanceTime(passedTime);
    return true;
}

// Fills the quads of the first count slots and leaves the revision counters to AdvanceTime. The
// count must not exceed the capacity, since the arrays are written without a range check.
void Particle2D::WriteVertices(int32_t count)
{
    float ox = 0.0f;
    float oy = 0.0f;
    if (UsesWorldOffset())
    {
        Engine::Vector2 o = m_transform->InverseTransformPoint({0.0f, 0.0f});
        ox = o.x;
        oy = o.y;
    }
    const float hw = GetTextureWidth() * 0.5f;
    const float hh = GetTextureHeight() * 0.5f;
    const Engine::Color tint = color;
    const Particle2DConfig* c = m_particleConfigVO.get();
    const bool lifeColor = c && c->enableLifeColor && c->lifeColors.IsSet();

    Engine::Vector3* v = m_Mesh->vertices.data();
    Engine::Color32* col = m_Mesh->colors.data();
    for (int32_t i = 0; i < count; ++i)
    {
        const PDParticle& p = m_Particles[i];
        Engine::Color pc = p.color * tint;
        // The gradient is read at the share of life already spent, 0 at birth and 1 at death; the
        // test on totalTime prevents a division by zero.
        if (lifeColor && p.totalTime > 0.0f)
            pc = pc * c->lifeColors.Evaluate(p.currentTime / p.totalTime);
        // One 32-bit value stored four times: building the corners as a vector instead costs
        // a store-forwarding stall per particle.
        Engine::Color32 c32 = ToColor32(pc);
        uint32_t packed;
        std::memcpy(&packed, &c32, sizeof packed);
        for (int k = 0; k < 4; ++k)
            std::memcpy(static_cast<void*>(col + 4 * i + k), &packed, sizeof packed);

        float X = p.x + ox;
        float Y = p.y + oy;
        float xo = hw * p.scale;
        float yo = hh * p.scale;
        Engine::Vector3* pv = v + 4 * i;
        // Corners go top left, bottom left, bottom right, top right, the order the triangles rely
        // on. Without rotation the sine and cosine are skipped.
        if (p.rotation == 0.0f)
        {
            pv[0] = {X - xo, Y + yo, 0.0f};
            pv[1] = {X - xo, Y - yo, 0.0f};
            pv[2] = {X + xo, Y - yo, 0.0f};
            pv[3] = {X + xo, Y + yo, 0.0f};
        }
        else
        {
            float cs = std::cos(p.rotation);
            float sn = std::sin(p.rotation);
            float cx = xo * cs;
            float sx = xo * sn;
            float cy = yo * cs;
            float sy = yo * sn;
            // Each corner offset is turned about the particle's centre by an angle in radians: a
            // quarter turn moves the corner (-xo, yo) to (-yo, -xo).
            pv[0] = {X - cx - sy, Y - sx + cy, 0.0f};
            pv[1] = {X - cx + sy, Y - sx - cy, 0.0f};
            pv[2] = {X + cx + sy, Y + sx - cy, 0.0f};
            pv[3] = {X + cx - sy, Y + sx + cy, 0.0f};
        }
    }
}

// Called when a particle dies, since later writes cover only living slots and its old quad would
// stay visible.
void Particle2D::ZeroSlot(int32_t slot)
{
    Engine::Vector3* v = m_Mesh->vertices.data() + 4 * slot;
    for (int k = 0; k < 4; ++k)
        v[k] = Engine::Vector3::Zero();
}

void Particle2D::ZeroSlotsFrom(int32_t slot)
{
    std::fill(m_Mesh->vertices.begin() + 4 * static_cast<ptrdiff_t>(slot), m_Mesh->vertices.end(),
              Engine::Vector3::Zero());
}

void Particle2D::SetVertex(int32_t index, float x, float y)
{
    // The index counts vertices, not particles, so slot 3 begins at 12. An index out of range is
    // ignored.
    if (!m_Mesh || index < 0 || index >= static_cast<int32_t>(m_Mesh->vertices.size()))
        return;
    m_Mesh->vertices[index].x = x;
    m_Mesh->vertices[index].y = y;
}

void Particle2D::ComputeCellUv()
{
    m_CellUv[0] = {0.0f, 1.0f};
    m_CellUv[1] = {0.0f, 0.0f};
    m_CellUv[2] = {1.0f, 0.0f};
    m_CellUv[3] = {1.0f, 1.0f};
    if (!m_particleConfigVO || !m_particleConfigVO->sprite.IsSet())
        return;
    const Particle2DConfig& c = *m_particleConfigVO;
    // The sprite lies on the configuration's texture; its own texture stands in when unset.
    const Particle2DConfig::TextureRef& tex = c.texture.IsSet() ? c.texture : c.sprite.texture;
    // Without a usable size the full-texture corners set above stay, and nothing is divided by
    // zero.
    if (!(tex.width > 0.0f) || !(tex.height > 0.0f))
        return;
    const Engine::Rect& r = c.sprite.rect;
    float W = tex.width;
    float H = tex.height;
    // Pixels become shares of the texture: a cell at x = 64, y = 0 of 32 x 32 on a 128 x 64
    // texture spans 0.5 to 0.75 across and 0 to 0.5 up.
    m_CellUv[0] = {(r.x + r.width) / W, (r.y + r.height) / H};
    m_CellUv[1] = {(r.x + r.width) / W, r.y / H};
    m_CellUv[2] = {r.x / W, r.y / H};
    m_CellUv[3] = {r.x / W, (r.y + r.height) / H};
}

// Sizes every array for the current capacity and flattens all quads, so it costs more than
// UpdateUV and hides particles until they are written again.
void Particle2D::UpdateMesh()
{
    if (!m_Mesh)
        return;
    const size_t slots = static_cast<size_t>(m_Capacity);
    Particle2DMesh& mesh = *m_Mesh;
    mesh.vertices.assign(4 * slots, Engine::Vector3::Zero());
    mesh.uvs.resize(4 * slots);
    mesh.colors.assign(4 * slots, Engine::Color32(255, 255, 255, 255));
    mesh.triangles.resize(6 * slots);
    ComputeCellUv();
    for (size_t i = 0; i < slots; ++i)
    {
        int32_t b = static_cast<int32_t>(4 * i);
        for (int k = 0; k < 4; ++k)
            mesh.uvs[4 * i + k] = m_CellUv[k];
        int32_t* t = mesh.triangles.data() + 6 * i;
        // Two triangles share the diagonal between corners 0 and 2: slot 1 has b = 4 and gets 6,
        // 5, 4 and 4, 7, 6.
        t[0] = b + 2;
        t[1] = b + 1;
        t[2] = b;
        t[3] = b;
        t[4] = b + 3;
        t[5] = b + 2;
    }
    ++mesh.verticesRevision;
    ++mesh.uvsRevision;
    ++mesh.trianglesRevision;
    ++mesh.colorsRevision;
    m_MeshShowsParticles = false;
}

// Refreshes texture coordinates in place, for a changed sprite or texture, without touching
// positions or capacity.
void Particle2D::UpdateUV()
{
    ComputeCellUv();
    if (!m_Mesh)
        return;
    for (size_t i = 0; i < m_Mesh->uvs.size(); ++i)
        m_Mesh->uvs[i] = m_CellUv[i % 4];
    ++m_Mesh->uvsRevision;
}

// Without a mesh, AdvanceTime and the mesh writers return at once. A later Init makes a mesh with
// no slots, which SetCapacity must then enlarge.
void Particle2D::Destroy()
{
    m_particleConfigVO.reset();
    m_transform.reset();
    m_Particles = {};
    m_Mesh.reset();
    m_NumParticles = 0;
    m_Capacity = 0;
    m_isOver = true;
    m_MeshShowsParticles = false;
}

// The span points into the mesh's own array, so do not keep it across SetCapacity, Init or
// Destroy. It is empty without a mesh.
std::span<const Engine::Vector3> Particle2D::GetVertices() const
{
    return m_Mesh ? std::span<const Engine::Vector3>(m_Mesh->vertices) : std::span<const Engine::Vector3>();
}

std::span<const Engine::Vector2> Particle2D::GetUvs() const
{
    return m_Mesh ? std::span<const Engine::Vector2>(m_Mesh->uvs) : std::span<const Engine::Vector2>();
}

std::span<const Engine::Color32> Particle2D::GetColors() const
{
    return m_Mesh ? std::span<const Engine::Color32>(m_Mesh->colors) : std::span<const Engine::Color32>();
}

// The sprite's cell goes before the whole texture. With neither, 2 gives a half size of 1, so a
// quad at scale 1 reaches one unit to each side.
float Particle2D::GetTextureWidth() const
{
    const Particle2DConfig* c = m_particleConfigVO.get();
    if (c && c->sprite.IsSet())
        return c->sprite.rect.width;
    if (c && c->texture.IsSet())
        return c->texture.width;
    return 2.0f;
}

float Particle2D::GetTextureHeight() const
{
    const Particle2DConfig* c = m_particleConfigVO.get();
    if (c && c->sprite.IsSet())
        return c->sprite.rect.height;
    if (c && c->texture.IsSet())
        return c->texture.height;
    return 2.0f;
}

void Particle2D::SetRandomSeed(uint64_t seed) { m_RandomState = seed; }

float Particle2D::NextRandom()
{
    // A supplied source replaces the generator entirely, and the seed then has no effect.
    if (m_RandomSource)
        return m_RandomSource();
    // splitmix64: small, fast, and the same sequence on every machine for a seed.
    uint64_t z = (m_RandomState += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to 16777215 / 16777216 and
    // never rounds to 1.
    return static_cast<float>(z >> 40) * (1.0f / 16777216.0f);
}

} // namespace Orvia
