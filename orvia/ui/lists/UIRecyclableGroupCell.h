#pragma once
// The component on the root of a grid's row template: a row cell whose header part shows
// above a category. Its buttons are those of the header part (none without one).
// Stored field "m_Header @PATH".

#include "orvia/ui/lists/UIRecyclableCell.h"

namespace Orvia
{

class UIRecyclableGroupCell : public UIRecyclableCell
{
    ENGINE_TYPE(UIRecyclableGroupCell, UIRecyclableCell, "Orvia.UIRecyclableGroupCell")

public:
    Engine::SceneObject* GetHeader() const { return m_Header.Get(); }
    void SetHeader(Engine::SceneObject* header) { m_Header = header; }
    void ShowHeader();
    void HideHeader();

    void CopyStateFrom(const Engine::Component& original, const ObjectMap& mapObject) override;

protected:
    Engine::SceneObject* GetClickRoot() const override { return m_Header.Get(); }

private:
    Engine::Ref<Engine::SceneObject> m_Header;
};

} // namespace Orvia
