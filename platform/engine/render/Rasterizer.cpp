#include "platform/engine/render/Rasterizer.h"

#include "platform/engine/Log.h"
#include "platform/engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Engine
{

RasterRegion RasterRegion::Intersect(const RasterRegion& o) const
{
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

namespace
{
bool s_Wide = true;

// Eight pixels: one 16-bit lane per pixel and channel, packed pixels in 32-bit lanes.
typedef uint16_t V16 __attribute__((vector_size(16)));
typedef uint32_t V32 __attribute__((vector_size(32)));
typedef uint8_t V8 __attribute__((vector_size(8)));

// The lane types of one pixel (plain integers) and of eight. Every operation below is written
// once for both; no intermediate value exceeds 16 bits, so they compute the same numbers.
struct One
{
    static constexpr int N = 1;
    using C = uint32_t; // a channel
    using P = uint32_t; // a packed RGBA pixel
};
struct Eight
{
    static constexpr int N = 8;
    using C = V16;
    using P = V32;
};

template <class C> inline C Splat(uint32_t v)
{
    if constexpr (std::is_same_v<C, uint32_t>)
        return v;
    else
        return C{} + uint16_t(v);
}

// Lane masks: all ones where true.
template <class C> inline C Eq(C a, C b)
{
    if constexpr (std::is_same_v<C, uint32_t>)
        return a == b ? 0xFFFFFFFFu : 0u;
    else
        return (C)(a == b);
}
template <class C> inline C Select(C mask, C a, C b) { return (a & mask) | (b & ~mask); }
inline uint32_t Min(uint32_t a, uint32_t b) { return a < b ? a : b; }
inline V16 Min(V16 a, V16 b) { return Select((V16)(a < b), a, b); }

// a * b / 255, rounded, for bytes.
template <class C> inline C Mul255(C a, C b)
{
    C t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}
// t / 255 rounded, t at most 255 * 255.
template <class C> inline C Div255(C t)
{
    t += 128;
    return (t + (t >> 8)) >> 8;
}
// p + (q - p) * f / 256, rounded (f in 0..255).
template <class C> inline C Lerp(C p, C q, C f) { return (p * (256 - f) + q * f + 128) >> 8; }

template <class L> struct Px
{
    typename L::C r, g, b, a;
};

template <class L> inline Px<L> Unpack(typename L::P p)
{
    using C = typename L::C;
    if constexpr (L::N == 1)
        return {p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF, p >> 24};
    else
        return {__builtin_convertvector(p & 0xFF, C), __builtin_convertvector((p >> 8) & 0xFF, C),
                __builtin_convertvector((p >> 16) & 0xFF, C), __builtin_convertvector(p >> 24, C)};
}

template <class L> inline typename L::P Pack(const Px<L>& c)
{
    using P = typename L::P;
    if constexpr (L::N == 1)
        return c.r | (c.g << 8) | (c.b << 16) | (c.a << 24);
    else
        return __builtin_convertvector(c.r, P) | (__builtin_convertvector(c.g, P) << 8) |
               (__builtin_convertvector(c.b, P) << 16) | (__builtin_convertvector(c.a, P) << 24);
}

template <class L> inline typename L::P LoadPacked(const void* p)
{
    typename L::P v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class L> inline void StorePacked(void* p, typename L::P v) { std::memcpy(p, &v, sizeof v); }

template <class L> inline typename L::C LoadBytes(const uint8_t* p)
{
    if constexpr (L::N == 1)
        return *p;
    else
    {
        V8 b;
        std::memcpy(&b, p, sizeof b);
        return __builtin_convertvector(b, V16);
    }
}
template <class L> inline void StoreBytes(uint8_t* p, typename L::C v)
{
    if constexpr (L::N == 1)
        *p = uint8_t(v);
    else
    {
        V8 b = __builtin_convertvector(v, V8);
        std::memcpy(p, &b, sizeof b);
    }
}

struct Sampler
{
    const uint8_t* data = nullptr;
    int width = 1;
    int height = 1;
    int bpp = 4;
    bool repeat = false;
    bool bilinear = false;

    void Init(const Texture* t, bool forceClamp)
    {
        data = t->GetRawData().data();
        width = t->GetWidth();
        height = t->GetHeight();
        bpp = Texture::BytesPerUnit(t->GetFormat());
        // The caller forces clamping when no coordinate leaves 0..1, which spares the modulo per
        // texel and opens the fast path.
        repeat = t->GetWrapMode() == WrapMode::Repeat && !forceClamp;
        bilinear = t->GetFilterMode() == FilterMode::Bilinear;
    }

    inline int WrapX(int x) const
    {
        if (repeat)
        {
            x %= width;
            return x < 0 ? x + width : x;
        }
        return x < 0 ? 0 : (x >= width ? width - 1 : x);
    }
    inline int WrapY(int y) const
    {
        if (repeat)
        {
            y %= height;
            return y < 0 ? y + height : y;
        }
        return y < 0 ? 0 : (y >= height ? height - 1 : y);
    }
    // The texel as packed RGBA (bytes r, g, b, a in memory order).
    inline uint32_t Fetch(int x, int y) const
    {
        const uint8_t* p = data + (size_t(y) * size_t(width) + size_t(x)) * size_t(bpp);
        if (bpp == 4) [[likely]]
        {
            uint32_t v;
            std::memcpy(&v, p, 4);
            return v;
        }
        if (bpp == 3)
            return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | 0xFF000000u;
        return 0x00FFFFFFu | uint32_t(p[0]) << 24;
    }
};

// Float to int for pixel bounds: clamped first, so huge or infinite coordinates never
// overflow the conversion.
inline int ClampToInt(float v, int lo, int hi)
{
    // Written as a negated comparison so that NaN also returns the lower bound and never reaches
    // the conversion.
    if (!(v > float(lo)))
        return lo;
    if (!(v < float(hi)))
        return hi;
    return int(v);
}

// Fixed point from float without undefined conversions (huge values wrap like the stepping).
inline uint32_t ToFixed(float v)
{
    if (!std::isfinite(v) || std::fabs(v) > 1e15f)
        return 0;
    return uint32_t(int64_t(std::llrint(v)));
}

// A value that varies linearly across the screen, used for texture coordinates and colour
// channels.
struct Plane
{
    float dx = 0, dy = 0, c = 0; // value = c + dx * x + dy * y
};

// Solves for the plane through three vertex values. For (0,0), (4,0), (0,4) with values 0, 8, 0
// the inverse area is 1/16, so dx = 8 * 4 / 16 = 2, dy = 0 and c = 0, which gives 8 back at x = 4.
// The area must be that of the same vertex order.
Plane MakePlane(const RasterVertex& p0, const RasterVertex& p1, const RasterVertex& p2, float a0, float a1, float a2,
                float invArea)
{
    Plane pl;
    pl.dx = ((a1 - a0) * (p2.y - p0.y) - (a2 - a0) * (p1.y - p0.y)) * invArea;
    pl.dy = ((a2 - a0) * (p1.x - p0.x) - (a1 - a0) * (p2.x - p0.x)) * invArea;
    pl.c = a0 - pl.dx * p0.x - pl.dy * p0.y;
    return pl;
}

struct Edge
{
    float a, b, c; // a*x + b*y + c >= 0 inside
    // Tells whether a pixel centre lying exactly on the edge belongs to this triangle.
    bool inclusive;
};

struct TriangleSetup
{
    const RasterState* state;
    Sampler tex;
    Sampler alphaTex;
    bool textured;
    bool hasAlphaTex;
    bool gouraud;
    uint32_t constColor[4];
    Plane u, v, col[4];
};

// How texels are found for one span.
enum class Fetch
{
    None,
    Point,       // any direction
    PointRow,    // one texture row along the span
    Bilinear,    // any direction
    BilinearRow, // one pair of texture rows along the span: filtered vertically once per texel
};

// One row's part of a triangle: attributes at the span's logical start, stepped per pixel.
struct Span
{
    const TriangleSetup* s;
    uint32_t u, v; // texels * 256
    int32_t du, dv;
    uint32_t c[4]; // colour * 65536
    int32_t dc[4];
    int rowY;              // PointRow: the texel row
    const uint32_t* cache; // BilinearRow: vertically filtered texels by column
    uint32_t fy;           // BilinearRow
};

// Per-lane coordinates are worked out one lane at a time (cheap scalar integer work); the
// texels they pick are gathered straight into vectors.
template <class L> inline typename L::P Gather(const uint32_t* base, const int32_t* i)
{
    if constexpr (L::N == 1)
        return base[i[0]];
    else
        return V32{base[i[0]], base[i[1]], base[i[2]], base[i[3]], base[i[4]], base[i[5]], base[i[6]], base[i[7]]};
}

template <class L> inline typename L::C Lanes16(const uint16_t* f)
{
    if constexpr (L::N == 1)
        return f[0];
    else
        return V16{f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7]};
}

// Texels at (x[k], y[k]) per lane, any format.
template <class L> inline typename L::P FetchLanes(const Sampler& t, const int32_t* x, const int32_t* y)
{
    if (t.bpp == 4) [[likely]]
    {
        alignas(32) int32_t index[L::N];
        for (int k = 0; k < L::N; ++k)
            index[k] = y[k] * t.width + x[k];
        return Gather<L>(reinterpret_cast<const uint32_t*>(t.data), index);
    }
    if constexpr (L::N == 1)
        return t.Fetch(x[0], y[0]);
    else
        return V32{t.Fetch(x[0], y[0]), t.Fetch(x[1], y[1]), t.Fetch(x[2], y[2]), t.Fetch(x[3], y[3]),
                   t.Fetch(x[4], y[4]), t.Fetch(x[5], y[5]), t.Fetch(x[6], y[6]), t.Fetch(x[7], y[7])};
}

inline int32_t StepAt(uint32_t start, int32_t step, int k) { return int32_t(start + uint32_t(k) * uint32_t(step)); }

// Any-direction sampling of `t` at the span's coordinates.
template <class L, bool Bilinear> inline Px<L> SampleAt(const Sampler& t, const Span& sp, int k0)
{
    alignas(32) int32_t xa[L::N], ya[L::N];
    if constexpr (!Bilinear)
    {
        for (int k = 0; k < L::N; ++k)
        {
            xa[k] = t.WrapX(StepAt(sp.u, sp.du, k0 + k) >> 8);
            ya[k] = t.WrapY(StepAt(sp.v, sp.dv, k0 + k) >> 8);
        }
        return Unpack<L>(FetchLanes<L>(t, xa, ya));
    }
    else
    {
        alignas(32) int32_t xb[L::N], yb[L::N];
        alignas(16) uint16_t fx[L::N], fy[L::N];
        for (int k = 0; k < L::N; ++k)
        {
            int32_t uu = StepAt(sp.u, sp.du, k0 + k) - 128, vv = StepAt(sp.v, sp.dv, k0 + k) - 128;
            fx[k] = uint16_t(uu & 255);
            fy[k] = uint16_t(vv & 255);
            xa[k] = t.WrapX(uu >> 8), xb[k] = t.WrapX((uu >> 8) + 1);
            ya[k] = t.WrapY(vv >> 8), yb[k] = t.WrapY((vv >> 8) + 1);
        }
        using C = typename L::C;
        C FX = Lanes16<L>(fx), FY = Lanes16<L>(fy);
        Px<L> a = Unpack<L>(FetchLanes<L>(t, xa, ya)), b = Unpack<L>(FetchLanes<L>(t, xb, ya));
        Px<L> c = Unpack<L>(FetchLanes<L>(t, xa, yb)), d = Unpack<L>(FetchLanes<L>(t, xb, yb));
        // Vertically first, as the row cache does.
        return {Lerp(Lerp(a.r, c.r, FY), Lerp(b.r, d.r, FY), FX), Lerp(Lerp(a.g, c.g, FY), Lerp(b.g, d.g, FY), FX),
                Lerp(Lerp(a.b, c.b, FY), Lerp(b.b, d.b, FY), FX), Lerp(Lerp(a.a, c.a, FY), Lerp(b.a, d.a, FY), FX)};
    }
}

template <class L, Fetch F> inline Px<L> SampleMain(const Span& sp, int k0)
{
    const Sampler& t = sp.s->tex;
    if constexpr (F == Fetch::Point)
        return SampleAt<L, false>(t, sp, k0);
    else if constexpr (F == Fetch::Bilinear)
        return SampleAt<L, true>(t, sp, k0);
    else if constexpr (F == Fetch::PointRow)
    {
        alignas(32) int32_t x[L::N], y[L::N];
        for (int k = 0; k < L::N; ++k)
            x[k] = t.WrapX(StepAt(sp.u, sp.du, k0 + k) >> 8), y[k] = sp.rowY;
        if (t.bpp == 4) [[likely]]
            return Unpack<L>(
                Gather<L>(reinterpret_cast<const uint32_t*>(t.data) + size_t(sp.rowY) * size_t(t.width), x));
        return Unpack<L>(FetchLanes<L>(t, x, y));
    }
    else
    {
        alignas(32) int32_t xa[L::N], xb[L::N];
        alignas(16) uint16_t fx[L::N];
        for (int k = 0; k < L::N; ++k)
        {
            int32_t uu = StepAt(sp.u, sp.du, k0 + k) - 128;
            fx[k] = uint16_t(uu & 255);
            xa[k] = t.WrapX(uu >> 8), xb[k] = t.WrapX((uu >> 8) + 1);
        }
        typename L::C FX = Lanes16<L>(fx);
        Px<L> a = Unpack<L>(Gather<L>(sp.cache, xa)), b = Unpack<L>(Gather<L>(sp.cache, xb));
        return {Lerp(a.r, b.r, FX), Lerp(a.g, b.g, FX), Lerp(a.b, b.b, FX), Lerp(a.a, b.a, FX)};
    }
}

// The texels x.. of rows ya and yb filtered vertically into cache[x..].
template <class L> inline void FilterRows(const Sampler& t, int ya, int yb, uint32_t fy, uint32_t* cache, int x)
{
    typename L::P pa, pb;
    if (t.bpp == 4) [[likely]]
    {
        const uint32_t* texels = reinterpret_cast<const uint32_t*>(t.data);
        pa = LoadPacked<L>(texels + size_t(ya) * size_t(t.width) + size_t(x));
        pb = LoadPacked<L>(texels + size_t(yb) * size_t(t.width) + size_t(x));
    }
    else
    {
        alignas(32) uint32_t a[L::N], b[L::N];
        for (int k = 0; k < L::N; ++k)
        {
            a[k] = t.Fetch(x + k, ya);
            b[k] = t.Fetch(x + k, yb);
        }
        pa = LoadPacked<L>(a);
        pb = LoadPacked<L>(b);
    }
    using C = typename L::C;
    C f = Splat<C>(fy);
    Px<L> p = Unpack<L>(pa), q = Unpack<L>(pb);
    Px<L> o{Lerp(p.r, q.r, f), Lerp(p.g, q.g, f), Lerp(p.b, q.b, f), Lerp(p.a, q.a, f)};
    StorePacked<L>(cache + x, Pack<L>(o));
}

// Where the drawn colour lands: the blend of `mode`, frame alpha kept as "over".
template <class L> inline Px<L> Blend(BlendMode mode, const Px<L>& s, const Px<L>& d)
{
    using C = typename L::C;
    const C c255 = Splat<C>(255);
    C ia = c255 - s.a;
    C outA = Div255(c255 * s.a + d.a * ia);
    switch (mode)
    {
    case BlendMode::Alpha:
        break;
    case BlendMode::Premultiplied:
        return {Min(s.r + Mul255(d.r, ia), c255), Min(s.g + Mul255(d.g, ia), c255), Min(s.b + Mul255(d.b, ia), c255),
                outA};
    case BlendMode::Additive:
        return {Min(d.r + Mul255(s.r, s.a), c255), Min(d.g + Mul255(s.g, s.a), c255), Min(d.b + Mul255(s.b, s.a), c255),
                outA};
    case BlendMode::Multiply:
        return {Mul255(d.r, c255 - Mul255(c255 - s.r, s.a)), Mul255(d.g, c255 - Mul255(c255 - s.g, s.a)),
                Mul255(d.b, c255 - Mul255(c255 - s.b, s.a)), outA};
    case BlendMode::Screen:
        return {d.r + Mul255(Mul255(s.r, s.a), c255 - d.r), d.g + Mul255(Mul255(s.g, s.a), c255 - d.g),
                d.b + Mul255(Mul255(s.b, s.a), c255 - d.b), outA};
    }
    return {Div255(s.r * s.a + d.r * ia), Div255(s.g * s.a + d.g * ia), Div255(s.b * s.a + d.b * ia), outA};
}

// Alpha blending into a see-through frame (a render target): the colour is weighted by both
// alphas so that the target shown over anything looks as the drawing would have.
inline uint32_t BlendKeepingAlpha(uint32_t s, uint32_t d)
{
    uint32_t sa = s >> 24, da = d >> 24;
    uint32_t outA = Div255(255 * sa + da * (255 - sa));
    if (outA == 0)
        return 0;
    uint32_t dw = Div255(da * (255 - sa)); // the frame's share, weighted by its alpha
    uint32_t out = outA << 24;
    for (int shift = 0; shift < 24; shift += 8)
    {
        uint32_t sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        uint32_t c = (sc * sa + dc * dw + outA / 2) / outA;
        out |= std::min(c, 255u) << shift;
    }
    return out;
}

template <class L, Fetch F, bool Gouraud>
[[gnu::always_inline]] inline void Batch(const Span& sp, uint8_t* d, uint8_t* stencil, int k0)
{
    using C = typename L::C;
    const TriangleSetup& s = *sp.s;
    const RasterState& st = *s.state;
    Px<L> src;
    if constexpr (Gouraud)
    {
        C* ch[4] = {&src.r, &src.g, &src.b, &src.a};
        for (int i = 0; i < 4; ++i)
        {
            alignas(16) uint16_t lanes[L::N];
            for (int k = 0; k < L::N; ++k)
            {
                int32_t cv = StepAt(sp.c[i], sp.dc[i], k0 + k) >> 16;
                lanes[k] = uint16_t(cv < 0 ? 0 : (cv > 255 ? 255 : cv));
            }
            *ch[i] = Lanes16<L>(lanes);
        }
    }
    else
        src = {Splat<C>(s.constColor[0]), Splat<C>(s.constColor[1]), Splat<C>(s.constColor[2]),
               Splat<C>(s.constColor[3])};
    if constexpr (F != Fetch::None)
    {
        Px<L> t = SampleMain<L, F>(sp, k0);
        if (st.alphaOnlyTexture)
            src.a = Mul255(src.a, t.a);
        else
        {
            if (s.hasAlphaTex)
                t.a = s.alphaTex.bilinear ? SampleAt<L, true>(s.alphaTex, sp, k0).r
                                          : SampleAt<L, false>(s.alphaTex, sp, k0).r;
            src = {Mul255(src.r, t.r), Mul255(src.g, t.g), Mul255(src.b, t.b), Mul255(src.a, t.a)};
        }
    }
    const C zero = Splat<C>(0);
    C draw = ~zero;
    if (st.stencilMode != StencilMode::None)
    {
        C sv = LoadBytes<L>(stencil);
        C ref = Splat<C>(st.stencilRef), next = Splat<C>(uint8_t(st.stencilRef + 1));
        C shown = ~Eq(src.a, zero);
        switch (st.stencilMode)
        {
        case StencilMode::Test:
            draw = Eq(sv, ref);
            break;
        case StencilMode::Push:
            draw = Eq(sv, ref) & shown;
            StoreBytes<L>(stencil, Select(draw, next, sv));
            break;
        case StencilMode::Pop:
            // Restoring the stencil never draws colour.
            StoreBytes<L>(stencil, Select(Eq(sv, next) & shown, ref, sv));
            return;
        case StencilMode::None:
            break;
        }
    }
    if (!st.writeColor)
        return;
    // Nothing shown: the frame stays as it is (also saves the work of the blend).
    if constexpr (L::N == 1)
    {
        if (!draw || (src.a == 0 && st.blend != BlendMode::Premultiplied))
            return;
    }
    if (st.grayscale)
    {
        C g = (src.r * 77 + src.g * 150 + src.b * 29 + 128) >> 8;
        src.r = src.g = src.b = g;
    }
    typename L::P dp = LoadPacked<L>(d);
    if (st.keepTargetAlpha && st.blend == BlendMode::Alpha)
    {
        // Frames that are opaque take the plain blend; see-through pixels need a division.
        if constexpr (L::N == 1)
        {
            if ((dp >> 24) != 255)
            {
                uint32_t out = BlendKeepingAlpha(Pack<L>(src), dp);
                StorePacked<L>(d, out);
                return;
            }
        }
        else
        {
            V32 opaque = (V32)((dp >> 24) == 255);
            bool all = true;
            for (int k = 0; k < L::N; ++k)
                all = all && opaque[k];
            if (!all)
            {
                alignas(32) uint32_t packed[L::N], mask[L::N];
                StorePacked<L>(packed, Pack<L>(src));
                StorePacked<L>(mask, __builtin_convertvector(draw, V32));
                for (int k = 0; k < L::N; ++k)
                {
                    uint32_t sk = packed[k], dk;
                    std::memcpy(&dk, d + k * 4, 4);
                    if (!mask[k] || (sk >> 24) == 0)
                        continue;
                    uint32_t out = (dk >> 24) != 255
                                       ? BlendKeepingAlpha(sk, dk)
                                       : Pack<One>(Blend<One>(BlendMode::Alpha, Unpack<One>(sk), Unpack<One>(dk)));
                    std::memcpy(d + k * 4, &out, 4);
                }
                return;
            }
        }
    }
    Px<L> dst = Unpack<L>(dp);
    Px<L> out = Blend<L>(st.blend, src, dst);
    if constexpr (L::N == 1)
        StorePacked<L>(d, Pack<L>(out));
    else
    {
        // Lanes not drawn, or drawn fully transparent in a mode where that changes nothing, keep the frame.
        C keep = ~draw;
        if (st.blend != BlendMode::Premultiplied)
            keep |= Eq(src.a, zero);
        out = {Select(keep, dst.r, out.r), Select(keep, dst.g, out.g), Select(keep, dst.b, out.b),
               Select(keep, dst.a, out.a)};
        StorePacked<L>(d, Pack<L>(out));
    }
}

template <Fetch F, bool Gouraud>
void DrawSpan(const Span& sp, uint8_t* row, uint8_t* stencilRow, int xl, int xs, int xe)
{
    int x = xs;
    if (s_Wide)
        for (; x + 8 <= xe; x += 8)
            Batch<Eight, F, Gouraud>(sp, row + size_t(x) * 4, stencilRow ? stencilRow + x : nullptr, x - xl);
    for (; x < xe; ++x)
        Batch<One, F, Gouraud>(sp, row + size_t(x) * 4, stencilRow ? stencilRow + x : nullptr, x - xl);
}

using SpanFn = void (*)(const Span&, uint8_t*, uint8_t*, int, int, int);

template <Fetch F> SpanFn Pick(bool gouraud) { return gouraud ? DrawSpan<F, true> : DrawSpan<F, false>; }

// The commonest draws, quicker: one texture row (or one pair of rows, filtered) along the span,
// one colour, alpha blending from an uncompressed texture (coverage textures too), no stencil
// or a stencil test. A pixel's four channels stay side by side in 16-bit lanes (no regrouping
// by channel, no per-pixel branch), and texels are fetched for the whole span first, straight
// from the texture when the image is drawn at its own size; opaque texels in white are copied.
// The arithmetic is Batch's, so the bytes are the same.
typedef uint16_t V16x8 __attribute__((vector_size(16)));
typedef uint16_t V16x16 __attribute__((vector_size(32)));
typedef uint8_t V8x32 __attribute__((vector_size(32)));

// A group of pixels as two halves of 16-bit lanes (U), four channels of a pixel side by side:
// four pixels in 128-bit vectors, or eight in 256-bit ones where the processor has them.
// Plain 128-bit halves are loaded and stored as eight bytes each; 256-bit ones take the bytes
// of each 128-bit part in turn (one unpacking instruction each) and Store puts them back.
// Every function that handles these vectors is inlined even in unoptimised builds: a call
// between code built for 256-bit vectors and code built without them would pass them
// differently.
struct FourPixels
{
    static constexpr int N = 4;
    using U = V16x8;
};
struct EightPixels
{
    static constexpr int N = 8;
    using U = V16x16;
};

[[gnu::always_inline]] inline void LoadHalves(const void* p, V16x8& lo, V16x8& hi)
{
    V8 b[2];
    std::memcpy(b, p, sizeof b);
    lo = __builtin_convertvector(b[0], V16x8);
    hi = __builtin_convertvector(b[1], V16x8);
}
[[gnu::always_inline]] inline void LoadHalves(const void* p, V16x16& lo, V16x16& hi)
{
    V8x32 b;
    std::memcpy(&b, p, sizeof b);
    const V8x32 z{};
    lo = (V16x16)__builtin_shufflevector(b, z, 0, 32, 1, 32, 2, 32, 3, 32, 4, 32, 5, 32, 6, 32, 7, 32, 16, 32, 17, 32,
                                         18, 32, 19, 32, 20, 32, 21, 32, 22, 32, 23, 32);
    hi = (V16x16)__builtin_shufflevector(b, z, 8, 32, 9, 32, 10, 32, 11, 32, 12, 32, 13, 32, 14, 32, 15, 32, 24, 32, 25,
                                         32, 26, 32, 27, 32, 28, 32, 29, 32, 30, 32, 31, 32);
}
// Lanes hold values up to 255: their low bytes are the result.
[[gnu::always_inline]] inline void StoreHalves(void* p, V16x8 lo, V16x8 hi)
{
    V8 b[2] = {__builtin_convertvector(lo, V8), __builtin_convertvector(hi, V8)};
    std::memcpy(p, b, sizeof b);
}
[[gnu::always_inline]] inline void StoreHalves(void* p, V16x16 lo, V16x16 hi)
{
    V8x32 b = __builtin_shufflevector((V8x32)lo, (V8x32)hi, 0, 2, 4, 6, 8, 10, 12, 14, 32, 34, 36, 38, 40, 42, 44, 46,
                                      16, 18, 20, 22, 24, 26, 28, 30, 48, 50, 52, 54, 56, 58, 60, 62);
    std::memcpy(p, &b, sizeof b);
}

// v with its alpha lanes taken from w: masks for plain 128-bit vectors, one blend
// instruction for 256-bit ones.
[[gnu::always_inline]] inline V16x8 WithAlphaOf(V16x8 v, V16x8 w)
{
    const V16x8 alpha{0, 0, 0, 0xFFFF, 0, 0, 0, 0xFFFF};
    return (v & ~alpha) | (w & alpha);
}
[[gnu::always_inline]] inline V16x16 WithAlphaOf(V16x16 v, V16x16 w)
{
    return __builtin_shufflevector(v, w, 0, 1, 2, 19, 4, 5, 6, 23, 8, 9, 10, 27, 12, 13, 14, 31);
}
[[gnu::always_inline]] inline V16x8 AlphaLanes(V16x8 v)
{
    return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7);
}
[[gnu::always_inline]] inline V16x16 AlphaLanes(V16x16 v)
{
    return __builtin_shufflevector(v, v, 3, 3, 3, 3, 7, 7, 7, 7, 11, 11, 11, 11, 15, 15, 15, 15);
}

struct RunSource
{
    const uint32_t* a;     // texels (point) or the left texels of each pair (bilinear)
    const uint32_t* b;     // bilinear: the right texels
    const uint32_t* f;     // bilinear: each pixel's weight in all four bytes
    const uint32_t* shown; // stencil test: all ones where the pixel passes (null: no test)
};

// Batch's colour, sampling and alpha blend for the lanes of one half.
template <class U> [[gnu::always_inline]] inline U Over(U t, U dst, U colour)
{
    U c255{}, c128{};
    for (size_t k = 0; k < sizeof(U) / 2; ++k)
        c255[k] = 255, c128[k] = 128;
    U s = t * colour + c128;
    s = (s + (s >> 8)) >> 8;
    U sa = AlphaLanes(s);
    U s1 = WithAlphaOf(s, c255);
    U o = s1 * sa + dst * (c255 - sa) + c128;
    return (o + (o >> 8)) >> 8;
}

template <class U> [[gnu::always_inline]] inline U Lerp256(U p, U q, U f)
{
    U c128{};
    for (size_t k = 0; k < sizeof(U) / 2; ++k)
        c128[k] = 128;
    return (p * (256 - f) + q * f + c128) >> 8;
}

// One group of W::N pixels from offset i of the run; d points at the first of them.
// Copy: white and opaque texels, whose blend is the texel itself.
template <class W, bool Bilinear, bool Stencil, bool Copy>
[[gnu::always_inline]] inline void RunGroup(uint8_t* d, const RunSource& src, int i, typename W::U colour)
{
    using U = typename W::U;
    U t0, t1, d0, d1;
    LoadHalves(src.a + i, t0, t1);
    if constexpr (Bilinear)
    {
        U q0, q1, f0, f1;
        LoadHalves(src.b + i, q0, q1);
        LoadHalves(src.f + i, f0, f1);
        t0 = Lerp256(t0, q0, f0), t1 = Lerp256(t1, q1, f1);
    }
    U o0 = t0, o1 = t1;
    if constexpr (!Copy || Stencil)
        LoadHalves(d, d0, d1);
    if constexpr (!Copy)
        o0 = Over(t0, d0, colour), o1 = Over(t1, d1, colour);
    if constexpr (Stencil)
    {
        // Pixels that fail the test keep the frame's bytes (the lanes of `shown` are 255 or 0,
        // and every value fits in those eight bits).
        U m0, m1;
        LoadHalves(src.shown + i, m0, m1);
        o0 = (o0 & m0) | (d0 & ~m0), o1 = (o1 & m1) | (d1 & ~m1);
    }
    StoreHalves(d, o0, o1);
}

// Fewer than eight pixels copied in pieces of a known size (no call to a copying routine).
[[gnu::always_inline]] inline void CopyFew(void* to, const void* from, int count)
{
    auto* d = static_cast<uint8_t*>(to);
    auto* s = static_cast<const uint8_t*>(from);
    if (count & 4)
        std::memcpy(d, s, 16), d += 16, s += 16;
    if (count & 2)
        std::memcpy(d, s, 8), d += 8, s += 8;
    if (count & 1)
        std::memcpy(d, s, 4);
}

template <class W, bool Bilinear, bool Stencil, bool Copy>
[[gnu::always_inline]] inline void RunBody(uint8_t* d, const RunSource& src, int n, uint32_t rgba)
{
    constexpr int N = W::N;
    typename W::U colour;
    for (size_t k = 0; k < sizeof colour / 2; ++k)
        colour[k] = uint16_t((rgba >> (k % 4 * 8)) & 0xFF);
    int i = 0;
    for (; i + N <= n; i += N)
        RunGroup<W, Bilinear, Stencil, Copy>(d + size_t(i) * 4, src, i, colour);
    if (i == n)
        return;
    // The last pixels through the same arithmetic on copies padded to a whole group.
    const int rest = n - i;
    alignas(32) uint32_t a[N] = {}, b[N] = {}, f[N] = {}, shown[N] = {}, frame[N] = {};
    CopyFew(a, src.a + i, rest);
    if constexpr (Bilinear)
    {
        CopyFew(b, src.b + i, rest);
        CopyFew(f, src.f + i, rest);
    }
    if constexpr (Stencil)
        CopyFew(shown, src.shown + i, rest);
    CopyFew(frame, d + size_t(i) * 4, rest);
    RunSource tail{a, b, f, shown};
    RunGroup<W, Bilinear, Stencil, Copy>(reinterpret_cast<uint8_t*>(frame), tail, 0, colour);
    CopyFew(d + size_t(i) * 4, frame, rest);
}

using RunFn = void (*)(uint8_t*, const RunSource&, int, uint32_t);

template <bool Bilinear, bool Stencil, bool Copy>
void RunPortable(uint8_t* d, const RunSource& src, int n, uint32_t rgba)
{
    RunBody<FourPixels, Bilinear, Stencil, Copy>(d, src, n, rgba);
}
#if defined(__x86_64__) || defined(__i386__)
// The same source compiled for processors with 256-bit integer vectors, chosen at run time.
template <bool Bilinear, bool Stencil, bool Copy>
[[gnu::target("avx2")]] void RunWide(uint8_t* d, const RunSource& src, int n, uint32_t rgba)
{
    RunBody<EightPixels, Bilinear, Stencil, Copy>(d, src, n, rgba);
}
bool HasWideUnit()
{
    __builtin_cpu_init(); // this may run before the library's own constructor has
    return __builtin_cpu_supports("avx2");
}
const bool s_HasWideUnit = HasWideUnit();
#else
template <bool Bilinear, bool Stencil, bool Copy> void RunWide(uint8_t* d, const RunSource& src, int n, uint32_t rgba)
{
    RunBody<EightPixels, Bilinear, Stencil, Copy>(d, src, n, rgba);
}
const bool s_HasWideUnit = false;
#endif

bool s_WideUnit = s_HasWideUnit;

// Two texture rows filtered vertically by one weight (FilterRows' arithmetic) into out.
template <class W>
[[gnu::always_inline]] inline void FilterBody(const uint32_t* a, const uint32_t* b, uint32_t fy, uint32_t* out, int n)
{
    constexpr int N = W::N;
    typename W::U f;
    for (size_t k = 0; k < sizeof f / 2; ++k)
        f[k] = uint16_t(fy);
    auto group = [&](const uint32_t* p, const uint32_t* q, uint32_t* o) {
        typename W::U p0, p1, q0, q1;
        LoadHalves(p, p0, p1);
        LoadHalves(q, q0, q1);
        StoreHalves(o, Lerp256(p0, q0, f), Lerp256(p1, q1, f));
    };
    int i = 0;
    for (; i + N <= n; i += N)
        group(a + i, b + i, out + i);
    if (i == n)
        return;
    alignas(32) uint32_t pa[N] = {}, pb[N] = {}, po[N];
    CopyFew(pa, a + i, n - i);
    CopyFew(pb, b + i, n - i);
    group(pa, pb, po);
    CopyFew(out + i, po, n - i);
}

using FilterFn = void (*)(const uint32_t*, const uint32_t*, uint32_t, uint32_t*, int);

void FilterPortable(const uint32_t* a, const uint32_t* b, uint32_t fy, uint32_t* out, int n)
{
    FilterBody<FourPixels>(a, b, fy, out, n);
}
#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx2")]] void FilterWide(const uint32_t* a, const uint32_t* b, uint32_t fy, uint32_t* out, int n)
{
    FilterBody<EightPixels>(a, b, fy, out, n);
}
#else
void FilterWide(const uint32_t* a, const uint32_t* b, uint32_t fy, uint32_t* out, int n)
{
    FilterBody<EightPixels>(a, b, fy, out, n);
}
#endif

template <bool Bilinear, bool Stencil> RunFn PickRun(bool copy)
{
    if (copy)
        return s_WideUnit ? RunWide<Bilinear, Stencil, true> : RunPortable<Bilinear, Stencil, true>;
    return s_WideUnit ? RunWide<Bilinear, Stencil, false> : RunPortable<Bilinear, Stencil, false>;
}
template <bool Bilinear> RunFn PickRun(bool stencil, bool copy)
{
    return stencil ? PickRun<Bilinear, true>(copy) : PickRun<Bilinear, false>(copy);
}

// Texels of a clamped row for n pixels from u (texels * 256, stepped by du): written by index
// so that processors with a gather instruction load eight at once.
template <bool Bilinear>
[[gnu::always_inline]] inline void GatherBody(const uint32_t* __restrict texels, int width, uint32_t u, uint32_t du,
                                              int n, uint32_t* __restrict a, uint32_t* __restrict b,
                                              uint32_t* __restrict f)
{
    const int last = width - 1;
    for (int i = 0; i < n; ++i)
    {
        int32_t uu = int32_t(u + uint32_t(i) * du);
        int32_t x = uu >> 8;
        a[i] = texels[std::min(std::max(x, 0), last)];
        if constexpr (Bilinear)
        {
            b[i] = texels[std::min(std::max(x + 1, 0), last)];
            f[i] = uint32_t(uu & 255) * 0x01010101u;
        }
    }
}

using GatherFn = void (*)(const uint32_t*, int, uint32_t, uint32_t, int, uint32_t*, uint32_t*, uint32_t*);

template <bool Bilinear>
void GatherPortable(const uint32_t* texels, int width, uint32_t u, uint32_t du, int n, uint32_t* a, uint32_t* b,
                    uint32_t* f)
{
    GatherBody<Bilinear>(texels, width, u, du, n, a, b, f);
}
#if defined(__x86_64__) || defined(__i386__)
template <bool Bilinear>
[[gnu::target("avx2")]] void GatherWide(const uint32_t* texels, int width, uint32_t u, uint32_t du, int n, uint32_t* a,
                                        uint32_t* b, uint32_t* f)
{
    GatherBody<Bilinear>(texels, width, u, du, n, a, b, f);
}
#else
template <bool Bilinear>
void GatherWide(const uint32_t* texels, int width, uint32_t u, uint32_t du, int n, uint32_t* a, uint32_t* b,
                uint32_t* f)
{
    GatherBody<Bilinear>(texels, width, u, du, n, a, b, f);
}
#endif

// The span's texels (and bilinear weights) in a thread's own buffers, or straight from the
// texture (or row cache) where the span reads consecutive texels.
template <bool Bilinear> void FastSpan(const Span& sp, uint8_t* row, uint8_t* stencilRow, int xl, int xs, int xe)
{
    static thread_local std::vector<uint32_t> s_Texels;
    const TriangleSetup& s = *sp.s;
    const Sampler& t = s.tex;
    const int n = xe - xs;
    // Sized for any span of a frame up to 2048 pixels wide at once, so that a thread that first
    // meets a long span in a later frame does not allocate then.
    if (s_Texels.size() < size_t(n) * 4)
        s_Texels.resize(std::max<size_t>(size_t(n), 2048) * 4);
    uint32_t* a = s_Texels.data();
    uint32_t* b = a + n;
    uint32_t* f = b + n;
    uint32_t* shown = f + n;
    const GatherFn gather = s_WideUnit ? GatherWide<Bilinear> : GatherPortable<Bilinear>;
    RunSource src{};
    const bool tested = s.state->stencilMode == StencilMode::Test;
    if (tested)
    {
        const uint8_t ref = s.state->stencilRef;
        for (int i = 0; i < n; ++i)
            shown[i] = stencilRow[xs + i] == ref ? 0xFFFFFFFFu : 0u;
        src.shown = shown;
    }
    // Bilinear pairs start half a texel to the left.
    const uint32_t off = Bilinear ? uint32_t(-128) : 0u;
    const int32_t first = int32_t(uint32_t(StepAt(sp.u, sp.du, xs - xl)) + off);
    const int32_t last = int32_t(uint32_t(StepAt(sp.u, sp.du, xe - 1 - xl)) + off);
    // Coverage textures (text) draw in the colour: as white texels of their alpha, which the
    // colour's product turns into exactly that (a * 255 / 255 is a).
    const uint32_t white = s.state->alphaOnlyTexture ? 0x00FFFFFFu : 0u;
    // Texels stored as RGBA (the bilinear row cache always is) can be read in place.
    const bool packed = Bilinear || t.bpp == 4;
    // One texel on per pixel, none outside the texture (nor past it for the right texel of a
    // pair): consecutive texels.
    const bool consecutive = white == 0 && packed && sp.du == 256 &&
                             int64_t(first) + int64_t(n - 1) * 256 == int64_t(last) && (first >> 8) >= 0 &&
                             (last >> 8) + (Bilinear ? 1 : 0) <= t.width - 1;
    const uint32_t rgba = s.constColor[0] | s.constColor[1] << 8 | s.constColor[2] << 16 | s.constColor[3] << 24;
    // Opaque texels drawn in white are their own blend: copied (straight into the frame for
    // point sampling without a stencil test).
    const bool copy = s.state->opaqueTexture && white == 0 && rgba == 0xFFFFFFFFu;
    if constexpr (!Bilinear)
    {
        uint32_t* out = copy && !tested ? reinterpret_cast<uint32_t*>(row) + xs : a;
        if (consecutive)
        {
            src.a = reinterpret_cast<const uint32_t*>(t.data) + size_t(sp.rowY) * size_t(t.width) + (first >> 8);
            if (out != a)
            {
                std::memcpy(out, src.a, size_t(n) * 4);
                return;
            }
        }
        else
        {
            uint32_t u = uint32_t(first);
            if (t.repeat || !packed)
                for (int i = 0; i < n; ++i, u += uint32_t(sp.du))
                    out[i] = t.Fetch(t.WrapX(int32_t(u) >> 8), sp.rowY) | white;
            else
            {
                gather(reinterpret_cast<const uint32_t*>(t.data) + size_t(sp.rowY) * size_t(t.width), t.width, u,
                       uint32_t(sp.du), n, out, b, f);
                if (white)
                    for (int i = 0; i < n; ++i)
                        a[i] |= white;
            }
            if (out != a)
                return;
            src.a = a;
        }
    }
    else
    {
        if (consecutive)
        {
            src.a = sp.cache + (first >> 8);
            src.b = src.a + 1;
            std::fill(f, f + n, uint32_t(first & 255) * 0x01010101u);
            src.f = f;
        }
        else
        {
            uint32_t u = uint32_t(first);
            if (t.repeat)
                for (int i = 0; i < n; ++i, u += uint32_t(sp.du))
                {
                    int32_t uu = int32_t(u);
                    a[i] = sp.cache[t.WrapX(uu >> 8)];
                    b[i] = sp.cache[t.WrapX((uu >> 8) + 1)];
                    f[i] = uint32_t(uu & 255) * 0x01010101u;
                }
            else
                gather(sp.cache, t.width, u, uint32_t(sp.du), n, a, b, f);
            if (white)
                for (int i = 0; i < n; ++i)
                    a[i] |= white, b[i] |= white;
            src.a = a, src.b = b, src.f = f;
        }
    }
    PickRun<Bilinear>(tested, copy)(row + size_t(xs) * 4, src, n, rgba);
}

// Whether a triangle's spans can take FastSpan.
bool FastSpanFits(const TriangleSetup& s)
{
    const RasterState& st = *s.state;
    return s_Wide && s.textured && !s.gouraud && !s.hasAlphaTex && st.blend == BlendMode::Alpha && st.writeColor &&
           !st.grayscale && !st.keepTargetAlpha &&
           (st.stencilMode == StencilMode::None || st.stencilMode == StencilMode::Test);
}

// Two rows of a coverage texture (one byte a texel) filtered vertically into white texels of
// that alpha: FilterRows' arithmetic on the one channel that is not 255.
void FilterCoverage(const uint8_t* a, const uint8_t* b, uint32_t fy, uint32_t* out, int n)
{
    const V16 f = Splat<V16>(fy), c128 = Splat<V16>(128);
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        V8 pa, pb;
        std::memcpy(&pa, a + i, sizeof pa);
        std::memcpy(&pb, b + i, sizeof pb);
        V16 o = (__builtin_convertvector(pa, V16) * (256 - f) + __builtin_convertvector(pb, V16) * f + c128) >> 8;
        V32 w = __builtin_convertvector(o, V32) << 24 | 0x00FFFFFFu;
        std::memcpy(out + i, &w, sizeof w);
    }
    for (; i < n; ++i)
        out[i] = 0x00FFFFFFu | ((uint32_t(a[i]) * (256 - fy) + uint32_t(b[i]) * fy + 128) >> 8) << 24;
}

// The vertically filtered texels for a span that reads one pair of rows (thread's own buffer).
const uint32_t* RowCache(const Sampler& t, int ya, int yb, uint32_t fy, int lo, int hi)
{
    static thread_local std::vector<uint32_t> s_Cache;
    if (s_Cache.size() < size_t(t.width) + 8)
        s_Cache.resize(std::max<size_t>(size_t(t.width), 2048) + 8);
    uint32_t* cache = s_Cache.data();
    if (s_Wide && t.bpp == 4 && hi >= lo)
    {
        const uint32_t* texels = reinterpret_cast<const uint32_t*>(t.data);
        (s_WideUnit ? FilterWide : FilterPortable)(texels + size_t(ya) * size_t(t.width) + size_t(lo),
                                                   texels + size_t(yb) * size_t(t.width) + size_t(lo), fy, cache + lo,
                                                   hi - lo + 1);
        return cache;
    }
    if (s_Wide && t.bpp == 1 && hi >= lo)
    {
        FilterCoverage(t.data + size_t(ya) * size_t(t.width) + size_t(lo),
                       t.data + size_t(yb) * size_t(t.width) + size_t(lo), fy, cache + lo, hi - lo + 1);
        return cache;
    }
    int x = lo;
    if (s_Wide)
        for (; x + 8 <= hi + 1; x += 8)
            FilterRows<Eight>(t, ya, yb, fy, cache, x);
    for (; x <= hi; ++x)
        FilterRows<One>(t, ya, yb, fy, cache, x);
    return cache;
}

void DrawTriangle(Texture& frame, uint8_t* stencil, const RasterVertex& q0, const RasterVertex& q1,
                  const RasterVertex& q2, TriangleSetup& s, int cx0, int cy0, int cx1, int cy1,
                  const RasterRegion& region)
{
    const RasterVertex* p0 = &q0;
    const RasterVertex* p1 = &q1;
    const RasterVertex* p2 = &q2;
    float minY = std::min({p0->y, p1->y, p2->y}), maxY = std::max({p0->y, p1->y, p2->y});
    // Triangles wholly above or below the region are skipped before any setup.
    if (maxY + 0.5f < float(region.y0) || minY - 0.5f > float(region.y1))
        return;
    float area = (p1->x - p0->x) * (p2->y - p0->y) - (p2->x - p0->x) * (p1->y - p0->y);
    if (!(std::fabs(area) > 1e-8f)) // also NaN
        return;
    if (area < 0)
    {
        std::swap(p1, p2);
        area = -area;
    }
    float invArea = 1.0f / area;
    const RasterVertex* pts[3] = {p0, p1, p2};
    Edge edges[3];
    for (int i = 0; i < 3; ++i)
    {
        const RasterVertex& a = *pts[i];
        const RasterVertex& b = *pts[(i + 1) % 3];
        // Counter-clockwise: inside is to the left of a->b.
        Edge& e = edges[i];
        e.a = -(b.y - a.y);
        e.b = b.x - a.x;
        e.c = -(e.a * a.x + e.b * a.y);
        e.inclusive = e.a > 0 || (e.a == 0 && e.b > 0);
    }
    float minX = std::min({p0->x, p1->x, p2->x}), maxX = std::max({p0->x, p1->x, p2->x});
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
        return;
    int y0 = ClampToInt(std::floor(minY - 0.5f), cy0, cy1);
    int y1 = ClampToInt(std::ceil(maxY + 0.5f), cy0, cy1);
    int xl0 = ClampToInt(std::floor(minX - 0.5f), cx0, cx1);
    int xr0 = ClampToInt(std::ceil(maxX + 0.5f), cx0, cx1);
    // The rows and columns this call may change.
    int ry0 = std::max(y0, region.y0), ry1 = std::min(y1, region.y1);
    int rx0 = std::max(xl0, region.x0), rx1 = std::min(xr0, region.x1);
    if (ry0 >= ry1 || rx0 >= rx1)
        return;

    const bool textured = s.textured;
    const bool gouraud = s.gouraud;
    if (textured)
    {
        s.u = MakePlane(*p0, *p1, *p2, p0->u * float(s.tex.width), p1->u * float(s.tex.width),
                        p2->u * float(s.tex.width), invArea);
        s.v = MakePlane(*p0, *p1, *p2, p0->v * float(s.tex.height), p1->v * float(s.tex.height),
                        p2->v * float(s.tex.height), invArea);
    }
    if (gouraud)
    {
        s.col[0] = MakePlane(*p0, *p1, *p2, p0->color.r, p1->color.r, p2->color.r, invArea);
        s.col[1] = MakePlane(*p0, *p1, *p2, p0->color.g, p1->color.g, p2->color.g, invArea);
        s.col[2] = MakePlane(*p0, *p1, *p2, p0->color.b, p1->color.b, p2->color.b, invArea);
        s.col[3] = MakePlane(*p0, *p1, *p2, p0->color.a, p1->color.a, p2->color.a, invArea);
    }
    Span sp{};
    sp.s = &s;
    if (textured)
    {
        sp.du = int32_t(ToFixed(s.u.dx * 256.0f));
        sp.dv = int32_t(ToFixed(s.v.dx * 256.0f));
    }
    if (gouraud)
        for (int i = 0; i < 4; ++i)
            sp.dc[i] = int32_t(ToFixed(s.col[i].dx * 65536.0f));
    const bool rowWise = textured && sp.dv == 0;
    SpanFn span = rowWise && FastSpanFits(s) ? (s.tex.bilinear ? FastSpan<true> : FastSpan<false>)
                  : !textured                ? Pick<Fetch::None>(gouraud)
                  : s.tex.bilinear ? (rowWise ? Pick<Fetch::BilinearRow>(gouraud) : Pick<Fetch::Bilinear>(gouraud))
                                   : (rowWise ? Pick<Fetch::PointRow>(gouraud) : Pick<Fetch::Point>(gouraud));

    uint8_t* pixels = frame.GetRawDataMutable().data();
    const int width = frame.GetWidth();
    for (int y = ry0; y < ry1; ++y)
    {
        float yc = float(y) + 0.5f;
        float lo = -1e30f, hi = 1e30f;
        bool loIncl = true, hiIncl = true, empty = false;
        for (const Edge& e : edges)
        {
            float rest = e.b * yc + e.c;
            if (e.a == 0)
            {
                if (rest < 0 || (rest == 0 && !e.inclusive))
                    empty = true;
                continue;
            }
            float bound = -rest / e.a;
            if (e.a > 0)
            {
                if (bound > lo || (bound == lo && !e.inclusive))
                    lo = bound, loIncl = e.inclusive;
            }
            else if (bound < hi || (bound == hi && !e.inclusive))
                hi = bound, hiIncl = e.inclusive;
        }
        if (empty)
            continue;
        // Pixel centres x + 0.5 within [lo, hi] (ends open where the edge is exclusive).
        float fs = loIncl ? std::ceil(lo - 0.5f) : std::floor(lo - 0.5f) + 1.0f;
        float fe = hiIncl ? std::floor(hi - 0.5f) + 1.0f : std::ceil(hi - 0.5f);
        int xs = ClampToInt(fs, xl0, xr0);
        int xe = ClampToInt(fe, xl0, xr0);
        // Attributes start at xs whatever part of the span the region lets through.
        int ds = std::max(xs, region.x0), de = std::min(xe, region.x1);
        if (ds >= de)
            continue;
        float xc = float(xs) + 0.5f;
        if (textured)
        {
            sp.u = ToFixed((s.u.c + s.u.dx * xc + s.u.dy * yc) * 256.0f);
            sp.v = ToFixed((s.v.c + s.v.dx * xc + s.v.dy * yc) * 256.0f);
            if (rowWise)
            {
                const Sampler& t = s.tex;
                if (t.bilinear)
                {
                    int32_t vv = int32_t(sp.v) - 128;
                    sp.fy = uint32_t(vv & 255);
                    int ya = t.WrapY(vv >> 8), yb = t.WrapY((vv >> 8) + 1);
                    int lo = 0, hi = t.width - 1;
                    if (!t.repeat)
                    {
                        int32_t first = int32_t(sp.u + uint32_t(ds - xs) * uint32_t(sp.du)) - 128;
                        int32_t last = int32_t(sp.u + uint32_t(de - 1 - xs) * uint32_t(sp.du)) - 128;
                        lo = std::clamp(std::min(first, last) >> 8, 0, t.width - 1);
                        hi = std::clamp((std::max(first, last) >> 8) + 1, 0, t.width - 1);
                    }
                    sp.cache = RowCache(t, ya, yb, sp.fy, lo, hi);
                }
                else
                    sp.rowY = t.WrapY(int32_t(sp.v) >> 8);
            }
        }
        if (gouraud)
            for (int i = 0; i < 4; ++i)
                sp.c[i] = ToFixed((s.col[i].c + s.col[i].dx * xc + s.col[i].dy * yc) * 65536.0f);
        span(sp, pixels + size_t(y) * size_t(width) * 4, stencil ? stencil + size_t(y) * size_t(width) : nullptr, xs,
             ds, de);
    }
}

inline uint32_t Mul255s(uint32_t a, uint32_t b) { return Mul255<uint32_t>(a, b); }

void Draw(Texture& frame, uint8_t* stencil, std::span<const RasterVertex> vertices, std::span<const int> indices,
          size_t count, const RasterState& state, const RasterRegion& region)
{
    if (frame.GetFormat() != TextureFormat::RGBA32)
    {
        Log::Error("Rasterizer: the frame must be an RGBA32 texture");
        return;
    }
    if (!stencil && state.stencilMode != StencilMode::None)
        return;
    int cx0 = std::max(0, state.clipX0), cy0 = std::max(0, state.clipY0);
    int cx1 = std::min(frame.GetWidth(), state.clipX1), cy1 = std::min(frame.GetHeight(), state.clipY1);
    if (cx0 >= cx1 || cy0 >= cy1)
        return;
    RasterRegion reach = region.Intersect({cx0, cy0, cx1, cy1});
    if (reach.IsEmpty())
        return;

    TriangleSetup s;
    s.state = &state;
    const Texture* tex = state.texture;
    s.textured = tex && !Texture::IsCompressed(tex->GetFormat());
    s.hasAlphaTex = s.textured && state.alphaTexture && !Texture::IsCompressed(state.alphaTexture->GetFormat());
    // Texture coordinates inside 0..1 never wrap: clamping is then exact and cheaper.
    bool inUnit = true;
    for (const RasterVertex& v : vertices)
        if (v.u < 0 || v.u > 1 || v.v < 0 || v.v > 1)
        {
            inUnit = false;
            break;
        }
    if (s.textured)
        s.tex.Init(tex, inUnit);
    if (s.hasAlphaTex)
        s.alphaTex.Init(state.alphaTexture, inUnit);
    Color32 tint(state.tint);
    bool plainTint = tint == Color32(255, 255, 255, 255);

    RasterVertex tri[3];
    for (size_t i = 0; i + 3 <= count; i += 3)
    {
        for (int k = 0; k < 3; ++k)
        {
            tri[k] = vertices[size_t(indices[i + size_t(k)])];
            if (!plainTint)
            {
                Color32& c = tri[k].color;
                c = Color32(uint8_t(Mul255s(c.r, tint.r)), uint8_t(Mul255s(c.g, tint.g)), uint8_t(Mul255s(c.b, tint.b)),
                            uint8_t(Mul255s(c.a, tint.a)));
            }
        }
        s.gouraud = !(tri[0].color == tri[1].color && tri[1].color == tri[2].color);
        s.constColor[0] = tri[0].color.r;
        s.constColor[1] = tri[0].color.g;
        s.constColor[2] = tri[0].color.b;
        s.constColor[3] = tri[0].color.a;
        // Fully transparent geometry draws nothing unless it writes the stencil.
        if (!s.gouraud && tri[0].color.a == 0 && state.stencilMode == StencilMode::None &&
            state.blend != BlendMode::Premultiplied)
            continue;
        DrawTriangle(frame, stencil, tri[0], tri[1], tri[2], s, cx0, cy0, cx1, cy1, reach);
    }
}
} // namespace

