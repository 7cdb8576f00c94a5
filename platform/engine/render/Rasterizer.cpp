/*
 * Draws triangles into an RGBA32 texture on the CPU, with optional texturing, interpolated
 * colours, stencil masking and alpha blending. DrawTriangles checks the input, clips to the frame
 * and prepares a TriangleSetup, which DrawTriangle completes for each triangle with its attribute
 * planes. DrawTriangle then finds the covered pixels of each row and passes them to a span
 * function chosen once per triangle: a general one, or a faster one for plainly textured
 * triangles. Coverage and attributes are taken at pixel centres, and the stencil holds one byte
 * per pixel in rows as wide as the frame.
 */
#include "platform/engine/render/Rasterizer.h"

#include "platform/engine/Log.h"
#include "platform/engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine
{

namespace
{
// a * b / 255, rounded, for bytes.
inline uint32_t Mul255(uint32_t a, uint32_t b)
{
    // Replaces the division with shifts. For 255 * 255 the biased value is 65153, and (65153 +
    // 254) >> 8 gives 255, so full times full stays full.
    uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

// Reads texels from a texture with wrapping and optional bilinear filtering. It borrows the
// texture's memory, so the texture must stay alive and unchanged in size while it is in use.
struct Sampler
{
    const uint8_t* data = nullptr;
    int width = 1;
    int height = 1;
    int bpp = 4;
    bool repeat = false;
    bool bilinear = false;
    bool alphaOnly = false;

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

    // The remainder of a negative number is negative in C++, hence the correction. With a width of
    // 4, x = -1 becomes 3 when repeating and 0 when clamping.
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
    // Expects coordinates that are already wrapped. Three-byte texels become opaque, and
    // single-byte texels become white with the byte as alpha.
    inline void Fetch(int x, int y, uint32_t out[4]) const
    {
        const uint8_t* p = data + (size_t(y) * size_t(width) + size_t(x)) * size_t(bpp);
        if (bpp == 4)
            out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = p[3];
        else if (bpp == 3)
            out[0] = p[0], out[1] = p[1], out[2] = p[2], out[3] = 255;
        else
            out[0] = out[1] = out[2] = 255, out[3] = p[0];
    }
    // u, v in texels * 256 (8 fractional bits).
    inline void Sample(int32_t u, int32_t v, uint32_t out[4]) const
    {
        // Shifting right by 8 rounds down for negative coordinates too, so -1 lands in texel -1
        // and not in texel 0.
        if (!bilinear)
        {
            Fetch(WrapX(u >> 8), WrapY(v >> 8), out);
            return;
        }
        // Texel centres lie at half positions, so half a texel is taken off first. A u of 384 (1.5
        // texels) gives x0 = 1 and fx = 0, exactly texel 1; a u of 256 gives x0 = 0 and fx = 128,
        // an even mix of texels 0 and 1.
        u -= 128;
        v -= 128;
        int x0 = u >> 8, y0 = v >> 8;
        uint32_t fx = uint32_t(u & 255), fy = uint32_t(v & 255);
        uint32_t a[4], b[4], c[4], d[4];
        int xa = WrapX(x0), xb = WrapX(x0 + 1), ya = WrapY(y0), yb = WrapY(y0 + 1);
        Fetch(xa, ya, a);
        Fetch(xb, ya, b);
        Fetch(xa, yb, c);
        Fetch(xb, yb, d);
        for (int i = 0; i < 4; ++i)
        {
            // The weights of each direction add up to 256, so the final sum is scaled by 65536.
            // Its largest value, 255 * 65536 plus the rounding half, fits in 32 bits.
            uint32_t top = a[i] * (256 - fx) + b[i] * fx;
            uint32_t bottom = c[i] * (256 - fx) + d[i] * fx;
            out[i] = (top * (256 - fy) + bottom * fy + 32768) >> 16;
        }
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

// Everything a span function needs. The state, samplers and texture flags are filled once per draw
// call; the colours and planes are overwritten for each triangle. The u and v planes are in
// texels, not in 0..1.
struct TriangleSetup
{
    const RasterState* state;
    Sampler tex;
    Sampler alphaTex;
    bool textured;
    bool hasAlphaTex;
    bool gouraud;
    bool fastTexture; // RGBA32 and sampled without wrapping
    uint32_t constColor[4];
    Plane u, v, col[4];
};

template <bool Textured, bool Gouraud>
void DrawSpan(const TriangleSetup& s, uint8_t* row, uint8_t* stencilRow, int x0, int x1, float yc)
{
    const RasterState& st = *s.state;
    // The planes are evaluated at the centre of the first pixel; the rest of the span only adds
    // the steps.
    float xc = float(x0) + 0.5f;
    // Attributes in fixed point, stepped per pixel.
    int32_t u = 0, v = 0, du = 0, dv = 0;
    if constexpr (Textured)
    {
        float fu = (s.u.c + s.u.dx * xc + s.u.dy * yc) * 256.0f;
        float fv = (s.v.c + s.v.dx * xc + s.v.dy * yc) * 256.0f;
        u = int32_t(std::lrint(fu));
        v = int32_t(std::lrint(fv));
        du = int32_t(std::lrint(s.u.dx * 256.0f));
        dv = int32_t(std::lrint(s.v.dx * 256.0f));
    }
    int32_t c[4] = {0, 0, 0, 0}, dc[4] = {0, 0, 0, 0};
    if constexpr (Gouraud)
        for (int i = 0; i < 4; ++i)
        {
            // Colours carry 16 fractional bits; 255 * 65536 still leaves room in a signed 32-bit
            // value.
            c[i] = int32_t(std::lrint((s.col[i].c + s.col[i].dx * xc + s.col[i].dy * yc) * 65536.0f));
            dc[i] = int32_t(std::lrint(s.col[i].dx * 65536.0f));
        }
    const StencilMode mode = st.stencilMode;
    const uint8_t ref = st.stencilRef;
    for (int x = x0; x < x1; ++x)
    {
        uint32_t src[4];
        if constexpr (Gouraud)
        {
            for (int i = 0; i < 4; ++i)
            {
                // Rounded steps can carry a channel slightly past its end, and without the clamp a
                // small negative value would become a huge unsigned one.
                int32_t cv = c[i] >> 16;
                src[i] = uint32_t(cv < 0 ? 0 : (cv > 255 ? 255 : cv));
                c[i] += dc[i];
            }
        }
        else
            std::memcpy(src, s.constColor, sizeof src);
        if constexpr (Textured)
        {
            uint32_t t[4];
            s.tex.Sample(u, v, t);
            // In this mode the texture only scales alpha, and the colour comes from the vertices
            // alone.
            if (st.alphaOnlyTexture)
                src[3] = Mul255(src[3], t[3]);
            else
            {
                // A separate alpha texture replaces the main texture's alpha with its red channel.
                // It is sampled with the main texture's texel coordinates, so the two line up only
                // when they have the same size.
                if (s.hasAlphaTex)
                {
                    uint32_t a[4];
                    s.alphaTex.Sample(u, v, a);
                    t[3] = a[0];
                }
                src[0] = Mul255(src[0], t[0]);
                src[1] = Mul255(src[1], t[1]);
                src[2] = Mul255(src[2], t[2]);
                src[3] = Mul255(src[3], t[3]);
            }
            // Advanced before the stencil tests, whose continue statements would otherwise leave
            // the coordinates behind for the rest of the span.
            u += du;
            v += dv;
        }
        uint8_t* d = row + size_t(x) * 4;
        // Masks nest by level. With ref 0, Push raises visible pixels from 0 to 1, content tested
        // with ref 1 draws only there, and the last branch brings 1 back to 0. Pixels with zero
        // alpha do not change the mask, so a textured mask keeps its transparent holes.
        if (mode != StencilMode::None)
        {
            uint8_t& sv = stencilRow[x];
            if (mode == StencilMode::Test)
            {
                if (sv != ref)
                    continue;
            }
            else if (mode == StencilMode::Push)
            {
                if (sv != ref || src[3] == 0)
                    continue;
                sv = uint8_t(ref + 1);
            }
            else
            {
                // The sum is an int, so it is cut to a byte to match what Push stored: for ref 255
                // that is 0, not 256.
                if (sv != uint8_t(ref + 1) || src[3] == 0)
                    continue;
                sv = ref;
                continue; // restoring the stencil never draws colour
            }
        }
        // Comes after the stencil update, so a mask can be written without being visible.
        if (!st.writeColor)
            continue;
        if (st.grayscale)
        {
            // The weights add up to 256, so white stays 255 after the shift. It runs on the tinted
            // and textured colour, before blending.
            uint32_t g = (src[0] * 77 + src[1] * 150 + src[2] * 29 + 128) >> 8;
            src[0] = src[1] = src[2] = g;
        }
        uint32_t a = src[3];
        if (a == 255)
        {
            d[0] = uint8_t(src[0]), d[1] = uint8_t(src[1]), d[2] = uint8_t(src[2]), d[3] = 255;
        }
        else if (a != 0)
        {
            // Source and frame are weighted by a and 255 - a. A source of 200 with alpha 128 over
            // 100 gives 100 + 50 = 150.
            uint32_t ia = 255 - a;
            d[0] = uint8_t(Mul255(src[0], a) + Mul255(d[0], ia));
            d[1] = uint8_t(Mul255(src[1], a) + Mul255(d[1], ia));
            d[2] = uint8_t(Mul255(src[2], a) + Mul255(d[2], ia));
            d[3] = uint8_t(a + Mul255(d[3], ia));
        }
    }
}

using SpanFn = void (*)(const TriangleSetup&, uint8_t*, uint8_t*, int, int, float);

// The common case, kept tight: an RGBA32 texture sampled without wrapping, one colour for
// the triangle, plain alpha blending. Channels are processed two at a time in 32-bit lanes.
inline uint32_t Lerp2(uint32_t a, uint32_t b, uint32_t f)
{
    // Each mask keeps two channels with eight free bits above each. The weights add up to 256, so
    // a channel reaches at most 65280 and cannot spill into its neighbour. The second pair needs
    // no shift back, because its result already sits in the upper bytes. Fractions are cut off,
    // not rounded.
    uint32_t rb = (((a & 0x00FF00FFu) * (256 - f) + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
    uint32_t ag = (((a >> 8) & 0x00FF00FFu) * (256 - f) + ((b >> 8) & 0x00FF00FFu) * f) & 0xFF00FF00u;
    return rb | ag;
}

// Multiplies four packed channels by the colour. The lowest byte is red, which matches RGBA bytes
// in memory on a little-endian machine.
inline uint32_t Modulate(uint32_t t, const uint32_t c[4])
{
    uint32_t r = Mul255(t & 0xFF, c[0]), g = Mul255((t >> 8) & 0xFF, c[1]);
    uint32_t b = Mul255((t >> 16) & 0xFF, c[2]), a = Mul255(t >> 24, c[3]);
    return r | (g << 8) | (b << 16) | (a << 24);
}

inline void BlendOver(uint8_t* d, uint32_t s)
{
    uint32_t a = s >> 24;
    if (a == 0)
        return;
    if (a == 255)
    {
        std::memcpy(d, &s, 4);
        return;
    }
    uint32_t dst;
    std::memcpy(&dst, d, 4);
    uint32_t ia = 255 - a;
    s |= 0xFF000000u; // the frame's alpha becomes a + dstA * (1 - a)
    // Same rounding as Mul255, but applied once to the sum of both products, so a result can
    // differ by one from DrawSpan: source 2 over 1 with alpha 64 gives 1 here and 2 there.
    uint32_t rb = (s & 0x00FF00FFu) * a + (dst & 0x00FF00FFu) * ia + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((s >> 8) & 0x00FF00FFu) * a + ((dst >> 8) & 0x00FF00FFu) * ia + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    uint32_t out = rb | ag;
    std::memcpy(d, &out, 4);
}

// Tint: 0 white (none), 1 alpha only (white colour with some transparency), 2 full.
template <int Tint> inline uint32_t ApplyTint(uint32_t t, const uint32_t c[4])
{
    if constexpr (Tint == 1)
        return (t & 0x00FFFFFFu) | (Mul255(t >> 24, c[3]) << 24);
    else if constexpr (Tint == 2)
        return Modulate(t, c);
    else
        return t;
}

#if defined(__SSE2__)
// Four pixels of the axis-aligned bilinear path at once, in 16-bit lanes: horizontal filter
// of the pre-blended row, alpha tint, then blending over the frame. Gives the same bytes as
// the scalar path.
inline __m128i Div255(__m128i x) // (x + 128 + ((x + 128) >> 8)) >> 8 per 16-bit lane
{
    // Inputs reach 255 * 255 = 65025, and with the additions they still fit an unsigned 16-bit
    // lane. The shifts must be the logical ones, since such values would count as negative in
    // signed lanes.
    x = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
}

// Reads and writes 16 bytes at d, so the caller must have four whole pixels left. Only row entries
// lo to hi are used, and the tint may change alpha alone.
inline void BlendFour(uint8_t* d, const uint32_t* row, int32_t u, int32_t du, int lo, int hi, uint32_t tintAlpha)
{
    alignas(16) uint32_t left[4], right[4];
    alignas(16) uint16_t f[8];
    for (int i = 0; i < 4; ++i, u += du)
    {
        // The texels are collected one by one because SSE2 has no indexed load; the same
        // half-texel shift applies as in the scalar loop.
        int32_t uu = u - 128;
        int tx = uu >> 8;
        uint16_t fx = uint16_t(uu & 255);
        left[i] = row[std::clamp(tx, lo, hi)];
        right[i] = row[std::clamp(tx + 1, lo, hi)];
        f[i * 2] = f[i * 2 + 1] = fx;
    }
    const __m128i zero = _mm_setzero_si128();
    __m128i L = _mm_load_si128(reinterpret_cast<const __m128i*>(left));
    __m128i R = _mm_load_si128(reinterpret_cast<const __m128i*>(right));
    // Weights per pixel, spread over its four channels.
    __m128i fx4 = _mm_set_epi16(short(f[6]), short(f[6]), short(f[6]), short(f[6]), short(f[4]), short(f[4]),
                                short(f[4]), short(f[4]));
    __m128i fx2 = _mm_set_epi16(short(f[2]), short(f[2]), short(f[2]), short(f[2]), short(f[0]), short(f[0]),
                                short(f[0]), short(f[0]));
    __m128i full = _mm_set1_epi16(256);
    __m128i loL = _mm_unpacklo_epi8(L, zero), hiL = _mm_unpackhi_epi8(L, zero);
    __m128i loR = _mm_unpacklo_epi8(R, zero), hiR = _mm_unpackhi_epi8(R, zero);
    // The low 16 bits of each product are enough, as the weighted sum is at most 255 * 256 =
    // 65280. The shift drops the fraction just as Lerp2 does.
    __m128i loS = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(loL, _mm_sub_epi16(full, fx2)), _mm_mullo_epi16(loR, fx2)), 8);
    __m128i hiS = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hiL, _mm_sub_epi16(full, fx4)), _mm_mullo_epi16(hiR, fx4)), 8);
    if (tintAlpha != 255)
    {
        // Alpha lanes (3 and 7) times the tint; colour lanes times 255 (unchanged).
        __m128i t = _mm_set_epi16(short(tintAlpha), 255, 255, 255, short(tintAlpha), 255, 255, 255);
        loS = Div255(_mm_mullo_epi16(loS, t));
        hiS = Div255(_mm_mullo_epi16(hiS, t));
    }
    // Per-pixel alpha into all four lanes of the pixel, and the source alpha made 255 so the
    // frame's alpha becomes a + dstA * (1 - a).
    __m128i loA = _mm_shufflehi_epi16(_mm_shufflelo_epi16(loS, 0xFF), 0xFF);
    // The selector 0xFF copies lane 3 of each pixel, its alpha, to all four lanes. This has to
    // happen before the alpha lanes are overwritten below.
    __m128i hiA = _mm_shufflehi_epi16(_mm_shufflelo_epi16(hiS, 0xFF), 0xFF);
    __m128i alphaMask = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    loS = _mm_or_si128(_mm_andnot_si128(alphaMask, loS), _mm_and_si128(alphaMask, _mm_set1_epi16(255)));
    hiS = _mm_or_si128(_mm_andnot_si128(alphaMask, hiS), _mm_and_si128(alphaMask, _mm_set1_epi16(255)));
    __m128i D = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
    __m128i loD = _mm_unpacklo_epi8(D, zero), hiD = _mm_unpackhi_epi8(D, zero);
    __m128i c255 = _mm_set1_epi16(255);
    // Needs no shortcut for the extremes: alpha 0 gives frame * 255 / 255, the unchanged frame,
    // and alpha 255 gives the source.
    __m128i loO = Div255(_mm_add_epi16(_mm_mullo_epi16(loS, loA), _mm_mullo_epi16(loD, _mm_sub_epi16(c255, loA))));
    __m128i hiO = Div255(_mm_add_epi16(_mm_mullo_epi16(hiS, hiA), _mm_mullo_epi16(hiD, _mm_sub_epi16(c255, hiA))));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_packus_epi16(loO, hiO));
}
#endif

// Draws a span from an RGBA32 texture with clamped coordinates and one colour. It ignores the
// stencil and the special state flags, so DrawTriangle selects it only when none of them is in
// use.
template <bool Bilinear, int Tint>
void DrawSpanFast(const TriangleSetup& s, uint8_t* row, uint8_t*, int x0, int x1, float yc)
{
    float xc = float(x0) + 0.5f;
    int32_t u = int32_t(std::lrint((s.u.c + s.u.dx * xc + s.u.dy * yc) * 256.0f));
    int32_t v = int32_t(std::lrint((s.v.c + s.v.dx * xc + s.v.dy * yc) * 256.0f));
    const int32_t du = int32_t(std::lrint(s.u.dx * 256.0f)), dv = int32_t(std::lrint(s.v.dx * 256.0f));
    const uint32_t* tex = reinterpret_cast<const uint32_t*>(s.tex.data);
    const int w = s.tex.width, h = s.tex.height;
    uint8_t* d = row + size_t(x0) * 4;
    // Tests the rounded step, so v counts as constant when it changes by less than half of 1/256
    // texel per pixel.
    if (dv == 0)
    {
        // Rows of the texture are fixed along the span (axis-aligned images): look them up once.
        if constexpr (Bilinear)
        {
            int32_t vv = v - 128;
            uint32_t fy = uint32_t(vv & 255);
            const uint32_t* ra = tex + size_t(std::clamp(vv >> 8, 0, h - 1)) * size_t(w);
            const uint32_t* rb = tex + size_t(std::clamp((vv >> 8) + 1, 0, h - 1)) * size_t(w);
            // Blend the two texture rows once for the texels this span reads, then only
            // horizontal filtering is left per pixel.
            static thread_local std::vector<uint32_t> s_Row;
            // The scratch row belongs to the thread and keeps its capacity, so it allocates only
            // when a wider texture arrives. Entries outside lo to hi keep stale texels from
            // earlier spans.
            s_Row.resize(size_t(w));
            // Finds the texels this span can touch; min and max cover mirrored images, where du is
            // negative. Four pixels from u = 128 with du = 256 give uFirst = 0 and uLast = 768, so
            // lo = 0 and hi = 3 + 1 = 4, the extra one being the right-hand neighbour.
            int32_t uFirst = u - 128, uLast = u - 128 + du * (x1 - 1 - x0);
            int lo = std::clamp(std::min(uFirst, uLast) >> 8, 0, w - 1);
            int hi = std::clamp((std::max(uFirst, uLast) >> 8) + 1, 0, w - 1);
            uint32_t* row2 = s_Row.data();
            for (int i = lo; i <= hi; ++i)
                row2[i] = Lerp2(ra[i], rb[i], fy);
            int x = x0;
#if defined(__SSE2__)
            // A full tint is left to the scalar loop, since BlendFour can only scale alpha.
            if constexpr (Tint != 2)
                for (; x + 4 <= x1; x += 4, d += 16, u += 4 * du)
                    BlendFour(d, row2, u, du, lo, hi, Tint == 1 ? s.constColor[3] : 255u);
#endif
            // Continues from the x, d and u left by the four-pixel loop and draws the last one to
            // three pixels, or the whole span when that loop did not run.
            for (; x < x1; ++x, d += 4, u += du)
            {
                int32_t uu = u - 128;
                int tx = uu >> 8;
                uint32_t fx = uint32_t(uu & 255);
                int xa = std::clamp(tx, lo, hi), xb = std::clamp(tx + 1, lo, hi);
                BlendOver(d, ApplyTint<Tint>(Lerp2(row2[xa], row2[xb], fx), s.constColor));
            }
        }
        else
        {
            const uint32_t* r = tex + size_t(std::clamp(v >> 8, 0, h - 1)) * size_t(w);
            for (int x = x0; x < x1; ++x, d += 4, u += du)
                BlendOver(d, ApplyTint<Tint>(r[std::clamp(u >> 8, 0, w - 1)], s.constColor));
        }
        return;
    }
    // Rotated or skewed images change texture row along the span, so both coordinates are stepped
    // and clamped for each pixel.
    for (int x = x0; x < x1; ++x, d += 4, u += du, v += dv)
    {
        uint32_t t;
        if constexpr (Bilinear)
        {
            int32_t uu = u - 128, vv = v - 128;
            int tx = uu >> 8, ty = vv >> 8;
            uint32_t fx = uint32_t(uu & 255), fy = uint32_t(vv & 255);
            int xa = std::clamp(tx, 0, w - 1), xb = std::clamp(tx + 1, 0, w - 1);
            int ya = std::clamp(ty, 0, h - 1), yb = std::clamp(ty + 1, 0, h - 1);
            const uint32_t* ra = tex + size_t(ya) * size_t(w);
            const uint32_t* rb = tex + size_t(yb) * size_t(w);
            t = Lerp2(Lerp2(ra[xa], ra[xb], fx), Lerp2(rb[xa], rb[xb], fx), fy);
        }
        else
            t = tex[size_t(std::clamp(v >> 8, 0, h - 1)) * size_t(w) + size_t(std::clamp(u >> 8, 0, w - 1))];
        BlendOver(d, ApplyTint<Tint>(t, s.constColor));
    }
}

template <int Tint> SpanFn PickFast(bool bilinear) { return bilinear ? DrawSpanFast<true, Tint> : DrawSpanFast<false, Tint>; }


// Rasterises one triangle inside the clip rectangle cx0..cx1, cy0..cy1, whose upper ends are
// excluded. The rectangle must lie within the frame, because pixel addresses are not checked
// again. It stores this triangle's planes in s.
void DrawTriangle(Texture& frame, uint8_t* stencil, const RasterVertex& q0, const RasterVertex& q1,
                  const RasterVertex& q2, TriangleSetup& s, int cx0, int cy0, int cx1, int cy1)
{
    const RasterVertex* p0 = &q0;
    const RasterVertex* p1 = &q1;
    const RasterVertex* p2 = &q2;
    // Twice the signed area; the sign tells the winding.
    float area = (p1->x - p0->x) * (p2->y - p0->y) - (p2->x - p0->x) * (p1->y - p0->y);
    if (!(std::fabs(area) > 1e-8f)) // also NaN
        return;
    // Both windings are drawn. Swapping two vertices makes the area positive, so the inside of
    // each edge has the same sign; the attributes move along because they are read through the
    // same pointers.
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
        // Expands the cross product of the edge with the vector to (x, y). For (0,0), (4,0), (0,4)
        // the edge from the second to the third vertex gives a = -4, b = -4, c = 16, so 16 - 4x -
        // 4y is positive inside.
        e.a = -(b.y - a.y);
        e.b = b.x - a.x;
        e.c = -(e.a * a.x + e.b * a.y);
        // Two triangles sharing an edge run along it in opposite directions, so a and b change
        // sign and only one of them includes it. Pixels on the seam are therefore drawn once,
        // without a gap or a double blend.
        e.inclusive = e.a > 0 || (e.a == 0 && e.b > 0);
    }
    float minY = std::min({p0->y, p1->y, p2->y}), maxY = std::max({p0->y, p1->y, p2->y});
    float minX = std::min({p0->x, p1->x, p2->x}), maxX = std::max({p0->x, p1->x, p2->x});
    if (!std::isfinite(minX) || !std::isfinite(maxX) || !std::isfinite(minY) || !std::isfinite(maxY))
        return;
    // The box is deliberately a little too large, as the exact coverage is worked out per row
    // below; it only limits the work and applies the clip rectangle.
    int y0 = ClampToInt(std::floor(minY - 0.5f), cy0, cy1);
    int y1 = ClampToInt(std::ceil(maxY + 0.5f), cy0, cy1);
    int xl0 = ClampToInt(std::floor(minX - 0.5f), cx0, cx1);
    int xr0 = ClampToInt(std::ceil(maxX + 0.5f), cx0, cx1);
    if (y0 >= y1 || xl0 >= xr0)
        return;

    bool textured = s.textured;
    bool gouraud = s.gouraud;
    if (textured)
    {
        // Coordinates are scaled to texels here, so the span functions need no knowledge of the
        // texture size to step them.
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
    SpanFn span = textured ? (gouraud ? DrawSpan<true, true> : DrawSpan<true, false>)
                           : (gouraud ? DrawSpan<false, true> : DrawSpan<false, false>);
    const RasterState& st = *s.state;
    // Every condition stands for something DrawSpanFast does not do; a new state flag that affects
    // pixels must be added here as well.
    if (textured && !gouraud && s.fastTexture && st.stencilMode == StencilMode::None && st.writeColor &&
        !st.grayscale && !st.alphaOnlyTexture && !s.hasAlphaTex)
    {
        // Picks the cheapest tint: opaque white needs none, white with lower alpha scales alpha
        // only, and other colours multiply all channels.
        bool whiteRgb = s.constColor[0] == 255 && s.constColor[1] == 255 && s.constColor[2] == 255;
        span = !whiteRgb ? PickFast<2>(s.tex.bilinear)
                         : s.constColor[3] == 255 ? PickFast<0>(s.tex.bilinear) : PickFast<1>(s.tex.bilinear);
    }

    uint8_t* pixels = frame.GetRawDataMutable().data();
    const int width = frame.GetWidth();
    for (int y = y0; y < y1; ++y)
    {
        float yc = float(y) + 0.5f;
        float lo = -1e30f, hi = 1e30f;
        bool loIncl = true, hiIncl = true, empty = false;
        for (const Edge& e : edges)
        {
            // Solves each edge for x at the row's centre. The edge 16 - 4x - 4y at y = 0.5 leaves
            // rest = 14 and bound = 3.5, an upper limit because a is negative.
            float rest = e.b * yc + e.c;
            // A horizontal edge cannot limit x: the whole row is either on its inner side or
            // rejected.
            if (e.a == 0)
            {
                if (rest < 0 || (rest == 0 && !e.inclusive))
                    empty = true;
                continue;
            }
            float bound = -rest / e.a;
            if (e.a > 0)
            {
                // When two edges meet at the same x the exclusive one wins, since a pixel there
                // must satisfy both.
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
        // The end is one past the last pixel. With hi = 3.5, an inclusive edge gives 4 and keeps
        // pixel 3, whose centre is 3.5, while an exclusive edge gives 3. In the same way lo = 2.5
        // starts at pixel 2 or 3.
        float fe = hiIncl ? std::floor(hi - 0.5f) + 1.0f : std::ceil(hi - 0.5f);
        int xs = ClampToInt(fs, xl0, xr0);
        int xe = ClampToInt(fe, xl0, xr0);
        if (xs >= xe)
            continue;
        span(s, pixels + size_t(y) * size_t(width) * 4, stencil ? stencil + size_t(y) * size_t(width) : nullptr, xs, xe,
             yc);
    }
}
} // namespace

// Draws an indexed triangle list in order, so later triangles blend over earlier ones. The
// caller's vertices and state are only read.
void Rasterizer::DrawTriangles(Texture& frame, uint8_t* stencil, std::span<const RasterVertex> vertices,
                               std::span<const int> indices, const RasterState& state)
{
    if (frame.GetFormat() != TextureFormat::RGBA32)
    {
        Log::Error("Rasterizer: the frame must be an RGBA32 texture");
        return;
    }
    // Stencil modes mean nothing without a buffer, so the call draws nothing instead of ignoring
    // the mask.
    if (!stencil && state.stencilMode != StencilMode::None)
        return;
    int cx0 = std::max(0, state.clipX0), cy0 = std::max(0, state.clipY0);
    int cx1 = std::min(frame.GetWidth(), state.clipX1), cy1 = std::min(frame.GetHeight(), state.clipY1);
    if (cx0 >= cx1 || cy0 >= cy1)
        return;

    TriangleSetup s;
    s.state = &state;
    const Texture* tex = state.texture;
    // Texels of compressed formats cannot be addressed singly here, so such a texture is left out
    // and the triangles show their vertex colours alone.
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
    // Repeat is already off here when all coordinates lie in 0..1, so even a repeating texture can
    // qualify.
    s.fastTexture = s.textured && tex->GetFormat() == TextureFormat::RGBA32 && !s.tex.repeat;
    if (s.hasAlphaTex)
        s.alphaTex.Init(state.alphaTexture, inUnit);
    Color32 tint(state.tint);
    // White leaves every channel unchanged, so the multiplication per vertex can be skipped.
    bool plainTint = tint == Color32(255, 255, 255, 255);

    // One or two leftover indices are ignored: 8 indices draw two triangles.
    size_t count = indices.size() - indices.size() % 3;
    RasterVertex tri[3];
    for (size_t i = 0; i < count; i += 3)
    {
        for (int k = 0; k < 3; ++k)
        {
            int index = indices[i + size_t(k)];
            // A bad index ends the call, but triangles before it have already been drawn.
            if (index < 0 || size_t(index) >= vertices.size())
            {
                Log::Error("Rasterizer: index " + std::to_string(index) + " is outside the " +
                           std::to_string(vertices.size()) + " vertices");
                return;
            }
            // Works on a copy, so the tint is applied once per use even when several triangles
            // share a vertex.
            tri[k] = vertices[size_t(index)];
            if (!plainTint)
            {
                Color32& c = tri[k].color;
                c = Color32(uint8_t(Mul255(c.r, tint.r)), uint8_t(Mul255(c.g, tint.g)), uint8_t(Mul255(c.b, tint.b)),
                            uint8_t(Mul255(c.a, tint.a)));
            }
        }
        // Compared after tinting; equal corners take the cheaper path with one constant colour,
        // for which the first vertex stands.
        s.gouraud = !(tri[0].color == tri[1].color && tri[1].color == tri[2].color);
        s.constColor[0] = tri[0].color.r;
        s.constColor[1] = tri[0].color.g;
        s.constColor[2] = tri[0].color.b;
        s.constColor[3] = tri[0].color.a;
        // Fully transparent geometry draws nothing unless it writes the stencil.
        if (!s.gouraud && tri[0].color.a == 0 && state.stencilMode == StencilMode::None)
            continue;
        DrawTriangle(frame, stencil, tri[0], tri[1], tri[2], s, cx0, cy0, cx1, cy1);
    }
}

// Overwrites a rectangle with the colour, without blending, and sets its stencil bytes to 0, the
// level from which masks start with ref 0. The ends x1 and y1 are excluded, and the rectangle is
// limited to the frame first.
void Rasterizer::Clear(Texture& frame, uint8_t* stencil, Color32 color, int x0, int y0, int x1, int y1)
{
    if (frame.GetFormat() != TextureFormat::RGBA32)
        return;
    x0 = std::max(0, x0), y0 = std::max(0, y0);
    x1 = std::min(frame.GetWidth(), x1), y1 = std::min(frame.GetHeight(), y1);
    uint8_t* pixels = frame.GetRawDataMutable().data();
    for (int y = y0; y < y1; ++y)
    {
        uint32_t packed;
        std::memcpy(&packed, &color, 4);
        uint32_t* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(frame.GetWidth()) * 4);
        std::fill(row + x0, row + x1, packed);
        if (stencil && x1 > x0)
            std::memset(stencil + size_t(y) * size_t(frame.GetWidth()) + size_t(x0), 0, size_t(x1 - x0));
    }
}

} // namespace Engine
