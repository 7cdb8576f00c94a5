/*
 * Turns a sprite, a colour and a few settings into the vertices of a UI rectangle. The setters
 * store a value and mark what depends on it as dirty; the mesh is built later in OnPopulateMesh,
 * which picks a generator by image type. The generators read the active sprite without testing it,
 * so they rely on the checks made there. Sliced images and tiled ones with a border share
 * ComputeSlices and DrawSlices and differ only in the tile size they pass. Sprite pixels become
 * canvas units by dividing by GetPixelsPerUnit.
 */
#include "platform/engine/ui/Image.h"

#include "platform/engine/Log.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

ENGINE_REGISTER_TYPE(Image)

void Image::Changed(bool layout)
{
    // The sprites, the image type and the pixel multiplier pass `layout` as true; the fill and
    // aspect settings leave the preferred size alone and ask for a new mesh only.
    SetVerticesDirty();
    if (layout)
        SetLayoutDirty();
}

void Image::SetSprite(Sprite* sprite)
{
    if (m_Sprite == Ref<Sprite>(sprite))
        return;
    m_Sprite = sprite;
    Changed(true);
    // The main texture comes from the active sprite, so a new sprite can mean a new texture as
    // well as new vertices.
    SetMaterialDirty();
}

void Image::SetOverrideSprite(Sprite* sprite)
{
    if (m_OverrideSprite == Ref<Sprite>(sprite))
        return;
    m_OverrideSprite = sprite;
    Changed(true);
    SetMaterialDirty();
}

void Image::SetImageType(Type t)
{
    if (t == m_Type)
        return;
    m_Type = t;
    Changed(true);
}

void Image::SetPreserveAspect(bool v)
{
    if (v == m_PreserveAspect)
        return;
    m_PreserveAspect = v;
    Changed(false);
}

void Image::SetFillCenter(bool v)
{
    if (v == m_FillCenter)
        return;
    m_FillCenter = v;
    Changed(false);
}

void Image::SetFillMethod(FillMethod m)
{
    if (m == m_FillMethod)
        return;
    m_FillMethod = m;
    // An origin number stands for a different edge or corner under each method, so the old one is
    // dropped. Code that sets both must set the method first, or its origin is lost.
    m_FillOrigin = 0;
    Changed(false);
}

void Image::SetFillAmount(float amount)
{
    // NaN has to go before the comparison: it equals nothing, itself included, so the early return
    // would never be taken and NaN would reach the vertices.
    amount = std::isnan(amount) ? 0.0f : MathUtil::Clamp01(amount);
    if (amount == m_FillAmount)
        return;
    m_FillAmount = amount;
    Changed(false);
}

void Image::SetFillClockwise(bool v)
{
    if (v == m_FillClockwise)
        return;
    m_FillClockwise = v;
    Changed(false);
}

void Image::SetFillOrigin(int origin)
{
    if (origin == m_FillOrigin)
        return;
    // Stored unchecked: the radial methods wrap it into 0..3 when drawing, and the straight ones
    // only ask whether it is 1.
    m_FillOrigin = origin;
    Changed(false);
}

void Image::SetPixelsPerUnitMultiplier(float v)
{
    // The floor keeps the multiplier positive, as sizes are divided by a product it is part of: 0
    // becomes 0.01.
    v = std::max(0.01f, std::isnan(v) ? 1.0f : v);
    if (v == m_PixelsPerUnitMultiplier)
        return;
    m_PixelsPerUnitMultiplier = v;
    Changed(true);
}

float Image::GetPixelsPerUnit() const
{
    Sprite* s = GetActiveSprite();
    float spritePpu = s ? s->GetPixelsPerUnit() : 100.0f;
    Canvas* c = GetCanvas();
    float reference = c ? c->GetReferencePixelsPerUnit() : 100.0f;
    // A sprite of 200 pixels per unit on a canvas with a reference of 100 gives 2, so 64 sprite
    // pixels cover 32 canvas units; a multiplier of 2 makes that 4 and 16.
    float ppu = spritePpu / (reference > 0 ? reference : 100.0f) * m_PixelsPerUnitMultiplier;
    // Callers divide by the result without a test, so it must stay above zero.
    return ppu > 0 ? ppu : 1.0f;
}

