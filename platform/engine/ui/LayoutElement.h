/*
 * Lets fixed sizes be set by hand on an object in place of the ones its other layout elements
 * report. Each setter and each enable, disable or parent change ends in SetDirty, which asks
 * LayoutRebuilder for a new layout; LayoutMeasure then reads the getters during that rebuild.
 */
#pragma once
// Authored layout sizes for an object (-1: no opinion), a priority above the built-in
// elements (1), and the ignore-layout flag.

#include "platform/engine/Component.h"
#include "platform/engine/ui/LayoutInterfaces.h"

namespace Engine
{

class LayoutElement : public Component, public ILayoutElement, public ILayoutIgnorer
{
    ENGINE_TYPE(LayoutElement, Component, "LayoutElement")

public:
    LayoutElement() { SetReceivesFrameCalls(false); }

    float GetMinWidth() const override { return m_MinWidth; }
    float GetMinHeight() const override { return m_MinHeight; }
    float GetPreferredWidth() const override { return m_PreferredWidth; }
    float GetPreferredHeight() const override { return m_PreferredHeight; }
    float GetFlexibleWidth() const override { return m_FlexibleWidth; }
    float GetFlexibleHeight() const override { return m_FlexibleHeight; }
    int GetLayoutPriority() const override { return m_Priority; }
    bool GetIgnoreLayout() const override { return m_IgnoreLayout; }

    void SetMinWidth(float v) { Set(m_MinWidth, v); }
    void SetMinHeight(float v) { Set(m_MinHeight, v); }
    void SetPreferredWidth(float v) { Set(m_PreferredWidth, v); }
    void SetPreferredHeight(float v) { Set(m_PreferredHeight, v); }
    void SetFlexibleWidth(float v) { Set(m_FlexibleWidth, v); }
    void SetFlexibleHeight(float v) { Set(m_FlexibleHeight, v); }
    void SetLayoutPriority(int v);
    void SetIgnoreLayout(bool v);

protected:
    void OnEnable() override { SetDirty(); }
    void OnDisable() override { SetDirty(); }
    void OnTransformParentChanged() override { SetDirty(); }

private:
    // Shared by the six size setters. NaN never compares equal, so storing it requests a rebuild
    // each time.
    void Set(float& field, float v);
    void SetDirty();

    float m_MinWidth = -1, m_MinHeight = -1;
    float m_PreferredWidth = -1, m_PreferredHeight = -1;
    float m_FlexibleWidth = -1, m_FlexibleHeight = -1;
    // Beats a LayoutGroup on the same object, which reports 0: a preferred width of 200 here
    // replaces the group's 350, while -1 lets the 350 through.
    int m_Priority = 1;
    bool m_IgnoreLayout = false;
};

} // namespace Engine
