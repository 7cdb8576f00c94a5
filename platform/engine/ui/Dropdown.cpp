/*
 * Builds, shows and closes the pop-up list of a dropdown and keeps its caption in step with the
 * chosen index. A left click or a submit runs Show, which copies the template or falls back to a
 * plain list, then adds a blocker behind it. Each row's toggle leads to Pick, which sets the value
 * and calls Hide. The handle m_List doubles as the open state, so Show and Hide must keep it
 * current. The value may be stored ahead of the options, so it is clamped wherever it is used as
 * an index.
 */
#include "platform/engine/ui/Dropdown.h"

#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectangleUtility.h"
#include "platform/engine/ui/Text.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace Engine
{

ENGINE_REGISTER_TYPE(Dropdown)

namespace
{
// The object of `copyRoot`'s hierarchy at the place `original` has under `originalRoot` (null
// when `original` is not under it).
SceneObject* Counterpart(Transform* originalRoot, Transform* copyRoot, SceneObject* original)
{
    if (!original || !originalRoot || !copyRoot)
        return nullptr;
    // The place is recorded as sibling indices from the object up to the root. An object that is
    // the third child of the root's first child gives 2, 0, which is replayed backwards as 0, 2 on
    // the copy.
    std::vector<int> path;
    Transform* t = original->GetTransform();
    for (; t && t != originalRoot; t = t->GetParent())
        path.push_back(t->GetSiblingIndex());
    // The walk ran past the top of the scene without meeting originalRoot, so the path means
    // nothing in the copy.
    if (!t)
        return nullptr;
    // The copy must still have the same child order as the original; a missing child ends the walk
    // with null.
    Transform* at = copyRoot;
    for (auto it = path.rbegin(); it != path.rend() && at; ++it)
        at = at->GetChild(*it);
    return at ? at->GetSceneObject() : nullptr;
}

template <class C> C* CounterpartComponent(Transform* originalRoot, Transform* copyRoot, C* original)
{
    // A null original gives null, which Fill accepts, so a template may leave out the item text or
    // the item image.
    SceneObject* so = original ? Counterpart(originalRoot, copyRoot, original->GetSceneObject()) : nullptr;
    return so ? so->GetComponent<C>() : nullptr;
}

void Stretch(RectangleTransform& r, Vector2 min, Vector2 max, Vector2 pivot, Vector2 position, Vector2 size)
{
    r.SetAnchorMin(min);
    r.SetAnchorMax(max);
    r.SetPivot(pivot);
    r.SetAnchoredPosition(position);
    r.SetSizeDelta(size);
}
} // namespace

// Brings an index into range: with 3 options 7 becomes 2 and -1 becomes 0. With no options the
// result is 0 although no such entry exists, so a caller must test for an empty list before
// indexing.
int Dropdown::Clamp(int v) const
{
    if (m_Options.empty() || v < 0)
        return 0;
    return v >= int(m_Options.size()) ? int(m_Options.size()) - 1 : v;
}

void Dropdown::Set(int v, bool notify)
{
    v = Clamp(v);
    // An unchanged value still refreshes the caption but raises nothing. With no options, a value
    // stored earlier falls to 0 below and counts as a change.
    if (v == m_Value && !m_Options.empty())
    {
        RefreshShownValue();
        return;
    }
    bool changed = v != m_Value;
    // The value and the caption are updated before the event, so a listener that reads GetValue
    // gets the new index.
    m_Value = v;
    RefreshShownValue();
    if (notify && changed)
        onValueChanged.Invoke(m_Value);
}

// Replaces the options and pulls the value into range without raising onValueChanged: value 4 of
// five options becomes 1 when only two are given. Rows of a list that is already open are not
// rebuilt.
void Dropdown::SetOptions(std::vector<OptionData> options)
{
    m_Options = std::move(options);
    m_Value = Clamp(m_Value);
    RefreshShownValue();
}

// Leaves m_Value unclamped, so a value stored before its option exists survives. With 2 stored,
// the caption shows the first option while there is one, and the third once three are present.
void Dropdown::AddOptions(const std::vector<std::string>& texts)
{
    for (const std::string& t : texts)
        m_Options.push_back({t, {}});
    RefreshShownValue();
}

void Dropdown::AddOption(OptionData option)
{
    m_Options.push_back(std::move(option));
    RefreshShownValue();
}

// Resets the value to 0 and blanks the caption without raising onValueChanged.
void Dropdown::ClearOptions()
{
    m_Options.clear();
    m_Value = 0;
    RefreshShownValue();
}

void Dropdown::SetTemplate(RectangleTransform* t)
{
    m_Template = t;
    if (t)
        t->GetSceneObject()->SetActive(false);
}

void Dropdown::SetCaptionText(Text* t)
{
    m_CaptionText = t;
    RefreshShownValue();
}

void Dropdown::SetCaptionImage(Image* i)
{
    m_CaptionImage = i;
    RefreshShownValue();
}

void Dropdown::RefreshShownValue()
{
    // Clamped for display only; m_Value is left as stored because more options may still arrive.
    const OptionData* shown = m_Options.empty() ? nullptr : &m_Options[size_t(Clamp(m_Value))];
    if (Text* caption = m_CaptionText.Get())
        caption->SetText(shown ? shown->text : std::string());
    if (Image* image = m_CaptionImage.Get())
    {
        image->SetSprite(shown ? shown->image.Get() : nullptr);
        // An option without a sprite switches the caption image off, and the next option that has
        // one switches it on again.
        image->SetEnabled(image->GetSprite() != nullptr);
    }
}

// The IsExpanded test keeps a second Show from overwriting m_List and m_Blocker, which would leave
// the first list open with nothing to close it.
bool Dropdown::CanShow() const { return IsActiveAndEnabled() && IsInteractable() && !IsExpanded(); }

void Dropdown::SortOnTop(SceneObject& so, int order)
{
    // A template may bring its own canvas, in which case that one is reused.
    Canvas* canvas = so.GetComponent<Canvas>();
    if (!canvas)
        canvas = so.AddComponent<Canvas>();
    canvas->SetOverrideSorting(true);
    canvas->SetSortingOrder(order);
}

void Dropdown::Fill(SceneObject& item, const OptionData& option, Text* text, Image* image)
{
    item.SetName("Item: " + option.text);
    if (text)
        text->SetText(option.text);
    if (image)
    {
        image->SetSprite(option.image.Get());
        image->SetEnabled(option.image.Get() != nullptr);
    }
}

void Dropdown::BindItem(Toggle& item, int index)
{
    // Set without notifying, because marking the chosen row while the list is built is not a pick.
    item.SetIsOnWithoutNotify(index == m_Value);
    // The listener holds a handle instead of a bare pointer, so a tap after the dropdown is
    // destroyed does nothing.
    Ref<Dropdown> self(this);
    // Any tap on an item picks it, the one already chosen included.
    item.onValueChanged.Add([self, index](bool) {
        if (self)
            self->Pick(index);
    });
}

// Copies the template beside the original, then copies the item inside that copy once per option.
// It needs m_Template to be set, and on null Show builds the default list instead.
SceneObject* Dropdown::BuildFromTemplate()
{
    RectangleTransform* tmpl = m_Template.Get();
    // The template is kept inactive, so the search has to include inactive objects.
    Toggle* itemToggle = tmpl->GetSceneObject()->GetComponentInChildren<Toggle>(true);
    if (!itemToggle)
    {
        Log::Error("Dropdown " + GetName() + ": the template " + tmpl->GetName() +
                   " holds no item (an object with a Toggle)");
        return nullptr;
    }
    auto* list =
        dynamic_cast<SceneObject*>(ObjectTemplate::InstantiateObject(tmpl->GetSceneObject(), tmpl->GetParent()));
    if (!list)
        return nullptr;
    list->SetName("Dropdown List");
    list->SetActive(true);
    Transform* listRoot = list->GetTransform();
    // The item is found by its place in the hierarchy, so the copy's item matches the toggle found
    // in the template.
    SceneObject* item = Counterpart(tmpl, listRoot, itemToggle->GetSceneObject());
    if (!item || !item->GetRectangleTransform())
    {
        Object::Destroy(list);
        return nullptr;
    }
    // The copied item stays in the list as a hidden model for the rows, which is why each row is
    // activated after copying.
    item->SetActive(false);
    Transform* itemParent = item->GetTransform()->GetParent();
    RectangleTransform* itemRect = item->GetRectangleTransform();
    float itemHeight = itemRect->GetRect().height;
    Vector2 start = itemRect->GetAnchoredPosition();
    // m_ItemText and m_ItemImage point into the original template, so their paths are measured
    // from the original item and replayed on each row.
    Transform* itemRoot = itemToggle->GetTransform();
    for (size_t i = 0; i < m_Options.size(); ++i)
    {
        auto* copy = dynamic_cast<SceneObject*>(ObjectTemplate::InstantiateObject(item, itemParent));
        if (!copy)
            continue;
        copy->SetActive(true);
        // With a start of -10 and a height of 20, the rows sit at -10, -30 and -50.
        copy->GetRectangleTransform()->SetAnchoredPosition({start.x, start.y - float(i) * itemHeight});
        Transform* at = copy->GetTransform();
        Fill(*copy, m_Options[i], CounterpartComponent(itemRoot, at, m_ItemText.Get()),
             CounterpartComponent(itemRoot, at, m_ItemImage.Get()));
        BindItem(*copy->GetComponent<Toggle>(), int(i));
    }
    // The item's parent grows to hold every row below the first.
    if (auto* content = dynamic_cast<RectangleTransform*>(itemParent))
    {
        // The content already has room for one row, so five options of height 20 add 80. The test
        // for zero keeps the unsigned subtraction from wrapping round.
        float grow = itemHeight * float(m_Options.size() > 0 ? m_Options.size() - 1 : 0);
        Vector2 size = content->GetSizeDelta();
        content->SetSizeDelta({size.x, size.y + grow});
    }
    return list;
}

SceneObject* Dropdown::BuildDefault()
{
    RectangleTransform* own = GetSceneObject()->GetRectangleTransform();
    float rowHeight = own ? own->GetRect().height : 30;
    // Written as a negated comparison so that a NaN height also falls back to 30, as zero and
    // negative ones do.
    if (!(rowHeight > 0))
        rowHeight = 30;
    int fontSize = m_CaptionText ? m_CaptionText->GetFontSize() : 14;
    Font* font = m_CaptionText ? m_CaptionText->GetFont() : nullptr;
    SceneObject* list = SceneObject::CreateWithRectangle("Dropdown List", GetTransform());
    // Anchored to the dropdown's bottom edge with the pivot at the list's top, so it hangs
    // downwards; three rows of 30 make it 90 high.
    Stretch(*list->GetRectangleTransform(), {0, 0}, {1, 0}, {0.5f, 1}, {0, 0},
            {0, rowHeight * float(m_Options.size())});
    list->AddComponent<Image>()->SetColor({0.96f, 0.96f, 0.96f, 1});
    for (size_t i = 0; i < m_Options.size(); ++i)
    {
        SceneObject* row = SceneObject::CreateWithRectangle("Item", list->GetTransform());
        Stretch(*row->GetRectangleTransform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, -rowHeight * float(i)}, {0, rowHeight});
        // The row's background is the only graphic in it that takes hits; the mark, icon and label
        // are turned off as targets so that they don't cover it.
        Image* face = row->AddComponent<Image>();
        SceneObject* mark = SceneObject::CreateWithRectangle("Item Checkmark", row->GetTransform());
        Stretch(*mark->GetRectangleTransform(), {0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {rowHeight * 0.4f, 0},
                {rowHeight * 0.3f, rowHeight * 0.3f});
        Image* markImage = mark->AddComponent<Image>();
        markImage->SetColor({0.2f, 0.2f, 0.2f, 1});
        markImage->SetRaycastTarget(false);
        // Left edge of the next column. For a row height of 30 the mark is centred at 12, and the
        // label starts at 24, or at 58 when a 30 wide icon and a gap of 4 come first.
        float left = rowHeight * 0.8f;
        Image* icon = nullptr;
        if (m_Options[i].image)
        {
            SceneObject* iconObject = SceneObject::CreateWithRectangle("Item Image", row->GetTransform());
            Stretch(*iconObject->GetRectangleTransform(), {0, 0}, {0, 1}, {0, 0.5f}, {left, 0}, {rowHeight, -4});
            icon = iconObject->AddComponent<Image>();
            icon->SetRaycastTarget(false);
            icon->SetPreserveAspect(true);
            left += rowHeight + 4;
        }
        SceneObject* label = SceneObject::CreateWithRectangle("Item Label", row->GetTransform());
        // The label spans the row less the left column: with left at 58 in a row 200 wide it is
        // 142 wide and shifted by 29, so it covers 58 to 200.
        Stretch(*label->GetRectangleTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {left * 0.5f, 0}, {-left, 0});
        Text* text = label->AddComponent<Text>();
        text->SetFont(font);
        text->SetFontSize(fontSize);
        text->SetColor({0.12f, 0.12f, 0.12f, 1});
        text->SetAlignment(TextAlignment::MiddleLeft);
        text->SetRaycastTarget(false);
        Toggle* toggle = row->AddComponent<Toggle>();
        toggle->SetTargetGraphic(face);
        toggle->SetGraphic(markImage);
        Fill(*row, m_Options[i], text, icon);
        BindItem(*toggle, int(i));
    }
    return list;
}

void Dropdown::KeepOnScreen(SceneObject& list, Canvas* root)
{
    RectangleTransform* rect = list.GetRectangleTransform();
    RectangleTransform* area = root ? root->GetSceneObject()->GetRectangleTransform() : nullptr;
    // The flip mirrors anchors within the parent, so it only means "about the dropdown" when the
    // list is a direct child of it.
    if (!rect || !area || rect->GetParent() != GetTransform())
        return;
    // Corners are compared in the root canvas's own space, which takes in any scale or rotation
    // between the list and the root.
    Matrix4x4 toRoot = area->GetWorldToLocalMatrix();
    float bottom = std::numeric_limits<float>::infinity(), top = -bottom;
    for (Vector3 corner : rect->GetWorldCorners())
    {
        float y = toRoot.MultiplyPoint3x4(corner).y;
        bottom = std::min(bottom, y);
        top = std::max(top, y);
    }
    Rect screen = area->GetRect();
    // A list that fits below stays, and so does one that already reaches over the top edge.
    if (bottom >= screen.YMin() || top > screen.YMax())
        return;
    // Out at the bottom: the list opens upwards instead, mirrored about the dropdown's middle.
    Vector2 min = rect->GetAnchorMin(), max = rect->GetAnchorMax(), pivot = rect->GetPivot();
    Vector2 at = rect->GetAnchoredPosition();
    // Minimum and maximum swap roles so that they stay in order. The default list, with both
    // anchors at 0 and pivot 1, gets anchors at 1 and pivot 0, so it stands on the dropdown's top
    // edge.
    rect->SetAnchorMin({min.x, 1 - max.y});
    rect->SetAnchorMax({max.x, 1 - min.y});
    rect->SetPivot({pivot.x, 1 - pivot.y});
    rect->SetAnchoredPosition({at.x, -at.y});
}

void Dropdown::Show()
{
    if (!CanShow())
        return;
    // A value stored ahead of the options is settled here, without an event, so that BindItem
    // marks an existing row.
    m_Value = Clamp(m_Value);
    SceneObject* list = m_Template ? BuildFromTemplate() : nullptr;
    if (!list)
        list = BuildDefault();
    SortOnTop(*list, kListSortingOrder);
    m_List = list;
    Canvas* canvas = nullptr;
    for (Transform* t = GetTransform(); t && !canvas; t = t->GetParent())
        canvas = t->GetSceneObject()->GetComponent<Canvas>();
    Canvas* root = canvas ? canvas->GetRootCanvas() : nullptr;
    KeepOnScreen(*list, root);
    // Under the list, over everything else: a tap outside the list closes it.
    SceneObject* blocker = SceneObject::CreateWithRectangle("Blocker", root ? root->GetTransform() : nullptr);
    // Anchored to all four corners of the root canvas with no offsets, so it covers the whole of
    // it.
    Stretch(*blocker->GetRectangleTransform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    SortOnTop(*blocker, kListSortingOrder - 1);
    // Fully transparent, but needed: raycasts hit graphics, so without an image the button would
    // get no clicks.
    blocker->AddComponent<Image>()->SetColor({0, 0, 0, 0});
    Ref<Dropdown> self(this);
    blocker->AddComponent<Button>()->onClick.Add([self] {
        if (self)
            self->Hide();
    });
    m_Blocker = blocker;
}

// Does nothing when the list is closed. The handles are reset at once, so IsExpanded is false on
// return whenever the objects actually go.
void Dropdown::Hide()
{
    if (SceneObject* list = m_List.Get())
        Object::Destroy(list);
    if (SceneObject* blocker = m_Blocker.Get())
        Object::Destroy(blocker);
    m_List.Reset();
    m_Blocker.Reset();
}

void Dropdown::Pick(int index)
{
    // Listeners run while the list is still open and may disable the dropdown, hence the check
    // before it is selected again.
    SetValue(index);
    Hide();
    if (IsActiveAndEnabled())
        Select();
}

void Dropdown::OnPointerClick(PointerEventData& e)
{
    if (e.button == PointerEventData::InputButton::Left)
        Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::OnEnable()
{
    Selectable::OnEnable();
    if (RectangleTransform* tmpl = m_Template.Get())
        tmpl->GetSceneObject()->SetActive(false);
    RefreshShownValue();
}

void Dropdown::OnDisable()
{
    // The blocker is parented to the root canvas, not to the dropdown, so it would stay behind and
    // swallow taps if it were not removed here.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::CopyStateFrom(const Component& original, const ObjectMap& mapObject)
{
    Selectable::CopyStateFrom(original, mapObject);
    const auto& o = static_cast<const Dropdown&>(original);
    // Fields are written directly, so copying raises no event. The open list and its blocker are
    // not carried over: a copy starts closed.
    m_Options = o.m_Options;
    m_Value = o.m_Value;
    m_Template = MapCopy(o.m_Template, mapObject);
    m_CaptionText = MapCopy(o.m_CaptionText, mapObject);
    m_CaptionImage = MapCopy(o.m_CaptionImage, mapObject);
    m_ItemText = MapCopy(o.m_ItemText, mapObject);
    m_ItemImage = MapCopy(o.m_ItemImage, mapObject);
}

} // namespace Engine