void Rasterizer::SetWidePaths(bool on) { s_Wide = on; }
bool Rasterizer::GetWidePaths() { return s_Wide; }
void Rasterizer::SetWideUnit(bool on) { s_WideUnit = on && s_HasWideUnit; }
bool Rasterizer::GetWideUnit() { return s_WideUnit; }

size_t Rasterizer::FirstBadIndex(std::span<const RasterVertex> vertices, std::span<const int> indices)
{
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] < 0 || size_t(indices[i]) >= vertices.size())
            return i;
    return indices.size();
}

void Rasterizer::DrawTriangles(Texture& frame, uint8_t* stencil, std::span<const RasterVertex> vertices,
                               std::span<const int> indices, const RasterState& state)
{
    size_t count = indices.size() - indices.size() % 3;
    size_t bad = FirstBadIndex(vertices, indices.first(count));
    if (bad < count)
    {
        Log::Error("Rasterizer: index " + std::to_string(indices[bad]) + " is outside the " +
                   std::to_string(vertices.size()) + " vertices");
        count = bad - bad % 3; // the triangles before it are drawn
    }
    Draw(frame, stencil, vertices, indices, count, state, RasterRegion());
}

void Rasterizer::DrawTriangles(Texture& frame, uint8_t* stencil, std::span<const RasterVertex> vertices,
                               std::span<const int> indices, const RasterState& state, const RasterRegion& region)
{
    Draw(frame, stencil, vertices, indices, indices.size() - indices.size() % 3, state, region);
}

