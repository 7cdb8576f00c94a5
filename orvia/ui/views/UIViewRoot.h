#pragma once
// The owner of the views open on one full-screen rectangle of the canvas. It makes each view's
// object from its template, keeps its views as entities (oldest first, the last the newest),
// decides their drawing order (topmost views above the rest, otherwise the order of opening),
// hides closed views that stay alive, gives focus to the views on top, and puts three kinds of
// full-screen layers between the views: a tinted mask below the active dialog, an invisible
// click blocker, and input-swallowing placeholders while a view loads or animates. It routes the
// back key to the newest view and keeps every main root inside the screen's safe insets. A root
// inside a view is a sub-root: it takes part in neither the back key nor the insets.
//
// Views may open and close views from inside any hook; the root copes: the per-frame pass stops
// and runs again next frame, an opened hook that closes its own view leaves it closed, and a
// focus hook that reopens a closing view stops the close.
//
// Stored fields: "m_DefaultMaskColor" (COLOR), "m_InvisibleMode" (SetActive | SetLayer),
// "m_InvisibleLayer" (INT 0..31). Script name "Orvia.UIViewRoot".

#include "orvia/core/Async.h"
#include "orvia/core/ObjectPool.h"
#include "orvia/ui/views/UIContext.h"
#include "orvia/ui/views/UIStyle.h"
#include "orvia/ui/views/UIView.h"
#include "orvia/ui/views/UIViewSettings.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/Image.h"
#include "platform/lua/LuaValue.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Engine
{
class RectangleTransform;
}

namespace Orvia
{

class UIScriptableView;

class UIViewRoot : public Engine::Component
{
    ENGINE_TYPE(UIViewRoot, Engine::Component, "Orvia.UIViewRoot")

public:
    using InvisibleMode = UIInvisibleMode;
    class Layer;
    class ViewLayer;
    class EventLayer;
    class MaskLayer;

    class Entity
    {
    public:
        enum class Phase : int32_t
        {
            Opening = 0,
            Running = 1,
            Closing = 2,
        };
        std::shared_ptr<UIView> view;
        std::optional<Phase> phase;
        bool focused = false;
        std::optional<UIStyle> style;
        UIContext::Ptr context;
        bool blocking = false;
        Engine::RoutineHandle routine;
        Engine::Ref<ViewLayer> placeholder;
        std::shared_ptr<Async<Engine::Object>> async;
        // Removed from its root: everything that still holds it leaves it alone.
        bool removed = false;
        // The animation blocker above the view while it animates.
        Engine::Ref<ViewLayer> blocker;

        bool Is(Phase p) const { return phase && *phase == p; }
        const UIStyle& Style() const { return *style; }
    };
    using EntityPtr = std::shared_ptr<Entity>;

    // A view class: a native one, or a Lua class table.
    using ViewType = std::variant<const UIView::Class*, LuaBind::LuaTable>;
    struct State
    {
        ViewType type;
        ViewType next;
        std::optional<UIStyle> style;
        UIContext::Ptr context;
    };

    // Configuration.
    Engine::Color m_DefaultMaskColor{0, 0, 0, 0.5f};
    InvisibleMode m_InvisibleMode = InvisibleMode::SetActive;
    int32_t m_InvisibleLayer = 0;

    UIViewRoot();
    ~UIViewRoot() override;

    bool IsSubViewRoot() const { return m_IsSubViewRoot; }
    const std::vector<EntityPtr>& GetEntities() const { return m_Entities; }
    const std::vector<State>& GetPushStates() const { return m_PushStates; }
    MaskLayer* GetMaskLayer() const;
    EventLayer* GetEventLayer() const;
    size_t PlaceholderPoolCount() const { return m_PlaceholderPool ? m_PlaceholderPool->Count() : 0; }
    bool IsEntityViewChanged() const { return m_EntityViewChanged; }

    // --- primitives ---
    EntityPtr CreateEntity(const UIView::Class& type, const std::string& name, std::optional<UIStyle> style,
                           UIContext::Ptr context);
    void OpenEntity(const EntityPtr& entity, Engine::ObjectTemplate* templ);
    void CleanEntity(Entity& entity);
    void Close(const EntityPtr& entity, bool destroy, bool checkState, bool pushState);
    void DestroyEntity(const EntityPtr& entity);
    void ClearPushStates();
    void ClearPushStates(size_t index);
    void SetViewVisible(UIView& view, bool visible);
    static void SetSiblingIndex(Engine::Transform* transform, int target);
    void SetViewFocused(Entity& entity, bool& focused, bool& maskLayerUsed, bool& eventLayerUsed);

