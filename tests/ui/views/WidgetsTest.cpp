// The smaller widgets: the script relay of pointer events, the invisible hit target, the
// two-state toggle, the atlas image, the safe-area reach and the particle order, and their
// stored fields as templates author them.
#include "orvia/effects/Particle2DSystem.h"
#include "orvia/ui/views/EventTriggerListener.h"
#include "orvia/ui/views/UIImage.h"
#include "orvia/ui/views/UILongClickButton.h"
#include "orvia/ui/views/UIOrder.h"
#include "orvia/ui/views/UIRect.h"
#include "orvia/ui/views/UISafeAreaAdaptive.h"
#include "orvia/ui/views/UIToggleButton.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/render/MeshRenderer.h"
#include "tests/ui/views/WidgetsFixture.h"

#include <stdexcept>
#include <string>
#include <vector>

namespace WidgetsTest
{
namespace
{

using Engine::EventTriggerType;
using Engine::SceneObject;
using Orvia::EventTriggerListener;

// Checks each widget on the fixture's canvas by building it in code or from template text, driving
// it through setters, pointer events or direct handler calls, and reading back its state. The
// helpers here supply sprites cut from one shared texture and atlases that map names to them. Many
// checks follow a setter with no frame in between, which pins down that the change applies at
// once; where a frame is run first, the widget's start-up has to happen before the check.
class WidgetsTest : public WidgetsFixture
{
protected:
    // The texture is made on the first call and reused, so sprites differ by object and not by
    // texture. The rectangle starts at 0,0 and has to fit in 16x16.
    Engine::Sprite* MakeSprite(const std::string& name, float w = 8, float h = 4)
    {
        if (!m_Texture)
            m_Texture = RenderTest::Own(Engine::Object::Create<Engine::Texture>(16, 16));
        Engine::Sprite* s = RenderTest::Own(Engine::Sprite::Create(m_Texture, Engine::Rect(0, 0, w, h)));
        s->SetName(name);
        return s;
    }
    // Names pair with sprites by position and are independent of the sprite's own name: {star}
    // with {"icon"} makes "icon" find star. The atlas sits on its own object, so a test can
    // destroy it without touching the image that uses it.
    Orvia::UIAtlas* MakeAtlas(std::vector<Engine::Ref<Engine::Sprite>> sprites, std::vector<std::string> names)
    {
        auto* atlas = SceneObject::Create("Atlas")->AddComponent<Orvia::UIAtlas>();
        atlas->SetSprites(std::move(sprites), std::move(names));
        return atlas;
    }
    // Null until MakeSprite first needs it; RenderTest::Own is given the texture, so this pointer
    // is not used to free it.
    Engine::Texture* m_Texture = nullptr;
};

TEST_F(WidgetsTest, TheRelayRunsTemplateEntriesThenTheScriptCallbackForEachEvent)
{
    // An invisible hit target carries the relay: it draws nothing yet takes the pointer.
    auto* rect = Engine::SceneObject::CreateWithRectangle("Catcher", m_Canvas)->AddComponent<Orvia::UIRect>();
    auto* rt = rect->GetRectangleTransform();
    // Anchors from 0,0 to 1,1 with no size delta stretch the target over the 400x400 canvas, so
    // kInside at 200,200 lands on it.
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    auto* relay = rect->GetSceneObject()->AddComponent<EventTriggerListener>();
    // Get has to find the listener already on the object; a second one would leave the callbacks
    // set below on the wrong relay.
    EXPECT_EQ(EventTriggerListener::Get(rect->GetSceneObject()), relay);

    std::vector<std::string> seen;
    // The returned handler keeps the name by value but the list by reference, so seen must outlive
    // every event sent to the relay.
    auto entry = [&seen](const char* name) {
        return [&seen, name](Engine::BaseEventData&) { seen.push_back(std::string("entry ") + name); };
    };
    relay->GetOrAdd(EventTriggerType::PointerDown).Add(entry("down"));
    relay->GetOrAdd(EventTriggerType::PointerClick).Add(entry("click"));
    relay->onPointerDown = [&seen](PointerEventData e) {
        seen.push_back("onPointerDown " + std::to_string(int(e.position.x)));
    };
    relay->onPointerUp = [&seen](PointerEventData) { seen.push_back("onPointerUp"); };
    relay->onPointerClick = [&seen](PointerEventData) { seen.push_back("onPointerClick"); };
    relay->onDrog = [&seen](PointerEventData) { seen.push_back("onDrog"); };
    relay->onSubmit = [&seen](Engine::BaseEventData) { seen.push_back("onSubmit"); };
    relay->onMove = [&seen](Engine::AxisEventData e) { seen.push_back("onMove " + std::to_string(int(e.moveDir))); };

    // The frame and the render come before the count, so that zero vertices is what the target
    // draws and not just a mesh nobody has built yet.
    Frames(1);
    Render();
    EXPECT_EQ(rect->GetCachedMesh().GetCurrentVertCount(), 0);
    m_Events->PointerDown(kInside);
    m_Events->PointerUp(kInside);
    // Submit, move and drop are handed straight to the relay's handlers, because the pointer calls
    // above do not produce them.
    Engine::BaseEventData basic(m_Events);
    relay->OnSubmit(basic);
    Engine::AxisEventData axis(m_Events);
    axis.moveDir = Engine::MoveDirection::Up;
    relay->OnMove(axis);
    PointerEventData drop(m_Events);
    relay->OnDrop(drop);
    // Where both exist, the entry comes before the callback, as for down and click; up has no
    // entry and gives one line. The 200 is the x of kInside, the 1 is MoveDirection::Up as an int,
    // and OnDrop reports through onDrog.
    EXPECT_EQ(seen, (std::vector<std::string>{"entry down", "onPointerDown 200", "onPointerUp", "entry click",
                                              "onPointerClick", "onSubmit", "onMove 1", "onDrog"}));
}

TEST_F(WidgetsTest, ACallbackThatThrowsIsLoggedAndTheRelayKeepsWorking)
{
    auto* relay = MakeOnImage<EventTriggerListener>("Panel");
    int downs = 0;
    // Only the first press throws, so the second can show that the callback is still attached; the
    // count rises before the throw and includes both.
    relay->onPointerDown = [&downs](PointerEventData) {
        if (++downs == 1)
            throw std::runtime_error("handler broke on purpose");
    };
    // The callback destroys its own object: the relay must not touch it afterwards.
    relay->onPointerClick = [relay](PointerEventData) { Engine::Object::Destroy(relay->GetSceneObject()); };
    Frames(1);
    m_Events->PointerDown(kInside);
    m_Events->PointerUp(kInside);
    // The logged text names the component and the callback, then carries the exception's own
    // message.
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "EventTriggerListener.onPointerDown failed: handler broke on purpose"),
              1);
    // No frame has run since the click asked for the object's destruction, so the relay is still
    // there and must hear this press. The frame at the end of the test lets the pending
    // destruction take place.
    m_Events->PointerDown(kInside);
    EXPECT_EQ(downs, 2);
    m_Events->PointerUp(kInside);
    Frames(1);
}

