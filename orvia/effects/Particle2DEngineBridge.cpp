/*
 * Carries data both ways between an emitter and the engine: transform and texture sizes go in,
 * mesh arrays come out. The static helpers keep no state, while Upload remembers the last source,
 * target and revisions, so alternating one instance between meshes makes each call a full copy.
 */
#include "orvia/effects/Particle2DEngineBridge.h"

#include "platform/engine/Transform.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/Texture.h"

namespace Orvia
{

Particle2D::HostTransform Particle2DEngineBridge::Snapshot(const Engine::Transform& transform)
{
    return Particle2D::HostTransform::FromWorldToLocal(transform.GetWorldToLocalMatrix(), transform.GetPosition());
}

Particle2DConfig::TextureRef Particle2DEngineBridge::TextureOf(Engine::Texture* texture)
{
    Particle2DConfig::TextureRef ref;
    if (!texture)
        return ref;
    ref.source = texture;
    ref.width = static_cast<float>(texture->GetWidth());
    ref.height = static_cast<float>(texture->GetHeight());
    return ref;
}

namespace
{

// The handle is typed as a plain Object and may have emptied, so the type is checked before the
// downcast.
Engine::Texture* AsTexture(const Engine::Ref<Engine::Object>& ref)
{
    Engine::Object* o = ref.Get();
    return o && o->GetType().IsA(Engine::Texture::StaticType()) ? static_cast<Engine::Texture*>(o) : nullptr;
}

} // namespace

Engine::Texture* Particle2DEngineBridge::MainTexture(const Particle2DConfig* config, const Engine::Material* material)
{
    if (config && config->sprite.IsSet())
    {
        // A set sprite without a live texture falls through to the material; the configuration
        // texture is not consulted.
        if (Engine::Texture* t = AsTexture(config->sprite.texture.source))
            return t;
    }
    else if (config && config->texture.IsSet())
    {
        if (Engine::Texture* t = AsTexture(config->texture.source))
            return t;
    }
    return material ? material->GetMainTexture() : nullptr;
}

void Particle2DEngineBridge::Upload(const Particle2DMesh& source, Engine::Mesh& mesh)
{
    bool whole = m_Source != &source || m_Target != &mesh;
    m_Source = &source;
    m_Target = &mesh;
    // New triangles can mean a new vertex count, so all arrays are sent again, with the vertices
    // ahead of the indices that refer to them.
    bool layout = whole || m_Triangles != source.trianglesRevision;
    if (layout || m_Vertices != source.verticesRevision)
        mesh.SetVertices(source.vertices);
    if (layout || m_Uvs != source.uvsRevision)
        mesh.SetUVs(0, source.uvs);
    if (layout || m_Colors != source.colorsRevision)
        mesh.SetColors(std::span<const Engine::Color32>(source.colors));
    if (layout)
        mesh.SetTriangles(source.triangles);
    if (source.markDynamic)
        mesh.MarkDynamic();
    m_Vertices = source.verticesRevision;
    m_Uvs = source.uvsRevision;
    m_Colors = source.colorsRevision;
    m_Triangles = source.trianglesRevision;
}

} // namespace Orvia
