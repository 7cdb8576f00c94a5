/*
 * Keeps an ordered list of pages and switches which one is shown, creating page objects as they
 * are needed. Pages arrive through Push or the "pages" field, and the start index is held back
 * until Start, when the list can be filled. Selection by name or by index ends in
 * SetSelectedIndex, which hides the old page, shows or loads the new one and then raises
 * onValueChanged. LoadView does not touch the list itself: it returns an updated record that
 * SetSelectedIndex and Preload write back.
 */
#include "orvia/ui/views/UIViewStack.h"

#include "orvia/assets/Assets.h"
#include "orvia/core/OrviaHelper.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/StoredFields.h"

#include <algorithm>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIViewStack)

namespace
{
[[maybe_unused]] const bool s_Fields = [] {
    Engine::StoredFields::Register(UIViewStack::StaticType(), "pages",
                                   [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
                                       auto& stack = static_cast<UIViewStack&>(c);
                                       // The field replaces the list rather than adding to it.
                                       stack.Clear();
                                       for (const std::string& word : value)
                                       {
                                           // The first '=' splits the word, so "tab=a=b" gives the
                                           // name "tab" and the path "a=b".
                                           size_t eq = word.find('=');
                                           if (eq == std::string::npos)
                                           {
                                               error = "expected NAME=PATH, got " + word;
                                               return false;
                                           }
                                           stack.Push(word.substr(0, eq), word.substr(eq + 1));
                                       }
                                       return true;
                                   });
    // There is no upper limit here because the pages may not be known yet. SetSelectedIndex clamps
    // later: with 3 pages, a stored 7 selects page 2.
    Engine::StoredFields::Register(UIViewStack::StaticType(), "selectedIndex",
                                   [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
                                       int v = 0;
                                       if (value.size() != 1 || !Engine::StoredFields::ParseInt(value[0], v) || v < -1)
                                       {
                                           error = "expected an index, -1 or more";
                                           return false;
                                       }
                                       static_cast<UIViewStack&>(c).m_StartIndex = v;
                                       return true;
                                   });
    return true;
}();
} // namespace

void UIViewStack::Start()
{
    // A selection made before Start takes precedence over the stored one.
    if (m_StartIndex >= 0 && m_SelectedIndex < 0)
        SetSelectedIndex(m_StartIndex);
}

void UIViewStack::SetSelectedIndex(int32_t index)
{
    // The count is made signed so that an empty list gives the range -1 to -1. With 3 pages, 9
    // becomes 2 and -5 becomes -1.
    const int32_t count = static_cast<int32_t>(m_ViewList.size());
    index = std::clamp(index, int32_t(-1), count - 1);
    if (index == m_SelectedIndex)
        return;
    // The old page may have no object, either because it never loaded or because the object has
    // since been destroyed.
    if (m_SelectedIndex >= 0 && m_SelectedIndex < count)
        if (Engine::Transform* shown = m_ViewList[size_t(m_SelectedIndex)].value.Get())
            shown->GetSceneObject()->SetActive(false);
    // Set before the new page is activated, so code run by that activation already reads the new
    // index.
    m_SelectedIndex = index;
    if (index >= 0)
    {
        View& page = m_ViewList[size_t(index)];
        // A page whose load failed still has no object, so selecting it again after another page
        // makes a fresh attempt.
        if (Engine::Transform* t = page.value.Get())
            t->GetSceneObject()->SetActive(true);
        else
            m_ViewList[size_t(index)] = LoadView(page, false);
    }
    // Raised once the switch is done, and also when the page could not be loaded.
    onValueChanged.Invoke(index);
}

std::string UIViewStack::GetSelectedName() const
{
    // The negative test must come first: cast to size_t, -1 would become a huge number.
    if (m_SelectedIndex < 0 || size_t(m_SelectedIndex) >= m_ViewList.size())
        return {};
    return m_ViewList[size_t(m_SelectedIndex)].name;
}

void UIViewStack::SetSelectedName(const std::string& name)
{
    // If pages 0 and 1 are both "a" and 0 is selected, asking for "a" stays on 0 instead of moving
    // to the later one.
    if (m_SelectedIndex >= 0 && name == GetSelectedName())
        return;
    if (name.empty())
    {
        SetSelectedIndex(-1);
        return;
    }
    // Counting down with i-- > 0 is safe for an unsigned index: 3 pages are visited as 2, 1, 0,
    // and an empty list skips the body.
    for (size_t i = m_ViewList.size(); i-- > 0;)
        if (m_ViewList[i].name == name)
        {
            SetSelectedIndex(static_cast<int32_t>(i));
            return;
        }
}

Engine::Transform* UIViewStack::GetSelectedValue() const
{
    if (m_SelectedIndex < 0 || size_t(m_SelectedIndex) >= m_ViewList.size())
        return nullptr;
    return m_ViewList[size_t(m_SelectedIndex)].value.Get();
}

void UIViewStack::Clear()
{
    m_ViewList.clear();
    // The index is reset directly, so no onValueChanged is raised.
    m_SelectedIndex = -1;
}

void UIViewStack::Preload()
{
    for (size_t i = m_ViewList.size(); i-- > 0;)
    {
        // A page that has its object keeps it: a second one would be left behind, shown.
        if (m_ViewList[i].value)
            continue;
        m_ViewList[i] = LoadView(m_ViewList[i], true);
    }
}

UIViewStack::View UIViewStack::LoadView(const View& view, bool preload)
{
    // A page without a path has nothing to create, as with one pushed together with a ready
    // transform.
    if (view.path.empty())
        return view;
    auto* templ = Assets::LoadAsset<Engine::ObjectTemplate>(view.path);
    if (!templ)
    {
        Engine::Log::Error("UIViewStack " + GetName() + ": no template \"" + view.path + "\" for page \"" + view.name +
                           "\"");
        return view;
    }
    Engine::SceneObject* object = templ->Instantiate(GetTransform());
    if (!object)
        return view;
    object->SetName(view.name);
    if (preload)
    {
        OrviaHelper::SetLayer(object, GetSceneObject()->GetLayer());
        // Not selected: it waits hidden (a template saved active would otherwise show).
        object->SetActive(false);
    }
    else
    {
        // Activated explicitly, since a template saved inactive would otherwise stay hidden when
        // selected.
        object->SetActive(true);
    }
    // The argument is const and may be the list entry itself, so the new object goes into a copy
    // that the caller has to store.
    View result = view;
    result.value = object->GetTransform();
    return result;
}

} // namespace Orvia