Texture* Image::GetMainTexture() const
{
    Sprite* s = GetActiveSprite();
    if (s && s->GetTexture())
        return s->GetTexture();
    Material* m = GetMaterial();
    if (m && m->GetMainTexture())
        return m->GetMainTexture();
    return Texture::GetWhite();
}

bool Image::HasBorder() const
{
    Sprite* s = GetActiveSprite();
    // The sum of squares is above zero as soon as one side has a border, so a sprite with only a
    // left border counts too.
    return s && s->GetBorder().SqrMagnitude() > 0;
}

void Image::SetNativeSize()
{
    Sprite* s = GetActiveSprite();
    RectangleTransform* rt = GetRectangleTransform();
    if (!s || !rt)
        return;
    Vector2 size = s->GetFullSize() / GetPixelsPerUnit();
    // The anchors are brought together first: with no span between them, the size delta alone
    // gives the size.
    rt->SetAnchorMax(rt->GetAnchorMin());
    rt->SetSizeDelta(size);
}

float Image::GetPreferredWidth() const
{
    Sprite* s = GetActiveSprite();
    // The full size counts the trimmed padding, so a trimmed sprite asks for the same room as an
    // untrimmed one.
    return s ? s->GetFullSize().x / GetPixelsPerUnit() : 0.0f;
}

float Image::GetPreferredHeight() const
{
    Sprite* s = GetActiveSprite();
    return s ? s->GetFullSize().y / GetPixelsPerUnit() : 0.0f;
}

Vector4 Image::GetDrawingDimensions(bool preserveAspect) const
{
    // Returns left, bottom, right and top of the visible part of the sprite. `v` holds the edges
    // as shares of the full size: 100 pixels wide with padding of 10 on the left and 20 on the
    // right gives 0.1 and 0.8. Without a sprite the shares stay 0..1 and the whole rectangle is
    // returned.
    Rect r = GetPixelAdjustedRect();
    Sprite* s = GetActiveSprite();
    Vector4 padding = s ? s->GetPadding() : Vector4();
    Vector2 size = s ? s->GetFullSize() : Vector2();
    Vector4 v(0, 0, 1, 1);
    if (size.x > 0 && size.y > 0)
        v = Vector4(padding.x / size.x, padding.y / size.y, (size.x - padding.z) / size.x,
                    (size.y - padding.w) / size.y);
    if (preserveAspect && size.x > 0 && size.y > 0 && r.width > 0 && r.height > 0)
    {
        float spriteRatio = size.x / size.y;
        float rectRatio = r.width / r.height;
        Vector2 pivot = GetRectangleTransform() ? GetRectangleTransform()->GetPivot() : Vector2(0.5f, 0.5f);
        // The longer side of the rectangle is cut to the sprite's ratio and the pivot shares out
        // the room left over. A square sprite in a 200 by 100 rectangle becomes 100 wide; with a
        // pivot of 0.5 it moves 50 to the right, with 0 it stays at the left edge.
        if (spriteRatio > rectRatio)
        {
            float old = r.height;
            r.height = r.width / spriteRatio;
            r.y += (old - r.height) * pivot.y;
        }
        else
        {
            float old = r.width;
            r.width = r.height * spriteRatio;
            r.x += (old - r.width) * pivot.x;
        }
    }
    return {r.x + r.width * v.x, r.y + r.height * v.y, r.x + r.width * v.z, r.y + r.height * v.w};
}

