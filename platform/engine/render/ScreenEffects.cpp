/*
 * Changes an RGBA32 frame in place inside a rectangle, either pulling its pixels towards a sepia
 * tone or blurring them. Apply checks the format, clips the rectangle to the frame and hands the
 * raw bytes to one of the two routines. Blur shrinks the rectangle into a scratch copy, runs
 * BoxLine over that copy's rows and then its columns, and writes the enlarged result back.
 */
#include "platform/engine/render/ScreenEffects.h"

#include "platform/engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Engine
{

namespace
{
void Sepia(uint8_t* pixels, int width, const RasterRegion& r, float amount)
{
    // The weight runs to 256, not 255, so that the shift by 8 gives the full tone at amount 1.
    // Grey 100 has the tone 135, 120, 94; at amount 0.5, w is 128 and the result is 117, 110, 97.
    // Alpha is kept.
    const int w = int(std::lround(std::clamp(amount, 0.0f, 1.0f) * 256.0f));
    for (int y = r.y0; y < r.y1; ++y)
    {
        uint8_t* p = pixels + (size_t(y) * size_t(width) + size_t(r.x0)) * 4;
        for (int x = r.x0; x < r.x1; ++x, p += 4)
        {
            int red = p[0], green = p[1], blue = p[2];
            // The classic warm brown tone, in eighths of a percent.
            int tr = std::min(255, (101 * red + 197 * green + 48 * blue) >> 8);
            int tg = std::min(255, (89 * red + 176 * green + 43 * blue) >> 8);
            int tb = std::min(255, (70 * red + 137 * green + 34 * blue) >> 8);
            p[0] = uint8_t(red + (((tr - red) * w) >> 8));
            p[1] = uint8_t(green + (((tg - green) * w) >> 8));
            p[2] = uint8_t(blue + (((tb - blue) * w) >> 8));
        }
    }
}

// One pass of a box blur along a line of `n` values (stride apart), radius `radius`, clamped
// at the ends; `line` is scratch of n values.
void BoxLine(uint32_t* data, int n, size_t stride, int radius, std::vector<uint32_t>& line)
{
    line.resize(size_t(n));
    for (int c = 0; c < 4; ++c)
    {
        // The channel is copied out first because results overwrite data while the window still
        // needs the old values.
        for (int i = 0; i < n; ++i)
            line[size_t(i)] = (data[size_t(i) * stride] >> (c * 8)) & 0xFF;
        uint32_t sum = 0;
        auto at = [&](int i) { return line[size_t(std::clamp(i, 0, n - 1))]; };
        for (int i = -radius; i <= radius; ++i)
            sum += at(i);
        const uint32_t count = uint32_t(2 * radius + 1);
        for (int i = 0; i < n; ++i)
        {
            uint32_t v = (sum + count / 2) / count;
            uint32_t& d = data[size_t(i) * stride];
            d = (d & ~(0xFFu << (c * 8))) | (v << (c * 8));
            // Sliding the window makes the cost independent of the radius. For the values 0, 0, 90
            // and radius 1 the sums are 0, 90, 180 and the results 0, 30, 60.
            sum += at(i + radius + 1);
            sum -= at(i - radius);
        }
    }
}

void Blur(uint8_t* pixels, int width, const RasterRegion& r, float amount)
{
    const int radius = int(std::lround(std::clamp(amount, 0.0f, 64.0f)));
    // Amounts under 0.5 round to radius 0 and leave the frame as it is.
    if (radius <= 0)
        return;
    const int w = r.x1 - r.x0, h = r.y1 - r.y0;
    const int dw = (w + 1) / 2, dh = (h + 1) / 2;
    // Static scratch reused by later calls, so two blurs must not run at once; Execute applies
    // effects one after another, outside the worker runs.
    static std::vector<uint32_t> s_Down, s_Line;
    s_Down.resize(size_t(dw) * size_t(dh));
    auto src = [&](int x, int y) {
        x = std::clamp(x, 0, w - 1), y = std::clamp(y, 0, h - 1);
        uint32_t v;
        std::memcpy(&v, pixels + (size_t(r.y0 + y) * size_t(width) + size_t(r.x0 + x)) * 4, 4);
        return v;
    };
    // Down-sampled by two: the mean of each 2x2 block (edges repeat the last row or column).
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x)
        {
            uint32_t a = src(2 * x, 2 * y), b = src(2 * x + 1, 2 * y), c = src(2 * x, 2 * y + 1),
                     d = src(2 * x + 1, 2 * y + 1), out = 0;
            for (int k = 0; k < 32; k += 8)
                out |= ((((a >> k) & 0xFF) + ((b >> k) & 0xFF) + ((c >> k) & 0xFF) + ((d >> k) & 0xFF) + 2) / 4) << k;
            s_Down[size_t(y) * size_t(dw) + size_t(x)] = out;
        }
    // Separable: rows, then columns.
    for (int y = 0; y < dh; ++y)
        BoxLine(s_Down.data() + size_t(y) * size_t(dw), dw, 1, radius, s_Line);
    for (int x = 0; x < dw; ++x)
        BoxLine(s_Down.data() + size_t(x), dh, size_t(dw), radius, s_Line);
    // Back up: bilinear, each frame pixel's centre in the copy's pixels (1/256ths).
    auto down = [&](int x, int y) {
        return s_Down[size_t(std::clamp(y, 0, dh - 1)) * size_t(dw) + size_t(std::clamp(x, 0, dw - 1))];
    };
    for (int y = 0; y < h; ++y)
    {
        // The centre of row y lies at (y + 0.5) / 2 - 0.5 in the copy, which is y * 128 - 64 in
        // 1/256ths. Row 0 gives -64, so y0 = -1 and fy = 192, and clamping turns both source rows
        // into row 0.
        int vy = y * 128 - 64, y0 = vy >> 8;
        uint32_t fy = uint32_t(vy & 255);
        uint8_t* p = pixels + (size_t(r.y0 + y) * size_t(width) + size_t(r.x0)) * 4;
        for (int x = 0; x < w; ++x, p += 4)
        {
            int vx = x * 128 - 64, x0 = vx >> 8;
            uint32_t fx = uint32_t(vx & 255);
            uint32_t a = down(x0, y0), b = down(x0 + 1, y0), c = down(x0, y0 + 1), d = down(x0 + 1, y0 + 1);
            for (int k = 0; k < 4; ++k)
            {
                uint32_t s = uint32_t(k * 8);
                uint32_t top = ((a >> s) & 0xFF) * (256 - fx) + ((b >> s) & 0xFF) * fx;
                uint32_t bottom = ((c >> s) & 0xFF) * (256 - fx) + ((d >> s) & 0xFF) * fx;
                p[k] = uint8_t((top * (256 - fy) + bottom * fy + 32768) >> 16);
            }
        }
    }
}
} // namespace

void ScreenEffects::Apply(Texture& frame, ScreenEffect effect, float amount, const RasterRegion& rect)
{
    if (frame.GetFormat() != TextureFormat::RGBA32)
        return;
    RasterRegion r = rect.Intersect({0, 0, frame.GetWidth(), frame.GetHeight()});
    // A NaN amount would pass through the clamps below and has no meaningful rounding to an
    // integer.
    if (r.IsEmpty() || !std::isfinite(amount))
        return;
    uint8_t* pixels = frame.GetRawDataMutable().data();
    if (effect == ScreenEffect::Sepia)
        Sepia(pixels, frame.GetWidth(), r, amount);
    else if (effect == ScreenEffect::Blur)
        Blur(pixels, frame.GetWidth(), r, amount);
}

} // namespace Engine
