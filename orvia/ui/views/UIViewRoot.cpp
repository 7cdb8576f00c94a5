/*
 * Manages the views open under one root object, from creation to removal. CreateEntity puts an
 * entry at the end of m_Entities, OpenEntity builds or reuses its object, places it among the
 * siblings and shows it, and Close or DestroyEntity takes it down again. These steps do not settle
 * focus between the views; they set m_EntityViewChanged, and the next Update runs a pass that
 * hands out focus from the top view down and moves the shared mask and event layers. View hooks
 * can close, reopen or destroy what is being worked on, so state is written before a hook runs and
 * tested again after it. The list of roots and the screen insets are static, which lets one back
 * key handler and one padding setting serve the roots together.
 */
#include "orvia/ui/views/UIViewRoot.h"

#include "orvia/core/OrviaHelper.h"
#include "orvia/ui/views/UIRect.h"
#include "orvia/ui/views/UISafeAreaAdaptive.h"
#include "orvia/ui/views/UIScriptableView.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/GraphicHitTester.h"
#include "platform/lua/LuaObject.h"
#include "platform/lua/LuaStack.h"

#include <algorithm>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIViewRoot)
namespace
{
[[maybe_unused]] const Engine::Type* s_LayerTypes[] = {
    &UIViewRoot::Layer::StaticType(), &UIViewRoot::ViewLayer::StaticType(), &UIViewRoot::EventLayer::StaticType(),
    &UIViewRoot::MaskLayer::StaticType()};
} // namespace

namespace
{
using Words = std::vector<std::string>;
// The cast is unchecked. It holds because the handlers below are registered for UIViewRoot's own
// type.
UIViewRoot& Self(Engine::Component& c) { return static_cast<UIViewRoot&>(c); }

// The constant exists so that its initializer runs the registrations during static initialization.
// Each handler takes the words of a stored value and returns false with an error text when they do
// not fit.
[[maybe_unused]] const bool s_Fields = [] {
    Engine::StoredFields::Register(UIViewRoot::StaticType(), "m_DefaultMaskColor",
                                   [](Engine::Component& c, const Words& value, std::string& error) {
                                       if (Engine::StoredFields::ParseColor(value, Self(c).m_DefaultMaskColor))
                                           return true;
                                       error = "expected a colour r g b [a], each 0 to 1";
                                       return false;
                                   });
    Engine::StoredFields::Register(
        UIViewRoot::StaticType(), "m_InvisibleMode", [](Engine::Component& c, const Words& value, std::string& error) {
            // Exactly one word, compared with case. On a mismatch the mode keeps the value it had.
            if (value.size() == 1 && (value[0] == "SetActive" || value[0] == "SetLayer"))
            {
                Self(c).m_InvisibleMode =
                    value[0] == "SetActive" ? UIInvisibleMode::SetActive : UIInvisibleMode::SetLayer;
                return true;
            }
            error = "expected SetActive or SetLayer";
            return false;
        });
    Engine::StoredFields::Register(
        UIViewRoot::StaticType(), "m_InvisibleLayer", [](Engine::Component& c, const Words& value, std::string& error) {
            // Parsed into a local first, so a bad or out of range number leaves m_InvisibleLayer
            // as it was: 31 is stored, 32 gives the error.
            int v = 0;
            if (value.size() == 1 && Engine::StoredFields::ParseInt(value[0], v) && v >= 0 && v <= 31)
            {
                Self(c).m_InvisibleLayer = v;
                return true;
            }
            error = "expected a layer 0 to 31";
            return false;
        });
    return true;
}();

// Stands for "no insets set", which lets callers skip the work on rects. The compare is exact, so
// a tiny inset still counts as one.
bool AllZero(const std::array<float, 4>& p) { return p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 0; }
} // namespace

// ---------------------------------------------------------------- layers

void UIViewRoot::Layer::Show(const EntityPtr& entity, bool below)
{
    // Held weakly: a layer does not keep its view alive, and its users must lock the pointer
    // before use.
    m_Entity = entity;
    GetSceneObject()->SetActive(true);
    Engine::Transform* viewTransform = entity && entity->view ? entity->view->transform() : nullptr;
    if (!viewTransform)
        return;
    // The index is a slot counted with the layer still in its old place, and SetSiblingIndex
    // corrects for that. With the view at 2 and the layer at 5, below gives target 2: the layer
    // takes slot 2 and the view moves to 3. With the layer at 0 it goes to 1 and the view stays at
    // 2, so the layer ends directly beneath it both times.
    int index = viewTransform->GetSiblingIndex();
    UIViewRoot::SetSiblingIndex(GetTransform(), below ? index : index + 1);
}

void UIViewRoot::Layer::Hide()
{
    // The view is let go even when the layer's object is already gone, which is why the object is
    // tested after this.
    m_Entity.reset();
    if (Engine::SceneObject* o = GetSceneObject())
        o->SetActive(false);
}

void UIViewRoot::ViewLayer::Show()
{
    GetSceneObject()->SetActive(true);
    // Last among the siblings, so the placeholder lies over the views that are already there.
    GetTransform()->SetAsLastSibling();
}

