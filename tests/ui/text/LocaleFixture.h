#pragma once
// A fresh engine, asset manager and string table per test, with a temporary game folder whose
// Resources/ the tests write language files and templates into.

#include "tests/assets/AssetsFixture.h"

#include "orvia/ui/text/Locale.h"
#include "orvia/ui/text/Localize.h"

namespace LocaleTest
{

class LocaleFixture : public AssetsTest::AssetsFixture
{
protected:
    void SetUp() override
    {
        AssetsFixture::SetUp();
        Orvia::Locale::ResetForTests();
        Orvia::Localize::ResetForTests();
    }
    void TearDown() override
    {
        Engine::FrameLoop::Reset();
        Orvia::Locale::ResetForTests();
        Orvia::Localize::ResetForTests();
        AssetsFixture::TearDown();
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
};

} // namespace LocaleTest
