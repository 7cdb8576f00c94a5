#pragma once
// A 2D particle emitter in the scene: steps its Particle2D once per frame and draws its quads
// through the MeshRenderer and MeshFilter on the same object.

#include "orvia/effects/Particle2D.h"
#include "orvia/effects/Particle2DEngineBridge.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshFilter.h"
#include "platform/engine/render/MeshRenderer.h"

#include <memory>
#include <string>

namespace Orvia
{

class Particle2DSystem : public Engine::Component
{
    ENGINE_TYPE(Particle2DSystem, Engine::Component, "Orvia.Particle2DSystem")

public:
    Particle2DSystem();
    ~Particle2DSystem() override;

    // The material set on the component, else the renderer's shared material.
    Engine::Material* GetMaterial() const;
    void SetMaterial(Engine::Material* material) { m_Material = material; }
    Engine::MeshFilter* GetMeshHolder();
    Engine::MeshRenderer* GetMeshDrawer();
    // The configuration sprite's texture, else the configuration texture, else the material's.
    Engine::Texture* GetMainTexture() const;

    // The engine keeps sorting layers by id; the name is kept for content and scripts.
    const std::string& GetSortingLayerName() const { return m_SortingLayerName; }
    void SetSortingLayerName(std::string name) { m_SortingLayerName = std::move(name); }
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order);

    Particle2D* GetEmitter() const { return m_Particle2D.get(); }
    Engine::Mesh* GetDrawnMesh() const { return m_DrawnMesh.Get(); }

    void Init();
    void Play();
    void Stop(bool clearParticles);
    // Back to a fresh initialisation: the same emitter object with a new mesh.
    void ResetParticle();

    Engine::Color color = Engine::Color::White();
    float speedScale = 1.0f;
    bool playOnStart = true;
    float delayPlay = 0.0f;
    bool prewarm = false;
    bool autoRemove = false;
    Particle2D::SimulationSpace simulationSpace = Particle2D::SimulationSpace::World;
    Engine::Ref<Engine::TextAsset> effectConfig; // the source description, not read at run time
    std::shared_ptr<Particle2DConfig> configValues = std::make_shared<Particle2DConfig>();

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void UpdateParticles();
    void ReleaseDrawnMesh(bool immediately);
    Engine::Routine DelayedPlay(float seconds);

    Engine::Ref<Engine::Material> m_Material;
    Engine::Ref<Engine::MeshFilter> m_MeshHolder;
    Engine::Ref<Engine::MeshRenderer> m_MeshDrawer;
    std::string m_SortingLayerName = "Default";
    int m_SortingOrder = 0;
    std::unique_ptr<Particle2D> m_Particle2D;
    Engine::Ref<Engine::Mesh> m_DrawnMesh;
    const Particle2DMesh* m_DrawnSource = nullptr;
    Particle2DEngineBridge m_Bridge;
    Engine::RoutineHandle m_DelayedPlay;
};

} // namespace Orvia
