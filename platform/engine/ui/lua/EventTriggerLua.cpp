// Script names "Engine.EventSystem", "Engine.EventTrigger", "Engine.EventTriggerType",
// "Engine.PointerEventData" and "Engine.PointerButton". Handlers get a copy of the pointer
// data as it was when the event ran (for events without a pointer, such as Submit, an empty
// one); the engine's own data is never reachable from a script after the event.

#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/EventTrigger.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

using ScriptHandler = Delegate<void(PointerEventData)>;

// Wraps a script handler as an entry listener; equal to every wrapper of the same handler, so
// that RemoveListener finds what AddListener added.
class HandlerTarget final : public EventTrigger::TriggerEvent::Listener::Target
{
public:
    // Takes the handler by value and moves it in, so the wrapper has its own delegate.
    explicit HandlerTarget(ScriptHandler handler) : m_Handler(std::move(handler)) {}
    // The handler's parameter is a value, so changes a script makes to it do not flow back into
    // the event. Data of another type is replaced by new pointer data that keeps only the event
    // system; whatever else it held is not passed on.
    void Invoke(BaseEventData& data) override
    {
        if (auto* pointer = dynamic_cast<PointerEventData*>(&data))
            m_Handler(*pointer);
        else
            m_Handler(PointerEventData(data.GetEventSystem()));
    }
    // Compares the wrapped handlers and not the wrappers' addresses, as each Wrap call makes a new
    // object.
    bool Equals(const Target& other) const override
    {
        // The other target may be of any kind. The cast gives null for one that is not a
        // HandlerTarget, and the two then count as different.
        auto* o = dynamic_cast<const HandlerTarget*>(&other);
        return o && o->m_Handler == m_Handler;
    }
    // Forwards to the handler's hash so that wrappers that are equal also hash alike. It must stay
    // in step with Equals.
    size_t Hash() const override { return m_Handler.Hash(); }

private:
    ScriptHandler m_Handler;
};

// Wrapping one handler twice gives two separate targets that still compare equal, so a listener
// can be removed with a fresh wrapper and nobody has to remember the first one.
EventTrigger::TriggerEvent::Listener Wrap(ScriptHandler handler)
{
    return EventTrigger::TriggerEvent::Listener(std::make_shared<HandlerTarget>(std::move(handler)));
}

// Turns a number from a script into an event kind, or throws before any trigger entry is looked
// up.
EventTriggerType CheckKind(int kind)
{
    // This is a range test, so it depends on PointerEnter being the lowest value, Cancel the
    // highest, and no gaps between them. A kind placed after Cancel would be refused until the
    // upper bound is changed.
    if (kind < int(EventTriggerType::PointerEnter) || kind > int(EventTriggerType::Cancel))
        throw std::runtime_error("not an Engine.EventTriggerType value: " + std::to_string(kind));
    return static_cast<EventTriggerType>(kind);
}

// Called from RegisterEventTrigger. EventDataLua.cpp uses the same name, but both are in unnamed
// namespaces and do not clash.
void RegisterEventData(LuaBind::LuaRegistrar& r)
{
    using P = PointerEventData;
    r.Enum<int>("Engine.PointerButton", {{"Left", int(P::InputButton::Left)},
                                         {"Right", int(P::InputButton::Right)},
                                         {"Middle", int(P::InputButton::Middle)}});
    // The pointerEnter, pointerPress and pointerDrag objects are held through handles, so they are
    // looked up when the script reads them, not when the event ran. They have no setter.
    r.ValueType<P>("Engine.PointerEventData")
        .Field("pointerId", &P::pointerId)
        .Field("button", &P::button)
        .Field("position", &P::position)
        .Field("delta", &P::delta)
        .Field("pressPosition", &P::pressPosition)
        .Field("scrollDelta", &P::scrollDelta)
        .Field("clickTime", &P::clickTime)
        .Field("clickCount", &P::clickCount)
        .Field("dragging", &P::dragging)
        .Property("pointerEnter", [](const P& p) { return p.pointerEnter.Get(); })
        .Property("pointerPress", [](const P& p) { return p.pointerPress.Get(); })
        .Property("pointerDrag", [](const P& p) { return p.pointerDrag.Get(); })
        .Property("used", [](const P& p) { return p.IsUsed(); });
}

