#pragma once
// Draws a whole frame: every enabled camera in ascending depth (its viewport cleared to its
// background colour, then the mesh renderers on layers it sees, then the canvases drawn
// through it), then the screen-overlay canvases on top. Cameras with a target texture render
// into it first. The screen's drawing is written down as a command list and played back on
// the raster workers; by default only where it differs from the last frame's list. The canvas library plugs
// in its drawing with SetCanvasDrawing; the render stage of the frame loop calls RenderScreen when rendering
// was asked for (FrameLoop::SetRenderEveryFrame / RequestRender).

#include "platform/engine/Delegate.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Rect.h"
#include "platform/engine/render/Rasterizer.h"
#include "platform/engine/render/ScreenEffects.h"

#include <span>

#include <functional>
#include <vector>

namespace Engine
{

class Camera;
class Material;
class MaterialPropertyBlock;
class Mesh;
class RenderCommandList;
class Texture;

struct RenderContext
{
    Texture* frame = nullptr;
    uint8_t* stencil = nullptr;
    // When set, draws are written down here and played back once the frame is recorded.
    RenderCommandList* commands = nullptr;
    // Drawing into a camera's target texture (alpha blending keeps its see-through parts right).
    bool target = false;
    // Null while the overlay canvases are drawn: world positions are then frame pixels.
    Camera* camera = nullptr;
    // The part of the frame being drawn (the camera's viewport, or the whole frame).
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    Vector3 ToScreen(Vector3 world) const;
    void DrawTriangles(std::span<const RasterVertex> vertices, std::span<const int> indices, const RasterState& state);
    // An effect over what is drawn before it inside `rect` (ScreenEffects).
    void Effect(ScreenEffect effect, float amount, const RasterRegion& rect);
};

class FrameRenderer
{
public:
    // Renders into `frame`, which becomes RGBA32 of width x height (sizes below 1 are refused).
    static bool Render(Texture& frame, int width, int height);
    // Renders one camera now into `target` (an RGBA32 texture; its own target texture when
    // null): its clear, mesh renderers and camera canvases. False (logged) without a target.
    static bool RenderCamera(Camera& camera, Texture* target = nullptr);
    // Renders into the engine's frame texture at the screen size and returns it.
    static Texture* RenderScreen();
    // The frame texture of the last RenderScreen (null before the first).
    static Texture* GetLastFrame();
    // The last frame as RGBA rows top to bottom (false before the first frame).
    static bool CopyLastFrame(std::vector<uint8_t>& rgba, int& width, int& height);

    // Draws one mesh (its triangles, colours and UV channel 0) through the context with a
    // material's shader, main texture and colour; `block` values override the material's.
    static void DrawMesh(RenderContext& context, const Mesh& mesh, const Matrix4x4& localToWorld,
                         const Material* material, const MaterialPropertyBlock* block);
    // The raster state a material asks for (texture, alpha texture, greyscale, tint).
    static RasterState StateFor(const Material* material, const MaterialPropertyBlock* block, const Texture* texture);

    // The canvas library's part: `lister` gives the canvas batches drawn through
    // context.camera (overlay when null) in their order, each with its sorting layer's rank and
    // its order; `drawer` draws one. A camera's mesh renderers and canvases draw as one list by
    // (layer rank, order), renderers first where both are equal.
    struct CanvasPlace
    {
        int layerRank = 0;
        int order = 0;
        int batch = 0;
    };
    using CanvasLister = std::function<void(const RenderContext&, std::vector<CanvasPlace>&)>;
    using CanvasBatchDrawer = std::function<void(RenderContext&, int batch)>;
    static void SetCanvasDrawing(CanvasLister lister, CanvasBatchDrawer drawer);

    // Adds the frame loop's render-stage hook (it renders the screen and writes pending
    // screenshots) unless it is installed; after FrameLoop::RemoveAllHooks the next call adds
    // it again. Cameras, canvases and screenshots call it; `reinstall` replaces it.
    static void EnsureInstalled(bool reinstall = false);

    // Destroys the shared assets made on demand (the frame, the white texture, the default
    // materials, the shaders known by name, the default font: Resources::ReleaseShared); they
    // are made again when next asked for. Engine assets outlive FrameLoop::Reset, so tests and
    // shutdown call this (what is left goes when the process ends).
    static void ReleaseSharedAssets();

    // Only the rectangles that changed since the last frame are drawn again (the default), or
    // the whole frame each time; both give the same pixels.
    static void SetRedrawChangedOnly(bool on);
    static bool GetRedrawChangedOnly();
    // Pixels drawn again by the last Render (all of them for a whole frame).
    static int64_t GetLastRedrawnPixels();
    // Threads a frame is drawn on (0: one per core; RasterWorkers).
    static void SetThreadCount(int count);

    // Raised after each RenderScreen with the frame.
    static inline Event<Texture&> frameRendered;
};

} // namespace Engine
