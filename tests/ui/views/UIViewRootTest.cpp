// The view root's primitives and passes with native views: drawing order, focus with the mask
// and the blocker, the back key, hooks that change the views from inside, hiding, and the
// screen insets.
#include "orvia/ui/text/Locale.h"
#include "orvia/ui/views/UISafeAreaAdaptive.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/GraphicHitTester.h"
#include "tests/ui/views/ViewsFixture.h"

namespace ViewsTest
{
namespace
{
using Orvia::UIStyle;
using Orvia::UIViewRoot;
using Phase = UIViewRoot::Entity::Phase;

class UIViewRootTest : public ViewsFixture
{
};

const UIStyle kNormal = UIStyle::Get(false, false, false);
const UIStyle kTopmost = UIStyle::Get(false, true, false);
const UIStyle kDialog = UIStyle::Get(true, false, false);
const UIStyle kOverlappedPopup = UIStyle::Get(true, false, true);

TEST_F(UIViewRootTest, TopmostViewsStayAboveNormalOnesInOpeningOrder)
{
    // A topmost view opened first, a normal one after it: the topmost one is still on top;
    // a second topmost goes above the first; reopening a normal one moves it above the normals.
    Open<A>(kTopmost);
    Open<B>(kNormal);
    Open<C>(kTopmost);
    Open<D>(kNormal);
    EXPECT_LT(Sibling<B>(), Sibling<D>());
    EXPECT_LT(Sibling<D>(), Sibling<A>());
    EXPECT_LT(Sibling<A>(), Sibling<C>());
    Open<B>(kNormal);
    EXPECT_LT(Sibling<D>(), Sibling<B>());
    EXPECT_LT(Sibling<B>(), Sibling<A>());
    // A closed view keeps no place: reopened, it goes above the normals.
    m_Root->Close(Entity<D>(), false, true, false);
    EXPECT_FALSE(Entity<D>()->view->sceneObject()->IsActiveSelf());
    Open<D>(kNormal);
    EXPECT_TRUE(Entity<D>()->view->sceneObject()->IsActiveSelf());
    EXPECT_LT(Sibling<B>(), Sibling<D>());
    EXPECT_LT(Sibling<D>(), Sibling<A>());
}

TEST_F(UIViewRootTest, SiblingMovesAccountForTheChildsOwnSlot)
{
    struct Case
    {
        int from, target, expected;
    };
    for (Case c : {Case{0, 3, 2}, Case{3, 1, 1}, Case{2, 2, 2}, Case{1, 0, 0}, Case{0, 10, 3}})
    {
        auto* parent = Engine::SceneObject::Create("P")->GetTransform();
        std::vector<Engine::Transform*> kids;
        for (int i = 0; i < 4; ++i)
            kids.push_back(Engine::SceneObject::Create("K", parent)->GetTransform());
        UIViewRoot::SetSiblingIndex(kids[size_t(c.from)], c.target);
        EXPECT_EQ(kids[size_t(c.from)]->GetSiblingIndex(), c.expected) << c.from << "->" << c.target;
        Engine::Object::DestroyImmediate(parent->GetSceneObject());
    }
}

TEST_F(UIViewRootTest, DialogGetsMaskAndBlockerBelowItAndTakesFocus)
{
    Open<A>(kNormal);
    Open<B>(kDialog);
    Frames(1);
    EXPECT_FALSE(Entity<A>()->focused);
    EXPECT_TRUE(Entity<B>()->focused);
    auto* mask = m_Root->GetMaskLayer();
    auto* blocker = m_Root->GetEventLayer();
    ASSERT_TRUE(mask && blocker);
    EXPECT_EQ(mask->GetName(), "__UI_MASK_LAYER__");
    EXPECT_EQ(blocker->GetName(), "__UI_EVENT_LAYER__");
    EXPECT_TRUE(mask->GetSceneObject()->IsActiveSelf());
    // Directly below the dialog, above the screen: the blocker, then the mask, then the dialog.
    int dialog = Sibling<B>();
    EXPECT_EQ(mask->GetTransform()->GetSiblingIndex(), dialog - 1);
    EXPECT_EQ(blocker->GetTransform()->GetSiblingIndex(), dialog - 2);
    EXPECT_GT(blocker->GetTransform()->GetSiblingIndex(), Sibling<A>());
    // Not overriding the colour: the root's default.
    EXPECT_FLOAT_EQ(mask->m_Image->GetColor().a, 0.5f);
    EXPECT_EQ(Joined(), "A.OnCreated A.OnOpened B.OnCreated B.OnOpened B.Focus");
    // The hidden screen takes no clicks: its hit tester is off.
    EXPECT_FALSE(Entity<A>()->view->sceneObject()->GetComponent<Engine::GraphicHitTester>()->IsEnabled());

    // Closing the dialog: focus comes back, and the layers move below the screen.
    m_Root->Close(Entity<B>(), false, true, false);
    Frames(1);
    EXPECT_TRUE(Entity<A>()->focused);
    EXPECT_TRUE(Entity<A>()->view->sceneObject()->GetComponent<Engine::GraphicHitTester>()->IsEnabled());
    EXPECT_EQ(mask->GetTransform()->GetSiblingIndex(), Sibling<A>() - 1);
    // An overlapped view that is no popup takes neither.
    m_Root->Close(Entity<A>(), false, true, false);
    Open<C>(UIStyle::Get(false, false, true));
    Frames(1);
    EXPECT_FALSE(mask->GetSceneObject()->IsActiveSelf());
    EXPECT_FALSE(blocker->GetSceneObject()->IsActiveSelf());
}

TEST_F(UIViewRootTest, OverlappedPopupKeepsTheViewBelowFocusedAndMasked)
{
    Open<A>(UIStyle::Get(false, false, false, Engine::Color(0, 0, 1, 0.25f)));
    Open<B>(kOverlappedPopup);
    Frames(1);
    EXPECT_TRUE(Entity<A>()->focused);
    EXPECT_TRUE(Entity<B>()->focused);
    EXPECT_EQ(m_Root->GetEventLayer()->GetTransform()->GetSiblingIndex(), Sibling<B>() - 1);
    EXPECT_EQ(m_Root->GetMaskLayer()->GetTransform()->GetSiblingIndex(), Sibling<A>() - 1);
    EXPECT_FLOAT_EQ(m_Root->GetMaskLayer()->m_Image->GetColor().b, 1.0f);
    EXPECT_FLOAT_EQ(m_Root->GetMaskLayer()->m_Image->GetColor().a, 0.25f);
}

TEST_F(UIViewRootTest, BlockerClickClosesAPopupButNeverReachesTheViewBelow)
{
    int clicksBelow = 0;
    Open<A>(kNormal);
    auto* below = Entity<A>()->view->sceneObject()->AddComponent<Engine::Button>();
    below->onClick.Add([&] { ++clicksBelow; });
    // A small dialog in the middle: the blocker covers the rest.
    Open<B>(UIStyle::Get(false, false, false));
    auto* dialog = Entity<B>()->view->sceneObject()->GetRectangleTransform();
    dialog->SetAnchorMin({0.4f, 0.4f});
    dialog->SetAnchorMax({0.6f, 0.6f});
    Frames(1);
    m_Events->PointerDown(kOutside);
    m_Events->PointerUp(kOutside);
    Frames(2);
    EXPECT_EQ(clicksBelow, 0);
    EXPECT_TRUE(Entity<B>()->Is(Phase::Running)); // not a popup: the click does nothing

    m_Root->Close(Entity<B>(), true, true, false);
    Open<C>(kDialog);
    dialog = Entity<C>()->view->sceneObject()->GetRectangleTransform();
    dialog->SetAnchorMin({0.4f, 0.4f});
    dialog->SetAnchorMax({0.6f, 0.6f});
    Frames(1);
    m_Events->PointerDown(kOutside);
    m_Events->PointerUp(kOutside);
    Frames(2);
    EXPECT_EQ(clicksBelow, 0);
    EXPECT_TRUE(Entity<C>()->Is(Phase::Closing));
    Frames(1);
    m_Events->PointerDown(kOutside);
    m_Events->PointerUp(kOutside);
    EXPECT_EQ(clicksBelow, 1);
}

TEST_F(UIViewRootTest, BackKeyGoesToTheNewestViewThatTakesIt)
{
    // Only overlapped views that are not popups: nobody takes it.
    Open<A>(UIStyle::Get(false, false, true));
    EXPECT_FALSE(UIViewRoot::OnBackButtonPressed());
    // A view that took over the back key hears it and stays.
    Open<B>(kNormal)->SetBlockBackButton(true);
    EXPECT_TRUE(UIViewRoot::OnBackButtonPressed());
    EXPECT_TRUE(Entity<B>()->Is(Phase::Running));
    EXPECT_EQ(Hooks().back(), "B.OnBackButtonPressed");
    // A popup closes (over frames, behind its animation, which is none here).
    Open<C>(kDialog);
    EXPECT_TRUE(UIViewRoot::OnBackButtonPressed());
    EXPECT_TRUE(Entity<C>()->Is(Phase::Closing));
    // A view still loading swallows it and nothing changes.
    m_Root->OpenAsync(Orvia::UIView::ClassOf<D>(), "", kNormal, nullptr, {});
    ASSERT_TRUE(Entity<D>()->Is(Phase::Opening));
    Hooks().clear();
    EXPECT_TRUE(UIViewRoot::OnBackButtonPressed());
    EXPECT_TRUE(Hooks().empty());
    EXPECT_TRUE(Entity<B>()->Is(Phase::Running));
    // The framework's back key handling reaches the root.
    Frames(10);
    EXPECT_TRUE(Orvia::OrviaHelper::OfferBackButton());
    EXPECT_TRUE(Entity<D>()->Is(Phase::Closing));

    // A root switched off while a view loads drops that open: back on, the key works again.
    m_Root->Close(Entity<C>(), true, true, false);
    m_Root->OpenAsync(Orvia::UIView::ClassOf<C>(), "", kDialog, nullptr, {});
    ASSERT_TRUE(Entity<C>()->Is(Phase::Opening));
    m_Root->GetSceneObject()->SetActive(false);
    m_Root->GetSceneObject()->SetActive(true);
    EXPECT_FALSE(Entity<C>());
    EXPECT_TRUE(UIViewRoot::OnBackButtonPressed());
    EXPECT_EQ(Hooks().back(), "B.OnBackButtonPressed");
}

TEST_F(UIViewRootTest, HooksThatChangeTheViewsFromInside)
{
    // An opened hook that closes its own view leaves it closed.
    A::onHook = [this](A& view, const std::string& h) {
        if (h == "OnOpened")
            m_Root->Close(m_Root->FindByView(&view), false, true, false);
    };
    Open<A>(kNormal);
    EXPECT_TRUE(Entity<A>()->Is(Phase::Closing));
    EXPECT_FALSE(Entity<A>()->context);
    A::onHook = nullptr;

    // A focus hook that destroys another view and opens a third: the pass stops and runs again.
    Open<B>(kNormal);
    Open<C>(kDialog);
    C::onHook = [this](C&, const std::string& h) {
        if (h == "Focus")
        {
            m_Root->Close(Entity<B>(), true, true, false);
            Open<D>(UIStyle::Get(false, false, true));
        }
    };
    Frames(1);
    C::onHook = nullptr;
    EXPECT_FALSE(Entity<B>());
    Frames(1);
    EXPECT_TRUE(Entity<D>()->focused);
    EXPECT_TRUE(Entity<C>()->focused);

    // A focus-lost hook that reopens the view it belongs to stops the close.
    D::onHook = [this](D&, const std::string& h) {
        if (h == "Unfocus")
            Open<D>(UIStyle::Get(false, false, true));
    };
    m_Root->Close(Entity<D>(), false, true, false);
    D::onHook = nullptr;
    EXPECT_TRUE(Entity<D>()->Is(Phase::Running));
    EXPECT_EQ(std::count(Hooks().begin(), Hooks().end(), "D.OnClosed"), 0);
}

TEST_F(UIViewRootTest, AHookThatDestroysTheRootAtOnceEndsTheRootsWorkQuietly)
{
    // Each hook in turn tears the whole screen down from inside, on the synchronous and the
    // loading path; whatever the root was doing stops without touching the freed root.
    for (bool async : {false, true})
        for (const char* hook : {"OnCreated", "OnOpened", "Focus", "Unfocus", "OnClosed", "OnBackButtonPressed"})
        {
            SCOPED_TRACE(std::string(hook) + (async ? " async" : ""));
            if (!m_Root)
                m_Root = MakeRoot("Root", m_Canvas);
            Engine::Ref<UIViewRoot> root(m_Root);
            A::onHook = [&, hook](A&, const std::string& h) {
                if (h == hook && root)
                    Engine::Object::DestroyImmediate(root->GetSceneObject());
            };
            auto step = [&](const std::function<void()>& act) {
                if (root)
                    act();
                Frames(1);
            };
            step([&] {
                if (async)
                    m_Root->OpenAsync(Orvia::UIView::ClassOf<A>(), "", kDialog, nullptr, nullptr);
                else
                    Open<A>(kDialog);
            });
            // A template loads over frames; the rest begins once the view is open and focused.
            for (int i = 0; i < 100 && root && !(Entity<A>() && Entity<A>()->focused); ++i)
                Frames(1);
            step([&] { Open<B>(kDialog); });
            step([&] { m_Root->Close(Entity<B>(), true, true, false); });
            step([&] {
                Entity<A>()->view->SetBlockBackButton(true);
                UIViewRoot::OnBackButtonPressed();
            });
            step([&] { m_Root->Close(Entity<A>(), false, true, false); });
            Frames(2);
            A::onHook = nullptr;
            EXPECT_FALSE(root) << "the hook never ran";
            m_Root = nullptr;
        }
}

TEST_F(UIViewRootTest, ViewsHearLanguageChangesOnlyWhileTheirObjectsLive)
{
    // The view is kept alive by its holder (as a script's instance keeps it) when the root's
    // whole screen is destroyed at once, without closing it; the next language change must not
    // reach it, nor a view destroyed by its root.
    for (bool whole : {false, true})
    {
        SCOPED_TRACE(whole ? "the screen destroyed" : "the view destroyed");
        if (!m_Root)
            m_Root = MakeRoot("Root", m_Canvas);
        auto view = Open<A>(kNormal);
        Orvia::Locale::Set(whole ? "fr" : "de", Orvia::Locale::Table{{"k", "v"}});
        Orvia::Locale::SetLanguage(whole ? "fr" : "de");
        EXPECT_NE(std::find(Hooks().begin(), Hooks().end(), "A.OnLocalized"), Hooks().end());
        Hooks().clear();
        if (whole)
        {
            Engine::Object::DestroyImmediate(m_Canvas->GetSceneObject());
            m_Root = nullptr;
        }
        else
            m_Root->Close(Entity<A>(), true, true, false);
        Orvia::Locale::SetLanguage("en");
        EXPECT_EQ(std::count(Hooks().begin(), Hooks().end(), "A.OnLocalized"), 0) << Joined();
    }
    Orvia::Locale::ResetForTests();
}

TEST_F(UIViewRootTest, ClosedViewsHideByTheirModeAndReopenWithoutALoad)
{
    m_Root->m_InvisibleMode = Orvia::UIInvisibleMode::SetLayer;
    m_Root->m_InvisibleLayer = 9;
    auto view = Open<A>(kNormal);
    Engine::SceneObject* object = view->sceneObject();
    m_Root->Close(Entity<A>(), false, true, false);
    EXPECT_TRUE(object->IsActiveSelf());
    EXPECT_EQ(object->GetLayer(), 9);
    EXPECT_FALSE(object->GetComponent<Engine::GraphicHitTester>()->IsEnabled());
    std::filesystem::remove(m_Resources / "UI" / "A.tmpl");
    auto again = Open<A>(kNormal);
    EXPECT_EQ(again->sceneObject(), object);
    EXPECT_EQ(object->GetLayer(), 0);
    EXPECT_EQ(Joined(), "A.OnCreated A.OnOpened A.OnClosed A.OnOpened");
    // A view's own settings win over the root's.
    auto* settings = view->setting();
    settings->overrideMode = true;
    settings->invisibleMode = Orvia::UIInvisibleMode::SetActive;
    m_Root->Close(Entity<A>(), false, true, false);
    EXPECT_FALSE(object->IsActiveSelf());
}

TEST_F(UIViewRootTest, AViewWithoutTemplateFailsAndLeavesNoEntity)
{
    A::path = "UI/Missing";
    EXPECT_THROW(Open<A>(kNormal), std::runtime_error);
    A::path = "UI/A";
    EXPECT_TRUE(m_Root->GetEntities().empty());
    B::path = "UI/Missing";
    m_Root->OpenAsync(Orvia::UIView::ClassOf<B>(), "", kNormal, nullptr,
                      [](const std::shared_ptr<Orvia::UIView>&) { ADD_FAILURE() << "no callback for a failed open"; });
    EXPECT_TRUE(Entity<B>()->placeholder);
    Frames(10);
    B::path = "UI/B";
    EXPECT_TRUE(m_Root->GetEntities().empty());
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "no template \"UI/Missing\""), 1);
}

