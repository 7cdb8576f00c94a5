#pragma once
// What both particle hosts (the scene component and the canvas graphic) need between an emitter
// and the engine: the transform snapshot handed to the emitter before each step, texture
// references for the configuration, the main-texture rule, and copying the emitter's mesh
// arrays into an engine mesh when their revisions change.

#include "orvia/effects/Particle2D.h"

namespace Engine
{
class Material;
class Mesh;
class Texture;
class Transform;
} // namespace Engine

namespace Orvia
{

class Particle2DEngineBridge
{
public:
    static Particle2D::HostTransform Snapshot(const Engine::Transform& transform);
    static Particle2DConfig::TextureRef TextureOf(Engine::Texture* texture);
    // The configuration sprite's texture, else the configuration texture, else the material's.
    static Engine::Texture* MainTexture(const Particle2DConfig* config, const Engine::Material* material);

    // Copies what changed since the last upload into `mesh`: vertices, UVs and colours, then the
    // triangles (indices are checked against the vertex count). A new target or emitter mesh
    // is copied whole.
    void Upload(const Particle2DMesh& source, Engine::Mesh& mesh);
    void Forget() { m_Source = nullptr; }

private:
    const Particle2DMesh* m_Source = nullptr;
    const Engine::Mesh* m_Target = nullptr;
    uint32_t m_Vertices = 0;
    uint32_t m_Uvs = 0;
    uint32_t m_Colors = 0;
    uint32_t m_Triangles = 0;
};

} // namespace Orvia
