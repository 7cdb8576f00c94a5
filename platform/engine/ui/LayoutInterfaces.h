#pragma once
// The layout system's interfaces. Layout elements report sizes (minimum, preferred, flexible;
// -1 means "no opinion") after their CalculateLayoutInput calls; layout controllers set
// rectangles: self controllers their own, layout groups their children's. Horizontal inputs
// and sizes are done for the whole tree before vertical ones, so that heights may depend on
// widths (wrapped text).

namespace Engine
{

class ILayoutElement
{
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float GetMinWidth() const { return -1; }
    virtual float GetPreferredWidth() const { return -1; }
    virtual float GetFlexibleWidth() const { return -1; }
    virtual float GetMinHeight() const { return -1; }
    virtual float GetPreferredHeight() const { return -1; }
    virtual float GetFlexibleHeight() const { return -1; }
    // The element of highest priority on an object answers each size it has an opinion on.
    virtual int GetLayoutPriority() const { return 0; }
};

class ILayoutController
{
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

// Controls its children's rectangles.
class ILayoutGroup : public ILayoutController
{
};

// Controls its own rectangle.
class ILayoutSelfController : public ILayoutController
{
};

// Objects whose enabled ignorer says so are left out of their parent's layout group.
class ILayoutIgnorer
{
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool GetIgnoreLayout() const = 0;
};

} // namespace Engine