void UIViewRoot::ViewLayer::Awake()
{
    SetName("View Opening");
    if (!GetComponent<UIRect>())
        GetSceneObject()->AddComponent<UIRect>();
    // Unlike the button of EventLayer, this one gets no click handler. The transition is off so
    // that it shows no pressed or hovered state.
    auto* button = GetSceneObject()->AddComponent<Engine::Button>();
    button->SetTransition(Engine::Selectable::Transition::None);
}

void UIViewRoot::EventLayer::Awake()
{
    SetName("__UI_EVENT_LAYER__");
    if (!GetComponent<UIRect>())
        GetSceneObject()->AddComponent<UIRect>();
    auto* button = GetSceneObject()->AddComponent<Engine::Button>();
    button->SetTransition(Engine::Selectable::Transition::None);
    // A click on the layer is a click beside the view it was placed under, and OnBlockerClick
    // decides whether that closes the view.
    button->onClick.Add(Engine::Action::Member(this, &EventLayer::OnBlockerClick));
}

void UIViewRoot::EventLayer::OnBlockerClick()
{
    auto entity = m_Entity.lock();
    UIViewRoot* root = m_Root.Get();
    // The layer also lies under views that are not popups; for those the click ends here without
    // effect. A popup that is marked blocking stays open as well.
    if (!entity || entity->removed || !root || !entity->style || !entity->style->popup || entity->blocking)
        return;
    root->CloseAndBackAsync(entity);
}

void UIViewRoot::MaskLayer::Awake()
{
    SetName("__UI_MASK_LAYER__");
    Engine::Image* image = GetComponent<Engine::Image>();
    if (!image)
        image = GetSceneObject()->AddComponent<Engine::Image>();
    // The mask gives colour and takes no input. Clicks go through it to the event layer, which
    // lies beneath it when both serve the same view.
    image->SetRaycastTarget(false);
    m_Image = image;
}

void UIViewRoot::MaskLayer::Show(const EntityPtr& entity, bool below)
{
    Layer::Show(entity, below);
    // OpenEntity has already written the root's default colour into a style that does not override
    // it, so no fallback is needed here.
    if (m_Image && entity && entity->style)
        m_Image->SetColor(entity->style->maskColor);
}

template <class L> L* UIViewRoot::CreateLayer()
{
    Engine::SceneObject* object = Engine::SceneObject::CreateWithRectangle("Layer", nullptr);
    object->GetTransform()->SetParent(GetTransform(), false);
    Engine::RectangleTransform* rect = object->GetRectangleTransform();
    // Anchors at the parent's corners with zero size and position stretch the layer over the whole
    // root, and it follows when the root's rect is inset.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    rect->SetAnchoredPosition({0, 0});
    object->SetLayer(GetSceneObject()->GetLayer());
    // A root inside another view gets no inset handling of its own. For a main root the offsets
    // are applied at once, since a layer made while padding is set would otherwise wait for the
    // next change of it.
    if (!m_IsSubViewRoot)
    {
        object->AddComponent<UISafeAreaAdaptive>();
        ApplyViewAdaptiveComponents(rect, false);
    }
    L* layer = object->AddComponent<L>();
    // Set after AddComponent has returned, so the Awake of a layer must not rely on m_Root.
    layer->m_Root = this;
    return layer;
}

// Null until a focus pass has needed the layer; SetViewFocused makes it on first use.
UIViewRoot::MaskLayer* UIViewRoot::GetMaskLayer() const { return m_MaskLayer.Get(); }
UIViewRoot::EventLayer* UIViewRoot::GetEventLayer() const { return m_EventLayer.Get(); }

// ---------------------------------------------------------------- life

UIViewRoot::UIViewRoot() = default;
UIViewRoot::~UIViewRoot() = default;

void UIViewRoot::Awake()
{
    // Placeholders are made on demand and reused. The first function makes one, the second is left
    // empty, and the last hides a layer on its return, which also makes it forget its entity. The
    // functions may capture this because the pool belongs to the root.
    m_PlaceholderPool = std::make_unique<ObjectPool<Engine::Ref<ViewLayer>>>(
        [this] { return Engine::Ref<ViewLayer>(CreateLayer<ViewLayer>()); },
        ObjectPool<Engine::Ref<ViewLayer>>::ElementAction{},
        [](const Engine::Ref<ViewLayer>& layer) {
            if (layer)
                layer->Hide();
        });
}

void UIViewRoot::OnEnable()
{
    OrviaHelper::SetBackButtonHandler(&UIViewRoot::OnBackButtonPressed);
    Engine::SceneObject* object = GetSceneObject();
    // A root that sits under the settings of a view is a sub view root. It returns before it is
    // listed, so the back key and the padding, which walk m_ViewRootList, do not reach it. The
    // test is made on each enable because the object may have a new parent by then.
    if (object->GetComponentInParent<UIViewSettings>(true))
    {
        m_IsSubViewRoot = true;
        return;
    }
    m_IsSubViewRoot = false;
    Engine::Ref<UIViewRoot> self(this);
    // Listed once at most: a second entry would have the back key and the padding visit the root
    // twice.
    if (std::find(m_ViewRootList.begin(), m_ViewRootList.end(), self) == m_ViewRootList.end())
        m_ViewRootList.push_back(self);
    // The padding may have been set while this root was disabled and so off the list.
    if (!AllZero(s_AdaptivePadding))
        ApplyAdaptivePadding();
}

