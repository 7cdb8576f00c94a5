#pragma once
// A fresh engine and framework per test with a temporary game folder, persistent data folder
// and source-asset folder; Pack() runs the packer into StaticAssets and returns the stored-file
// list for Assets::Initialize.

#include "apps/pack/Packer.h"
#include "orvia/assets/Assets.h"
#include "orvia/core/OrviaHelper.h"
#include "orvia/reset/FrameworkReset.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "tests/common/GameFolderFixture.h"

#include <iterator>

namespace AssetsTest
{

class AssetsFixture : public OrviaTest::GameFolderFixture
{
protected:
    void SetUp() override
    {
        MakeGameFolder("orvia-assets-", {"src"});
        Engine::AssetBundle::Reset();
        Engine::SceneManager::Reset();
        StartEngine();
        Engine::Random::InitState(7);
        Orvia::FrameworkReset::Run();
    }

    void TearDown() override
    {
        Orvia::FrameworkReset::Run();
        Engine::AssetBundle::Reset();
        Engine::SceneManager::Reset();
        StopEngine();
    }

    std::string Static() const { return (m_Root / "game" / "StaticAssets").string(); }

    std::string Read(const std::string& relative) const
    {
        std::ifstream in(m_Root / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // Packs src/ into game/StaticAssets/; the flat stored-file list.
    std::vector<std::string> Pack(const Orvia::Packer::Options& options = {})
    {
        Orvia::Packer::Result result;
        std::string error;
        EXPECT_TRUE(Orvia::Packer::Pack((m_Root / "src").string(), Static(), options, result, error)) << error;
        std::vector<std::string> flat;
        for (auto& [logical, stored] : result.storedFiles)
        {
            flat.push_back(logical);
            flat.push_back(stored);
        }
        return flat;
    }
};

} // namespace AssetsTest