TEST_F(WidgetsTest, TheToggleShowsExactlyOneOfItsStateObjects)
{
    SceneObject* root = Instantiate(R"(object Switch {
  RectangleTransform {
  }
  Orvia.UIToggleButton {
    m_OnState @On
    m_OffState @Off
  }
  object On {
    RectangleTransform { }
  }
  object Off {
    RectangleTransform { }
  }
})");
    // The lines below go through root and the state objects without checks, so a failed build has
    // to stop the test here.
    ASSERT_NE(root, nullptr);
    auto* toggle = root->GetComponent<Orvia::UIToggleButton>();
    ASSERT_NE(toggle->GetOnState(), nullptr);
    SceneObject* on = toggle->GetOnState();
    SceneObject* off = toggle->GetOffState();
    ASSERT_NE(off, nullptr);
    // Both state objects are authored active; the toggle brings them in line with its value when
    // it starts, which needs a frame.
    Frames(1);
    // At start both follow the initial value (off).
    EXPECT_FALSE(on->IsActiveSelf());
    EXPECT_TRUE(off->IsActiveSelf());

    toggle->SetIsOn(true);
    EXPECT_TRUE(on->IsActiveSelf());
    EXPECT_FALSE(off->IsActiveSelf());

    // A destroyed state object is skipped.
    Engine::Object::DestroyImmediate(on);
    // The on object no longer exists, yet the off object must still be switched back on.
    toggle->SetIsOn(false);
    EXPECT_TRUE(off->IsActiveSelf());
    EXPECT_EQ(toggle->GetOnState(), nullptr);
}

