/*
 * Records a frame's clears, draws and effects as commands, each with its bounds and a hash of what
 * decides its pixels, and plays them back into a texture. Recording calls pass their command
 * through Add, which hashes and stores it; triangle draws first append their geometry to shared
 * arrays, which commands refer to by offset. Execute runs the commands between effects on the
 * workers, band by band through CommandJob, and applies the effects itself between those runs.
 * Changes compares stored hashes with another list's to find the rectangles to replay.
 */
#include "platform/engine/render/RenderCommandList.h"

#include "platform/engine/Log.h"
#include "platform/engine/render/RasterWorkers.h"
#include "platform/engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine
{

namespace
{
// A running hash in which order counts, as each word is mixed into the result of those before it.
// Changes takes equal hashes as equal commands without comparing further, so whatever can alter a
// pixel has to be fed in.
struct Hasher
{
    uint64_t h = 0x243F6A8885A308D3ull;

    void Word(uint64_t w)
    {
        h = (h ^ w) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    void Bytes(const void* data, size_t size)
    {
        const auto* p = static_cast<const uint8_t*>(data);
        for (; size >= 8; size -= 8, p += 8)
        {
            uint64_t w;
            std::memcpy(&w, p, 8);
            Word(w);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p, size);
        // The tail is at most 7 bytes, so on a little-endian machine the top byte is free for its
        // length; two zero bytes and three then hash differently.
        Word(tail ^ (uint64_t(size) << 56));
    }
    void Float(float f)
    {
        uint32_t bits;
        std::memcpy(&bits, &f, 4);
        Word(bits);
    }
    // What of a texture changes the pixels drawn from it.
    void TextureOf(const Texture* t)
    {
        if (!t)
        {
            Word(0);
            return;
        }
        Word(uint64_t(reinterpret_cast<uintptr_t>(t)));
        Word(uint64_t(t->GetInstanceId()));
        Word(t->GetVersion());
        Word(uint64_t(t->GetWidth()) << 32 | uint64_t(t->GetHeight()));
        Word(uint64_t(t->GetFormat()) << 16 | uint64_t(t->GetFilterMode()) << 8 | uint64_t(t->GetWrapMode()));
        Word(uint64_t(t->GetRawData().size()));
    }
};

// The flags and enums are packed into bit ranges that do not overlap. opaqueTexture is left out
// because it only selects a quicker way to the same pixels.
uint64_t StateHash(const RasterState& s)
{
    Hasher h;
    h.TextureOf(s.texture);
    h.TextureOf(s.alphaTexture);
    h.Word(uint64_t(s.alphaOnlyTexture) | uint64_t(s.grayscale) << 1 | uint64_t(s.writeColor) << 2 |
           uint64_t(s.keepTargetAlpha) << 3 | uint64_t(s.stencilMode) << 8 | uint64_t(s.stencilRef) << 16 |
           uint64_t(s.blend) << 24);
    h.Float(s.tint.r);
    h.Float(s.tint.g);
    h.Float(s.tint.b);
    h.Float(s.tint.a);
    h.Word(uint64_t(uint32_t(s.clipX0)) << 32 | uint32_t(s.clipY0));
    h.Word(uint64_t(uint32_t(s.clipX1)) << 32 | uint32_t(s.clipY1));
    return h.h;
}

// The clamp comes before the cast because converting a float outside int's range is undefined; 1e9
// fits. NaN would pass through the clamp, so the bounds are computed only for finite vertices.
int FloorBound(float v) { return int(std::clamp(std::floor(v), -1e9f, 1e9f)); }
int CeilBound(float v) { return int(std::clamp(std::ceil(v), -1e9f, 1e9f)); }

bool Touch(const RasterRegion& a, const RasterRegion& b)
{
    return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}
RasterRegion Union(const RasterRegion& a, const RasterRegion& b)
{
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Keeps the rectangles in out from touching, and so from overlapping. Execute relies on this: a
// blended draw recorded after an effect would land twice on a pixel held by two regions.
void AddChange(std::vector<RasterRegion>& out, RasterRegion r, const RasterRegion& frame)
{
    r = r.Intersect(frame);
    if (r.IsEmpty())
        return;
    // Grown into any rectangle it touches, until it touches none.
    for (size_t i = 0; i < out.size();)
        if (Touch(out[i], r))
        {
            r = Union(r, out[i]);
            out[i] = out.back();
            out.pop_back();
            i = 0;
        }
        else
            ++i;
    out.push_back(r);
}
} // namespace

struct CommandJob
{
    const RenderCommandList* list;
    Texture* frame;
    uint8_t* stencil;
    std::span<const RasterRegion> regions;
    int bandHeight;
    int width;
    int height;
    size_t begin, end; // the commands played

    static void Run(void* context, int band)
    {
        const CommandJob& j = *static_cast<const CommandJob*>(context);
        // Rounding the band height up can leave trailing bands without rows: 1080 rows in 67 bands
        // give a height of 17, so band 64 would start at 1088. Its area is empty and is skipped.
        RasterRegion rows{0, band * j.bandHeight, j.width, std::min(j.height, (band + 1) * j.bandHeight)};
        for (const RasterRegion& r : j.regions)
        {
            RasterRegion area = r.Intersect(rows);
            if (!area.IsEmpty())
                j.list->ExecuteBand(*j.frame, j.stencil, area, j.begin, j.end);
        }
    }
};

void RenderCommandList::Reset()
{
    m_Commands.clear();
    m_Vertices.clear();
    m_Indices.clear();
}

// Hashes the content and not the array offsets, so a draw keeps its hash when the geometry
// recorded before it grows or shrinks. The vertices and indices must already be in the shared
// arrays, as their bytes are read from there.
void RenderCommandList::Add(Command& c)
{
    Hasher h;
    h.Word(uint64_t(c.kind));
    h.Word(uint64_t(uint32_t(c.bounds.x0)) << 32 | uint32_t(c.bounds.y0));
    h.Word(uint64_t(uint32_t(c.bounds.x1)) << 32 | uint32_t(c.bounds.y1));
    if (c.kind == Kind::Clear)
    {
        uint32_t packed;
        std::memcpy(&packed, &c.color, 4);
        h.Word(packed);
    }
    else if (c.kind == Kind::Effect)
    {
        h.Word(uint64_t(c.effect));
        h.Float(c.amount);
    }
    else if (c.kind == Kind::Triangles)
    {
        h.Word(StateHash(c.state));
        h.Bytes(m_Vertices.data() + c.vertexStart, size_t(c.vertexCount) * sizeof(RasterVertex));
        h.Bytes(m_Indices.data() + c.indexStart, size_t(c.indexCount) * sizeof(int));
    }
    c.hash = h.h;
    m_Commands.push_back(c);
}

void RenderCommandList::Clear(Color32 color, const RasterRegion& rect)
{
    Command c;
    c.kind = Kind::Clear;
    c.color = color;
    c.bounds = rect;
    Add(c);
}

void RenderCommandList::Effect(ScreenEffect effect, float amount, const RasterRegion& rect)
{
    if (effect == ScreenEffect::None || rect.IsEmpty())
        return;
    Command c;
    c.kind = Kind::Effect;
    c.effect = effect;
    c.amount = amount;
    c.bounds = rect;
    Add(c);
}

void RenderCommandList::ClearStencil(const RasterRegion& rect)
{
    Command c;
    c.kind = Kind::ClearStencil;
    c.bounds = rect;
    Add(c);
}

void RenderCommandList::DrawTriangles(std::span<const RasterVertex> vertices, std::span<const int> indices,
                                      const RasterState& state)
{
    // Only whole triangles are kept: 8 indices become 6. A bad index at position 7 cuts the count
    // to 7 - 7 % 3 = 6, so the two triangles before it are still drawn.
    size_t count = indices.size() - indices.size() % 3;
    size_t bad = Rasterizer::FirstBadIndex(vertices, indices.first(count));
    if (bad < count)
    {
        Log::Error("Rasterizer: index " + std::to_string(indices[bad]) + " is outside the " +
                   std::to_string(vertices.size()) + " vertices");
        count = bad - bad % 3;
    }
    if (count == 0 || vertices.empty())
        return;
    Command c;
    c.kind = Kind::Triangles;
    c.state = state;
    c.state.opaqueTexture = state.texture && state.texture->IsOpaque();
    c.textureVersion = state.texture ? state.texture->GetVersion() : 0;
    c.alphaTextureVersion = state.alphaTexture ? state.alphaTexture->GetVersion() : 0;
    float minX = vertices[0].x, maxX = minX, minY = vertices[0].y, maxY = minY;
    bool finite = true;
    for (const RasterVertex& v : vertices)
    {
        finite = finite && std::isfinite(v.x) && std::isfinite(v.y);
        minX = std::min(minX, v.x), maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y), maxY = std::max(maxY, v.y);
    }
    RasterRegion clip{state.clipX0, state.clipY0, state.clipX1, state.clipY1};
    // Half a pixel is added on each side before rounding outward: x from 10 to 20 gives 9 to 21.
    // With a NaN or infinite coordinate no box can be worked out, so the clip rectangle is used
    // instead.
    c.bounds = finite ? RasterRegion{FloorBound(minX - 0.5f), FloorBound(minY - 0.5f), CeilBound(maxX + 0.5f),
                                     CeilBound(maxY + 0.5f)}
                            .Intersect(clip)
                      : clip;
    if (c.bounds.IsEmpty())
        return;
    // The offsets are taken before the append. Indices are stored as given, relative to this
    // draw's own first vertex, and ExecuteBand passes the matching vertex range.
    c.vertexStart = uint32_t(m_Vertices.size());
    c.vertexCount = uint32_t(vertices.size());
    c.indexStart = uint32_t(m_Indices.size());
    c.indexCount = uint32_t(count);
    m_Vertices.insert(m_Vertices.end(), vertices.begin(), vertices.end());
    m_Indices.insert(m_Indices.end(), indices.begin(), indices.begin() + std::ptrdiff_t(count));
    Add(c);
}

// Reads the textures through the recorded pointers, as playback does, so they must stay alive
// while the list is in use. Changes needs only hashes and bounds.
bool RenderCommandList::TexturesChangedSinceRecorded() const
{
    for (const Command& c : m_Commands)
        if (c.kind == Kind::Triangles &&
            ((c.state.texture && c.state.texture->GetVersion() != c.textureVersion) ||
             (c.state.alphaTexture && c.state.alphaTexture->GetVersion() != c.alphaTextureVersion)))
            return true;
    return false;
}

void RenderCommandList::ExecuteBand(Texture& frame, uint8_t* stencil, const RasterRegion& area, size_t begin,
                                    size_t end) const
{
    for (size_t i = begin; i < end; ++i)
    {
        const Command& c = m_Commands[i];
        RasterRegion r = c.bounds.Intersect(area);
        if (r.IsEmpty())
            continue;
        switch (c.kind)
        {
        case Kind::Clear:
            Rasterizer::Clear(frame, stencil, c.color, r.x0, r.y0, r.x1, r.y1);
            break;
        case Kind::ClearStencil:
            if (stencil)
                Rasterizer::ClearStencil(stencil, frame.GetWidth(), frame.GetHeight(), r.x0, r.y0, r.x1, r.y1);
            break;
        case Kind::Effect:
            break; // played between bands (Execute)
        case Kind::Triangles:
        {
            // A texture that changed since it was recorded may no longer be opaque.
            RasterState changed;
            const RasterState* state = &c.state;
            // opaqueTexture is set only when there is a texture, so the pointer is not null here.
            // The state is copied before the change because the recorded one is shared by all
            // bands.
            if (c.state.opaqueTexture && c.state.texture->GetVersion() != c.textureVersion)
            {
                changed = c.state;
                changed.opaqueTexture = false;
                state = &changed;
            }
            Rasterizer::DrawTriangles(frame, stencil, std::span(m_Vertices).subspan(c.vertexStart, c.vertexCount),
                                      std::span(m_Indices).subspan(c.indexStart, c.indexCount), *state, r);
            break;
        }
        }
    }
}

void RenderCommandList::Execute(Texture& frame, uint8_t* stencil, std::span<const RasterRegion> regions) const
{
    if (frame.GetFormat() != TextureFormat::RGBA32)
    {
        Log::Error("Rasterizer: the frame must be an RGBA32 texture");
        return;
    }
    const int width = frame.GetWidth(), height = frame.GetHeight();
    RasterRegion whole{0, 0, width, height};
    if (regions.empty())
        regions = std::span(&whole, 1);
    // Bands a few times more than threads, so that a busy band does not hold the others up.
    int threads = RasterWorkers::GetCount();
    // The height / 16 limit keeps bands from getting too thin: 8 threads and 1080 rows give
    // min(32, 67) = 32 bands of 34 rows.
    int bands = threads <= 1 ? 1 : std::clamp(threads * 4, 1, std::max(1, height / 16));
    CommandJob job{this, &frame, stencil, regions, (height + bands - 1) / bands, width, height, 0, 0};
    // Effects read what the commands before them drew anywhere in their rectangle: each one
    // waits for every band to reach it.
    for (size_t i = 0; i <= m_Commands.size(); ++i)
    {
        // i runs one past the last command so that what follows the final effect is played too.
        // For clear, draw, effect, draw: i = 2 plays commands 0 and 1, then the effect; i = 4
        // plays command 3.
        if (i < m_Commands.size() && m_Commands[i].kind != Kind::Effect)
            continue;
        job.end = i;
        if (job.end > job.begin)
            RasterWorkers::Run(bands, &CommandJob::Run, &job);
        if (i < m_Commands.size())
        {
            const Command& e = m_Commands[i];
            for (const RasterRegion& r : regions)
                if (!e.bounds.Intersect(r).IsEmpty())
                {
                    // Applied once over its full bounds, even when a region overlaps only part of
                    // them. Regions must therefore cover an effect wholly or stay off it, as
                    // Changes arranges; otherwise pixels kept from the last frame would get the
                    // effect a second time.
                    ScreenEffects::Apply(frame, e.effect, e.amount, e.bounds);
                    break;
                }
        }
        job.begin = i + 1;
    }
}

void RenderCommandList::Changes(const RenderCommandList& previous, int width, int height,
                                std::vector<RasterRegion>& out) const
{
    out.clear();
    const RasterRegion frame{0, 0, width, height};
    m_Sorted.clear();
    for (uint32_t i = 0; i < previous.m_Commands.size(); ++i)
        m_Sorted.push_back({previous.m_Commands[i].hash, i});
    // Sorting by hash and then index puts equal commands in drawing order, so duplicates pair
    // first with first, and m_Used lets each slot match once.
    std::sort(m_Sorted.begin(), m_Sorted.end());
    m_Used.assign(m_Sorted.size(), 0);
    // A command equal to one of the last frame's, in the same order relative to the other
    // matched ones, changes nothing; every other one changes its bounds, and so does every
    // command of the last frame left unmatched.
    int64_t lastMatched = -1;
    for (const Command& c : m_Commands)
    {
        auto it = std::lower_bound(m_Sorted.begin(), m_Sorted.end(), std::pair<uint64_t, uint32_t>(c.hash, 0));
        bool matched = false;
        for (; it != m_Sorted.end() && it->first == c.hash; ++it)
        {
            size_t slot = size_t(it - m_Sorted.begin());
            if (m_Used[slot])
                continue;
            m_Used[slot] = 1;
            matched = true;
            // If A, B became B, A, then B matches index 1 and A finds index 0 behind it, so A's
            // bounds are reported. The slot stays used: bounds are hashed, so the old rectangle is
            // the same one.
            if (int64_t(it->second) < lastMatched)
                matched = false; // drawn in another order: its pixels may differ
            else
                lastMatched = it->second;
            break;
        }
        if (!matched)
            AddChange(out, c.bounds, frame);
    }
    for (size_t i = 0; i < m_Sorted.size(); ++i)
        if (!m_Used[i])
            AddChange(out, previous.m_Commands[m_Sorted[i].second].bounds, frame);
    // An effect reads its whole rectangle: a change inside it is drawn again over all of it.
    for (bool grew = true; grew;)
    {
        // Growing over one effect can make a rectangle reach into another, so the passes repeat.
        // Rectangles only merge, so an effect once covered stays covered and the loop ends.
        grew = false;
        for (const Command& c : m_Commands)
        {
            if (c.kind != Kind::Effect)
                continue;
            RasterRegion e = c.bounds.Intersect(frame);
            for (const RasterRegion& r : out)
                if (!e.Intersect(r).IsEmpty() && !(r.x0 <= e.x0 && r.y0 <= e.y0 && r.x1 >= e.x1 && r.y1 >= e.y1))
                {
                    AddChange(out, e, frame);
                    grew = true;
                    break;
                }
        }
    }
    // Many scattered rectangles cost more than one around them.
    if (out.size() > 32)
    {
        RasterRegion all = out[0];
        for (const RasterRegion& r : out)
            all = Union(all, r);
        out.assign(1, all);
    }
}

} // namespace Engine
