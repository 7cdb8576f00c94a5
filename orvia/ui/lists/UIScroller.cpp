/*
 * Moves a content rectangle within a viewport in answer to drags, wheel steps and a scrollbar, and
 * keeps it moving between events. The pointer handlers write the anchored position at once;
 * LateUpdate then springs back, glides or samples the finger's speed, reports any change and
 * stores the values to compare against next frame. View and content bounds are both held in the
 * viewport's local space and must be refreshed by UpdateBounds before CalculateOffset reads them.
 * A drag is measured from points stored when it begins, so OnBeginDrag has to precede OnDrag.
 * Designer values can also be set by name through the stored fields registered here.
 */
#include "orvia/ui/lists/UIScroller.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventDispatch.h"
#include "platform/engine/ui/LayoutRebuilder.h"
#include "platform/engine/ui/RectangleUtility.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace Orvia
{

using Engine::PointerEventData;
using Engine::Vector2;
using Engine::Vector3;

ENGINE_REGISTER_TYPE(UIScroller)

namespace
{

// The float nearest 1e-10, as vector equality has always compared squared distances.
constexpr float kSqrEpsilon = 9.9999994e-11f;

// Accepts either name or the number 0 or 1, which relies on the enum having exactly those two
// values. For a direction, "Vertical" matches the second name and gives 1, the text "1" reaches
// the same result through ParseInt, and "2" parses but is refused. The output is written only on
// success.
template <class E> bool ParseEnum(const std::vector<std::string>& value, const char* first, const char* second, E& out)
{
    std::string word;
    if (!Engine::StoredFields::ParseString(value, word))
        return false;
    int number = -1;
    if (word == first)
        number = 0;
    else if (word == second)
        number = 1;
    else if (!Engine::StoredFields::ParseInt(word, number))
        return false;
    if (number != 0 && number != 1)
        return false;
    out = static_cast<E>(number);
    return true;
}

// Wraps a typed parser in a handler registered by name. The lambda stores the pointer to the
// expected text and not a copy, so pass a string literal or something else that outlives the
// registration.
template <class F> void Field(const char* name, const char* expected, F parse)
{
    Engine::StoredFields::Register(
        UIScroller::StaticType(), name,
        [parse, expected](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
            if (parse(static_cast<UIScroller&>(c), value))
                return true;
            error = expected;
            return false;
        });
}

bool ParseOneFloat(const std::vector<std::string>& value, float& out)
{
    return value.size() == 1 && Engine::StoredFields::ParseFloat(value[0], out);
}

// Registration happens as a side effect of initializing this constant at static initialization. In
// each parser the setter stands behind &&, so text that fails to parse leaves the scroller's
// current value alone.
const bool s_Fields = [] {
    Field("direction", "expected Horizontal or Vertical", [](UIScroller& s, const std::vector<std::string>& v) {
        UIScroller::Direction d;
        return ParseEnum(v, "Horizontal", "Vertical", d) && (s.SetDirection(d), true);
    });
    Field("movementType", "expected Elastic or Clamped", [](UIScroller& s, const std::vector<std::string>& v) {
        UIScroller::MovementType t;
        return ParseEnum(v, "Elastic", "Clamped", t) && (s.SetMovementType(t), true);
    });
    Field("elasticity", "expected a number of seconds", [](UIScroller& s, const std::vector<std::string>& v) {
        float f;
        return ParseOneFloat(v, f) && (s.SetElasticity(f), true);
    });
    Field("inertia", "expected true or false", [](UIScroller& s, const std::vector<std::string>& v) {
        bool b;
        return v.size() == 1 && Engine::StoredFields::ParseBool(v[0], b) && (s.SetInertia(b), true);
    });
    Field("decelerationRate", "expected a number", [](UIScroller& s, const std::vector<std::string>& v) {
        float f;
        return ParseOneFloat(v, f) && (s.SetDecelerationRate(f), true);
    });
    // The scrollbar is a reference to another object and not a value, so it bypasses Field and
    // builds its own error, which names the target that lacks the component.
    Engine::StoredFields::Register(UIScroller::StaticType(), "scrollbar",
                                   [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
                                       return Engine::StoredFields::SetReference(
                                           c, value,
                                           [](Engine::Component& self, Engine::SceneObject& target, std::string& err) {
                                               auto* bar = target.GetComponent<Engine::Scrollbar>();
                                               if (!bar)
                                                   err = "'" + target.GetName() + "' has no Scrollbar";
                                               else
                                                   static_cast<UIScroller&>(self).SetScrollbar(bar);
                                               return bar != nullptr;
                                           },
                                           error);
                                   });
    Field("scrollSensitivity", "expected a number", [](UIScroller& s, const std::vector<std::string>& v) {
        float f;
        return ParseOneFloat(v, f) && (s.SetScrollSensitivity(f), true);
    });
    return true;
}();

} // namespace

// Works on squared lengths, so the limit is a distance of about 0.00001: points 0.001 apart give
// 1e-6 and count as different. A NaN coordinate makes the comparison false, so such vectors are
// never equal.
bool UIScroller::ApproximatelyEqual(Vector2 a, Vector2 b) { return (a - b).SqrMagnitude() < kSqrEpsilon; }
bool UIScroller::ApproximatelyEqual(Vector3 a, Vector3 b) { return (a - b).SqrMagnitude() < kSqrEpsilon; }

bool UIScroller::Box::ApproximatelyEquals(const Box& other) const
{
    return ApproximatelyEqual(center, other.center) && ApproximatelyEqual(extents, other.extents);
}

UIScroller::UIScroller() = default;

UIScroller* UIScroller::LinkNested(Engine::SceneObject* cellTemplate, Engine::SceneObject* list)
{
    if (!cellTemplate)
        return nullptr;
    UIScroller* scroller = cellTemplate->GetComponentInChildren<UIScroller>(true);
    if (scroller)
        scroller->SetNestedParent(list);
    return scroller;
}

// Copies settings but no running state: velocity, drag state, bounds and the content stay the
// copy's own. References are passed through mapObject first, and a scrollbar whose object maps to
// null is skipped.
void UIScroller::CopyStateFrom(const Engine::Component& original, const ObjectMap& mapObject)
{
    const auto& from = static_cast<const UIScroller&>(original);
    m_Direction = from.m_Direction;
    m_MovementType = from.m_MovementType;
    m_Elasticity = from.m_Elasticity;
    m_Inertia = from.m_Inertia;
    m_DecelerationRate = from.m_DecelerationRate;
    m_ScrollSensitivity = from.m_ScrollSensitivity;
    if (Engine::SceneObject* parent = from.m_Parent.Get())
        SetNestedParent(mapObject(parent));
    if (Engine::Scrollbar* bar = from.m_Scrollbar.Get())
        if (Engine::SceneObject* target = mapObject(bar->GetSceneObject()))
            SetScrollbar(target->GetComponent<Engine::Scrollbar>());
}

// The old bar loses the listener before the new one is stored, so a replaced bar no longer moves
// this content. The listener is created once and kept, because Remove needs the same delegate that
// Add was given.
void UIScroller::SetScrollbar(Engine::Scrollbar* bar)
{
    if (m_Scrollbar.Get() == bar)
        return;
    if (Engine::Scrollbar* old = m_Scrollbar.Get())
        old->onValueChanged.Remove(m_ScrollbarListener);
    m_Scrollbar = bar;
    // By handle: a scroller destroyed first leaves a listener that does nothing.
    if (!m_ScrollbarListener)
        m_ScrollbarListener = [self = Engine::Ref<UIScroller>(this)](float value) {
            if (self)
                self->OnScrollbarValue(value);
        };
    if (bar)
    {
        bar->onValueChanged.Add(m_ScrollbarListener);
        if (IsActive())
            UpdateScrollbar();
    }
}

// The flag is up for as long as SetNormalizedPosition runs. During that time UpdateScrollbar
// leaves the bar alone and a nested value event is ignored, so the bar and the content cannot keep
// driving each other.
void UIScroller::OnScrollbarValue(float value)
{
    if (m_FromScrollbar || !IsActive())
        return;
    m_FromScrollbar = true;
    SetNormalizedPosition(value);
    m_FromScrollbar = false;
}

void UIScroller::UpdateScrollbar()
{
    Engine::Scrollbar* bar = m_Scrollbar.Get();
    if (!bar || m_FromScrollbar)
        return;
    UpdateBounds();
    int axis = int(m_Direction);
    float content = m_ContentBounds.Size()[axis], view = m_ViewBounds.Size()[axis];
    // The handle shows the visible share: a view of 100 over content of 400 gives 0.25. Content
    // that does not exceed the view fills the bar, and the test for a positive size keeps the
    // division defined.
    bar->SetSize(content > view && content > 0 ? view / content : 1.0f);
    // An elastic overshoot takes the normalized position outside 0..1, hence the clamp. Setting it
    // without notification keeps this from coming back through OnScrollbarValue and moving the
    // content.
    bar->SetValueWithoutNotify(std::clamp(GetNormalizedPosition(), 0.0f, 1.0f));
}

void UIScroller::SetNestedParent(Engine::SceneObject* parent)
{
    // Handing an event to its own object would come straight back here.
    if (parent && parent == GetSceneObject())
    {
        Engine::Log::Warning("UIScroller on '" + GetName() + "': its own object cannot be its nested parent");
        return;
    }
    m_Parent = parent;
}

// The new rectangle is only returned. The caller has to pass it to SetContent, since IsActive
// stays false without content.
Engine::RectangleTransform* UIScroller::CreateContainer()
{
    if (!m_SelfRect)
        return nullptr;
    Engine::SceneObject* object = Engine::SceneObject::CreateWithRectangle("Container");
    Engine::RectangleTransform* rect = object->GetRectangleTransform();
    rect->SetParent(m_SelfRect.Get(), false);
    AnchorContainer(*rect, m_Direction);
    return rect;
}

void UIScroller::AnchorContainer(Engine::RectangleTransform& rect, Direction direction)
{
    bool vertical = direction == Direction::Vertical;
    // The anchors stretch the container across the axis and pin it to the starting edge along it.
    // A vertical container therefore follows the viewport's width and has zero height until
    // something sizes it. With the pivot at the top left, anchored position 0 is the start;
    // scrolling towards the end raises y in a vertical list and lowers x in a horizontal one.
    rect.SetAnchorMin(vertical ? Vector2(0, 1) : Vector2(0, 0));
    rect.SetAnchorMax(vertical ? Vector2(1, 1) : Vector2(0, 1));
    rect.SetPivot({0, 1});
    rect.SetOffsetMin({0, 0});
    rect.SetOffsetMax({0, 0});
    rect.SetLocalScale({1, 1, 1});
}

// --- lifecycle ---------------------------------------------------------------------------------

void UIScroller::Awake()
{
    m_SelfRect = GetSceneObject()->GetRectangleTransform();
    if (!m_SelfRect)
        Engine::Log::Error("UIScroller on '" + GetName() + "' needs a rectangle transform; it stays inactive");
}

void UIScroller::OnEnable() { Engine::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this); }

