#pragma once
// Lets an element reach over the screen's unsafe margins: it stretches its rectangle over its
// parent and, through the view root, each side flagged in `inset` reaches back over the root's
// inset to the screen edge. While enabled it drives the anchored position, the anchors and the
// size of its rectangle. Stored fields "inset.left", "inset.right", "inset.top",
// "inset.bottom" (BOOL). Script name "Orvia.UISafeAreaAdaptive".

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/DrivenRectangleTracker.h"

namespace Orvia
{

class UISafeAreaAdaptive : public Engine::Component
{
    ENGINE_TYPE(UISafeAreaAdaptive, Engine::Component, "Orvia.UISafeAreaAdaptive")

public:
    struct Inset
    {
        bool left = true;
        bool right = true;
        bool top = true;
        bool bottom = true;
    };

    UISafeAreaAdaptive() { SetReceivesFrameCalls(false); }

    Inset inset;

    // Its rectangle transform (null on an object without one), looked up once.
    Engine::RectangleTransform* GetRect();
    // Releases the driven properties, drives them again and stretches the rectangle over its
    // parent with no offsets; the view root then applies the insets.
    void SetDirty();
    const Engine::DrivenRectangleTracker& GetTracker() const { return m_Tracker; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Ref<Engine::RectangleTransform> m_Rect;
    Engine::DrivenRectangleTracker m_Tracker;
};

} // namespace Orvia
