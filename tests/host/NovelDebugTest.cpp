#include "tests/host/HostFixture.h"

#include "platform/engine/SceneObject.h"

namespace HostTest
{
namespace
{

using Orvia::NovelDebug;

class NovelDebugTest : public HostFixture
{
protected:
    static NovelDebug* StartOverlay(const char* name)
    {
        auto* overlay = Engine::SceneObject::Create(name)->AddComponent<NovelDebug>();
        Frames(1);
        return overlay;
    }
};

TEST_F(NovelDebugTest, LinesKeepTheOrderTagsWereFirstSet)
{
    NovelDebug* overlay = StartOverlay("Overlay");
    NovelDebug::SetDebug("a", "1");
    NovelDebug::SetDebug("b", "2");
    NovelDebug::SetDebug("a", "3");
    EXPECT_EQ(overlay->GetShownText(), "[a] : 3\n[b] : 2\n");
    NovelDebug::RemoveDebug("a");
    NovelDebug::SetDebug("a", "4");
    EXPECT_EQ(overlay->GetShownText(), "[b] : 2\n[a] : 4\n");
    NovelDebug::ClearDebug();
    EXPECT_EQ(overlay->GetShownText(), "");
}

// Entries set before an overlay exists show at the first refresh after it started; removing an
// absent tag is no refresh.
TEST_F(NovelDebugTest, EarlyEntriesShowAtTheNextRefresh)
{
    NovelDebug::SetDebug("early", "x");
    NovelDebug* overlay = StartOverlay("Overlay");
    EXPECT_EQ(NovelDebug::GetOverlay(), overlay);
    EXPECT_EQ(overlay->GetShownText(), "");
    NovelDebug::RemoveDebug("absent");
    EXPECT_EQ(overlay->GetShownText(), "");
    NovelDebug::SetDebug("late", "y");
    EXPECT_EQ(overlay->GetShownText(), "[early] : x\n[late] : y\n");
}

TEST_F(NovelDebugTest, LastStartedOverlayWinsAndADestroyedOneIsLeftAlone)
{
    NovelDebug* first = StartOverlay("First");
    NovelDebug* second = StartOverlay("Second");
    NovelDebug::SetDebug("t", "v");
    EXPECT_EQ(first->GetShownText(), "");
    EXPECT_EQ(second->GetShownText(), "[t] : v\n");

    Engine::Object::DestroyImmediate(second->GetSceneObject());
    EXPECT_EQ(NovelDebug::GetOverlay(), nullptr);
    NovelDebug::SetDebug("t", "w"); // must not touch the destroyed label
    NovelDebug::ClearDebug();
    EXPECT_EQ(NovelDebug::BuildText(), "");
}

} // namespace
} // namespace HostTest