TEST_F(WidgetsTest, TheAtlasImageShowsTheNamedPictureOnlyWhenTheNameOrAtlasChanges)
{
    Engine::Sprite* star = MakeSprite("star", 8, 4);
    Engine::Sprite* moon = MakeSprite("moon");
    Orvia::UIAtlas* atlas = MakeAtlas({star}, {"icon"});
    auto* image = MakeImage("Icon", m_Canvas, {0, 0, 50, 50}, Engine::Color::White())->GetSceneObject();
    // MakeImage is used for its 50x50 rectangle only; its plain image is removed so that UIImage
    // is the image on this object.
    Engine::Object::DestroyImmediate(image->GetComponent<Engine::Image>());
    auto* ui = image->AddComponent<Orvia::UIImage>();

    // The name is kept even though nothing can be looked up yet, so setting the atlas afterwards
    // is enough to find the picture. Either order of the two setters works.
    ui->SetSpriteName("icon");
    EXPECT_EQ(ui->GetSprite(), nullptr); // no atlas yet
    ui->SetAtlas(atlas);
    EXPECT_EQ(ui->GetSprite(), star);

    // The same name again is no change: the picture stays until the name or atlas changes.
    atlas->SetSprites({moon}, {"icon"});
    ui->SetSpriteName("icon");
    EXPECT_EQ(ui->GetSprite(), star);
    // UpdateSprite looks the name up again without a change of name or atlas, which is how a
    // replaced atlas content gets shown.
    ui->UpdateSprite();
    EXPECT_EQ(ui->GetSprite(), moon);

    ui->SetSpriteName("");
    EXPECT_EQ(ui->GetSprite(), nullptr);
    ui->SetSpriteName("missing");
    EXPECT_EQ(ui->GetSprite(), nullptr);

    // Force-native-size takes the sprite's size, as a plain image would.
    atlas->SetSprites({star}, {"icon"});
    // The name is still "missing" at this point, so setting "icon" counts as a change and runs the
    // lookup that applies the size.
    ui->SetForceNativeSize(true);
    ui->SetSpriteName("icon");
    auto* plain = MakeImage("Plain", m_Canvas, {0, 0, 50, 50}, Engine::Color::White());
    plain->SetSprite(star);
    plain->SetNativeSize();
    // The size is compared with a plain image showing the same sprite rather than with fixed
    // numbers. The check after it rules out both having simply stayed at 50x50.
    EXPECT_EQ(ui->GetRectangleTransform()->GetSizeDelta(), plain->GetRectangleTransform()->GetSizeDelta());
    EXPECT_NE(ui->GetRectangleTransform()->GetSizeDelta(), Vector2(50, 50));

    // A destroyed atlas reads as none.
    Engine::Object::DestroyImmediate(atlas->GetSceneObject());
    EXPECT_EQ(ui->GetAtlas(), nullptr);
    // Losing the atlas does not by itself clear the picture: star belongs to the test, not to the
    // atlas, and nothing has triggered a new lookup.
    EXPECT_EQ(ui->GetSprite(), star);
    // GetAtlas already reads null here, but setting null must still count as a change; if it were
    // skipped as equal, star would stay on show.
    ui->SetAtlas(nullptr);
    EXPECT_EQ(ui->GetSprite(), nullptr);
}

TEST_F(WidgetsTest, TheSafeAreaReachStretchesOverItsParentAndDrivesItsRectangle)
{
    auto* rt = MakeRect("Bar", m_Canvas, {10, 20, 30, 40});
    auto* reach = rt->GetSceneObject()->AddComponent<Orvia::UISafeAreaAdaptive>();
    // Adding the component stretches the anchors right away, while the rectangle is not marked as
    // driven until SetDirty applies the reach.
    EXPECT_EQ(rt->GetAnchorMin(), Vector2(0, 0));
    EXPECT_EQ(rt->GetAnchorMax(), Vector2(1, 1));
    EXPECT_EQ(Engine::DrivenRectangleTracker::GetDriven(rt), Engine::DrivenProperties::None);

    reach->SetDirty();
    // With the anchors at the parent's corners, zero offsets mean the bar covers its parent
    // exactly, and nothing of the original 10, 20, 30, 40 remains.
    EXPECT_EQ(rt->GetOffsetMin(), Vector2(0, 0));
    EXPECT_EQ(rt->GetOffsetMax(), Vector2(0, 0));
    EXPECT_EQ(rt->GetAnchoredPosition(), Vector2(0, 0));
    using Engine::DrivenProperties;
    EXPECT_EQ(Engine::DrivenRectangleTracker::GetDriven(rt),
              DrivenProperties::AnchoredPosition | DrivenProperties::Anchors | DrivenProperties::SizeDelta);
    reach->SetDirty(); // again: released first, not recorded twice
    EXPECT_EQ(reach->GetTracker().Count(), 1);

    // Disabling gives the rectangle back, so that no property stays marked as driven by a
    // component that is no longer at work.
    reach->SetEnabled(false);
    EXPECT_EQ(Engine::DrivenRectangleTracker::GetDriven(rt), DrivenProperties::None);
}

