#pragma once
// The geometry a 2D emitter draws: four corners per particle slot, two triangles per slot.
// The emitter writes the arrays in place and bumps a revision each time it hands an array over;
// the host copies an array into its engine mesh when that revision differs from the one it last
// uploaded. Arrays are sized once per capacity, so a step never allocates.

#include "platform/engine/Color32.h"
#include "platform/engine/Vector3.h"

#include <cstdint>
#include <vector>

namespace Orvia
{

struct Particle2DMesh
{
    struct Bounds
    {
        Engine::Vector3 center;
        Engine::Vector3 size;
    };

    std::vector<Engine::Vector3> vertices; // 4 per slot, z stays 0
    std::vector<Engine::Vector2> uvs;      // 4 per slot
    std::vector<Engine::Color32> colors;   // 4 per slot
    std::vector<int32_t> triangles;        // 6 per slot
    Bounds bounds;

    // What the engine mesh should be marked with: rewritten often, never saved with content.
    bool markDynamic = true;
    bool dontSave = true;

    // Bumped whenever the emitter hands the array over (the engine's Set* call).
    uint32_t verticesRevision = 0;
    uint32_t uvsRevision = 0;
    uint32_t colorsRevision = 0;
    uint32_t trianglesRevision = 0;
    uint32_t boundsRevision = 0;

    int32_t GetSlotCount() const { return static_cast<int32_t>(vertices.size() / 4); }
};

} // namespace Orvia