void UIViewRoot::OnDisable()
{
    Engine::Ref<UIViewRoot> self(this);
    std::erase(m_ViewRootList, self);
    // When the object is going away the entities are left alone here, and OnDestroy takes care of
    // them.
    if (IsBeingDestroyed() || GetSceneObject()->IsBeingDestroyed() || GetSceneObject()->IsDestroyRequested())
        return;
    // Opens still waiting for their template lose their routine with the root's object; left
    // behind, they would swallow the back key for ever once the root is back. They are dropped.
    std::vector<EntityPtr> loading;
    // Opening without an object means the template has not arrived yet. The entries are gathered
    // first because DestroyEntity erases from m_Entities, which would break this loop.
    for (const EntityPtr& e : m_Entities)
        if (e->Is(Entity::Phase::Opening) && !e->view->sceneObject())
            loading.push_back(e);
    for (const EntityPtr& e : loading)
        DestroyEntity(e);
}

void UIViewRoot::OnDestroy()
{
    Engine::Ref<UIViewRoot> self(this);
    std::erase(m_ViewRootList, self);
    // The root owns its views: each still alive hears it is destroyed, so scripts let go.
    std::vector<EntityPtr> entities;
    // Taken out of the member first, so a hook that looks into the root finds no views and cannot
    // change the list being walked.
    entities.swap(m_Entities);
    for (const EntityPtr& e : entities)
    {
        // Marked before the hook runs: OpenEntity and the event layer test this flag and stop.
        e->removed = true;
        if (e->routine)
            StopRoutine(e->routine);
        if (e->view && e->view->sceneObject())
            UIView::InternalDestroyed(*e->view);
    }
    // The exchange empties the pointer as it is passed on, so no state keeps a context that was
    // released.
    for (State& s : m_PushStates)
        UIContext::Release(std::exchange(s.context, nullptr));
    m_PushStates.clear();
}

void UIViewRoot::ResetStaticsForTests()
{
    s_AdaptivePadding = {0, 0, 0, 0};
    s_AdaptivePaddingOrientation = {0, 0, 0, 0};
    s_LastScreenOrientation = Engine::ScreenOrientation::Portrait;
    // Roots that are enabled at this point are off the list until they are enabled again, and
    // their rects keep the offsets they have.
    m_ViewRootList.clear();
}

// ---------------------------------------------------------------- primitives

UIViewRoot::EntityPtr UIViewRoot::CreateEntity(const UIView::Class& type, const std::string& name,
                                               std::optional<UIStyle> style, UIContext::Ptr context)
{
    // Closing entries are searched too, so a view that was closed but not destroyed is reused with
    // its object. An empty name means a lookup by class.
    EntityPtr entity = name.empty() ? TryGet(type, true) : TryGet(name, true);
    if (entity)
    {
        // What the entry was still doing is ended before it opens again: a pending routine is
        // stopped, or running animations are brought to their end.
        if (entity->routine)
        {
            StopRoutine(entity->routine);
            entity->routine = {};
        }
        else if (UIViewSettings* settings = entity->view->setting())
        {
            settings->CompleteActiveAnimations();
        }
        // Taken out here and appended below, so a reopened view counts as the newest: opening A in
        // [A, B, C] gives [B, C, A].
        auto it = std::find(m_Entities.begin(), m_Entities.end(), entity);
        if (it != m_Entities.end())
            m_Entities.erase(it);
        entity->removed = false;
    }
    else
    {
        std::shared_ptr<UIView> view = type.make();
        view->SetRoot(this);
        entity = std::make_shared<Entity>();
        entity->view = std::move(view);
    }
    entity->style = style;
    entity->blocking = false;
    // Close moves the context out of the entity, so a closed view takes the one passed in, or a
    // fresh one if there is none. A view that is still open keeps its own.
    if (!entity->context)
        entity->context = context ? std::move(context) : UIContext::Get();
    // An entry that is Running stays so, and OpenEntity then does not call the opened hook a
    // second time. A new or closed one starts at Opening.
    if (!entity->phase || *entity->phase == Entity::Phase::Closing)
        entity->phase = Entity::Phase::Opening;
    m_Entities.push_back(entity);
    return entity;
}

