// Engine-wide assets made on demand: a fresh engine keeps them, a release destroys every one
// (so nothing is left for the leak checker), and each maker makes a working one again after.

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Resources.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Texture.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Engine;

namespace
{

TEST(SharedAssetsTest, ReleaseDestroysWhatEachMakerMadeAndItIsMadeAgain)
{
    FrameLoop::Reset();
    const std::pair<const char*, std::function<Asset*()>> makers[] = {
        {"default UI material", [] { return Material::GetDefaultUI(); }},
        {"default sprite material", [] { return Material::GetDefaultSprite(); }},
        {"white texture", [] { return Texture::GetWhite(); }},
        {"built-in shader", [] { return Shader::Find(Shader::UIText); }},
        {"shader a game registered", [] { return Shader::Register("Game/Glow"); }},
        {"rendered frame", [] { return FrameRenderer::RenderScreen(); }},
    };
    std::vector<Ref<Asset>> first;
    for (const auto& [name, make] : makers)
    {
        first.emplace_back(make());
        ASSERT_TRUE(first.back()) << name;
    }

    Resources::Reset();
    FrameLoop::Reset();
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_TRUE(first[i]) << makers[i].first << " outlives a fresh engine";

    Resources::ReleaseShared();
    for (size_t i = 0; i < first.size(); ++i)
    {
        EXPECT_FALSE(first[i]) << makers[i].first << " is released";
        Ref<Asset> again = makers[i].second();
        EXPECT_TRUE(again) << makers[i].first;
        EXPECT_NE(again, first[i]) << makers[i].first;
    }
    // Made again after the release, the default material draws with a live shader.
    ASSERT_NE(Material::GetDefaultUI()->GetShader(), nullptr);
    EXPECT_EQ(Material::GetDefaultUI()->GetShaderName(), Shader::UIDefault);
    // A game's shader comes back only when asked for again.
    Resources::ReleaseShared();
    EXPECT_EQ(Shader::Find("Game/Glow"), nullptr);
    FrameLoop::Reset();
}

} // namespace