// Clearing the layout flag makes EnsureLayoutHasRebuilt force a fresh layout if the scroller is
// used again before its rebuild, and clearing the velocity keeps a list that is shown again from
// resuming an old glide.
void UIScroller::OnDisable()
{
    Engine::CanvasUpdateRegistry::UnRegisterCanvasElementForRebuild(this);
    m_HasRebuiltLayout = false;
    m_Velocity = Vector2::Zero();
    Engine::LayoutRebuilder::MarkLayoutForRebuild(m_SelfRect.Get());
}

void UIScroller::OnRectangleTransformDimensionsChanged() { SetDirty(); }

// The pointer handlers dereference the viewport and the content on the strength of this answer, so
// an override must keep both checks.
bool UIScroller::IsActive() const { return IsActiveAndEnabled() && m_Content && m_SelfRect; }

void UIScroller::SetDirty()
{
    if (!IsActive())
        return;
    Engine::LayoutRebuilder::MarkLayoutForRebuild(m_SelfRect.Get());
}

void UIScroller::SetDirtyCaching()
{
    if (!IsActive())
        return;
    Engine::CanvasUpdateRegistry::RegisterCanvasElementForLayoutRebuild(this);
    Engine::LayoutRebuilder::MarkLayoutForRebuild(m_SelfRect.Get());
}