void Image::OnPopulateMesh(VertexHelper& vh)
{
    // Cleared before the checks, so that each early return leaves an empty mesh and not the
    // previous one.
    vh.Clear();
    if (!CheckRectangle(GetPixelAdjustedRect()))
        return;
    if (!GetActiveSprite())
    {
        // Without a sprite the type and the fill settings have no effect.
        Graphic::OnPopulateMesh(vh);
        return;
    }
    if (!GetActiveSprite()->GetTexture())
    {
        // The sprite's texture is gone (unloaded or never loaded): nothing to show.
        if (!m_LoggedMissingTexture)
            Log::Error("Image '" + GetName() + "': sprite '" + GetActiveSprite()->GetName() +
                       "' has no texture, nothing drawn");
        m_LoggedMissingTexture = true;
        return;
    }
    // Finding a texture arms the message again: a lasting gap is logged once and not at each
    // rebuild, a later one is logged anew.
    m_LoggedMissingTexture = false;
    switch (m_Type)
    {
    case Type::Simple:
        GenerateSimple(vh);
        break;
    case Type::Sliced:
        // The fallback also brings back the preserve-aspect setting, which the sliced path does
        // not read.
        if (HasBorder())
            GenerateSliced(vh);
        else
            GenerateSimple(vh);
        break;
    case Type::Tiled:
        GenerateTiled(vh);
        break;
    case Type::Filled:
        GenerateFilled(vh);
        break;
    }
}

namespace
{
void AddQuad(VertexHelper& vh, Vector2 p0, Vector2 p1, Color32 c, Vector2 uv0, Vector2 uv1)
{
    // Indices count from the vertices already present, so quads can be added one after another.
    // The corners go from p0 up, across and down again, and the two triangles share the diagonal
    // from p0 to p1.
    int start = vh.GetCurrentVertCount();
    vh.AddVert(Vector3(p0.x, p0.y), c, {uv0.x, uv0.y});
    vh.AddVert(Vector3(p0.x, p1.y), c, {uv0.x, uv1.y});
    vh.AddVert(Vector3(p1.x, p1.y), c, {uv1.x, uv1.y});
    vh.AddVert(Vector3(p1.x, p0.y), c, {uv1.x, uv0.y});
    vh.AddTriangle(start, start + 1, start + 2);
    vh.AddTriangle(start + 2, start + 3, start);
}
} // namespace

void Image::GenerateSimple(VertexHelper& vh)
{
    Vector4 d = GetDrawingDimensions(m_PreserveAspect);
    Vector4 uv = GetActiveSprite()->GetOuterUV();
    AddQuad(vh, {d.x, d.y}, {d.z, d.w}, Color32(m_Color), {uv.x, uv.y}, {uv.z, uv.w});
}

Image::SliceGrid Image::ComputeSlices() const
{
    Sprite* s = GetActiveSprite();
    Vector4 outer = s->GetOuterUV(), inner = s->GetInnerUV();
    float ppu = GetPixelsPerUnit();
    Vector4 padding = s->GetPadding() / ppu;
    Vector4 border = s->GetBorder() / ppu;
    Rect r = GetPixelAdjustedRect();
    // Borders wider than the rectangle shrink in proportion so the slices never cross.
    for (int axis = 0; axis < 2; ++axis)
    {
        float size = axis == 0 ? r.width : r.height;
        float total = axis == 0 ? border.x + border.z : border.y + border.w;
        // Borders of 30 and 10 on a width of 20 give k = 0.5 and become 15 and 5, which meet
        // exactly. The test for zero keeps a borderless axis from dividing by zero.
        if (size < total && total != 0)
        {
            float k = size / total;
            if (axis == 0)
                border.x *= k, border.z *= k;
            else
                border.y *= k, border.w *= k;
        }
    }
    SliceGrid g;
    float xs[4] = {r.XMin() + padding.x, r.XMin() + padding.x + border.x, r.XMax() - padding.z - border.z,
                   r.XMax() - padding.z};
    float ys[4] = {r.YMin() + padding.y, r.YMin() + padding.y + border.y, r.YMax() - padding.w - border.w,
                   r.YMax() - padding.w};
    // The texture coordinates are not scaled with the borders: a shrunken corner still shows its
    // whole piece of the sprite, only smaller.
    float us[4] = {outer.x, inner.x, inner.z, outer.z};
    float vs[4] = {outer.y, inner.y, inner.w, outer.w};
    std::copy(std::begin(xs), std::end(xs), g.xs);
    std::copy(std::begin(ys), std::end(ys), g.ys);
    std::copy(std::begin(us), std::end(us), g.us);
    std::copy(std::begin(vs), std::end(vs), g.vs);
    // The centre's size in the sprite, in canvas units: the tile of a tiled image's middle.
    Vector4 b = s->GetBorder();
    g.centre = Vector2(s->GetRect().width - b.x - b.z, s->GetRect().height - b.y - b.w) / ppu;
    return g;
}

