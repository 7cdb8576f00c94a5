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
    // An overlay object with its text label; returns the label.
    static Engine::Text* StartOverlay(const char* name)
    {
        Engine::SceneObject* object = Engine::SceneObject::CreateWithRectangle(name);
        auto* label = object->AddComponent<Engine::Text>();
        object->AddComponent<NovelDebug>();
        Frames(1);
        return label;
    }
};

TEST_F(NovelDebugTest, LinesKeepTheOrderTagsWereFirstSet)
{
    Engine::Text* overlay = StartOverlay("Overlay");
    NovelDebug::SetDebug("a", "1");
    NovelDebug::SetDebug("b", "2");
    NovelDebug::SetDebug("a", "3");
    EXPECT_EQ(overlay->GetText(), "[a] : 3\n[b] : 2\n");
    NovelDebug::RemoveDebug("a");
    NovelDebug::SetDebug("a", "4");
    EXPECT_EQ(overlay->GetText(), "[b] : 2\n[a] : 4\n");
    NovelDebug::ClearDebug();
    EXPECT_EQ(overlay->GetText(), "");
}

// Entries set before an overlay exists show at the first refresh after it started; removing an
// absent tag is no refresh.
TEST_F(NovelDebugTest, EarlyEntriesShowAtTheNextRefresh)
{
    NovelDebug::SetDebug("early", "x");
    Engine::Text* overlay = StartOverlay("Overlay");
    EXPECT_EQ(NovelDebug::GetLabel(), overlay);
    EXPECT_EQ(overlay->GetText(), "");
    NovelDebug::RemoveDebug("absent");
    EXPECT_EQ(overlay->GetText(), "");
    NovelDebug::SetDebug("late", "y");
    EXPECT_EQ(overlay->GetText(), "[early] : x\n[late] : y\n");
}

TEST_F(NovelDebugTest, LastStartedOverlayWinsAndADestroyedOneIsLeftAlone)
{
    Engine::Text* first = StartOverlay("First");
    Engine::Text* second = StartOverlay("Second");
    NovelDebug::SetDebug("t", "v");
    EXPECT_EQ(first->GetText(), "");
    EXPECT_EQ(second->GetText(), "[t] : v\n");

    Engine::Object::DestroyImmediate(second->GetSceneObject());
    EXPECT_EQ(NovelDebug::GetLabel(), nullptr);
    NovelDebug::SetDebug("t", "w"); // must not touch the destroyed label
    NovelDebug::ClearDebug();
    EXPECT_EQ(NovelDebug::BuildText(), "");
}

} // namespace
} // namespace HostTest
