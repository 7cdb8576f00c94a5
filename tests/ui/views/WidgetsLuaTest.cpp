// The widgets as scripts see them, through a real Lua state with every registration: relay
// callbacks written by a script (one that raises is logged and the relay goes on), long clicks
// heard by a script, and the atlas image, the safe-area inset and the particle order set from
// a script.
#include "orvia/ui/views/EventTriggerListener.h"
#include "orvia/ui/views/UIImage.h"
#include "orvia/ui/views/UILongClickButton.h"
#include "orvia/ui/views/UIOrder.h"
#include "orvia/ui/views/UISafeAreaAdaptive.h"
#include "tests/common/WithScripts.h"
#include "tests/ui/views/WidgetsFixture.h"

#include <memory>

namespace WidgetsTest
{
namespace
{

// Drives the widgets from Lua. Each test builds components in C++, hands them over with SetGlobal,
// runs a script that sets callbacks or fields, then checks the outcome through Global or the C++
// getters. Globals must be set before the script that names them runs. The later checks read what
// the script left behind, so a Run that returns any text ends the test at once.
class WidgetsLuaTest : public TestCommon::WithScripts<WidgetsFixture>
{
};

TEST_F(WidgetsLuaTest, ScriptCallbacksHearPointerEventsAndLongClicks)
{
    auto* relay = MakeOnImage<Orvia::EventTriggerListener>("Panel", {0, 0, 100, 100});
    auto* button = MakeOnImage<Orvia::UILongClickButton>("Hold", {150, 150, 100, 100});
    SetGlobal("panel", relay->GetSceneObject());
    SetGlobal("button", button);
    ASSERT_EQ(Run(R"(
        log = ""
        local relay = Orvia.EventTriggerListener.Get(panel)
        relay.onPointerDown = function(e) log = log .. "down@" .. math.floor(e.position.x) .. ";" end
        relay.onPointerUp = function(e) error("up broke on purpose") end
        relay.onPointerClick = function(e) log = log .. "click;" end
        button.onLongClick:AddListener(function(n) log = log .. "long" .. n .. ";" end)
        button.onClick:AddListener(function() log = log .. "button;" end)
    )"),
              "");
    m_Events->PointerDown({50, 50});
    m_Events->PointerUp({50, 50});
    // The second press and release show that the error raised in onPointerUp unhooks nothing: the
    // same callbacks answer again.
    m_Events->PointerDown({50, 50});
    m_Events->PointerUp({50, 50});
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "up broke on purpose"), 2);

    m_Events->PointerDown({200, 200});
    // 45 frames at 1/60 s hold the button for 0.75 s, long enough for exactly two long clicks at
    // the default delay and interval.
    Frames(45);
    m_Events->PointerUp({200, 200});
    // No "button;" at the end: once a hold has counted as a long click, the release does not also
    // fire onClick.
    EXPECT_EQ(Global("log"), "down@50;click;down@50;click;long1;long2;");
}

TEST_F(WidgetsLuaTest, ScriptsSetTheAtlasImageTheInsetAndTheOrder)
{
    auto* atlas = Engine::SceneObject::Create("Atlas")->AddComponent<Orvia::UIAtlas>();
    auto* texture = RenderTest::Own(Engine::Object::Create<Engine::Texture>(8, 8));
    Engine::Sprite* star = RenderTest::Own(Engine::Sprite::Create(texture, Engine::Rect(0, 0, 8, 8)));
    atlas->SetSprites({star}, {"star"});
    auto* image = Engine::SceneObject::CreateWithRectangle("Icon", m_Canvas)->AddComponent<Orvia::UIImage>();
    auto* reach = Engine::SceneObject::CreateWithRectangle("Bar", m_Canvas)->AddComponent<Orvia::UISafeAreaAdaptive>();
    auto* order = Engine::SceneObject::Create("Fx")->AddComponent<Orvia::UIOrder>();
    SetGlobal("atlas", atlas);
    SetGlobal("image", image);
    SetGlobal("reach", reach);
    SetGlobal("order", order);
    ASSERT_EQ(Run(R"(
        image.atlas = atlas
        image.spriteName = "star"
        name = image.spriteName
        local inset = reach.inset
        inset.top = false
        reach.inset = inset
        reach:SetDirty()
        order.sortingOrder = 9
        order.layer = 2
        got = order.sortingOrder .. "/" .. order.layer
    )"),
              "");
    EXPECT_EQ(image->GetSprite(), star);
    EXPECT_EQ(Global("name"), "star");
    EXPECT_FALSE(reach->inset.top);
    // The script changed only top and assigned the whole inset back, so left must keep its default
    // of true.
    EXPECT_TRUE(reach->inset.left);
    EXPECT_EQ(Global("got"), "9/2");

    // A destroyed atlas reads as nil.
    Engine::Object::DestroyImmediate(atlas->GetSceneObject());
    // The script holds no atlas of its own here; it asks the image again, after the atlas object
    // is gone.
    ASSERT_EQ(Run("gone = image.atlas == nil"), "");
    EXPECT_EQ(Global("gone"), "true");
}

} // namespace
} // namespace WidgetsTest
