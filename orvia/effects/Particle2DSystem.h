#pragma once
// A 2D particle emitter in the scene: steps its Particle2D once per frame and draws its quads
// through the MeshRenderer and MeshSlot on the same object.

#include "orvia/effects/Particle2DHost.h"
#include "platform/engine/Component.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/MeshSlot.h"

#include <string>

namespace Orvia
{

class Particle2DSystem : public Engine::Component, public Particle2DHost
{
    ENGINE_TYPE(Particle2DSystem, Engine::Component, "Orvia.Particle2DSystem")

public:
    // The material set on the component, else the renderer's shared material.
    Engine::Material* GetMaterial() const;
    void SetMaterial(Engine::Material* material) { m_Material = material; }
    Engine::MeshSlot* GetMeshHolder();
    Engine::MeshRenderer* GetMeshDrawer();
    // The configuration sprite's texture, else the configuration texture, else the material's.
    Engine::Texture* GetMainTexture() const { return MainTexture(configValues.get(), GetMaterial()); }

    // The engine keeps sorting layers by id; the name is kept for content and scripts.
    const std::string& GetSortingLayerName() const { return m_SortingLayerName; }
    // Applied to its renderer when the project lists the layer (unlisted names draw as "Default").
    void SetSortingLayerName(std::string name);
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order);

    // The engine mesh the renderer draws (a new one for each initialisation).
    Engine::Mesh* GetDrawnMesh() const { return m_DrawnMesh.Get(); }

    void Init();
    void Play() { PlayEmitter(); }
    // The delayed Play of the start, also for effect controllers that reschedule it.
    void SchedulePlay(float seconds) { SchedulePlayOn(*this, seconds); }
    void CancelScheduledPlay() { CancelScheduledPlayOn(*this); }
    void Stop(bool clearParticles);
    // Back to a fresh initialisation: the same emitter object with a new mesh.
    void ResetParticle();

    Engine::Color color = Engine::Color::White(); // tint handed to the emitter each frame

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void UpdateParticles();
    void ReleaseDrawnMesh(bool immediately);

    Engine::Ref<Engine::Material> m_Material;
    Engine::Ref<Engine::MeshSlot> m_MeshHolder;
    Engine::Ref<Engine::MeshRenderer> m_MeshDrawer;
    std::string m_SortingLayerName = "Default";
    int m_SortingOrder = 0;
    Engine::Ref<Engine::Mesh> m_DrawnMesh;
};

} // namespace Orvia