void UIScroller::Rebuild(Engine::CanvasUpdate stage)
{
    if (stage != Engine::CanvasUpdate::PostLayout)
        return;
    // Storing the fresh bounds as the previous ones as well means that LateUpdate does not report
    // the layout itself as a scroll.
    UpdateBounds();
    UpdatePrevData();
    m_HasRebuiltLayout = true;
}

void UIScroller::EnsureLayoutHasRebuilt()
{
    // Once Rebuild has set the flag this costs nothing until the next disable. The second test
    // prevents a forced layout from within a layout pass.
    if (!m_HasRebuiltLayout && !Engine::CanvasUpdateRegistry::IsRebuildingLayout())
        Engine::Canvas::ForceUpdateCanvases();
}

// --- bounds ------------------------------------------------------------------------------------

UIScroller::Box UIScroller::GetBounds()
{
    Engine::RectangleTransform* content = m_Content.Get();
    if (!content || !m_SelfRect)
        return Box();
    m_Corners = content->GetWorldCorners();
    // The corners go from world space into the viewport's local space, so the content's own scale
    // and rotation are accounted for and its box can be compared directly with the view's.
    Engine::Matrix4x4 toLocal = m_SelfRect->GetWorldToLocalMatrix();
    constexpr float kMax = std::numeric_limits<float>::max();
    // The limits start inverted, so the first corner replaces both of them.
    Vector3 vMin(kMax, kMax, kMax);
    Vector3 vMax(-kMax, -kMax, -kMax);
    for (const Vector3& corner : m_Corners)
    {
        Vector3 v = toLocal.MultiplyPoint3x4(corner);
        vMin = {std::fmin(v.x, vMin.x), std::fmin(v.y, vMin.y), std::fmin(v.z, vMin.z)};
        vMax = {std::fmax(v.x, vMax.x), std::fmax(v.y, vMax.y), std::fmax(v.z, vMax.z)};
    }
    Box box;
    box.center = (vMin + vMax) * 0.5f;
    box.extents = (vMax - vMin) * 0.5f;
    return box;
}