void UIViewRoot::OpenEntity(const EntityPtr& entity, Engine::ObjectTemplate* templ)
{
    // Every hook may destroy this root (and its views with it): after each, the root checks
    // that it still exists before it touches itself again.
    Engine::Ref<UIViewRoot> self(this);
    // Ends the entity's loading and gives its placeholder back before the view itself appears.
    CleanEntity(*entity);
    UIView& view = *entity->view;
    if (templ)
    {
        // Without a template this is skipped, and the view must already have its object from an
        // earlier opening.
        UIView::InternalCreated(view, *templ, GetTransform(), false);
        if (!self || entity->removed)
            return;
    }
    if (Engine::SceneObject* object = templ ? view.sceneObject() : nullptr)
    {
        // A canvas and a hit tester on the view's own object let input be switched per view.
        if (!object->GetComponent<Engine::Canvas>())
            object->AddComponent<Engine::Canvas>();
        auto* tester = object->GetComponent<Engine::GraphicHitTester>();
        if (!tester)
            tester = object->AddComponent<Engine::GraphicHitTester>();
        // Input follows focus, which the next pass gives.
        tester->SetEnabled(entity->focused);
        if (!m_IsSubViewRoot)
            ApplyViewAdaptiveComponents(object->GetTransform(), false);
    }
    if (!view.sceneObject())
        throw std::runtime_error("view " + view.GetClass().name + " has no object to open");
    // The style given by the caller wins, then the one of the view's settings, then the defaults.
    // The result is stored on the entity because the pass skips entries without a style.
    UIStyle style = entity->style ? *entity->style : view.setting() ? view.setting()->GetStyle() : UIStyle();
    if (!style.overrideColor)
        style.maskColor = m_DefaultMaskColor;
    entity->style = style;

    int target = 0;
    auto place = std::find(m_Entities.begin(), m_Entities.end(), entity);
    // A topmost view goes after the last child, unless a newer topmost view is already shown. That
    // happens when an older view gets its template later: if the newer one is at 4, the target is
    // 4 and this view lands beneath it.
    if (style.topmost)
    {
        target = GetTransform()->GetChildCount();
        for (auto it = place == m_Entities.end() ? place : place + 1; it != m_Entities.end(); ++it)
        {
            const Entity& e = **it;
            if (e.Is(Entity::Phase::Closing) || !e.view->sceneObject())
                continue;
            if (e.style && e.style->topmost)
            {
                target = e.view->transform()->GetSiblingIndex();
                break;
            }
        }
    }
    else
    {
        // Walks back to the nearest older view that is shown and not topmost, and goes directly
        // above it; with none the target is 0. For siblings A, B and topmost T at 0 to 2 and the
        // new view at 3, T is skipped, B gives target 2, and T moves up to 3.
        for (auto it = place; it != m_Entities.begin();)
        {
            --it;
            const Entity& e = **it;
            if (e.Is(Entity::Phase::Closing) || !e.view->sceneObject() || (e.style && e.style->topmost))
                continue;
            target = e.view->transform()->GetSiblingIndex() + 1;
            break;
        }
    }
    // Placed before it is made visible and before the opened hook, which thus finds the view in
    // its final order.
    SetSiblingIndex(view.transform(), target);
    SetViewVisible(view, true);
    if (entity->Is(Entity::Phase::Opening))
        UIView::InternalOpened(view, entity->context);
    if (!self)
        return;
    // The opened hook may have closed the view again. Setting Running without this test would
    // bring it back.
    if (!entity->Is(Entity::Phase::Closing))
        entity->phase = Entity::Phase::Running;
    m_EntityViewChanged = true;
}

// Moves the transform so that it ends directly before the sibling now at target. Taking it out of
// a lower slot shifts the later siblings down by one, hence the minus one: from 1 with target 4 it
// goes to 3. A target equal to the child count gives the last slot.
void UIViewRoot::SetSiblingIndex(Engine::Transform* transform, int target)
{
    if (!transform)
        return;
    int current = transform->GetSiblingIndex();
    if (current < target)
        transform->SetSiblingIndex(std::max(0, target - 1));
    else if (current > target)
        transform->SetSiblingIndex(std::max(target, 0));
}

// Drops what belongs to an opening in progress: the routine, the async handle and the placeholder.
// It does nothing on an entity that has none of them, so several paths may call it.
void UIViewRoot::CleanEntity(Entity& entity)
{
    if (entity.routine)
    {
        StopRoutine(entity.routine);
    }
    entity.routine = {};
    entity.async.reset();
    if (entity.placeholder)
    {
        Engine::Ref<ViewLayer> placeholder = entity.placeholder;
        // Cleared on the entity before the layer goes back, since the pool may hand the same layer
        // to another view.
        entity.placeholder = {};
        if (m_PlaceholderPool)
            m_PlaceholderPool->Release(placeholder);
    }
}

void UIViewRoot::Close(const EntityPtr& entity, bool destroy, bool checkState, bool pushState)
{
    if (!entity)
        return;
    // A second close does not run the hooks again. It can still turn a hidden view into a
    // destroyed one.
    if (entity->Is(Entity::Phase::Closing))
    {
        if (destroy)
            DestroyEntity(entity);
        return;
    }
    // Moved to a local before the hooks run, because a hook may open the view again and give the
    // entity another context.
    UIContext::Ptr context = std::move(entity->context);
    entity->context = nullptr;
    // Set before the hooks, so a Close called from one of them returns early above instead of
    // recursing.
    entity->phase = Entity::Phase::Closing;
    UIView& view = *entity->view;
    Engine::Ref<UIViewRoot> self(this);
    if (view.sceneObject())
    {
        if (UIViewSettings* settings = view.setting())
            settings->CompleteActiveAnimations();
        if (entity->focused)
        {
            entity->focused = false;
            UIView::InternalFocusChanged(view, false);
        }
        if (!self)
        {
            // A hook took the whole root away; the views went with it.
            UIContext::Release(context);
            return;
        }
        m_EntityViewChanged = true;
        if (!entity->Is(Entity::Phase::Closing))
            return; // the focus hook opened it again; it keeps the context it has now
        UIView::InternalClosed(view);
        if (!self)
        {
            UIContext::Release(context);
            return;
        }
    }
    else
    {
        // No object yet, so there are no hooks to call; what is left is to stop the loading.
        CleanEntity(*entity);
    }
    // With pushState the context now belongs to the push state that remembers the view.
    if (!pushState)
        UIContext::Release(context);
    context.reset();
    // The closed hook may have opened the view again, and then it must be neither destroyed nor
    // hidden. Otherwise a view closed without destroy stays in m_Entities as Closing, where
    // CreateEntity finds it for reuse.
    if (entity->Is(Entity::Phase::Closing))
    {
        if (destroy)
            DestroyEntity(entity);
        else if (view.sceneObject())
            SetViewVisible(view, false);
    }
    // Closing the view that a push state names as its next one makes the remembered states void,
    // and the whole list is dropped. Classes are compared by address.
    if (checkState && !m_PushStates.empty())
    {
        for (const State& s : m_PushStates)
        {
            const auto* native = std::get_if<const UIView::Class*>(&s.next);
            if (native && *native == &view.GetClass())
            {
                ClearPushStates();
                // The loop must end here: ClearPushStates has just emptied the vector it walks.
                break;
            }
        }
    }
}

