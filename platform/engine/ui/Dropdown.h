#pragma once
// A control that picks one of a list of options. Its caption (a text label and an image)
// shows the chosen option; a tap (or a submit) opens a pop-up list of every option over the
// screen, with the chosen one on, and picking one sets `value`, raises onValueChanged with the
// new index and closes the list; a tap outside the list (on the screen-wide blocker under it)
// or a cancel closes it unchanged.
//
// The list is a copy of `template` (an inactive object inside the dropdown, holding one item:
// the object of its first toggle, with itemText and itemImage inside it), one copy of the item
// per option stacked downwards from the item's place. Without a template the dropdown builds a
// plain list below itself, one row of its own height per option. A list that would leave the
// bottom of the screen opens upwards instead, mirrored about the dropdown's middle. The list and the blocker
// get canvases of their own sorted above everything else, so they draw and take hits on top.

#include "platform/engine/Delegate.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"

#include <string>
#include <vector>

namespace Engine
{

class Canvas;

class Toggle;

class Dropdown : public Selectable, public IPointerClickHandler, public ISubmitHandler, public ICancelHandler
{
    ENGINE_TYPE(Dropdown, Selectable, "Dropdown")

public:
    struct OptionData
    {
        std::string text;
        Ref<Sprite> image;
    };
    // The sorting order of the shown list's canvas (its blocker sits one below).
    static constexpr int kListSortingOrder = 30000;

    Event<int> onValueChanged;

    const std::vector<OptionData>& GetOptions() const { return m_Options; }
    void SetOptions(std::vector<OptionData> options);
    void AddOptions(const std::vector<std::string>& texts);
    void AddOption(OptionData option);
    void ClearOptions();

    // The chosen index: clamped to the options (0 without any); a change raises onValueChanged.
    int GetValue() const { return m_Value; }
    void SetValue(int v) { Set(v, true); }
    void SetValueWithoutNotify(int v) { Set(v, false); }
    // Templates: kept as written, clamped when shown (the options may come later).
    void SetStoredValue(int v) { m_Value = v < 0 ? 0 : v; }

    RectangleTransform* GetTemplate() const { return m_Template.Get(); }
    // The template is kept inactive.
    void SetTemplate(RectangleTransform* t);
    Text* GetCaptionText() const { return m_CaptionText.Get(); }
    void SetCaptionText(Text* t);
    Image* GetCaptionImage() const { return m_CaptionImage.Get(); }
    void SetCaptionImage(Image* i);
    Text* GetItemText() const { return m_ItemText.Get(); }
    void SetItemText(Text* t) { m_ItemText = t; }
    Image* GetItemImage() const { return m_ItemImage.Get(); }
    void SetItemImage(Image* i) { m_ItemImage = i; }

    // Shows the chosen option in the caption.
    void RefreshShownValue();
    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(m_List); }
    // The list while shown (null otherwise).
    SceneObject* GetList() const { return m_List.Get(); }

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnCancel(BaseEventData& e) override;

    void CopyStateFrom(const Component& original, const ObjectMap& mapObject) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(int v, bool notify);
    int Clamp(int v) const;
    bool CanShow() const;
    // The list from the template; null (logged) when the template holds no item.
    SceneObject* BuildFromTemplate();
    SceneObject* BuildDefault();
    void Fill(SceneObject& item, const OptionData& option, Text* text, Image* image);
    void BindItem(Toggle& item, int index);
    // A list that would leave the bottom of the screen opens upwards instead.
    void KeepOnScreen(SceneObject& list, Canvas* root);
    void Pick(int index);
    static void SortOnTop(SceneObject& so, int order);

    std::vector<OptionData> m_Options;
    int m_Value = 0;
    Ref<RectangleTransform> m_Template;
    Ref<Text> m_CaptionText;
    Ref<Image> m_CaptionImage;
    Ref<Text> m_ItemText;
    Ref<Image> m_ItemImage;
    Ref<SceneObject> m_List;
    Ref<SceneObject> m_Blocker;
};

} // namespace Engine