void UIScroller::UpdateBounds()
{
    if (!m_SelfRect)
        return;
    Engine::Rect view = m_SelfRect->GetRect();
    m_ViewBounds = Box(Vector3(view.Center()), Vector3(view.Size()));
    m_ContentBounds = GetBounds();
    Engine::RectangleTransform* content = m_Content.Get();
    if (!content)
        return;
    // Content smaller than the viewport counts as viewport-sized, placed by its pivot, so that
    // a short list rests at its start instead of being pulled to the far edge.
    Vector3 contentSize = m_ContentBounds.Size();
    Vector3 contentPos = m_ContentBounds.center;
    Vector2 pivot = content->GetPivot();
    Vector3 excess = m_ViewBounds.Size() - contentSize;
    for (int axis = 0; axis < 2; ++axis)
        if (excess[axis] > 0)
        {
            // Shifts the centre so that the padding grows away from the pivot. With a view 100
            // high, content 40 high and pivot y 1, the excess is 60 and the centre drops by 30;
            // the top edge stays where it was and the box becomes 100 high.
            contentPos[axis] -= excess[axis] * (pivot[axis] - 0.5f);
            contentSize[axis] = m_ViewBounds.Size()[axis];
        }
    m_ContentBounds.SetSize(contentSize);
    m_ContentBounds.center = contentPos;
}

// Gives the correction that brings the content back to the view's edge once it has moved by delta,
// without moving anything. Take a view from -100 to 0 and content from -400 to 0: a delta of -30
// puts the top at -30 and returns 30, a delta of 350 puts the bottom at -50 and returns -50, and a
// delta of 150 needs no correction.
Vector2 UIScroller::CalculateOffset(Vector2 delta) const
{
    Vector2 offset;
    Vector3 cMin = m_ContentBounds.Min(), cMax = m_ContentBounds.Max();
    Vector3 vMin = m_ViewBounds.Min(), vMax = m_ViewBounds.Max();
    // The first test of each pair wins: padded content spanning the view exactly meets both.
    if (m_Direction == Direction::Vertical)
    {
        cMin.y += delta.y;
        cMax.y += delta.y;
        if (vMax.y > cMax.y)
            offset.y = vMax.y - cMax.y;
        else if (vMin.y < cMin.y)
            offset.y = vMin.y - cMin.y;
    }
    else
    {
        cMin.x += delta.x;
        cMax.x += delta.x;
        if (vMin.x < cMin.x)
            offset.x = vMin.x - cMin.x;
        else if (vMax.x > cMax.x)
            offset.x = vMax.x - cMax.x;
    }
    return offset;
}