// Registers the pointer data and the kind table first, then the two components whose methods use
// them.
LUABIND_REGISTER(RegisterEventTrigger)
{
    RegisterEventData(r);
    r.Enum<int>("Engine.EventTriggerType", {{"PointerEnter", int(EventTriggerType::PointerEnter)},
                                            {"PointerExit", int(EventTriggerType::PointerExit)},
                                            {"PointerDown", int(EventTriggerType::PointerDown)},
                                            {"PointerUp", int(EventTriggerType::PointerUp)},
                                            {"PointerClick", int(EventTriggerType::PointerClick)},
                                            {"Drag", int(EventTriggerType::Drag)},
                                            {"Drop", int(EventTriggerType::Drop)},
                                            {"Scroll", int(EventTriggerType::Scroll)},
                                            {"UpdateSelected", int(EventTriggerType::UpdateSelected)},
                                            {"Select", int(EventTriggerType::Select)},
                                            {"Deselect", int(EventTriggerType::Deselect)},
                                            {"Move", int(EventTriggerType::Move)},
                                            {"InitializePotentialDrag", int(EventTriggerType::InitializePotentialDrag)},
                                            {"BeginDrag", int(EventTriggerType::BeginDrag)},
                                            {"EndDrag", int(EventTriggerType::EndDrag)},
                                            {"Submit", int(EventTriggerType::Submit)},
                                            {"Cancel", int(EventTriggerType::Cancel)}});

    // Each method here takes the kind as its first argument and checks it before GetOrAdd runs, so
    // a bad number leaves the trigger as it was. AddListener and RemoveListener both wrap the
    // function, which lets the second find what the first added.
    r.Class<EventTrigger>("Engine.EventTrigger")
        .Base<Component>()
        .Method("AddListener",
                [](EventTrigger& t, int kind, ScriptHandler f) { t.GetOrAdd(CheckKind(kind)).Add(Wrap(std::move(f))); })
        .Method("RemoveListener", [](EventTrigger& t, int kind,
                                     ScriptHandler f) { t.GetOrAdd(CheckKind(kind)).Remove(Wrap(std::move(f))); })
        .Method("RemoveAllListeners", [](EventTrigger& t, int kind) { t.GetOrAdd(CheckKind(kind)).Clear(); })
        .Method("GetListenerCount", [](EventTrigger& t, int kind) { return t.GetOrAdd(CheckKind(kind)).Count(); })
        // Runs the entry's listeners with empty pointer data, as the engine would for that kind.
        .Method("Invoke", [](EventTrigger& t, int kind) {
            // Lives only for this call, which is enough because script handlers receive copies.
            // Pointer data is used for every kind, Submit included, so HandlerTarget takes its
            // first branch.
            PointerEventData data(EventSystem::GetCurrent());
            t.GetOrAdd(CheckKind(kind)).Invoke(data);
        });

    // The selected object has no property setter; scripts change it through SetSelectedGameObject.
    // IsPointerOverGameObject may be called without an id, and then asks about -1.
    r.Class<EventSystem>("Engine.EventSystem")
        .Base<Component>()
        .StaticProperty("current", [] { return EventSystem::GetCurrent(); })
        .Property("pixelDragThreshold", &EventSystem::GetPixelDragThreshold, &EventSystem::SetPixelDragThreshold)
        .Property("currentSelectedGameObject", &EventSystem::GetCurrentSelected)
        .Method("SetSelectedGameObject", [](EventSystem& e, SceneObject* o) { e.SetSelectedGameObject(o); })
        .Method("IsPointerOverGameObject",
                [](const EventSystem& e, std::optional<int> id) { return e.IsPointerOverGameObject(id.value_or(-1)); });
}

} // namespace
} // namespace Engine