// The pointer passed must be held outside m_Entities. The erase shifts or ends the list's own
// elements, and a reference to one of them would no longer name this view on the next line.
void UIViewRoot::Remove(const EntityPtr& entity)
{
    auto it = std::find(m_Entities.begin(), m_Entities.end(), entity);
    if (it != m_Entities.end())
        m_Entities.erase(it);
    entity->removed = true;
    // Layers that served it let go, so a later click on them cannot reach a view that is gone.
    if (m_MaskLayer && m_MaskLayer->entity() == nullptr && !m_MaskLayer->m_Entity.expired())
        m_MaskLayer->Hide();
    if (m_EventLayer && m_EventLayer->entity() == nullptr && !m_EventLayer->m_Entity.expired())
        m_EventLayer->Hide();
    m_EntityViewChanged = true;
}

void UIViewRoot::DestroyEntity(const EntityPtr& entity)
{
    if (!entity)
        return;
    // The entry leaves the list before the destroyed hook runs, so a lookup made in the hook does
    // not find it. The hook is called just for a view that had an object.
    CleanEntity(*entity);
    if (entity->blocker)
        GiveBack(entity->blocker);
    entity->blocking = false;
    Remove(entity);
    UIView& view = *entity->view;
    if (Engine::SceneObject* object = view.sceneObject())
    {
        Engine::Object::Destroy(object);
        UIView::InternalDestroyed(view);
    }
}

void UIViewRoot::ClearPushStates()
{
    if (m_PushStates.empty())
        return;
    std::vector<State> states;
    // Swapped out before the releases, so whatever a release sets off finds the list already
    // empty.
    states.swap(m_PushStates);
    for (State& s : states)
        UIContext::Release(std::exchange(s.context, nullptr));
}

void UIViewRoot::ClearPushStates(size_t index)
{
    if (index >= m_PushStates.size())
        return;
    // Starts behind index: the state at index is erased as well, but its context is not released
    // here, so a caller returning to it must take that over first. With 4 states and index 1, the
    // contexts of 2 and 3 are released and 1 state remains.
    for (size_t i = index + 1; i < m_PushStates.size(); ++i)
        UIContext::Release(std::exchange(m_PushStates[i].context, nullptr));
    m_PushStates.erase(m_PushStates.begin() + std::ptrdiff_t(index), m_PushStates.end());
}

void UIViewRoot::SetViewVisible(UIView& view, bool visible)
{
    Engine::SceneObject* object = view.sceneObject();
    if (!object)
        return;
    UIViewSettings* settings = view.setting();
    // The view's settings count as a whole or not at all: with overrideMode both mode and layer
    // come from them, otherwise both come from the root.
    bool own = settings && settings->overrideMode;
    InvisibleMode mode = own ? settings->invisibleMode : m_InvisibleMode;
    if (mode == InvisibleMode::SetActive)
    {
        object->SetActive(visible);
        return;
    }
    // In this mode the object stays active and changes layer. Showing it puts it back on the
    // root's layer, so the root itself must be on a visible one. As the object is still active
    // when hidden, its hit tester has to be switched off too.
    int layer = visible ? GetSceneObject()->GetLayer() : own ? settings->invisibleLayer : m_InvisibleLayer;
    OrviaHelper::SetLayer(object, layer);
    if (auto* tester = object->GetComponent<Engine::GraphicHitTester>())
        tester->SetEnabled(visible);
}

