#pragma once
// The component on the root of every cell template of a grid or list view. It names the
// template (identifier), says whether its size is fixed (changeless) and what that size is
// (itemSize: the template's fixed size, or on a live measured list cell the size last measured),
// and on a live cell holds the adapter item it shows and the view that owns it.
//
// When it starts, every button below its root (inactive ones included) reports its clicks to
// the owning view, and every long-click button its long clicks with their repeat count.
// Stored fields "m_Identifier NAME", "m_Changeless BOOL", "m_ItemSize NUMBER".

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <string>

namespace Orvia
{

class IScrollView;

class UIRecyclableCell : public Engine::Component
{
    ENGINE_TYPE(UIRecyclableCell, Engine::Component, "Orvia.UIRecyclableCell")

public:
    UIRecyclableCell() { SetReceivesFrameCalls(false); }

    const std::string& GetIdentifier() const { return m_Identifier; }
    void SetIdentifier(std::string identifier) { m_Identifier = std::move(identifier); }
    bool IsChangeless() const { return m_Changeless; }
    void SetChangeless(bool changeless) { m_Changeless = changeless; }
    float GetItemSize() const { return m_ItemSize; }
    void SetItemSize(float size) { m_ItemSize = size; }
    int32_t GetItemIndex() const { return m_ItemIndex; }
    void SetItemIndex(int32_t index) { m_ItemIndex = index; }
    IScrollView* GetScrollView() const;
    void SetScrollView(IScrollView* view);

    void CopyStateFrom(const Engine::Component& original, const ObjectMap& mapObject) override;

protected:
    void Start() override;
    // The object whose buttons report to the view: the cell's root (a row cell: its header).
    virtual Engine::SceneObject* GetClickRoot() const { return GetSceneObject(); }

private:
    std::string m_Identifier;
    bool m_Changeless = true;
    float m_ItemSize = 0;
    int32_t m_ItemIndex = -1;
    Engine::Ref<Engine::Component> m_ScrollView;
};

} // namespace Orvia
