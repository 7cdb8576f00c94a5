#pragma once
// Named sub-pages of a view (tabs, panels), at most one shown at a time. A page's object is made
// from its template the first time it is selected (or by Preload), under the stack's object and
// named after the page. Every change of selection ends with onValueChanged(new index).
// Clearing forgets the pages but leaves their objects as they are.
//
// Stored fields: "pages": one word per page, "NAME=PATH" (either part may be empty), and
// "selectedIndex" (INT, -1 for none; applied when the stack starts). Script name
// "Orvia.UIViewStack".

#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Transform.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvia
{

class UIViewStack : public Engine::Component
{
    ENGINE_TYPE(UIViewStack, Engine::Component, "Orvia.UIViewStack")

public:
    struct View
    {
        std::string name;
        std::string path;
        Engine::Ref<Engine::Transform> value;
    };

    UIViewStack() { SetReceivesFrameCalls(false); }

    Engine::Event<int32_t> onValueChanged;

    int32_t GetSelectedIndex() const { return m_SelectedIndex; }
    // Clamped to -1 .. count - 1; the same index again does nothing.
    void SetSelectedIndex(int32_t index);
    // "" when nothing is shown.
    std::string GetSelectedName() const;
    // The later of two pages of one name wins; an unknown name changes nothing, "" shows none.
    void SetSelectedName(const std::string& name);
    Engine::Transform* GetSelectedValue() const;

    void Push(const View& view) { m_ViewList.push_back(view); }
    void Push(const std::string& path) { Push(View{"", path, {}}); }
    void Push(const std::string& name, const std::string& path) { Push(View{name, path, {}}); }
    void Push(const std::string& name, const std::string& path, Engine::Transform* transform)
    {
        Push(View{name, path, transform});
    }
    void Clear();
    // Makes the objects of all pages that have none yet (kept on the stack's layer, inactive
    // unless shown).
    void Preload();
    // Makes a page's object; the record as it is when the page has no path or its template
    // cannot be loaded (logged).
    View LoadView(const View& view, bool preload);

    const std::vector<View>& GetViews() const { return m_ViewList; }
    int32_t m_StartIndex = -1;

protected:
    void Start() override;

private:
    std::vector<View> m_ViewList;
    int32_t m_SelectedIndex = -1;
};

} // namespace Orvia