void Rasterizer::Clear(Texture& frame, uint8_t* stencil, Color32 color, int x0, int y0, int x1, int y1)
{
    if (frame.GetFormat() != TextureFormat::RGBA32)
        return;
    x0 = std::max(0, x0), y0 = std::max(0, y0);
    x1 = std::min(frame.GetWidth(), x1), y1 = std::min(frame.GetHeight(), y1);
    uint8_t* pixels = frame.GetRawDataMutable().data();
    uint32_t packed;
    std::memcpy(&packed, &color, 4);
    for (int y = y0; y < y1 && x0 < x1; ++y)
    {
        uint32_t* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(frame.GetWidth()) * 4);
        std::fill(row + x0, row + x1, packed);
    }
    if (stencil)
        ClearStencil(stencil, frame.GetWidth(), frame.GetHeight(), x0, y0, x1, y1);
}

void Rasterizer::ClearStencil(uint8_t* stencil, int width, int height, int x0, int y0, int x1, int y1)
{
    x0 = std::max(0, x0), y0 = std::max(0, y0);
    x1 = std::min(width, x1), y1 = std::min(height, y1);
    for (int y = y0; y < y1 && x0 < x1; ++y)
        std::memset(stencil + size_t(y) * size_t(width) + size_t(x0), 0, size_t(x1 - x0));
}

} // namespace Engine
