#pragma once
// A frame's drawing written down before any pixel is touched: clears and triangle draws with
// their raster state, their vertices and indices copied. Played back over bands of rows on the
// raster workers, or only over the rectangles where two frames' lists differ (every pixel is a
// function of the commands that reach it, so replaying a rectangle from its clears gives the
// whole frame's pixels there). Its buffers are kept between frames.

#include "platform/engine/render/Rasterizer.h"
#include "platform/engine/render/ScreenEffects.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine
{

class RenderCommandList
{
public:
    void Reset();
    bool IsEmpty() const { return m_Commands.empty(); }
    size_t GetCount() const { return m_Commands.size(); }

    void Clear(Color32 color, const RasterRegion& rect);
    void ClearStencil(const RasterRegion& rect);
    // Bad indices are logged and end the draw (the triangles before them stay).
    void DrawTriangles(std::span<const RasterVertex> vertices, std::span<const int> indices, const RasterState& state);
    // An effect over what is drawn before it inside `rect`. The commands before it are played
    // to the end first (on every band), then it, then the ones after.
    void Effect(ScreenEffect effect, float amount, const RasterRegion& rect);

    // True when a texture drawn from changed (Apply) after the draw was written down: a font
    // atlas laid out anew by a later label. The list must then be written again.
    bool TexturesChangedSinceRecorded() const;

    // Plays the commands over `regions` (whole frame when empty) into a frame of the list's
    // size, on the raster workers.
    void Execute(Texture& frame, uint8_t* stencil, std::span<const RasterRegion> regions) const;

    // Rectangles outside which this list and `previous` give the same pixels (merged, within
    // the frame of width x height).
    void Changes(const RenderCommandList& previous, int width, int height, std::vector<RasterRegion>& out) const;

private:
    enum class Kind : uint8_t
    {
        Clear,
        ClearStencil,
        Triangles,
        Effect,
    };
    struct Command
    {
        Kind kind = Kind::Triangles;
        Color32 color;
        ScreenEffect effect = ScreenEffect::None;
        float amount = 0;
        RasterState state;
        RasterRegion bounds; // every pixel it may change
        uint32_t vertexStart = 0, vertexCount = 0, indexStart = 0, indexCount = 0;
        uint32_t textureVersion = 0, alphaTextureVersion = 0;
        uint64_t hash = 0;
    };
    void Add(Command& c);
    void ExecuteBand(Texture& frame, uint8_t* stencil, const RasterRegion& area, size_t begin, size_t end) const;
    friend struct CommandJob;

    std::vector<Command> m_Commands;
    std::vector<RasterVertex> m_Vertices;
    std::vector<int> m_Indices;
    // Scratch of Changes, kept to avoid allocating per frame.
    mutable std::vector<std::pair<uint64_t, uint32_t>> m_Sorted;
    mutable std::vector<uint8_t> m_Used;
};

} // namespace Engine
