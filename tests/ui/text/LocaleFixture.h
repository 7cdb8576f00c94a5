#pragma once
// A fresh engine, asset manager and string table per test, with a temporary game folder whose
// Resources/ the tests write language files and templates into.

#include "tests/assets/AssetsFixture.h"

#include "orvia/ui/text/Locale.h"
#include "orvia/ui/text/Localize.h"

#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"

namespace LocaleTest
{

class LocaleFixture : public AssetsTest::AssetsFixture
{
protected:
    void TearDown() override
    {
        Engine::FrameLoop::Reset();
        AssetsFixture::TearDown();
        for (auto& made : m_Made)
            Engine::Object::DestroyImmediate(made.Get());
    }

    // A sprite named `name` over a small texture; destroyed after the test.
    Engine::Sprite* MakeSprite(const std::string& name)
    {
        if (!m_Texture)
        {
            m_Texture = Engine::Object::Create<Engine::Texture>(8, 8);
            m_Made.emplace_back(m_Texture.Get());
        }
        Engine::Sprite* s = Engine::Sprite::Create(m_Texture.Get(), Engine::Rect(0, 0, 8, 8));
        s->SetName(name);
        m_Made.emplace_back(s);
        return s;
    }
    // An object the test made outside any scene, destroyed after it.
    template <class T> T* Keep(T* object)
    {
        m_Made.emplace_back(object);
        return object;
    }

    // A file below the game's Resources/.
    void Resource(const std::string& relative, const std::string& content) const
    {
        Write("game/Resources/" + relative, content);
    }

    // Both change events, in the order raised: "internal" and "script".
    void RecordEvents()
    {
        Orvia::Locale::onInternalLocalized().Add([this] { m_Events.push_back("internal"); });
        Orvia::Locale::onLocalized().Add([this] { m_Events.push_back("script"); });
    }

    std::vector<std::string> m_Events;
    Engine::Ref<Engine::Texture> m_Texture;
    std::vector<Engine::Ref<Engine::Object>> m_Made;
};

} // namespace LocaleTest