// A zero tile makes each cell one stretched quad.
void Image::GenerateSliced(VertexHelper& vh) { DrawSlices(vh, ComputeSlices(), Vector2::Zero()); }

namespace
{
// Fills the box from `p0` to `p1` with copies of the texture area `uv0`..`uv1`, each `tile`
// canvas units (a size of 0 or less stretches along that axis); the last copy of a row or a
// column is cut short, with its texture area cut to match.
void TileBox(VertexHelper& vh, Vector2 p0, Vector2 p1, Vector2 tile, Color32 c, Vector2 uv0, Vector2 uv1)
{
    Vector2 step(tile.x > 0 ? tile.x : p1.x - p0.x, tile.y > 0 ? tile.y : p1.y - p0.y);
    // Written as a negated comparison so that NaN is refused as well. A step of zero would keep
    // the loops below from ever ending.
    if (!(step.x > 0) || !(step.y > 0))
        return;
    for (float y = p0.y; y < p1.y; y += step.y)
        for (float x = p0.x; x < p1.x; x += step.x)
        {
            float x1 = std::min(x + step.x, p1.x), y1 = std::min(y + step.y, p1.y);
            // The shares of a tile that fit: a box 25 wide with tiles of 10 gets copies of 10, 10
            // and 5, the last with 0.5 of the texture's width.
            float fu = (x1 - x) / step.x, fv = (y1 - y) / step.y;
            AddQuad(vh, {x, y}, {x1, y1}, c, uv0, {uv0.x + (uv1.x - uv0.x) * fu, uv0.y + (uv1.y - uv0.y) * fv});
        }
}

// A tile grown so that `area` holds no more than a bounded number of copies: a tiny sprite on a
// huge rectangle must not make millions of quads.
Vector2 BoundedTile(Vector2 tile, Vector2 area)
{
    const float maxTiles = 16384.0f;
    // The factor is a square root because it applies to both sides. A 1 by 1 tile on 256 by 256
    // would need 65536 copies, four times the limit, so the tile doubles to 2 by 2 and 16384
    // remain.
    float count = (tile.x > 0 ? std::ceil(area.x / tile.x) : 1.0f) * (tile.y > 0 ? std::ceil(area.y / tile.y) : 1.0f);
    return count > maxTiles ? tile * std::sqrt(count / maxTiles) : tile;
}
} // namespace

void Image::GenerateTiled(VertexHelper& vh)
{
    Sprite* s = GetActiveSprite();
    Rect r = GetPixelAdjustedRect();
    Color32 c(m_Color);
    if (!HasBorder())
    {
        Vector4 uv = s->GetOuterUV();
        Vector2 tile = s->GetRect().Size() / GetPixelsPerUnit();
        // TileBox would take a size of 0 as a request to stretch, so a sprite without area is
        // stopped here.
        if (tile.x <= 0 || tile.y <= 0)
            return;
        TileBox(vh, r.Min(), r.Max(), BoundedTile(tile, r.Size()), c, {uv.x, uv.y}, {uv.z, uv.w});
        return;
    }
    // The corners as sliced; the edges repeat along their length and the centre both ways, each
    // at the size it has in the sprite.
    SliceGrid g = ComputeSlices();
    // The edges get the same bounded tile as the centre, which keeps their repeats in line with
    // it.
    DrawSlices(vh, g, BoundedTile(g.centre, {g.xs[2] - g.xs[1], g.ys[2] - g.ys[1]}));
}