    // --- lookups ---
    EntityPtr TryGet(const std::string& name, bool checkInvisible) const;
    EntityPtr TryGet(const UIView::Class& type, bool checkInvisible) const;
    EntityPtr TryGet(const LuaBind::LuaValue& value, bool checkInvisible) const;
    EntityPtr FindByView(const UIView* view) const;
    bool Exists(const LuaBind::LuaValue& value, bool checkInvisible = false) const;
    // The instance table of a scripted view, the view itself otherwise (as a Lua value: a
    // table, or nil for native views, which scripts never see).
    std::shared_ptr<UIView> Get(const LuaBind::LuaValue& value, bool checkInvisible = false) const;
    std::shared_ptr<UIView> GetTopView() const;
    bool IsFocused(const LuaBind::LuaValue& value) const;
    bool IsOnTop(const LuaBind::LuaValue& value) const;
    bool IsFocused(const UIView::Class& type) const;
    bool IsOnTop(const UIView::Class& type) const;

    // --- operations (core forms; the script forms sit on top of them) ---
    using ViewCallback = std::function<void(const std::shared_ptr<UIView>&)>;
    std::shared_ptr<UIView> Open(const UIView::Class& type, const std::string& name, std::optional<UIStyle> style,
                                 UIContext::Ptr context);
    void OpenAsync(const UIView::Class& type, const std::string& name, std::optional<UIStyle> style,
                   UIContext::Ptr context, ViewCallback callback);
    void CloseAsync(const EntityPtr& entity, bool destroy, bool checkState, bool pushState, Engine::Action callback);
    void CloseAll(bool destroy);
    void DestroyAll(const std::vector<ViewType>& kept);
    // The back step after a close: reopens the newest remembered view when it names `closed`
    // (or the one of type `back`); null when none.
    std::shared_ptr<UIView> CloseAndBack(const EntityPtr& entity);
    void CloseAndBackAsync(const EntityPtr& entity);

    // Script forms: a view is a Lua class table or instance table.
    std::shared_ptr<UIView> OpenScript(const LuaBind::LuaTable& viewClass, std::optional<UIStyle> style,
                                       UIContext::Ptr context);
    void OpenAsyncScript(const LuaBind::LuaTable& viewClass, std::optional<UIStyle> style, UIContext::Ptr context,
                         ViewCallback callback);
    void CloseScript(const LuaBind::LuaValue& view, bool destroy, bool checkState);
    void CloseAsyncScript(const LuaBind::LuaValue& view, bool destroy, bool checkState, Engine::Action callback);
    void DestroyAllScript(const std::vector<LuaBind::LuaTable>& kept);
    std::shared_ptr<UIView> OpenAndClose(const LuaBind::LuaTable& open, const LuaBind::LuaValue& close,
                                         std::optional<UIStyle> style, UIContext::Ptr context, bool destroy);
    void OpenAndCloseAsync(const LuaBind::LuaTable& open, const LuaBind::LuaValue& close, std::optional<UIStyle> style,
                           UIContext::Ptr context, bool destroy, ViewCallback callback);
    void OpenOrClose(const LuaBind::LuaTable& view, std::optional<UIStyle> style, UIContext::Ptr context, bool destroy);
    void OpenOrCloseAsync(const LuaBind::LuaTable& view, std::optional<UIStyle> style, UIContext::Ptr context,
                          bool destroy);
    std::shared_ptr<UIView> OpenAndPush(const LuaBind::LuaTable& open, const LuaBind::LuaValue& push,
                                        std::optional<UIStyle> style, UIContext::Ptr context, bool destroy);
    void OpenAndPushAsync(const LuaBind::LuaTable& open, const LuaBind::LuaValue& push, std::optional<UIStyle> style,
                          UIContext::Ptr context, bool destroy, ViewCallback callback);
    std::shared_ptr<UIView> CloseAndBackScript(const LuaBind::LuaValue& close, const LuaBind::LuaValue& back,
                                               bool destroy);
    void CloseAndBackAsyncScript(const LuaBind::LuaValue& close, const LuaBind::LuaValue& back, bool destroy,
                                 ViewCallback callback);

