#pragma once
// The canvases' drawing order, kept between hierarchy changes: one batch per canvas with its
// own sorting, each a list of graphics in hierarchy order (depth first, parents before
// children, siblings in order) with the stencil masks and rectangle clips around them.
// Batches of camera canvases come first (by camera depth, then sorting layer and order), then
// overlay canvases by sorting layer and order; ties go to the parent, then hierarchy order. A
// camera's batches are drawn interleaved with its mesh renderers by layer and order. Hit tests walk this
// order backwards (topmost first).

#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/render/FrameRenderer.h"

#include <cstdint>
#include <vector>

namespace Engine
{

class Camera;
class Canvas;
class Graphic;
class Mask;
class RectangleMask;
struct RenderContext;

struct CanvasDrawItem
{
    enum class Kind
    {
        Draw,     // a graphic
        PushMask, // a mask's graphic: draws (if shown) and narrows the stencil
        PopMask,  // restores the stencil after the mask's subtree
    };
    Kind kind = Kind::Draw;
    Graphic* graphic = nullptr;
    Mask* mask = nullptr;
    int stencilDepth = 0; // masks around it
    int clipStart = 0;    // range in the batch's clip list
    int clipCount = 0;
    // A mask above a nested sorted canvas, written again around that canvas's graphics:
    // stencil only, never drawn nor hit.
    bool replay = false;
    // Screen bounds of the graphic's rectangle (overlay canvases), kept until any transform moves.
    mutable Rect screenBounds;
    mutable uint64_t boundsEpoch = 0;
};

struct CanvasBatch
{
    Canvas* canvas = nullptr;
    Camera* camera = nullptr; // null: overlay
    int layerRank = 0;        // its sorting layer's place (SortingLayers)
    int order = 0;
    std::vector<CanvasDrawItem> items;
    std::vector<RectangleMask*> clips;
};

struct GraphicHit
{
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    Camera* camera = nullptr;
    int depth = 0;
};

class CanvasDrawList
{
public:
    // The hierarchy, a canvas or a mask changed: rebuild before the next draw or hit test.
    static void MarkDirty();
    static const std::vector<CanvasBatch>& GetBatches();

    // The batches that belong to context.camera, in order (the frame renderer's lister).
    static void List(const RenderContext& context, std::vector<FrameRenderer::CanvasPlace>& out);
    // One batch (the frame renderer's batch drawer).
    static void DrawBatch(RenderContext& context, int batch);
    // Every batch that belongs to context.camera.
    static void Draw(RenderContext& context);

    // Hit-target graphics under the point, topmost first: active, enabled, hit target on,
    // inside their rectangle, accepted by their hit filters, on canvases whose camera sees
    // them. `out` is cleared first.
    static void Raycast(Vector2 screenPoint, std::vector<GraphicHit>& out);
    // Same, limited to one canvas's batches (its own and nested ones without own sorting).
    static void RaycastCanvas(const Canvas* canvas, Vector2 screenPoint, std::vector<GraphicHit>& out);

    // Installs the drawer and the hierarchy listener once.
    static void EnsureInstalled();
};

} // namespace Engine