TEST_F(UIViewRootTest, InsetsFollowTheOrientationAndReachTheMarkedEdges)
{
    auto* rect = m_Root->GetSceneObject()->GetRectangleTransform();
    struct Case
    {
        Engine::ScreenOrientation orientation;
        Engine::Vector2 min, max;
    };
    // Insets left 10, right 20, top 30, bottom 40.
    const Case cases[] = {
        {Engine::ScreenOrientation::Portrait, {10, 40}, {-20, -30}},
        {Engine::ScreenOrientation::PortraitUpsideDown, {20, 30}, {-10, -40}},
        {Engine::ScreenOrientation::LandscapeLeft, {30, 10}, {-40, -20}},
        {Engine::ScreenOrientation::LandscapeRight, {40, 20}, {-30, -10}},
    };
    // An element of a view that reaches over the left and top insets only.
    WriteTemplate("A", "  object Bar {\n    RectangleTransform { }\n    Orvia.UISafeAreaAdaptive {\n"
                       "      inset.right false\n      inset.bottom false\n    }\n  }\n");
    auto view = Open<A>(kNormal);
    auto* bar = view->transform()->Find("Bar")->GetSceneObject()->GetRectangleTransform();
    for (const Case& c : cases)
    {
        Engine::Screen::SetOrientation(c.orientation);
        Frames(1);
        UIViewRoot::SetAdaptivePadding(10, 20, 30, 40);
        Frames(1);
        EXPECT_EQ(rect->GetOffsetMin(), c.min) << int(c.orientation);
        EXPECT_EQ(rect->GetOffsetMax(), c.max) << int(c.orientation);
        EXPECT_EQ(bar->GetOffsetMin(), Engine::Vector2(-c.min.x, 0)) << int(c.orientation);
        EXPECT_EQ(bar->GetOffsetMax(), Engine::Vector2(0, -c.max.y)) << int(c.orientation);
    }
    // The same values again do nothing; all zero gives the screen back.
    rect->SetOffsetMin({1, 1});
    UIViewRoot::SetAdaptivePadding(10, 20, 30, 40);
    EXPECT_EQ(rect->GetOffsetMin(), Engine::Vector2(1, 1));
    UIViewRoot::SetAdaptivePadding(0, 0, 0, 0);
    EXPECT_EQ(rect->GetOffsetMin(), Engine::Vector2(0, 0));
    EXPECT_EQ(rect->GetOffsetMax(), Engine::Vector2(0, 0));
    // A root inside a view is a sub-root: no insets, no back key.
    auto* sub = MakeRoot("Sub", view->transform());
    EXPECT_TRUE(sub->IsSubViewRoot());
    EXPECT_EQ(UIViewRoot::GetViewRootList().size(), 1u);
}

