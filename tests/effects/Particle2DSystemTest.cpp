/*
 * Runs the particle component on a scene object with a mesh slot and a renderer, and checks what
 * reaches the drawn mesh. MakeHost builds the object without running a frame, so a test can still
 * change the configuration before the first frame creates the emitter. Each later frame steps the
 * emitter by 0.1 s and hands its quads to the mesh, where LiveQuads counts them. Materials,
 * textures and sprites live outside the scenes, so the fixture tracks them and destroys them
 * itself.
 */
#include "orvia/effects/Particle2DSystem.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"

#include <gtest/gtest.h>

using Orvia::Particle2DConfig;
using Orvia::Particle2DSystem;

namespace
{

class Particle2DSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::FrameLoop::Reset();
        Engine::FrameLoop::SetFixedStep(0.1);
        // Returns true for each message and records nothing; TearDown removes the hook again.
        Engine::Log::SetHook([](Engine::LogLevel, std::string_view) { return true; });
    }
    void TearDown() override
    {
        // The scenes go first, so the hosts are gone before the materials and textures they use.
        Engine::FrameLoop::Reset();
        // Loose assets outlive a reset of the scenes.
        for (Engine::Ref<Engine::Object>& asset : m_Assets)
            Engine::Object::DestroyImmediate(asset.Get());
        Engine::Log::SetHook(nullptr);
    }

    // An object with a mesh holder, a renderer (with a textured material unless told not to)
    // and the particle host.
    Particle2DSystem* MakeHost(bool withMaterial = true)
    {
        Engine::SceneObject* o = Engine::SceneObject::Create("Sparks");
        o->AddComponent<Engine::MeshSlot>();
        auto* renderer = o->AddComponent<Engine::MeshRenderer>();
        if (withMaterial)
        {
            auto* material = Engine::Object::Create<Engine::Material>();
            auto* texture = Engine::Object::Create<Engine::Texture>(16, 16);
            material->SetMainTexture(texture);
            m_Assets.push_back(material);
            m_Assets.push_back(texture);
            renderer->SetSharedMaterial(material);
        }
        auto* host = o->AddComponent<Particle2DSystem>();
        // 20 slots over a 1 s life give 20 births per second, or about two per 0.1 s frame.
        host->configValues->maxParticles = 20;
        host->configValues->lifespan = 1.0f; // rate 20
        host->configValues->lifespanVariance = 0.0f;
        return host;
    }

    // These references do not keep an asset alive or free it, so TearDown has to destroy each one.
    std::vector<Engine::Ref<Engine::Object>> m_Assets;

    // Counts the quads that cover some area. A dead slot has its corners at the origin, so finding
    // two opposite corners there is enough to call it dead.
    static int LiveQuads(const Engine::Mesh& mesh)
    {
        int live = 0;
        const auto& v = mesh.GetVertices();
        for (size_t q = 0; q + 3 < v.size(); q += 4)
        {
            if (!(v[q] == Engine::Vector3::Zero() && v[q + 2] == Engine::Vector3::Zero()))
                ++live;
        }
        return live;
    }
};

TEST_F(Particle2DSystemTest, PlaysOnStartAndDrawsThroughItsRenderer)
{
    Particle2DSystem* host = MakeHost();
    Engine::FrameLoop::RunFrame(); // start: init and play at once
    ASSERT_NE(host->GetEmitter(), nullptr);
    EXPECT_TRUE(host->GetEmitter()->IsPlaying());
    Engine::FrameLoop::RunFrame();
    Engine::FrameLoop::RunFrame();

    Engine::Mesh* mesh = host->GetDrawnMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(host->GetMeshHolder()->GetMesh(), mesh);
    // The mesh is sized by capacity, not by live particles: 20 slots give 80 vertices and 120
    // indices from the start, and unused slots are collapsed quads.
    EXPECT_EQ(mesh->GetVertexCount(), 4 * 20);
    EXPECT_EQ(mesh->GetTriangles().size(), size_t(6 * 20));
    EXPECT_EQ(LiveQuads(*mesh), host->GetEmitter()->GetNumParticles());
    EXPECT_GT(host->GetEmitter()->GetNumParticles(), 0);
    EXPECT_TRUE(host->GetMeshDrawer()->IsEnabled());
    // The texture reached the configuration and the renderer.
    EXPECT_EQ(host->configValues->texture.width, 16.0f);
    EXPECT_EQ(host->GetMeshDrawer()->GetPropertyBlockRef().GetTexture("_MainTex"), host->GetMainTexture());
}

TEST_F(Particle2DSystemTest, WithoutAMaterialNothingIsMade)
{
    // The missing material must stop the set-up before the emitter is made, and later frames must
    // not make one either.
    Particle2DSystem* host = MakeHost(false);
    for (int i = 0; i < 3; ++i)
        Engine::FrameLoop::RunFrame();
    EXPECT_EQ(host->GetEmitter(), nullptr);
    EXPECT_EQ(host->GetDrawnMesh(), nullptr);
}

