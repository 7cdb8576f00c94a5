#pragma once
// A 2D particle emitter simulated on the processor. It writes one quad per particle slot into a
// Particle2DMesh that its host uploads to the engine. The host owns the emitter, hands it a
// snapshot of its transform before each step, and steps it once per frame.
//
// A step allocates nothing: slots and mesh arrays are sized when the capacity changes. A dead
// particle is swapped with the last live one; unused slots stay in the mesh as quads collapsed
// at (0, 0).

#include "orvia/effects/EmitterType.h"
#include "orvia/effects/PDParticle.h"
#include "orvia/effects/Particle2DConfig.h"
#include "orvia/effects/Particle2DMesh.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Matrix4x4.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace Orvia
{

class Particle2D
{
public:
    using EmitterType = Orvia::EmitterType;

    static constexpr int32_t MAX_NUM_PARTICLES = 16383;
    // emissionTime of an emitter that never stops.
    static constexpr float ENDLESS = std::numeric_limits<float>::max();

    enum class SimulationSpace : int32_t
    {
        World = 0, // gravity particles stay where they were born when the host moves
        Local = 1, // particles move with the host
    };

    // What the emitter needs of its host's transform: the world position (centre of the mesh
    // bounds) and the world-to-local mapping of points in the xy plane.
    struct HostTransform
    {
        Engine::Vector3 position;
        // local.x = xx * x + xy * y + xw; local.y = yx * x + yy * y + yw (for z = 0).
        float xx = 1.0f, xy = 0.0f, xw = 0.0f;
        float yx = 0.0f, yy = 1.0f, yw = 0.0f;

        Engine::Vector2 InverseTransformPoint(Engine::Vector2 world) const
        {
            return {xx * world.x + xy * world.y + xw, yx * world.x + yy * world.y + yw};
        }
        // A host that is only moved (no rotation or scale).
        static HostTransform At(Engine::Vector3 worldPosition)
        {
            HostTransform t;
            t.position = worldPosition;
            t.xw = -worldPosition.x;
            t.yw = -worldPosition.y;
            return t;
        }
        // From an engine transform: At(GetPosition()) generalised to its GetWorldToLocalMatrix().
        static HostTransform FromWorldToLocal(const Engine::Matrix4x4& worldToLocal, Engine::Vector3 worldPosition)
        {
            HostTransform t;
            t.position = worldPosition;
            t.xx = worldToLocal.m[0][0];
            t.xy = worldToLocal.m[0][1];
            t.xw = worldToLocal.m[0][3];
            t.yx = worldToLocal.m[1][0];
            t.yy = worldToLocal.m[1][1];
            t.yw = worldToLocal.m[1][3];
            return t;
        }
    };

    Particle2D();
    virtual ~Particle2D();
    Particle2D(const Particle2D&) = delete;
    Particle2D& operator=(const Particle2D&) = delete;

    // Keeps the transform, makes a new mesh, resets the emission accumulator and position, and
    // with playAtOnce starts endless emission at once. The rate is 10 until a configuration is set.
    void Init(std::optional<HostTransform> transform, bool playAtOnce);
    // The host's transform as it is now; hosts call this before every step.
    void SetTransform(std::optional<HostTransform> transform) { m_transform = transform; }
    const std::optional<HostTransform>& GetTransform() const { return m_transform; }

    // Keeps the configuration (shared with the host, which may change it between steps), sets
    // the emission time, the capacity and the rate, and with prewarm runs a looping emitter for
    // about one life.
    void SetParticle2DConfigVO(std::shared_ptr<Particle2DConfig> config, bool prewarm);
    const std::shared_ptr<Particle2DConfig>& GetConfig() const { return m_particleConfigVO; }

    int32_t GetCapacity() const { return m_Capacity; }
    // Clamped to 0..MAX_NUM_PARTICLES; rebuilds the slots and the mesh. Live particles that fit
    // the new capacity are kept, the others are dropped.
    void SetCapacity(int32_t capacity);
    // rate = capacity / lifespan, so a full emitter holds about maxParticles particles.
    void UpdateEmissionRate();

    // Starts emitting for `duration` seconds; NaN means endless for a looping configuration and
    // defaultDuration otherwise. With a rate of 0 it only marks the emitter started.
    void Play(float duration = std::numeric_limits<float>::quiet_NaN());
    // Ends emission; the live particles finish their lives unless cleared.
    void Stop(bool clearParticles);
    void Clear();
    // Adds up to `count` particles at random points of their lives.
    void Populate(int32_t count);

    // One step of the simulation. Non-finite or negative times count as 0.
    void AdvanceTime(float passedTime);
    // AdvanceTime at most once per frame: a host that is updated twice in one frame (frame
    // update and canvas rebuild) passes the frame number and steps once. True when it stepped.
    bool AdvanceFrame(int64_t frame, float passedTime);

    void SetVertex(int32_t index, float x, float y);
    // Rebuilds every mesh array for the capacity and hands them over.
    void UpdateMesh();
    // Recomputes the corner UVs (after the sprite or texture changed) and hands the UVs over.
    void UpdateUV();
    // Drops the configuration, transform, slots and mesh; a destroyed emitter steps as a no-op.
    void Destroy();

    // The random source of the birth draws, uniform in [0, 1]. Seeded generator by default; a
    // test or host may substitute its own (an empty function restores the generator).
    void SetRandomSeed(uint64_t seed);
    void SetRandomSource(std::function<float()> source) { m_RandomSource = std::move(source); }
    float NextRandom();

    const Particle2DMesh* GetMesh() const { return m_Mesh.get(); }
    std::span<const Engine::Vector3> GetVertices() const;
    std::span<const Engine::Vector2> GetUvs() const;
    std::span<const Engine::Color32> GetColors() const;
    std::span<const Engine::Vector2, 4> GetCellUv() const { return std::span<const Engine::Vector2, 4>(m_CellUv, 4); }
    // The live particles (slots 0 .. numParticles - 1).
    std::span<const PDParticle> GetParticles() const
    {
        return {m_Particles.data(), static_cast<size_t>(m_NumParticles)};
    }
    int32_t GetNumParticles() const { return m_NumParticles; }
    float GetFrameTime() const { return m_FrameTime; }
    bool IsEmitting() const { return emissionTime > 0.0f && emissionRate > 0.0f; }
    bool IsOver() const { return m_isOver; }
    bool IsPlaying() const { return m_IsPlayed; }
    float GetTextureWidth() const;
    float GetTextureHeight() const;

    float emissionRate = 10.0f; // particles per second
    float emissionTime = 0.0f;  // seconds left to emit; ENDLESS never ends; 0 is not emitting
    float emitterX = 0.0f;      // emitter position in mesh space
    float emitterY = 0.0f;
    Engine::Color color = Engine::Color::White(); // tint of every particle
    const void* material = nullptr;               // the host's material; not read by the emitter
    SimulationSpace simulationSpace = SimulationSpace::World;
    Engine::Action OnComplete; // the last particle died while not emitting

protected:
    virtual PDParticle CreateParticle();
    virtual void InitParticle(PDParticle& particle);
    virtual void AdvanceParticle(PDParticle& particle, float passedTime);

    float Vary(float value, float variance) { return value + variance * (NextRandom() * 2.0f - 1.0f); }
    bool UsesWorldOffset() const;

private:
    void ZeroSlot(int32_t slot);
    void ZeroSlotsFrom(int32_t slot);
    void ComputeCellUv();
    void WriteVertices(int32_t count);
    // Accumulated emission time that can no longer be used is dropped as the emission loop
    // would have used it up: what is left lies in (-interval, 0].
    static float DropFrameTime(float frameTime, float interval);

    std::unique_ptr<Particle2DMesh> m_Mesh;
    Engine::Vector2 m_CellUv[4];
    std::vector<PDParticle> m_Particles;
    float m_FrameTime = 0.0f;
    int32_t m_NumParticles = 0;
    int32_t m_Capacity = 0;
    std::shared_ptr<Particle2DConfig> m_particleConfigVO;
    std::optional<HostTransform> m_transform;
    bool m_isOver = true;
    bool m_IsPlayed = false;
    bool m_MeshShowsParticles = false; // the last handed vertices had live quads
    int64_t m_LastAdvancedFrame = std::numeric_limits<int64_t>::min();
    uint64_t m_RandomState = 0;
    std::function<float()> m_RandomSource;
};

} // namespace Orvia