    // --- the back key and the insets (all main roots) ---
    static bool OnBackButtonPressed();
    static void SetAdaptivePadding(float left, float right, float top, float bottom);
    static void ApplyAdaptivePadding();
    static void ApplyViewAdaptiveComponents(Engine::Transform* transform, bool force);
    static const std::array<float, 4>& GetAdaptivePadding() { return s_AdaptivePadding; }
    static const std::array<float, 4>& GetAdaptivePaddingOrientation() { return s_AdaptivePaddingOrientation; }
    static const std::vector<Engine::Ref<UIViewRoot>>& GetViewRootList() { return m_ViewRootList; }
    // Tests: forgets the insets and the list of roots.
    static void ResetStaticsForTests();

    // The Lua value scripts see for a view: its instance table, or nil.
    static LuaBind::LuaValue ScriptValue(const std::shared_ptr<UIView>& view);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    friend class Layer;
    friend class EventLayer;

    static Engine::Routine OpenRoutine(Engine::Ref<UIViewRoot> self, EntityPtr entity, ViewCallback callback);
    void FinishOpen(const EntityPtr& entity, Engine::ObjectTemplate* templ, bool animate, ViewCallback callback);
    void RunPass();
    void OnScreenOrientationChanged(Engine::ScreenOrientation now, Engine::ScreenOrientation before);
    void Remove(const EntityPtr& entity);
    bool MatchesNext(const ViewType& next, const Entity& entity) const;
    bool ClassMatches(const ViewType& type, const Entity& entity) const;
    ViewType TypeOf(const Entity& entity) const;
    void ClearPushStatesFor(const Entity& entity);
    void ReopenState(State state, bool async, ViewCallback callback, std::shared_ptr<UIView>* result);
    ViewLayer* TakeBlocker(const EntityPtr& entity);
    void GiveBack(Engine::Ref<ViewLayer>& layer);
    std::shared_ptr<UIView> BackFromStates(const ViewType& closedType, const LuaBind::LuaValue& back, bool async,
                                           ViewCallback callback);
    template <class L> L* CreateLayer();

    static inline std::array<float, 4> s_AdaptivePadding{0, 0, 0, 0};
    static inline std::array<float, 4> s_AdaptivePaddingOrientation{0, 0, 0, 0};
    static inline Engine::ScreenOrientation s_LastScreenOrientation = Engine::ScreenOrientation::Portrait;
    static inline std::vector<Engine::Ref<UIViewRoot>> m_ViewRootList;

    bool m_EntityViewChanged = false;
    std::unique_ptr<ObjectPool<Engine::Ref<ViewLayer>>> m_PlaceholderPool;
    std::vector<EntityPtr> m_Entities;
    std::vector<State> m_PushStates;
    Engine::Ref<MaskLayer> m_MaskLayer;
    Engine::Ref<EventLayer> m_EventLayer;
    bool m_IsSubViewRoot = false;
};

// The layers between views. Each fills the root and reaches over the insets of a main root.
class UIViewRoot::Layer : public Engine::Component
{
    ENGINE_TYPE(Layer, Engine::Component, "Orvia.UIViewRoot.Layer")

public:
    Layer() { SetReceivesFrameCalls(false); }
    // The entity it serves, null when none (or when that entity has left its root).
    Entity* entity() const
    {
        auto e = m_Entity.lock();
        return e && !e->removed ? e.get() : nullptr;
    }
    UIViewRoot* GetRoot() const { return m_Root.Get(); }
    // Shows it directly below the view (below) or directly above it.
    virtual void Show(const EntityPtr& entity, bool below);
    virtual void Hide();

protected:
    friend class UIViewRoot;
    std::weak_ptr<Entity> m_Entity;
    Engine::Ref<UIViewRoot> m_Root;
};

// A placeholder or animation blocker: swallows every click on it.
class UIViewRoot::ViewLayer : public Layer
{
    ENGINE_TYPE(ViewLayer, Layer, "Orvia.UIViewRoot.ViewLayer")

public:
    // Above everything of the root.
    void Show();
    using Layer::Show;

protected:
    void Awake() override;
};

// The click blocker below the highest focused dialog: a click closes a popup and goes back.
class UIViewRoot::EventLayer : public Layer
{
    ENGINE_TYPE(EventLayer, Layer, "Orvia.UIViewRoot.EventLayer")

public:
    void OnBlockerClick();

protected:
    void Awake() override;
};

// The tinted mask below the highest view with a visible mask colour.
class UIViewRoot::MaskLayer : public Layer
{
    ENGINE_TYPE(MaskLayer, Layer, "Orvia.UIViewRoot.MaskLayer")

public:
    Engine::Ref<Engine::Image> m_Image;
    void Show(const EntityPtr& entity, bool below) override;

protected:
    void Awake() override;
};

} // namespace Orvia