TEST_F(WidgetsTest, TheParticleOrderReachesEveryParticleRendererBelowAndOnlyOnChange)
{
    SceneObject* root = SceneObject::Create("Effects", m_Canvas);
    auto* order = root->AddComponent<Orvia::UIOrder>();
    SceneObject* sparks = SceneObject::Create("Sparks", root->GetTransform());
    // A renderer counts as a particle renderer by the ParticleSystem beside it; the "Plain" object
    // has the same renderer without one and must be left alone.
    auto* engineRenderer = sparks->AddComponent<Engine::MeshRenderer>();
    sparks->AddComponent<Engine::ParticleSystem>();
    sparks->SetActive(false);
    auto* plainRenderer = SceneObject::Create("Plain", root->GetTransform())->AddComponent<Engine::MeshRenderer>();
    Frames(1);
    // The number of refreshes at start is not fixed, only that there is at least one; the later
    // checks compare against a count taken just before the change.
    const int afterStart = order->GetRefreshCount();
    EXPECT_GE(afterStart, 1);

    order->SetSortingOrder(7);
    EXPECT_EQ(engineRenderer->GetSortingOrder(), 7); // inactive ones included
    EXPECT_EQ(plainRenderer->GetSortingOrder(), 0);  // not a particle renderer
    const int refreshes = order->GetRefreshCount();
    order->SetSortingOrder(7);
    EXPECT_EQ(order->GetRefreshCount(), refreshes);
    order->SetLayer(3);
    EXPECT_EQ(order->GetRefreshCount(), refreshes + 1);
    EXPECT_EQ(order->GetLayer(), 3);

    // A 2D emitter added later gets the order at once.
    SceneObject* emitter = SceneObject::Create("Emitter");
    auto* p2d = emitter->AddComponent<Orvia::Particle2DSystem>();
    // The emitter is complete before it moves under root, and no frame follows, so the change of
    // children itself has to pass on the order of 7.
    emitter->GetTransform()->SetParent(root->GetTransform());
    EXPECT_EQ(p2d->GetSortingOrder(), 7);
}

TEST_F(WidgetsTest, TemplatesAuthorTheWidgetFields)
{
    SceneObject* root = Instantiate(R"(object Screen {
  RectangleTransform {
  }
  object Atlas {
    Orvia.UIAtlas { }
  }
  object Icon {
    RectangleTransform {
    }
    Orvia.UIImage {
      m_Atlas @Atlas
      m_SpriteName icon
      m_ForceNativeSize true
    }
  }
  object Hold {
    RectangleTransform {
    }
    Orvia.UILongClickButton {
      m_LongClickDelay 1.5
      m_LongClickInterval 0.05
    }
  }
  object Bar {
    RectangleTransform {
    }
    Orvia.UISafeAreaAdaptive {
      inset.left false
      inset.bottom false
    }
    Orvia.UIIgnoreAdaptive {
    }
  }
  object Fx {
    Orvia.UIOrder {
      _sortingOrder 12
      _layer 4
    }
  }
  object Catcher {
    RectangleTransform {
    }
    Orvia.UIRect {
    }
    Orvia.EventTriggerListener {
    }
  }
})");
    ASSERT_NE(root, nullptr);
    // Checked before the faulty template further down, whose errors go to the same log.
    EXPECT_EQ(Errors(), 0);
    // Find's result is used unchecked, so each name passed in must be a direct child in the
    // template above.
    auto child = [root](const char* name) { return root->GetTransform()->Find(name)->GetSceneObject(); };
    auto* image = child("Icon")->GetComponent<Orvia::UIImage>();
    EXPECT_EQ(image->GetAtlas(), child("Atlas")->GetComponent<Orvia::UIAtlas>());
    EXPECT_EQ(image->GetSpriteName(), "icon");
    EXPECT_TRUE(image->GetForceNativeSize());
    auto* hold = child("Hold")->GetComponent<Orvia::UILongClickButton>();
    EXPECT_FLOAT_EQ(hold->GetLongClickDelay(), 1.5f);
    EXPECT_FLOAT_EQ(hold->GetLongClickInterval(), 0.05f);
    auto* reach = child("Bar")->GetComponent<Orvia::UISafeAreaAdaptive>();
    // The template turns off left and bottom only; right and top show that unlisted sides keep
    // their default of true.
    EXPECT_FALSE(reach->inset.left);
    EXPECT_TRUE(reach->inset.right);
    EXPECT_TRUE(reach->inset.top);
    EXPECT_FALSE(reach->inset.bottom);
    auto* order = child("Fx")->GetComponent<Orvia::UIOrder>();
    EXPECT_EQ(order->GetSortingOrder(), 12);
    EXPECT_EQ(order->GetLayer(), 4);

    // Bad values are errors naming what was expected; the other fields still read.
    Instantiate(R"(object Bad {
  Orvia.UIOrder {
    _sortingOrder many
    _layer 2
  }
})");
    // Instantiate fails the test if the text yields no template, so the bad value has to surface
    // as a logged error and not as a refusal of the whole text.
    EXPECT_GE(CountLog(Engine::LogLevel::Error, "expected a whole number"), 1);
}

} // namespace
} // namespace WidgetsTest