void UIScroller::UpdatePrevData()
{
    Engine::RectangleTransform* content = m_Content.Get();
    // LateUpdate uses this position twice, to detect movement and to measure the finger's speed.
    m_PrevPosition = content ? content->GetAnchoredPosition() : Vector2::Zero();
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

// --- maths -------------------------------------------------------------------------------------

float UIScroller::RubberDelta(float overStretching, float viewSize)
{
    // An unlaid viewport has no size to stretch against.
    if (!(viewSize > 0))
        return 0;
    // The result grows ever more slowly and approaches viewSize without reaching it. In a view of
    // 100, a pull of 50 gives about 21.6 and a pull of 100 about 35.5. The sign carries the
    // direction of the pull over.
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize *
           Engine::MathUtil::Sign(overStretching);
}

float UIScroller::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime)
{
    // The floor keeps omega finite when the elasticity is 0; the spring then closes almost at
    // once.
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step has reached or passed the target from the side it started on. Moving from
    // 0 to 30 with an output of 31, both comparisons hold, so the result becomes 30 and the speed
    // 0 and the spring does not swing past.
    if ((target - current > 0.0f) == (output > target))
    {
        output = target;
        velocity = 0;
    }
    return output;
}

// --- positions ---------------------------------------------------------------------------------

void UIScroller::SetContentAnchoredPosition(Vector2 position)
{
    Engine::RectangleTransform* content = m_Content.Get();
    if (!content)
        return;
    Vector2 current = content->GetAnchoredPosition();
    // The content never moves across the axis.
    if (m_Direction == Direction::Vertical)
        position.x = current.x;
    else
        position.y = current.y;
    // Moves below the tolerance do not touch the transform. After a real move the bounds are
    // refreshed here, so callers can go on using them.
    if (!ApproximatelyEqual(position, current))
    {
        content->SetAnchoredPosition(position);
        UpdateBounds();
    }
}

float UIScroller::GetNormalizedPosition() { return GetNormalizedPositionOnAxis(int(m_Direction)); }
void UIScroller::SetNormalizedPosition(float value) { SetNormalizedPositionOnAxis(value, int(m_Direction)); }

