#pragma once
// Small interfaces components implement to take part in the canvas: hit filtering (canvas
// groups, masks), mesh modification after a graphic filled its mesh (text effects, shadows).

#include "platform/engine/Vector2.h"

namespace Engine
{

class Camera;
class VertexHelper;

// Asked for every component on a hit graphic's object and its parents: false rejects the hit.
class ICanvasRaycastFilter
{
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint, Camera* eventCamera) = 0;
};

// Runs on the graphic's object after its mesh hook, in component order (enabled ones only).
class IMeshModifier
{
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(VertexHelper& vh) = 0;
};

} // namespace Engine