// One step of the pass. The flags carry over from view to view, going down: focused stays true
// until a view that is not overlapped has received it. With an overlapped popup P over a
// non-overlapped M over B, P and M get focus, B loses it, and the event layer goes under P.
void UIViewRoot::SetViewFocused(Entity& entity, bool& focused, bool& maskLayerUsed, bool& eventLayerUsed)
{
    // The entity is held by the pass while its hooks run.
    if (entity.focused != focused)
    {
        Engine::Ref<UIViewRoot> self(this);
        entity.focused = focused;
        UIView::InternalFocusChanged(*entity.view, focused);
        if (!self)
            return;
    }
    // The layers need the shared pointer, found here by address. It also catches a view that its
    // focus hook has removed: it is not in the list, and no layer is placed for it.
    EntityPtr shared;
    for (const EntityPtr& e : m_Entities)
        if (e.get() == &entity)
            shared = e;
    if (!shared)
        return;
    const UIStyle& style = entity.Style();
    if (focused)
    {
        bool placeBlocker = false;
        if (!style.overlapped)
        {
            focused = false;
            placeBlocker = true;
        }
        else if (style.popup)
        {
            placeBlocker = true;
        }
        // One event layer serves the root, so the first view that asks for it, the highest, gets
        // it.
        if (placeBlocker && !eventLayerUsed)
        {
            eventLayerUsed = true;
            if (!m_EventLayer)
                m_EventLayer = CreateLayer<EventLayer>();
            m_EventLayer->Show(shared, true);
        }
    }
    // Comes after the event layer, so the mask takes the slot right under the view and the order
    // is event layer, mask, view. A fully transparent colour or an overlapped view needs no mask.
    if (style.maskColor.a != 0 && !style.overlapped && !maskLayerUsed)
    {
        maskLayerUsed = true;
        if (!m_MaskLayer)
            m_MaskLayer = CreateLayer<MaskLayer>();
        m_MaskLayer->Show(shared, true);
    }
}

// ---------------------------------------------------------------- per frame

void UIViewRoot::Update()
{
    if (!m_IsSubViewRoot)
    {
        Engine::ScreenOrientation now = Engine::Screen::GetOrientation();
        // The last orientation is shared by the roots: the first one to notice a change handles it
        // for the list, and the others then find nothing new.
        if (now != s_LastScreenOrientation)
        {
            Engine::ScreenOrientation before = s_LastScreenOrientation;
            s_LastScreenOrientation = now;
            OnScreenOrientationChanged(now, before);
        }
    }
    RunPass();
}

void UIViewRoot::OnScreenOrientationChanged(Engine::ScreenOrientation, Engine::ScreenOrientation)
{
    // The padding itself has not changed, but which screen edge each value belongs to has.
    if (!AllZero(s_AdaptivePadding))
        ApplyAdaptivePadding();
}

void UIViewRoot::RunPass()
{
    if (!m_EntityViewChanged)
        return;
    // Cleared before the hooks run. If one of them changes the views, the flag is set again, this
    // pass stops, and the next Update starts over with the new list.
    m_EntityViewChanged = false;
    bool focused = true, maskLayerUsed = false, eventLayerUsed = false;
    // A snapshot: hooks may change the list; the flag then stops the pass.
    std::vector<EntityPtr> entities = m_Entities;
    Engine::Ref<UIViewRoot> self(this);
    // Topmost views first, then the others, both from newest to oldest: the same order, from the
    // top down, in which OpenEntity places them.
    for (bool topmost : {true, false})
    {
        for (auto it = entities.rbegin(); it != entities.rend() && !m_EntityViewChanged; ++it)
        {
            Entity& e = **it;
            if (e.removed || !e.Is(Entity::Phase::Running) || !e.style || e.style->topmost != topmost)
                continue;
            SetViewFocused(e, focused, maskLayerUsed, eventLayerUsed);
            if (!self)
                return; // a focus hook destroyed the root
        }
        // Left without hiding the layers, since which views need them is for the repeated pass to
        // decide.
        if (m_EntityViewChanged)
            return;
    }
    if (!maskLayerUsed && m_MaskLayer)
        m_MaskLayer->Hide();
    if (!eventLayerUsed && m_EventLayer)
        m_EventLayer->Hide();
}

// ---------------------------------------------------------------- back key

bool UIViewRoot::OnBackButtonPressed()
{
    // A snapshot: a back handler may enable or disable roots.
    std::vector<Engine::Ref<UIViewRoot>> roots = m_ViewRootList;
    for (const Engine::Ref<UIViewRoot>& ref : roots)
    {
        UIViewRoot* root = ref.Get();
        if (!root)
            continue;
        // The copy also keeps the entity alive while its hook or the closing changes the root's
        // list.
        std::vector<EntityPtr> entities = root->m_Entities;
        for (auto it = entities.rbegin(); it != entities.rend(); ++it)
        {
            const EntityPtr& e = *it;
            // The key is swallowed while a view is opening, so it does not close the view
            // underneath.
            if (e->Is(Entity::Phase::Opening))
                return true;
            if (!e->Is(Entity::Phase::Running))
                continue;
            // Such a view handles the key itself. While it is blocking its hook is not called, but
            // the key still counts as used.
            if (e->view->GetBlockBackButton())
            {
                if (!e->blocking)
                    UIView::InternalBackButtonPressed(*e->view);
                return true;
            }
            // Popups and views that are not overlapped close on the key. An overlapped view that
            // is no popup lets it pass to the next one down.
            if (e->style && (e->style->popup || !e->style->overlapped))
            {
                if (!e->blocking)
                    root->CloseAndBackAsync(e);
                return true;
            }
        }
    }
    return false;
}

// ---------------------------------------------------------------- insets