float UIScroller::GetNormalizedPositionOnAxis(int axis)
{
    UpdateBounds();
    float contentSize = m_ContentBounds.Size()[axis], viewSize = m_ViewBounds.Size()[axis];
    float viewMin = m_ViewBounds.Min()[axis], contentMin = m_ContentBounds.Min()[axis];
    // Equal sizes would divide by zero below, and UpdateBounds pads shorter content to exactly
    // that case. Only the two end values are possible here.
    if (contentSize <= viewSize)
        return viewMin > contentMin ? 1.0f : 0.0f;
    // With a view from -100 to 0, content from -400 to 0 gives 300 / 300 = 1, and the same content
    // moved up by 150 gives 0.5. The value is not clamped: pulled down by 30 from the start it is
    // 1.1.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

void UIScroller::SetNormalizedPositionOnAxis(float value, int axis)
{
    Engine::RectangleTransform* content = m_Content.Get();
    if (!content || !m_SelfRect)
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    float hiddenLength = m_ContentBounds.Size()[axis] - m_ViewBounds.Size()[axis];
    // The inverse of GetNormalizedPositionOnAxis. For the value 0.5, a view starting at -100 and a
    // hidden length of 300, the content's lower edge belongs at -250.
    float contentBoundsMin = m_ViewBounds.Min()[axis] - value * hiddenLength;
    Vector3 local = content->GetLocalPosition();
    // Shifts the local position by the distance between the wanted and the current lower edge, so
    // the content's pivot does not matter.
    float newLocal = local[axis] + contentBoundsMin - m_ContentBounds.Min()[axis];
    if (std::fabs(local[axis] - newLocal) > 0.01f)
    {
        local[axis] = newLocal;
        content->SetLocalPosition(local);
        // Otherwise a glide still under way would carry the content off the position just set.
        m_Velocity[axis] = 0;
        UpdateBounds();
    }
}

// --- pointer events ----------------------------------------------------------------------------

void UIScroller::OnInitializePotentialDrag(PointerEventData& eventData)
{
    if (!IsPrimary(eventData))
        return;
    // A finger on a moving list stops it at once.
    m_Velocity = Vector2::Zero();
}

void UIScroller::OnBeginDrag(PointerEventData& eventData)
{
    if (!IsPrimary(eventData) || !IsActive())
        return;
    UpdateBounds();
    m_PointerStartLocalCursor = Vector2::Zero();
    Engine::RectangleUtility::ScreenPointToLocalPointInRectangle(
        *m_SelfRect, eventData.position, eventData.pressEventCamera(), m_PointerStartLocalCursor);
    // OnDrag adds the whole cursor travel to this position rather than stepping from event to
    // event. Rounding does not build up, and a finger that returns to its starting point brings
    // the content back with it.
    m_ContentStartPosition = m_Content->GetAnchoredPosition();
    m_Dragging = true;
}

void UIScroller::OnDrag(PointerEventData& eventData)
{
    if (!IsPrimary(eventData) || !IsActive())
        return;
    Vector2 localCursor;
    if (!Engine::RectangleUtility::ScreenPointToLocalPointInRectangle(*m_SelfRect, eventData.position,
                                                                      eventData.pressEventCamera(), localCursor))
        return;
    UpdateBounds();
    Vector2 position = m_ContentStartPosition + (localCursor - m_PointerStartLocalCursor);
    // The bounds describe the content where it is now, so the offset is asked for the move from
    // the current position and not from the start of the drag.
    Vector2 offset = CalculateOffset(position - m_Content->GetAnchoredPosition());
    position += offset;
    if (m_MovementType == MovementType::Elastic)
    {
        Vector3 viewSize = m_ViewBounds.Size();
        // Adding the offset has put the content on the edge; the band now lets part of the pull
        // out again. Dragged 50 past the start in a view of 100, the position goes from -50 to 0
        // and then to about -21.6.
        for (int axis = 0; axis < 2; ++axis)
            if (offset[axis] != 0)
                position[axis] = position[axis] - RubberDelta(offset[axis], viewSize[axis]);
    }
    SetContentAnchoredPosition(position);
}

// There is no IsActive test here, so a release ends the drag even if the scroller was disabled in
// the meantime. The velocity is kept and starts the glide.
void UIScroller::OnEndDrag(PointerEventData& eventData)
{
    if (!IsPrimary(eventData))
        return;
    m_Dragging = false;
}

void UIScroller::OnScroll(PointerEventData& data)
{
    if (!IsActive())
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = data.scrollDelta;
    Vector2 movement;
    // The stronger wheel component drives the list whichever way it points, and on a tie the
    // list's own axis wins. A delta of (0, -1) at sensitivity 20 raises a vertical list's content
    // by 20, towards its end.
    if (m_Direction == Direction::Vertical)
        movement.y = std::fabs(delta.x) > std::fabs(delta.y) ? delta.x : -delta.y;
    else
        movement.x = std::fabs(delta.x) < std::fabs(delta.y) ? -delta.y : delta.x;
    Vector2 anchored = m_Content->GetAnchoredPosition();
    Vector2 position = anchored + movement * m_ScrollSensitivity;
    // An elastic list may overshoot here; the frame step springs it back.
    if (m_MovementType == MovementType::Clamped)
        position += CalculateOffset(position - anchored);
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

// --- frame step --------------------------------------------------------------------------------

void UIScroller::LateUpdate()
{
    Engine::RectangleTransform* content = m_Content.Get();
    if (!content || !m_SelfRect)
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    float dt = Engine::Time::GetUnscaledDeltaTime();
    // A zero delta asks how far the content lies outside its limits right now.
    Vector2 offset = CalculateOffset(Vector2::Zero());
    if (!m_Dragging &&
        (!ApproximatelyEqual(offset, Vector2::Zero()) || !ApproximatelyEqual(m_Velocity, Vector2::Zero())))
    {
        Vector2 anchored = content->GetAnchoredPosition();
        Vector2 position = anchored;
        for (int axis = 0; axis < 2; ++axis)
        {
            // The spring takes precedence over the glide. It starts from the velocity the content
            // already has, so a fling past the edge runs on a little before it returns.
            if (m_MovementType == MovementType::Elastic && offset[axis] != 0)
            {
                float speed = m_Velocity[axis];
                position[axis] = SmoothDamp(anchored[axis], anchored[axis] + offset[axis], speed, m_Elasticity, dt);
                m_Velocity[axis] = speed;
            }
            else if (m_Inertia)
            {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.135, a speed of 1000 falls to 135. Speeds below 1 are cut to 0, because
                // decay alone would never quite end the glide.
                m_Velocity[axis] *= std::pow(m_DecelerationRate, dt);
                if (std::fabs(m_Velocity[axis]) < 1)
                    m_Velocity[axis] = 0;
                position[axis] += m_Velocity[axis] * dt;
            }
            else
                m_Velocity[axis] = 0;
        }
        if (!ApproximatelyEqual(m_Velocity, Vector2::Zero()))
        {
            if (m_MovementType == MovementType::Clamped)
                position += CalculateOffset(position - anchored);
            SetContentAnchoredPosition(position);
        }
    }
    // A frame without time (a stopped clock, a second step in one frame) says nothing about
    // the finger's speed; dividing by it would poison the velocity and then the position.
    if (m_Dragging && m_Inertia && dt > 0)
    {
        Vector2 newVelocity = (content->GetAnchoredPosition() - m_PrevPosition) / dt;
        // Blends in part of each new sample, a fifth in a frame of 0.02 s, which smooths uneven
        // pointer input. A finger that rests before letting go wears the speed down, so the list
        // is not flung.
        m_Velocity = Vector2::Lerp(m_Velocity, newVelocity, dt * 10);
    }
    if (!m_ViewBounds.ApproximatelyEquals(m_PrevViewBounds) ||
        !m_ContentBounds.ApproximatelyEquals(m_PrevContentBounds) ||
        !ApproximatelyEqual(content->GetAnchoredPosition(), m_PrevPosition))
    {
        // The report comes before the values are stored, so a move the derived list makes inside
        // OnPositionChanged through SetContentAnchoredPosition is stored with them and does not
        // cause a second report in the next frame.
        OnPositionChanged(GetNormalizedPosition());
        UpdatePrevData();
        UpdateScrollbar();
    }
}

// --- nested scrolling --------------------------------------------------------------------------

void UIScroller::HandOnPotentialDrag(PointerEventData& eventData)
{
    // The gesture has no direction yet at touch-down, so the parent gets the event regardless of
    // axis and can stop a glide of its own.
    HandOn(Engine::EventTriggerType::InitializePotentialDrag, eventData, true);
}

bool UIScroller::HandOnBeginDrag(PointerEventData& eventData)
{
    if (!m_Parent)
        return false;
    // A movement of (3, 8) counts as vertical: a vertical list keeps that drag and a horizontal
    // one hands it on. Without a parent the method has already returned and the stored direction
    // stays as it was.
    m_BeginDragDirection =
        std::fabs(eventData.delta.x) > std::fabs(eventData.delta.y) ? Direction::Horizontal : Direction::Vertical;
    return HandOn(Engine::EventTriggerType::BeginDrag, eventData, m_BeginDragDirection != m_Direction);
}

bool UIScroller::HandOn(Engine::EventTriggerType kind, PointerEventData& eventData)
{
    // Compares against the direction stored by HandOnBeginDrag, so a gesture stays with the list
    // that got its start even if the finger turns later. That method therefore has to see the
    // begin-drag event first.
    return HandOn(kind, eventData, m_Direction != m_BeginDragDirection);
}

bool UIScroller::HandOn(Engine::EventTriggerType kind, PointerEventData& eventData, bool across)
{
    Engine::SceneObject* parent = m_Parent.Get();
    // Parents that lead back here (a cycle of lists) end the hand-over instead of recursing.
    if (!parent || !across || m_HandingOn)
        return false;
    // The flag covers the whole dispatch, so if the event returns here the inner call yields false
    // and the caller handles it itself. True means only that the event was sent to the parent; the
    // result of Execute is not looked at.
    m_HandingOn = true;
    Engine::EventDispatch::Execute(parent, kind, eventData);
    m_HandingOn = false;
    return true;
}

} // namespace Orvia
