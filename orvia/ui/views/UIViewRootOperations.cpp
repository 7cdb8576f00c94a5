// The open and close operations of the view root, built on its primitives (UIViewRoot.cpp).

#include "orvia/assets/Assets.h"
#include "orvia/ui/views/UIScriptableView.h"
#include "orvia/ui/views/UIViewRoot.h"
#include "platform/engine/Log.h"
#include "platform/lua/LuaStack.h"

#include <stdexcept>

namespace Orvia
{

namespace
{
// Loops that close views stop after this many rounds: hooks that keep reopening views would
// otherwise hold the frame for ever.
constexpr int kMaxCloseRounds = 10000;

// Reads the name a scripted view is opened under. A string is taken as it is and an integer as
// decimal text, so 12 becomes "12"; an empty table reference or a name of another kind throws.
std::string ScriptName(const LuaBind::LuaTable& viewClass)
{
    if (!viewClass)
        throw std::runtime_error("no view class given");
    LuaBind::LuaValue name = viewClass.Get("name");
    if (name.GetKind() == LuaBind::LuaValue::Kind::String)
        return name.AsString();
    if (name.GetKind() == LuaBind::LuaValue::Kind::Integer)
        return std::to_string(name.AsInteger());
    throw std::runtime_error(std::string("the view class has no string field \"name\" (") + name.TypeName() + ")");
}

// The class a script names in a close: an instance's "class", else the value itself.
LuaBind::LuaValue ClassOfValue(const LuaBind::LuaValue& value)
{
    if (value.GetKind() != LuaBind::LuaValue::Kind::Table)
        return value;
    LuaBind::LuaTable t = value.AsTable();
    lua_State* L = t.State();
    if (!L)
        return value;
    int top = lua_gettop(L);
    t.Push(L);
    lua_pushliteral(L, "class");
    // A raw get sees just the table's own field and runs no metamethod: an instance gives its
    // class, while a table without a "class" table of its own stands for itself. The result is
    // taken before lua_settop removes its slot.
    lua_rawget(L, -2);
    LuaBind::LuaValue result = lua_istable(L, -1) ? LuaBind::LuaValue(LuaBind::LuaTable(L, -1)) : value;
    lua_settop(L, top);
    return result;
}

// A native type matches no script value, so the back search passes over states of native views.
bool SameType(const UIViewRoot::ViewType& a, const LuaBind::LuaValue& b)
{
    if (const auto* t = std::get_if<LuaBind::LuaTable>(&a))
        return b.GetKind() == LuaBind::LuaValue::Kind::Table && *t == b.AsTable();
    return false;
}

// Script class tables are kept alive by the states that name them.
struct ScriptClassScope
{
    // Publishes the class in a static slot for the length of one open call. The destructor empties
    // it on every way out, also when the open throws.
    explicit ScriptClassScope(const LuaBind::LuaTable& cls) { UIScriptableView::ScriptClass = cls; }
    ~ScriptClassScope() { UIScriptableView::ScriptClass = {}; }
};
} // namespace

// Scripted views share the native class UIScriptableView, which cannot tell two of them apart, so
// their Lua class table is returned instead. The exact class comparison also makes the cast valid.
UIViewRoot::ViewType UIViewRoot::TypeOf(const Entity& entity) const
{
    if (&entity.view->GetClass() == &UIView::ClassOf<UIScriptableView>())
        return static_cast<const UIScriptableView&>(*entity.view).GetScriptClass();
    return &entity.view->GetClass();
}

// Native types compare by class address, scripted ones by class table. The native type
// UIScriptableView itself would therefore match every scripted view.
bool UIViewRoot::ClassMatches(const ViewType& type, const Entity& entity) const
{
    if (const auto* native = std::get_if<const UIView::Class*>(&type))
        return *native == &entity.view->GetClass();
    if (&entity.view->GetClass() != &UIView::ClassOf<UIScriptableView>())
        return false;
    const LuaBind::LuaTable& cls = static_cast<const UIScriptableView&>(*entity.view).GetScriptClass();
    return cls && std::get<LuaBind::LuaTable>(type) == cls;
}

bool UIViewRoot::MatchesNext(const ViewType& next, const Entity& entity) const { return ClassMatches(next, entity); }

// Forgets the whole list when some state names this view as its next. After OpenAndPush(B, A) the
// state is {type A, next B}; closing B with checkState drops it, so a later back step cannot use
// it. Only script classes are compared.
void UIViewRoot::ClearPushStatesFor(const Entity& entity)
{
    for (const State& s : m_PushStates)
        if (std::holds_alternative<LuaBind::LuaTable>(s.next) && ClassMatches(s.next, entity))
        {
            ClearPushStates();
            return;
        }
}

// Puts a pooled layer directly above the view while it animates. An older blocker goes back first,
// so an entity never holds two and none is lost to the pool. Returns null when the pool gives
// none.
UIViewRoot::ViewLayer* UIViewRoot::TakeBlocker(const EntityPtr& entity)
{
    if (entity->blocker)
        GiveBack(entity->blocker);
    Engine::Ref<ViewLayer> blocker = m_PlaceholderPool->Get();
    if (!blocker)
        return nullptr;
    blocker->Show(entity, false);
    entity->blocker = blocker;
    return blocker.Get();
}

void UIViewRoot::GiveBack(Engine::Ref<ViewLayer>& layer)
{
    // The caller's reference, often entity->blocker itself, is emptied before the release, so a
    // second call through it does nothing.
    Engine::Ref<ViewLayer> l = layer;
    layer = {};
    if (l && m_PlaceholderPool)
        m_PlaceholderPool->Release(l);
}

// ---------------------------------------------------------------- open

std::shared_ptr<UIView> UIViewRoot::Open(const UIView::Class& type, const std::string& name,
                                         std::optional<UIStyle> style, UIContext::Ptr context)
{
    EntityPtr entity = CreateEntity(type, name, style, std::move(context));
    Engine::ObjectTemplate* templ = nullptr;
    if (!entity->view->sceneObject())
    {
        std::string path = entity->view->templatePath();
        templ = Assets::LoadAsset<Engine::ObjectTemplate>(path);
        if (!templ)
        {
            // The entity had to exist to tell the template path. It is taken out again before the
            // throw, so a failed open leaves no view without an object.
            DestroyEntity(entity);
            throw std::runtime_error("view " + type.name + (name.empty() ? "" : " " + name) + ": no template \"" +
                                     path + "\"");
        }
    }
    OpenEntity(entity, templ);
    if (UIViewSettings* settings = entity->view->setting())
    {
        // The open animations are started and completed within the call, so the caller has nothing
        // to wait for and no blocker is taken.
        settings->PlayOpenAnimations({});
        settings->CompleteActiveAnimations();
    }
    return entity->view;
}

// Waits for the template, then opens the view. The parameters are held by value because the
// routine can outlive the call that started it, and the root by Ref because it may be destroyed
// during the wait.
Engine::Routine UIViewRoot::OpenRoutine(Engine::Ref<UIViewRoot> self, EntityPtr entity, ViewCallback callback)
{
    Engine::ObjectTemplate* templ = nullptr;
    if (!entity->view->sceneObject())
    {
        UIViewRoot* root = self.Get();
        // An entity that is already loading keeps its placeholder, and likewise its load below, so
        // a second request shares both instead of starting over.
        if (!entity->placeholder)
        {
            entity->placeholder = root->m_PlaceholderPool->Get();
            if (entity->placeholder)
                entity->placeholder->Show();
        }
        entity->blocking = true;
        if (!entity->async)
        {
            std::string path;
            try
            {
                path = entity->view->templatePath();
            }
            catch (const std::exception& e)
            {
                // Where Open lets this error reach its caller, the routine ends it here: it is
                // logged, the entity is destroyed and the callback is not run.
                Engine::Log::Error(std::string("OpenAsync: ") + e.what());
                root->DestroyEntity(entity);
                co_return;
            }
            entity->async = Assets::LoadAssetAsync(path, Engine::ObjectTemplate::StaticType());
        }
        // The routine's own reference keeps the load alive through the wait even if the entity
        // drops its reference; the raw pointer in the condition depends on it.
        std::shared_ptr<Async<Engine::Object>> async = entity->async;
        Async<Engine::Object>* raw = async.get();
        co_await Engine::WaitUntil([raw] { return raw->isDone(); });
        // The root pointer from before the wait may be stale, so it is fetched again. If the root
        // is gone or the entity was removed meanwhile, the open ends without a callback.
        root = self.Get();
        if (!root || entity->removed)
            co_return;
        entity->blocking = false;
        Engine::Object* asset = async->asset();
        templ = asset && asset->GetType().IsA(Engine::ObjectTemplate::StaticType())
                    ? static_cast<Engine::ObjectTemplate*>(asset)
                    : nullptr;
        if (!templ)
        {
            // Nothing to open: the view goes, and its placeholder with it; no callback.
            std::string path = entity->view->templatePath();
            // The handle may name this very routine, so it is dropped before the entity is
            // destroyed; otherwise the routine could be stopped before it logs the error. Its own
            // entity reference keeps the view readable for the message.
            entity->routine = {};
            root->DestroyEntity(entity);
            Engine::Log::Error("OpenAsync: view " + entity->view->GetClass().name + ": no template \"" + path + "\"");
            co_return;
        }
    }
    // Forgotten before the open: the open cleans the entity, which would stop this routine.
    entity->routine = {};
    if (UIViewRoot* root = self.Get())
        root->FinishOpen(entity, templ, true, std::move(callback));
}

void UIViewRoot::FinishOpen(const EntityPtr& entity, Engine::ObjectTemplate* templ, bool animate, ViewCallback callback)
{
    // Read before OpenEntity, which can change the phase. A view that was not in its Opening phase
    // gets no open animation, and its callback runs at once.
    bool wasOpening = entity->Is(Entity::Phase::Opening);
    Engine::Ref<UIViewRoot> self(this);
    OpenEntity(entity, templ);
    // Hooks run by the open may have destroyed the root or removed the view; then neither
    // animation nor callback follows.
    if (!self || entity->removed)
        return;
    UIViewSettings* settings = entity->view->setting();
    if (!animate || !wasOpening || !settings)
    {
        if (callback)
            callback(entity->view);
        return;
    }
    // Blocking is set and the blocker taken before the animations start, so even an end callback
    // that came at once would find both to undo.
    entity->blocking = true;
    TakeBlocker(entity);
    // The closure owns the entity but holds only a Ref to the root. If the root dies first, the
    // blocking flag is still cleared and the callback still runs.
    settings->PlayOpenAnimations([self, entity, callback] {
        if (UIViewRoot* root = self.Get())
            root->GiveBack(entity->blocker);
        entity->blocking = false;
        if (callback)
            callback(entity->view);
    });
}

void UIViewRoot::OpenAsync(const UIView::Class& type, const std::string& name, std::optional<UIStyle> style,
                           UIContext::Ptr context, ViewCallback callback)
{
    EntityPtr entity = CreateEntity(type, name, style, std::move(context));
    Engine::RoutineHandle handle =
        StartRoutine(OpenRoutine(Engine::Ref<UIViewRoot>(this), entity, std::move(callback)));
    // The handle is kept only while the load is pending. A routine that has already ended, opened
    // its view or removed it must leave no handle behind.
    if (entity->async && !entity->removed && !entity->view->sceneObject() && handle.IsRunning())
        entity->routine = handle;
}

std::shared_ptr<UIView> UIViewRoot::OpenScript(const LuaBind::LuaTable& viewClass, std::optional<UIStyle> style,
                                               UIContext::Ptr context)
{
    std::string name = ScriptName(viewClass);
    ScriptClassScope scope(viewClass);
    return Open(UIView::ClassOf<UIScriptableView>(), name, style, std::move(context));
}

void UIViewRoot::OpenAsyncScript(const LuaBind::LuaTable& viewClass, std::optional<UIStyle> style,
                                 UIContext::Ptr context, ViewCallback callback)
{
    std::string name = ScriptName(viewClass);
    ScriptClassScope scope(viewClass);
    // The class slot is emptied when OpenAsync returns, though the load may still run.
    // CreateEntity runs inside the scope; code after the routine's first wait cannot count on the
    // slot.
    OpenAsync(UIView::ClassOf<UIScriptableView>(), name, style, std::move(context), std::move(callback));
}

// ---------------------------------------------------------------- close

void UIViewRoot::CloseScript(const LuaBind::LuaValue& view, bool destroy, bool checkState)
{
    EntityPtr entity = TryGet(view, true);
    if (!entity)
        return;
    // The push states are cleared before the view closes, and Close then gets checkState false
    // because the check is done.
    if (checkState)
        ClearPushStatesFor(*entity);
    Close(entity, destroy, false, false);
}

// Closes the view at the end of its close animations, or at once when it has no object, no
// settings or is already closing. The callback follows in each case, also for a null or removed
// entity, so callers can hang their next step on it.
void UIViewRoot::CloseAsync(const EntityPtr& entity, bool destroy, bool checkState, bool pushState,
                            Engine::Action callback)
{
    if (entity && !entity->removed)
    {
        UIViewSettings* settings = entity->view->sceneObject() ? entity->view->setting() : nullptr;
        // A running open animation is completed first, so that its end callback can return its
        // blocker before the close takes one. That callback may also close or remove the view,
        // which is why phase and removal are tested afterwards.
        if (settings)
            settings->CompleteActiveAnimations();
        if (entity->view->sceneObject() && !entity->Is(Entity::Phase::Closing) && settings && !entity->removed)
        {
            entity->blocking = true;
            TakeBlocker(entity);
            Engine::Ref<UIViewRoot> self(this);
            settings->PlayCloseAnimations([self, entity, destroy, checkState, pushState, callback] {
                UIViewRoot* root = self.Get();
                entity->blocking = false;
                if (root)
                {
                    root->GiveBack(entity->blocker);
                    // The view may have been removed during the animation; it is then not closed a
                    // second time, but the callback still runs.
                    if (!entity->removed)
                        root->Close(entity, destroy, checkState, pushState);
                }
                if (callback)
                    callback();
            });
            return;
        }
        // A kept closed view, or one whose template is still loading: closed now (a load is
        // cancelled, so the callback never reports a close of a view that opens afterwards).
        if (!entity->removed)
            Close(entity, destroy, checkState, pushState);
    }
    if (callback)
        callback();
}

void UIViewRoot::CloseAsyncScript(const LuaBind::LuaValue& view, bool destroy, bool checkState, Engine::Action callback)
{
    EntityPtr entity = TryGet(view, true);
    if (entity && checkState)
        ClearPushStatesFor(*entity);
    CloseAsync(entity, destroy, false, false, std::move(callback));
}

void UIViewRoot::CloseAll(bool destroy)
{
    int rounds = 0;
    if (destroy)
    {
        while (!m_Entities.empty())
        {
            if (++rounds > kMaxCloseRounds)
            {
                Engine::Log::Error("UIViewRoot.CloseAll: views keep reopening; stopped");
                return;
            }
            EntityPtr newest = m_Entities.back();
            Close(newest, true, false, false);
            // A view that Close left in the list is destroyed directly, so the loop moves on to
            // the next one.
            if (!newest->removed)
                DestroyEntity(newest);
        }
        ClearPushStates();
        return;
    }
    for (;;)
    {
        if (++rounds > kMaxCloseRounds)
        {
            Engine::Log::Error("UIViewRoot.CloseAll: views keep reopening; stopped");
            return;
        }
        // The search starts over from the newest each round because close hooks may open or close
        // views. Views already closing are passed over, and the loop ends when no others remain.
        EntityPtr open;
        for (auto it = m_Entities.rbegin(); it != m_Entities.rend() && !open; ++it)
            if (!(*it)->Is(Entity::Phase::Closing))
                open = *it;
        if (!open)
            break;
        Close(open, false, false, false);
    }
    if (m_Entities.empty())
        ClearPushStates();
}

void UIViewRoot::DestroyAll(const std::vector<ViewType>& kept)
{
    if (kept.empty())
    {
        CloseAll(true);
        return;
    }
    auto isKept = [&](const Entity& e) {
        for (const ViewType& t : kept)
            if (ClassMatches(t, e))
                return true;
        return false;
    };
    for (int rounds = 0; !m_Entities.empty(); ++rounds)
    {
        if (rounds > kMaxCloseRounds)
        {
            Engine::Log::Error("UIViewRoot.DestroyAll: views keep reopening; stopped");
            return;
        }
        EntityPtr target;
        bool destroy = false;
        for (auto it = m_Entities.rbegin(); it != m_Entities.rend(); ++it)
        {
            // Each round handles one view, searching from the newest: unkept views are destroyed,
            // kept ones merely closed. With A kept and [B, A] running, round one closes A. If A
            // stays listed as Closing, round two passes over it and destroys B, and round three
            // finds only A and returns.
            if (!isKept(**it))
            {
                target = *it;
                destroy = true;
                break;
            }
            if (!(*it)->Is(Entity::Phase::Closing))
            {
                target = *it;
                break;
            }
        }
        if (!target)
            return; // only kept views, all closed: the push states stay
        Close(target, destroy, false, false);
        if (destroy && !target->removed)
            DestroyEntity(target);
    }
    ClearPushStates();
}

void UIViewRoot::DestroyAllScript(const std::vector<LuaBind::LuaTable>& kept)
{
    std::vector<ViewType> types;
    // Empty table references are dropped; if none are left, DestroyAll spares no view.
    for (const LuaBind::LuaTable& t : kept)
        if (t)
            types.emplace_back(t);
    DestroyAll(types);
}

// ---------------------------------------------------------------- replace, toggle, push

std::shared_ptr<UIView> UIViewRoot::OpenAndClose(const LuaBind::LuaTable& open, const LuaBind::LuaValue& close,
                                                 std::optional<UIStyle> style, UIContext::Ptr context, bool destroy)
{
    CloseScript(close, destroy, true);
    return OpenScript(open, style, std::move(context));
}

void UIViewRoot::OpenAndCloseAsync(const LuaBind::LuaTable& open, const LuaBind::LuaValue& close,
                                   std::optional<UIStyle> style, UIContext::Ptr context, bool destroy,
                                   ViewCallback callback)
{
    Engine::Ref<UIViewRoot> self(this);
    // The open waits in the close callback, which also runs when there is nothing to close. Its
    // arguments are captured by value, since it may run frames later.
    CloseAsyncScript(close, destroy, true, [self, open, style, context, callback] {
        if (UIViewRoot* root = self.Get())
            root->OpenAsyncScript(open, style, context, callback);
    });
}

void UIViewRoot::OpenOrClose(const LuaBind::LuaTable& view, std::optional<UIStyle> style, UIContext::Ptr context,
                             bool destroy)
{
    if (TryGet(LuaBind::LuaValue(view), false))
        CloseScript(LuaBind::LuaValue(view), destroy, true);
    else
        OpenScript(view, style, std::move(context));
}

void UIViewRoot::OpenOrCloseAsync(const LuaBind::LuaTable& view, std::optional<UIStyle> style, UIContext::Ptr context,
                                  bool destroy)
{
    if (TryGet(LuaBind::LuaValue(view), false))
        CloseAsyncScript(LuaBind::LuaValue(view), destroy, true, {});
    else
        OpenAsyncScript(view, style, std::move(context), {});
}

std::shared_ptr<UIView> UIViewRoot::OpenAndPush(const LuaBind::LuaTable& open, const LuaBind::LuaValue& push,
                                                std::optional<UIStyle> style, UIContext::Ptr context, bool destroy)
{
    if (EntityPtr pushed = TryGet(push, false))
    {
        // Saved before the close, while the entity still has its style and context. Pushing A for
        // B stores {type A, next B}, so a back step from B can reopen A with both.
        m_PushStates.push_back({TypeOf(*pushed), open, pushed->style, pushed->context});
        // Close is called directly because the check in CloseScript could wipe the list just
        // extended, for example when an earlier state names the pushed view as its next.
        Close(pushed, destroy, false, true);
    }
    return OpenScript(open, style, std::move(context));
}

void UIViewRoot::OpenAndPushAsync(const LuaBind::LuaTable& open, const LuaBind::LuaValue& push,
                                  std::optional<UIStyle> style, UIContext::Ptr context, bool destroy,
                                  ViewCallback callback)
{
    EntityPtr pushed = TryGet(push, false);
    if (!pushed)
    {
        OpenAsyncScript(open, style, std::move(context), std::move(callback));
        return;
    }
    // Saved when the call is made, not when the close animation ends, so the states follow the
    // order of the calls.
    m_PushStates.push_back({TypeOf(*pushed), open, pushed->style, pushed->context});
    Engine::Ref<UIViewRoot> self(this);
    CloseAsync(pushed, destroy, false, true, [self, open, style, context, callback] {
        if (UIViewRoot* root = self.Get())
            root->OpenAsyncScript(open, style, context, callback);
    });
}

// ---------------------------------------------------------------- back

void UIViewRoot::ReopenState(State state, bool async, ViewCallback callback, std::shared_ptr<UIView>* result)
{
    // The synchronous form hands the view out through result; the asynchronous one leaves result
    // untouched and passes the callback on to the open.
    if (auto* cls = std::get_if<LuaBind::LuaTable>(&state.type))
    {
        if (async)
            OpenAsyncScript(*cls, state.style, std::move(state.context), std::move(callback));
        else if (result)
            *result = OpenScript(*cls, state.style, std::move(state.context));
        return;
    }
    const UIView::Class* native = std::get<const UIView::Class*>(state.type);
    if (!native)
        return;
    if (async)
        OpenAsync(*native, "", state.style, std::move(state.context), std::move(callback));
    else if (result)
        *result = Open(*native, "", state.style, std::move(state.context));
}

std::shared_ptr<UIView> UIViewRoot::BackFromStates(const ViewType& closedType, const LuaBind::LuaValue& back,
                                                   bool async, ViewCallback callback)
{
    if (m_PushStates.empty())
        return nullptr;
    // Only the newest state decides: its next must be the view just closed, and of the same kind,
    // script or native. Otherwise nothing is reopened and the list stays as it is.
    const State& newest = m_PushStates.back();
    bool matches = false;
    if (const auto* t = std::get_if<LuaBind::LuaTable>(&closedType))
    {
        const auto* n = std::get_if<LuaBind::LuaTable>(&newest.next);
        matches = n && *n == *t;
    }
    else
    {
        const auto* n = std::get_if<const UIView::Class*>(&newest.next);
        matches = n && *n == std::get<const UIView::Class*>(closedType);
    }
    if (!matches)
        return nullptr;
    std::shared_ptr<UIView> result;
    if (back.IsNil())
    {
        // Taken off the list before the reopen, whose hooks may push or clear states themselves.
        State state = std::move(m_PushStates.back());
        m_PushStates.pop_back();
        ReopenState(std::move(state), async, std::move(callback), &result);
        return result;
    }
    // Searches from the newest down for the requested view. After B replaced A and C replaced B,
    // the list is [{A, next B}, {B, next C}]; closing C with back = A passes over index 1 and
    // reopens A from index 0. If the view is not there, nothing opens and the states stay.
    for (size_t i = m_PushStates.size(); i-- > 0;)
    {
        if (!SameType(m_PushStates[i].type, ClassOfValue(back)))
            continue;
        // Copied out before ClearPushStates changes the list that holds it.
        State state = m_PushStates[i];
        ClearPushStates(i);
        ReopenState(std::move(state), async, std::move(callback), &result);
        return result;
    }
    return nullptr;
}

std::shared_ptr<UIView> UIViewRoot::CloseAndBackScript(const LuaBind::LuaValue& close, const LuaBind::LuaValue& back,
                                                       bool destroy)
{
    // checkState must be false: the check would drop the very states the back step needs, those
    // that name the closed view as next.
    CloseScript(close, destroy, false);
    LuaBind::LuaValue cls = ClassOfValue(close);
    if (cls.GetKind() != LuaBind::LuaValue::Kind::Table)
        return nullptr;
    return BackFromStates(ViewType(cls.AsTable()), back, false, {});
}

void UIViewRoot::CloseAndBackAsyncScript(const LuaBind::LuaValue& close, const LuaBind::LuaValue& back, bool destroy,
                                         ViewCallback callback)
{
    Engine::Ref<UIViewRoot> self(this);
    // The class is resolved before the close and kept in the closure, so the back step does not
    // depend on what the close does to the instance table.
    LuaBind::LuaValue cls = ClassOfValue(close);
    CloseAsyncScript(close, destroy, false, [self, cls, back, callback] {
        UIViewRoot* root = self.Get();
        if (root && cls.GetKind() == LuaBind::LuaValue::Kind::Table)
            root->BackFromStates(ViewType(cls.AsTable()), back, true, callback);
    });
}

std::shared_ptr<UIView> UIViewRoot::CloseAndBack(const EntityPtr& entity)
{
    if (!entity)
        return nullptr;
    // The type is read before the close, which may clean the entity. Native views can go back this
    // way too, unlike in the script forms.
    ViewType type = TypeOf(*entity);
    Close(entity, false, false, false);
    return BackFromStates(type, {}, false, {});
}

void UIViewRoot::CloseAndBackAsync(const EntityPtr& entity)
{
    if (!entity)
        return;
    ViewType type = TypeOf(*entity);
    Engine::Ref<UIViewRoot> self(this);
    // The captured type drives the back step, which runs after the close animations, or at once
    // when there are none; the nil back value picks the newest state.
    CloseAsync(entity, false, false, false, [self, type] {
        if (UIViewRoot* root = self.Get())
            root->BackFromStates(type, {}, true, {});
    });
}

} // namespace Orvia