TEST_F(Particle2DSystemTest, ANonLoopingHostDrainsClearsItsMeshAndRemovesItself)
{
    Particle2DSystem* host = MakeHost();
    // Changed before the first frame, which is when the emitter takes its configuration.
    host->configValues->isLooop = false;
    host->configValues->defaultDuration = 0.3f;
    Engine::Ref<Engine::SceneObject> object = host->GetSceneObject();
    int frames = 0;
    int peak = 0;
    // The emitter may count as over before its first birth, so the loop also waits until a quad
    // has been seen. The limit of 40 frames ends a host that never drains.
    do
    {
        Engine::FrameLoop::RunFrame();
        ASSERT_NE(host->GetDrawnMesh(), nullptr);
        peak = std::max(peak, LiveQuads(*host->GetDrawnMesh()));
        ASSERT_LT(++frames, 40);
    } while (!host->GetEmitter()->IsOver() || peak == 0);
    // 0.3 s + 1 s is 13 frames of 0.1 s; the bound leaves a few for starting and for noticing the
    // last death.
    EXPECT_LT(frames, 20); // 0.3 s of emission, 1 s of life, 0.1 s frames
    // The last deaths reached the drawn mesh: no quad stays frozen on screen.
    EXPECT_EQ(LiveQuads(*host->GetDrawnMesh()), 0);
    // The renderer is checked one frame after the emitter is over, which gives the host an update
    // in which to see it.
    Engine::FrameLoop::RunFrame();
    EXPECT_FALSE(host->GetMeshDrawer()->IsEnabled());
    EXPECT_TRUE(object); // not asked to remove itself

    Engine::Ref<Engine::Mesh> mesh = host->GetDrawnMesh();
    // Set long after start, so the host must read the flag on a later update, even when it has
    // already drained.
    host->autoRemove = true;
    Engine::FrameLoop::RunFrame();
    EXPECT_FALSE(object);
    EXPECT_FALSE(mesh); // the drawn mesh went with the host
}

TEST_F(Particle2DSystemTest, ADelayedPlayWaitsAndResetMakesANewMesh)
{
    Particle2DSystem* host = MakeHost();
    // The emitter exists from the first frame but waits. Three frames (0.3 s) fall short of 0.35
    // s; seven are well past it.
    host->delayPlay = 0.35f;
    Engine::FrameLoop::RunFrame();
    ASSERT_NE(host->GetEmitter(), nullptr);
    EXPECT_FALSE(host->GetEmitter()->IsPlaying());
    Engine::FrameLoop::RunFrame();
    Engine::FrameLoop::RunFrame();
    EXPECT_EQ(host->GetEmitter()->GetNumParticles(), 0);
    for (int i = 0; i < 4; ++i)
        Engine::FrameLoop::RunFrame();
    EXPECT_TRUE(host->GetEmitter()->IsPlaying());
    EXPECT_GT(host->GetEmitter()->GetNumParticles(), 0);

    Orvia::Particle2D* emitter = host->GetEmitter();
    // Kept as a reference, so the comparison and the later release check do not rely on a stale
    // pointer.
    Engine::Ref<Engine::Mesh> before = host->GetDrawnMesh();
    host->ResetParticle();
    EXPECT_EQ(host->GetEmitter(), emitter); // the same emitter object
    EXPECT_EQ(emitter->GetNumParticles(), 0);
    EXPECT_NE(host->GetDrawnMesh(), before.Get());
    // The old mesh is replaced at once but only expected to be gone after a frame has run.
    Engine::FrameLoop::RunFrame();
    EXPECT_FALSE(before); // the previous mesh is released
}

TEST_F(Particle2DSystemTest, TheMainTextureComesFromSpriteThenConfigurationThenMaterial)
{
    Particle2DSystem* host = MakeHost();
    Engine::Texture* fromMaterial = host->GetMaterial()->GetMainTexture();
    auto* atlas = Engine::Object::Create<Engine::Texture>(64, 32);
    auto* loose = Engine::Object::Create<Engine::Texture>(4, 4);
    auto* sprite = Engine::Sprite::Create(atlas, {16, 8, 16, 8});
    m_Assets.push_back(atlas);
    m_Assets.push_back(loose);
    m_Assets.push_back(sprite);

    // No frame runs in this test: GetMainTexture looks up its source on each call, so edits to the
    // configuration show immediately.
    EXPECT_EQ(host->GetMainTexture(), fromMaterial);
    host->configValues->texture = Particle2DSystem::TextureOf(loose);
    EXPECT_EQ(host->GetMainTexture(), loose);
    host->configValues->sprite = Particle2DSystem::SpriteOf(sprite);
    // The loose texture is still set here, so this proves that the sprite wins over it.
    EXPECT_EQ(host->GetMainTexture(), atlas);
    EXPECT_EQ(host->configValues->sprite.rect.width, 16.0f);

    // A destroyed texture reads as unset: back to the material's.
    host->configValues->sprite = {};
    Engine::Object::DestroyImmediate(loose);
    EXPECT_EQ(host->GetMainTexture(), fromMaterial);
}

} // namespace