void UIViewRoot::SetAdaptivePadding(float left, float right, float top, float bottom)
{
    std::array<float, 4> p{left, right, top, bottom};
    // Unchanged values cost nothing. A change to all zero does go on, because the roots must lose
    // the offsets they had.
    if (p == s_AdaptivePadding)
        return;
    s_AdaptivePadding = p;
    ApplyAdaptivePadding();
}

void UIViewRoot::ApplyAdaptivePadding()
{
    const auto& [l, r, t, b] = s_AdaptivePadding;
    // The stored values belong to the upright screen and are turned to the current one, in the
    // order left, right, top, bottom. With top 40 and bottom 20 set, LandscapeLeft gives left 40
    // and right 20; LandscapeRight gives them the other way round.
    switch (Engine::Screen::GetOrientation())
    {
    case Engine::ScreenOrientation::PortraitUpsideDown:
        s_AdaptivePaddingOrientation = {r, l, b, t};
        break;
    case Engine::ScreenOrientation::LandscapeLeft:
        s_AdaptivePaddingOrientation = {t, b, r, l};
        break;
    case Engine::ScreenOrientation::LandscapeRight:
        s_AdaptivePaddingOrientation = {b, t, l, r};
        break;
    default:
        s_AdaptivePaddingOrientation = {l, r, t, b};
        break;
    }
    const auto& o = s_AdaptivePaddingOrientation;
    std::vector<Engine::Ref<UIViewRoot>> roots = m_ViewRootList;
    for (const Engine::Ref<UIViewRoot>& ref : roots)
    {
        UIViewRoot* root = ref.Get();
        if (!root)
            continue;
        if (Engine::RectangleTransform* rect = root->GetSceneObject()->GetRectangleTransform())
        {
            // Offsets are measured from the anchors, so the right and top insets are negative to
            // move those edges inward.
            rect->SetOffsetMin({o[0], o[3]});
            rect->SetOffsetMax({-o[1], -o[2]});
        }
        // Forced, so that a padding of zero also resets the elements that were adapted before.
        ApplyViewAdaptiveComponents(root->GetTransform(), true);
    }
}

void UIViewRoot::ApplyViewAdaptiveComponents(Engine::Transform* transform, bool force)
{
    if (!transform || (!force && AllZero(s_AdaptivePadding)))
        return;
    const auto& o = s_AdaptivePaddingOrientation;
    // Inactive children are included, or a hidden view would appear with old offsets when it is
    // shown again.
    for (UISafeAreaAdaptive* c : transform->GetSceneObject()->GetComponentsInChildren<UISafeAreaAdaptive>(true))
    {
        Engine::RectangleTransform* rect = c->GetRect();
        if (!rect)
            continue;
        const auto& in = c->inset;
        // Undoes the root's inset on the marked edges: where the root moved in by 40 on the left,
        // -40 takes the element back out by as much. One call sets two edges, so an unmarked one
        // becomes 0 if its partner is marked; with neither marked the offsets are left alone.
        if (in.left || in.bottom)
            rect->SetOffsetMin({in.left ? -o[0] : 0.0f, in.bottom ? -o[3] : 0.0f});
        if (in.right || in.top)
            rect->SetOffsetMax({in.right ? o[1] : 0.0f, in.top ? o[2] : 0.0f});
    }
}

// ---------------------------------------------------------------- lookups

UIViewRoot::EntityPtr UIViewRoot::TryGet(const std::string& name, bool checkInvisible) const
{
    for (auto it = m_Entities.rbegin(); it != m_Entities.rend(); ++it)
    {
        const EntityPtr& e = *it;
        if (!checkInvisible && e->Is(Entity::Phase::Closing))
            continue;
        // Names belong to scripted views, and this test is also what makes the cast below valid.
        if (&e->view->GetClass() != &UIView::ClassOf<UIScriptableView>())
            continue;
        if (static_cast<const UIScriptableView&>(*e->view).ident() == name)
            return e;
    }
    return nullptr;
}

UIViewRoot::EntityPtr UIViewRoot::TryGet(const UIView::Class& type, bool checkInvisible) const
{
    for (auto it = m_Entities.rbegin(); it != m_Entities.rend(); ++it)
    {
        const EntityPtr& e = *it;
        if (&e->view->GetClass() != &type)
            continue;
        // The newest view of the class decides: if it is closing, the search ends here and does
        // not go on to older ones.
        if (!checkInvisible && e->Is(Entity::Phase::Closing))
            return nullptr;
        return e;
    }
    return nullptr;
}