void Image::DrawSlices(VertexHelper& vh, const SliceGrid& g, Vector2 tile)
{
    Color32 c(m_Color);
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y)
        {
            if (!m_FillCenter && x == 1 && y == 1)
                continue;
            // A border of 0 puts two grid lines at the same place, and shrunken borders can leave
            // no centre; such cells are left out.
            if (g.xs[x + 1] <= g.xs[x] || g.ys[y + 1] <= g.ys[y])
                continue;
            // Only the middle column repeats across and only the middle row repeats upwards; a
            // corner gets 0 on both axes and is stretched once.
            Vector2 cell(x == 1 ? tile.x : 0.0f, y == 1 ? tile.y : 0.0f);
            TileBox(vh, {g.xs[x], g.ys[y]}, {g.xs[x + 1], g.ys[y + 1]}, cell, c, {g.us[x], g.vs[y]},
                    {g.us[x + 1], g.vs[y + 1]});
        }
}

void Image::GenerateFilled(VertexHelper& vh)
{
    if (m_FillAmount <= 0.001f)
        return;
    Vector4 d = GetDrawingDimensions(m_PreserveAspect);
    Vector4 uv = GetActiveSprite()->GetOuterUV();
    Color32 c(m_Color);
    // Reads the texture at a point as the whole, unfilled image would show it, so a partial fill
    // cuts the picture and does not squeeze it. A box without width or height uses 0, which avoids
    // a division by zero.
    auto uvAt = [&](Vector2 p) {
        float fx = d.z != d.x ? (p.x - d.x) / (d.z - d.x) : 0.0f;
        float fy = d.w != d.y ? (p.y - d.y) / (d.w - d.y) : 0.0f;
        return Vector2(uv.x + (uv.z - uv.x) * fx, uv.y + (uv.w - uv.y) * fy);
    };
    if (m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical)
    {
        Vector2 p0(d.x, d.y), p1(d.z, d.w);
        int axis = m_FillMethod == FillMethod::Horizontal ? 0 : 1;
        float length = p1[axis] - p0[axis];
        // In a box from 0 to 100 with an amount of 0.3, origin 1 keeps the far edge and draws
        // 70..100; otherwise the near edge stays and 0..30 is drawn.
        if (m_FillOrigin == 1)
            p0[axis] = p1[axis] - length * m_FillAmount;
        else
            p1[axis] = p0[axis] + length * m_FillAmount;
        AddQuad(vh, p0, p1, c, uvAt(p0), uvAt(p1));
        return;
    }
    // Radial: a fan from the centre over the part of the rectangle swept by the angle.
    int origin = ((m_FillOrigin % 4) + 4) % 4;
    Vector2 centre;
    float span, start;
    // Angles are in degrees, counted counterclockwise from the right, so a clockwise sweep has to
    // count down.
    float dir = m_FillClockwise ? -1.0f : 1.0f;
    if (m_FillMethod == FillMethod::Radial360)
    {
        centre = {(d.x + d.z) * 0.5f, (d.y + d.w) * 0.5f};
        static const float starts[4] = {-90, 180, 90, 0};
        span = 360;
        start = starts[origin];
    }
    else if (m_FillMethod == FillMethod::Radial180)
    {
        static const Vector2 anchors[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};
        // The direction from the middle of each edge into the rectangle. The half circle is laid
        // evenly around it: origin 0, clockwise, starts at 90 + 90 = 180 and sweeps from the left
        // over the top to the right.
        static const float inward[4] = {90, 0, -90, 180};
        centre = {d.x + (d.z - d.x) * anchors[origin].x, d.y + (d.w - d.y) * anchors[origin].y};
        span = 180;
        start = inward[origin] - dir * 90.0f;
    }
    else
    {
        static const Vector2 anchors[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
        // The same for a corner, with 45 degrees to each side: origin 0, clockwise, starts at 90,
        // along the left edge, and ends at 0, along the bottom.
        static const float inward[4] = {45, -45, -135, 135};
        centre = {d.x + (d.z - d.x) * anchors[origin].x, d.y + (d.w - d.y) * anchors[origin].y};
        span = 90;
        start = inward[origin] - dir * 45.0f;
    }
    float sweep = span * m_FillAmount;
    // Follows a ray from the centre to the nearest edge of the rectangle, taking the smaller of
    // the distances to the vertical and the horizontal edge ahead.
    auto boundary = [&](float degrees) {
        float a = degrees * MathUtil::Deg2Rad;
        float cx = std::cos(a), sy = std::sin(a);
        // The cosine of 90 degrees comes out as a tiny number and not 0. With the centre on the
        // left edge, a tiny negative one would give a distance of 0 to that edge and collapse the
        // point onto the centre.
        if (std::fabs(cx) < 1e-6f)
            cx = 0;
        if (std::fabs(sy) < 1e-6f)
            sy = 0;
        float t = 1e30f;
        if (cx > 0)
            t = std::min(t, (d.z - centre.x) / cx);
        else if (cx < 0)
            t = std::min(t, (d.x - centre.x) / cx);
        if (sy > 0)
            t = std::min(t, (d.w - centre.y) / sy);
        else if (sy < 0)
            t = std::min(t, (d.y - centre.y) / sy);
        if (t > 1e29f || t < 0)
            t = 0;
        return Vector2(centre.x + cx * t, centre.y + sy * t);
    };
    // Angles of the corners along the sweep, from its start.
    float angles[8];
    // At most six entries are used: the start, four corners and the end of the sweep.
    int n = 0;
    angles[n++] = 0;
    Vector2 corners[4] = {{d.x, d.y}, {d.x, d.w}, {d.z, d.w}, {d.z, d.y}};
    float cornerOffsets[4];
    int nc = 0;
    for (const Vector2& corner : corners)
    {
        Vector2 v = corner - centre;
        // For a quarter fill one corner is the centre itself and has no direction.
        if (v.SqrMagnitude() < 1e-10f)
            continue;
        float a = std::atan2(v.y, v.x) * MathUtil::Rad2Deg;
        // Turns the corner's angle into a distance along the sweep. Clockwise from the top, start
        // 90, a square's top-right corner at 45 gives (45 - 90) * -1 = 45.
        float off = MathUtil::Repeat((a - start) * dir, 360.0f);
        // Corners at either end of the sweep are dropped, as those points are added anyway and
        // would make triangles without area.
        if (off > 1e-4f && off < sweep - 1e-4f)
            cornerOffsets[nc++] = off;
    }
    // The fan joins neighbours in the list, so the corners must come in sweep order.
    for (int i = 1; i < nc; ++i) // at most four values
        for (int j = i; j > 0 && cornerOffsets[j - 1] > cornerOffsets[j]; --j)
            std::swap(cornerOffsets[j - 1], cornerOffsets[j]);
    for (int i = 0; i < nc; ++i)
        angles[n++] = cornerOffsets[i];
    angles[n++] = sweep;
    int centreIndex = vh.GetCurrentVertCount();
    vh.AddVert(Vector3(centre.x, centre.y), c, uvAt(centre));
    for (int i = 0; i < n; ++i)
    {
        // The corners are needed as points of their own, or the fan would cut straight across
        // them. A square filled to 0.5 clockwise from the top has the angles 0, 45, 135 and 180,
        // giving three triangles.
        Vector2 p = boundary(start + dir * angles[i]);
        vh.AddVert(Vector3(p.x, p.y), c, uvAt(p));
    }
    for (int i = 0; i + 1 < n; ++i)
        vh.AddTriangle(centreIndex, centreIndex + 1 + i, centreIndex + 2 + i);
}

void Image::CopyStateFrom(const Component& original, const ObjectMap& mapObject)
{
    MaskableGraphic::CopyStateFrom(original, mapObject);
    const auto& from = static_cast<const Image&>(original);
    // Going through the setters marks the copy dirty where it differs. The fill method must come
    // before the origin, which it resets.
    SetSprite(from.m_Sprite.Get());
    SetOverrideSprite(from.m_OverrideSprite.Get());
    SetImageType(from.m_Type);
    SetPreserveAspect(from.m_PreserveAspect);
    SetFillCenter(from.m_FillCenter);
    SetFillMethod(from.m_FillMethod);
    SetFillAmount(from.m_FillAmount);
    SetFillClockwise(from.m_FillClockwise);
    SetFillOrigin(from.m_FillOrigin);
    SetPixelsPerUnitMultiplier(from.m_PixelsPerUnitMultiplier);
}

} // namespace Engine
