#pragma once
// The software rasteriser: textured, vertex-coloured, alpha-blended triangles into an RGBA32
// texture (the frame). Vertices are in frame pixels, (0,0) the bottom-left corner of the
// frame; pixel (x, y) is covered when its centre (x + 0.5, y + 0.5) is inside a triangle, and
// an edge shared by two triangles covers each pixel once. Triangles of either winding are drawn.
//
// Pixels are worked on eight at a time (the compiler's vectors) or one at a time; both ways run
// the same integer arithmetic, so they give the same bytes. The commonest draws (an image along
// texture rows, one colour, alpha blending) have a quicker eight-wide path of their own with
// that arithmetic, built for plain 128-bit vectors and, chosen at run time, for 256-bit ones. Every value a pixel gets
// depends on that pixel's own position only (never on where the drawn part of a row starts), so a frame drawn in bands
// or in changed rectangles is bit for bit the frame drawn whole.

#include "platform/engine/Color32.h"
#include "platform/engine/render/BlendMode.h"

#include <cstdint>
#include <span>

namespace Engine
{

class Texture;

struct RasterVertex
{
    float x = 0.0f;
    float y = 0.0f;
    float u = 0.0f;
    float v = 0.0f;
    Color32 color = Color32(255, 255, 255, 255);
};

enum class StencilMode
{
    None, // no stencil test
    Test, // draw only where the stencil equals ref
    Push, // where the stencil equals ref and the pixel is not transparent: stencil = ref + 1
    Pop,  // where the stencil equals ref + 1 and the pixel is not transparent: stencil = ref
};

struct RasterState
{
    const Texture* texture = nullptr;      // null: white
    const Texture* alphaTexture = nullptr; // alpha from this texture's red channel
    bool alphaOnlyTexture = false;         // the texture gives coverage, colour is white
    bool grayscale = false;
    bool writeColor = true;
    Color tint = Color::White();
    // Pixels drawn: clipX0 <= x < clipX1, clipY0 <= y < clipY1 (also limited to the frame).
    int clipX0 = 0;
    int clipY0 = 0;
    int clipX1 = 1 << 30;
    int clipY1 = 1 << 30;
    StencilMode stencilMode = StencilMode::None;
    uint8_t stencilRef = 0;
    BlendMode blend = BlendMode::Alpha;
    // A render target: alpha blending over its see-through pixels weights the colours by the
    // target's alpha, so that it shows right when drawn over something else.
    bool keepTargetAlpha = false;
    // Every texel of `texture` is opaque (Texture::IsOpaque when the draw was recorded): drawn
    // in white, its texels are copied. A promise about the texture; false is always right.
    bool opaqueTexture = false;
};

// The part of the frame one draw call may change (a band of rows, a changed rectangle):
// x0 <= x < x1, y0 <= y < y1. Unlike the state's clip it never moves where spans start.
struct RasterRegion
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 1 << 30;
    int y1 = 1 << 30;

    bool IsEmpty() const { return x0 >= x1 || y0 >= y1; }
    RasterRegion Intersect(const RasterRegion& o) const;
};

class Rasterizer
{
public:
    // `stencil` is width*height bytes of the frame (bottom row first) or null (no stencil).
    // Indices outside `vertices` end the draw (a caller bug, logged once per call).
    static void DrawTriangles(Texture& frame, uint8_t* stencil, std::span<const RasterVertex> vertices,
                              std::span<const int> indices, const RasterState& state);
    // The same limited to `region`; indices must have been checked (FirstBadIndex).
    static void DrawTriangles(Texture& frame, uint8_t* stencil, std::span<const RasterVertex> vertices,
                              std::span<const int> indices, const RasterState& state, const RasterRegion& region);
    // The position of the first index outside `vertices` (indices.size() when none is).
    static size_t FirstBadIndex(std::span<const RasterVertex> vertices, std::span<const int> indices);
    // Every pixel set to `color` (stencil cleared too when given).
    static void Clear(Texture& frame, uint8_t* stencil, Color32 color, int x0, int y0, int x1, int y1);
    // Only the stencil of the frame (width x height bytes) is cleared in the rectangle.
    static void ClearStencil(uint8_t* stencil, int width, int height, int x0, int y0, int x1, int y1);

    // Eight pixels at a time (the default) or one: the same pixels, a speed setting.
    static void SetWidePaths(bool on);
    static bool GetWidePaths();
    // The commonest draws use 256-bit vectors where the processor has them (the default) or
    // 128-bit ones: the same pixels, a speed setting (tests compare the two).
    static void SetWideUnit(bool on);
    static bool GetWideUnit();
};

} // namespace Engine