UIViewRoot::EntityPtr UIViewRoot::TryGet(const LuaBind::LuaValue& value, bool checkInvisible) const
{
    if (value.GetKind() == LuaBind::LuaValue::Kind::String)
        return TryGet(value.AsString(), checkInvisible);
    if (value.GetKind() != LuaBind::LuaValue::Kind::Table)
        return nullptr;
    LuaBind::LuaTable table = value.AsTable();
    lua_State* L = table.State();
    if (!L)
        return nullptr;
    // The stack height is noted so that the exits below can restore it with lua_settop, whatever
    // has been pushed by then.
    int top = lua_gettop(L);
    table.Push(L);
    // A class table of the binding: a native view class (scripts reach only scripted views, so
    // any native class named here is not one the root can make).
    lua_pushliteral(L, "class");
    // Raw reads, so no metamethod of the table runs. A table under "class" marks an instance and a
    // "name" marks a script class; with neither, it may be a class table of the binding.
    lua_rawget(L, -2);
    lua_pushliteral(L, "name");
    lua_rawget(L, -3);
    bool scripted = lua_istable(L, -2) || !lua_isnil(L, -1);
    lua_pop(L, 2);
    if (!scripted)
    {
        LuaBind::LuaContext* ctx = LuaBind::LuaContext::From(L);
        for (const auto& info : ctx->Classes())
        {
            if (info->classTable == LUA_NOREF)
                continue;
            lua_rawgeti(L, LUA_REGISTRYINDEX, info->classTable);
            // The binding's table is recognised by identity: the registered one is on top and the
            // caller's directly beneath it.
            bool same = lua_rawequal(L, -1, -2);
            lua_pop(L, 1);
            if (!same)
                continue;
            lua_settop(L, top);
            // The bound class itself, without a script name, means the newest scripted view
            // whatever its name.
            if (info->name == "Orvia.UIScriptableView")
                return TryGet(UIView::ClassOf<UIScriptableView>(), checkInvisible);
            Engine::Log::Error("错误的界面类型：" + info->name);
            return nullptr;
        }
    }
    lua_pushliteral(L, "class");
    lua_rawget(L, -2);
    // Either way one table is left on top, the script class, and its name is read next.
    if (lua_istable(L, -1))
        lua_remove(L, -2); // an instance: its class
    else
        lua_pop(L, 1);
    lua_pushliteral(L, "name");
    lua_rawget(L, -2);
    std::string name;
    // A number is accepted and turned into text, so a class named 12 is found as "12". The text is
    // copied into name before the stack is reset, because Lua's pointer is good only while the
    // value is held there.
    bool found = lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER;
    if (found)
        name = lua_tostring(L, -1);
    lua_settop(L, top);
    return found ? TryGet(name, checkInvisible) : nullptr;
}

UIViewRoot::EntityPtr UIViewRoot::FindByView(const UIView* view) const
{
    for (auto it = m_Entities.rbegin(); it != m_Entities.rend(); ++it)
        if ((*it)->view.get() == view)
            return *it;
    return nullptr;
}

bool UIViewRoot::Exists(const LuaBind::LuaValue& value, bool checkInvisible) const
{
    return TryGet(value, checkInvisible) != nullptr;
}

std::shared_ptr<UIView> UIViewRoot::Get(const LuaBind::LuaValue& value, bool checkInvisible) const
{
    EntityPtr e = TryGet(value, checkInvisible);
    return e ? e->view : nullptr;
}

// The newest running topmost view wins over newer ordinary ones: for A, topmost T, B in opening
// order it is T. Without a topmost view it is the newest running one, and null if none is running.
std::shared_ptr<UIView> UIViewRoot::GetTopView() const
{
    std::shared_ptr<UIView> newest;
    for (auto it = m_Entities.rbegin(); it != m_Entities.rend(); ++it)
    {
        const Entity& e = **it;
        if (!e.Is(Entity::Phase::Running))
            continue;
        if (e.style && e.style->topmost)
            return e.view;
        if (!newest)
            newest = e.view;
    }
    return newest;
}

namespace
{
bool OnTop(const std::vector<UIViewRoot::EntityPtr>& entities, const UIViewRoot::EntityPtr& target)
{
    using Phase = UIViewRoot::Entity::Phase;
    // A failed lookup arrives here as null and gives false, as does a view that is still opening
    // or already closing.
    if (!target || !target->Is(Phase::Running))
        return false;
    bool seen = false;
    for (auto it = entities.rbegin(); it != entities.rend(); ++it)
    {
        const UIViewRoot::EntityPtr& e = *it;
        if (!e->Is(Phase::Running))
            continue;
        if (!seen)
        {
            if (e != target)
                continue;
            seen = true;
            if (e->style && e->style->topmost)
                return true;
            continue;
        }
        if (e->style && e->style->topmost)
            return false;
    }
    return seen;
}
} // namespace

bool UIViewRoot::IsFocused(const LuaBind::LuaValue& value) const
{
    EntityPtr e = TryGet(value, true);
    // Reports the result of the last pass, so a view opened just now is not focused before the
    // next Update.
    return e && e->focused;
}

bool UIViewRoot::IsOnTop(const LuaBind::LuaValue& value) const { return OnTop(m_Entities, TryGet(value, true)); }

bool UIViewRoot::IsFocused(const UIView::Class& type) const
{
    EntityPtr e = TryGet(type, true);
    return e && e->focused;
}

bool UIViewRoot::IsOnTop(const UIView::Class& type) const { return OnTop(m_Entities, TryGet(type, true)); }

LuaBind::LuaValue UIViewRoot::ScriptValue(const std::shared_ptr<UIView>& view)
{
    // Scripts see scripted views alone: a null or native view gives an empty value, as does a
    // scripted view that has no table.
    if (!view || &view->GetClass() != &UIView::ClassOf<UIScriptableView>())
        return {};
    const LuaBind::LuaTable& self = static_cast<UIScriptableView&>(*view).GetThis();
    return self ? LuaBind::LuaValue(self) : LuaBind::LuaValue();
}

} // namespace Orvia