TEST_F(UIViewRootTest, QueriesFindViewsOnTopAndFocused)
{
    Open<A>(kTopmost);
    Open<B>(kNormal);
    Open<C>(kNormal);
    Frames(1);
    EXPECT_EQ(m_Root->GetTopView(), Entity<A>()->view);
    // A normal view under a newer normal one is "on top" unless an older topmost view is open.
    EXPECT_TRUE(m_Root->IsOnTop(Orvia::UIView::ClassOf<A>()));
    EXPECT_FALSE(m_Root->IsOnTop(Orvia::UIView::ClassOf<B>()));
    m_Root->Close(Entity<A>(), false, true, false);
    EXPECT_TRUE(m_Root->IsOnTop(Orvia::UIView::ClassOf<B>()));
    EXPECT_EQ(m_Root->GetTopView(), Entity<C>()->view);
    Frames(1);
    EXPECT_TRUE(m_Root->IsFocused(Orvia::UIView::ClassOf<C>()));
    EXPECT_FALSE(m_Root->IsFocused(Orvia::UIView::ClassOf<A>()));
    // Closed views are found only when asked for invisible ones.
    EXPECT_FALSE(m_Root->TryGet(Orvia::UIView::ClassOf<A>(), false));
    EXPECT_TRUE(m_Root->TryGet(Orvia::UIView::ClassOf<A>(), true));
}

} // namespace
} // namespace ViewsTest
