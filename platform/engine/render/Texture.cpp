/*
 * Stores pixels as one byte array laid out by format, and converts between that, Color32 values
 * and image files. Reinitialize sets size, format and buffer length together, and the other
 * methods index the buffer relying on that match. Changes to the pixels raise m_Version, which
 * IsOpaque uses to tell whether its cached answer still holds. Loading goes from file bytes
 * through ImageFile to LoadImage, which flips the rows; encoding flips them back in
 * CopyToImageRows. The resource loaders build on the same path and remove the half-made texture
 * when decoding fails.
 */
#include "platform/engine/render/Texture.h"

#include "platform/engine/Log.h"
#include "platform/engine/Resources.h"
#include "platform/engine/render/ImageFile.h"
#include "platform/engine/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine
{

ENGINE_REGISTER_TYPE(Texture)

Texture::Texture(int width, int height, TextureFormat format, bool mipChain) : m_MipChain(mipChain)
{
    // A refused size falls back to 2x2, so a constructed texture has a usable buffer even after
    // bad arguments.
    if (!Reinitialize(width, height, format))
        Reinitialize(2, 2, format);
}

// Defined by exclusion: a new uncompressed format must be added here, or RawSize will count it in
// 4x4 blocks.
bool Texture::IsCompressed(TextureFormat format)
{
    return format != TextureFormat::Alpha8 && format != TextureFormat::RGB24 && format != TextureFormat::RGBA32;
}

int Texture::BytesPerUnit(TextureFormat format)
{
    switch (format)
    {
    case TextureFormat::Alpha8:
        return 1;
    case TextureFormat::RGB24:
        return 3;
    case TextureFormat::RGBA32:
        return 4;
    case TextureFormat::DXT1:
    case TextureFormat::ETC_RGB4:
    case TextureFormat::ETC2_RGB:
    case TextureFormat::ETC2_RGBA1:
        return 8;
    case TextureFormat::DXT5:
    case TextureFormat::ETC2_RGBA8:
    case TextureFormat::ASTC_RGB_4x4:
    case TextureFormat::ASTC_RGBA_4x4:
        return 16;
    }
    return 4;
}

// Compressed sizes round up to whole 4x4 blocks. A 5x5 DXT1 texture has (5+3)/4 = 2 blocks each
// way, so 2 * 2 * 8 = 32 bytes; as RGBA32 it would take 5 * 5 * 4 = 100.
size_t Texture::RawSize(int width, int height, TextureFormat format)
{
    if (width <= 0 || height <= 0)
        return 0;
    if (IsCompressed(format))
        return size_t((width + 3) / 4) * size_t((height + 3) / 4) * size_t(BytesPerUnit(format));
    return size_t(width) * size_t(height) * size_t(BytesPerUnit(format));
}

bool Texture::Reinitialize(int width, int height, TextureFormat format)
{
    // The product is taken in 64 bits because two valid ints can overflow 32: 65536 x 65536 is
    // 2^32. The check comes before any member changes, so a refused call leaves the old texture
    // intact.
    if (width < 1 || height < 1 || uint64_t(width) * uint64_t(height) > ImageFile::GetMaxPixels())
    {
        Log::Error("Texture: refused size " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    m_Width = width;
    m_Height = height;
    m_Format = format;
    m_Data.assign(RawSize(width, height, format), 0);
    ++m_Version;
    return true;
}

Color32 Texture::GetPixel32(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return Color32(0, 0, 0, 0);
    // Index in pixels, scaled below by the bytes per pixel. In a texture 4 wide, (1, 2) gives 2 *
    // 4 + 1 = 9, which is bytes 36 to 39 in RGBA32 and 27 to 29 in RGB24.
    size_t i = size_t(y) * size_t(m_Width) + size_t(x);
    switch (m_Format)
    {
    case TextureFormat::RGBA32:
        return Color32(m_Data[i * 4], m_Data[i * 4 + 1], m_Data[i * 4 + 2], m_Data[i * 4 + 3]);
    case TextureFormat::RGB24:
        return Color32(m_Data[i * 3], m_Data[i * 3 + 1], m_Data[i * 3 + 2], 255);
    // Alpha8 reads as white with the stored alpha, and SetPixel32 keeps only the alpha of what it
    // is given. Copying a coloured pixel into such a texture therefore loses its colour.
    case TextureFormat::Alpha8:
        return Color32(255, 255, 255, m_Data[i]);
    default:
        return Color32(0, 0, 0, 0);
    }
}

void Texture::SetPixel32(int x, int y, Color32 c)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return;
    ++m_Version; // drawn from at once: the redraw of what changed must see it too
    size_t i = size_t(y) * size_t(m_Width) + size_t(x);
    switch (m_Format)
    {
    case TextureFormat::RGBA32:
        m_Data[i * 4] = c.r, m_Data[i * 4 + 1] = c.g, m_Data[i * 4 + 2] = c.b, m_Data[i * 4 + 3] = c.a;
        break;
    case TextureFormat::RGB24:
        m_Data[i * 3] = c.r, m_Data[i * 3 + 1] = c.g, m_Data[i * 3 + 2] = c.b;
        break;
    case TextureFormat::Alpha8:
        m_Data[i] = c.a;
        break;
    default:
        break;
    }
}

std::vector<Color32> Texture::GetPixels32() const
{
    std::vector<Color32> out(size_t(m_Width) * size_t(m_Height));
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
            out[size_t(y) * size_t(m_Width) + size_t(x)] = GetPixel32(x, y);
    return out;
}

bool Texture::SetPixels32(std::span<const Color32> pixels)
{
    // Compressed formats are refused here because SetPixel32 would silently write nothing for
    // them.
    if (pixels.size() != size_t(m_Width) * size_t(m_Height) || IsCompressed(m_Format))
    {
        Log::Error("Texture: SetPixels32 needs " + std::to_string(size_t(m_Width) * size_t(m_Height)) +
                   " pixels of an uncompressed texture");
        return false;
    }
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
            SetPixel32(x, y, pixels[size_t(y) * size_t(m_Width) + size_t(x)]);
    return true;
}

void Texture::ReadPixels(const Texture& source, Rect rect, int destX, int destY)
{
    // The origin rounds down and the size rounds to nearest, each on its own: a rectangle at x 1.6
    // with width 2.5 copies 3 columns starting at column 1.
    int x0 = int(std::floor(rect.XMin())), y0 = int(std::floor(rect.YMin()));
    int w = int(std::lround(rect.width)), h = int(std::lround(rect.height));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            int sx = x0 + x, sy = y0 + y, dx = destX + x, dy = destY + y;
            // Outside the source, GetPixel32 would return clear black and overwrite the
            // destination, so those pixels are skipped. The destination needs no test, as
            // SetPixel32 ignores writes outside the texture.
            if (sx < 0 || sy < 0 || sx >= source.m_Width || sy >= source.m_Height)
                continue;
            SetPixel32(dx, dy, source.GetPixel32(sx, sy));
        }
    ++m_Version;
}

bool Texture::IsOpaque() const
{
    // The cached answer counts only for the version it was worked out for. Code that writes
    // through GetRawDataMutable must therefore call Apply, or a stale answer is returned.
    if (m_Opaque >= 0 && m_OpaqueVersion == m_Version)
        return m_Opaque != 0;
    bool opaque = m_Format == TextureFormat::RGB24;
    if (m_Format == TextureFormat::RGBA32)
    {
        // ANDing the alpha bytes leaves 255 only if each one is 255: a single 254 clears the
        // lowest bit for good. The loop starts at 3 because alpha is the fourth byte of a pixel.
        uint8_t all = 255;
        for (size_t i = 3; i < m_Data.size(); i += 4)
            all &= m_Data[i];
        opaque = all == 255;
    }
    else if (m_Format == TextureFormat::Alpha8)
        opaque = std::all_of(m_Data.begin(), m_Data.end(), [](uint8_t a) { return a == 255; });
    m_OpaqueVersion = m_Version;
    m_Opaque = opaque ? 1 : 0;
    return opaque;
}

void Texture::Fill(Color32 color)
{
    ++m_Version;
    if (m_Format == TextureFormat::RGBA32)
    {
        // Copies the colour as raw bytes, which relies on Color32 being four bytes in the order r,
        // g, b, a. CopyToImageRows depends on the same layout.
        for (size_t i = 0; i < m_Data.size(); i += 4)
            std::memcpy(&m_Data[i], &color, 4);
        return;
    }
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
            SetPixel32(x, y, color);
}

bool Texture::SetRawData(std::span<const uint8_t> bytes)
{
    size_t need = RawSize(m_Width, m_Height, m_Format);
    if (bytes.size() < need)
    {
        Log::Error("Texture: raw data of " + std::to_string(bytes.size()) + " bytes is smaller than the " +
                   std::to_string(need) + " bytes of the texture");
        return false;
    }
    // Copies exactly `need` bytes, the size of the buffer, so longer input cannot run past its
    // end.
    std::memcpy(m_Data.data(), bytes.data(), need);
    ++m_Version;
    return true;
}

bool Texture::LoadImage(std::span<const uint8_t> bytes, std::string* error)
{
    DecodedImage image;
    std::string message;
    ImageFile::Kind kind = ImageFile::Detect(bytes);
    if (!ImageFile::Decode(bytes, image, message))
    {
        if (error)
            *error = message;
        else
            Log::Error("Texture.LoadImage: " + message);
        return false;
    }
    // JPEG has no alpha channel, so three bytes per pixel are enough, and IsOpaque can then answer
    // without scanning the pixels.
    TextureFormat format = kind == ImageFile::Kind::Jpeg ? TextureFormat::RGB24 : TextureFormat::RGBA32;
    // The first change to this texture, made after decoding has succeeded. Reinitialize logs a
    // refusal itself, so nothing more is logged when the caller passed no `error`.
    if (!Reinitialize(image.width, image.height, format))
    {
        if (error)
            *error = "image too large";
        return false;
    }
    int bpp = BytesPerUnit(format);
    for (int row = 0; row < image.height; ++row)
    {
        // Decoded rows run top to bottom and stored rows bottom to top. With a height of 4, row 0
        // here is filled from source row 3 and row 3 from source row 0.
        const uint8_t* src = &image.rgba[size_t(image.height - 1 - row) * size_t(image.width) * 4];
        uint8_t* dst = &m_Data[size_t(row) * size_t(image.width) * size_t(bpp)];
        // The decoded image has four bytes per pixel, so RGBA32 rows copy whole, while RGB24 must
        // step 4 in the source and 3 in the destination to drop alpha.
        if (bpp == 4)
            std::memcpy(dst, src, size_t(image.width) * 4);
        else
            for (int x = 0; x < image.width; ++x)
                dst[x * 3] = src[x * 4], dst[x * 3 + 1] = src[x * 4 + 1], dst[x * 3 + 2] = src[x * 4 + 2];
    }
    ++m_Version;
    return true;
}

void Texture::CopyToImageRows(std::vector<uint8_t>& rgba) const
{
    rgba.resize(size_t(m_Width) * size_t(m_Height) * 4);
    if (m_Format == TextureFormat::RGBA32)
    {
        for (int row = 0; row < m_Height; ++row)
            std::memcpy(&rgba[size_t(m_Height - 1 - row) * size_t(m_Width) * 4],
                        &m_Data[size_t(row) * size_t(m_Width) * 4], size_t(m_Width) * 4);
        return;
    }
    // Other formats go through GetPixel32, which supplies the missing channels: alpha 255 for
    // RGB24, white for Alpha8.
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
        {
            Color32 c = GetPixel32(x, y);
            std::memcpy(&rgba[(size_t(m_Height - 1 - y) * size_t(m_Width) + size_t(x)) * 4], &c, 4);
        }
}

namespace
{
// quality < 0: PNG.
std::vector<uint8_t> Encode(const Texture& t, int quality, const char* what)
{
    std::vector<uint8_t> rows, out;
    std::string error;
    // Tested before the rows are made, since a compressed texture would read as clear black and
    // yield a blank picture instead of an error.
    if (Texture::IsCompressed(t.GetFormat()))
        error = "compressed textures cannot be encoded";
    else
    {
        t.CopyToImageRows(rows);
        bool ok = quality < 0 ? ImageFile::EncodePng(t.GetWidth(), t.GetHeight(), rows.data(), out, error)
                              : ImageFile::EncodeJpeg(t.GetWidth(), t.GetHeight(), rows.data(), quality, out, error);
        if (ok)
            return out;
    }
    Log::Error(std::string("Texture.") + what + ": " + error);
    return {};
}
} // namespace

std::vector<uint8_t> Texture::EncodeToPNG() const { return Encode(*this, -1, "EncodeToPNG"); }
std::vector<uint8_t> Texture::EncodeToJPG(int quality) const
{
    // Raising the quality to at least 1 keeps a negative value from selecting PNG in Encode: -5
    // becomes 1.
    return Encode(*this, std::max(1, quality), "EncodeToJPG");
}

namespace
{
Texture::SpriteBorderReader s_BorderReader = nullptr;
} // namespace

Texture* Texture::FromFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ImageFile::ReadFile(path, bytes, error))
    {
        Log::Error("Texture: " + error);
        return nullptr;
    }
    // The 2x2 size is a placeholder that LoadImage replaces.
    Texture* texture = Object::Create<Texture>(2, 2);
    // Passing `error` leaves the message to this function, which adds the path. The texture has no
    // other owner yet, so it must be destroyed on failure.
    if (!texture->LoadImage(bytes, &error))
    {
        Log::Error("Texture: " + path + ": " + error);
        Object::DestroyImmediate(texture);
        return nullptr;
    }
    return texture;
}

void Texture::RegisterResourceLoader()
{
    // Both the canvas system and the asset manager ask for these loaders: they are added once.
    static bool s_Registered = false;
    if (s_Registered)
        return;
    s_Registered = true;
    Resources::RegisterLoader(StaticType(), {".png", ".jpg", ".jpeg"},
                              [](const std::string& path, const std::string& name) -> Asset* {
                                  Texture* t = FromFile(path);
                                  if (t)
                                      t->SetName(name);
                                  return t;
                              });
    // A picture asked for as a sprite gives one over the whole picture with the border it
    // carries, as bundles do.
    Resources::RegisterLoader(
        Sprite::StaticType(), {".png", ".jpg", ".jpeg"},
        [](const std::string& path, const std::string& name) -> Asset* {
            std::vector<uint8_t> bytes;
            std::string error;
            Vector4 border;
            // The border is read before any object is created, so a failure here has nothing to
            // destroy. With no reader installed the test is skipped and the border keeps its
            // default.
            if (!ImageFile::ReadFile(path, bytes, error) || (s_BorderReader && !s_BorderReader(bytes, border, error)))
            {
                Log::Error("Sprite: " + path + ": " + error);
                return nullptr;
            }
            Texture* t = Object::Create<Texture>(2, 2);
            if (!t->LoadImage(bytes, &error))
            {
                Log::Error("Sprite: " + path + ": " + error);
                Object::DestroyImmediate(t);
                return nullptr;
            }
            t->SetName(name);
            Sprite* sprite = Sprite::Create(t, Rect(0, 0, float(t->GetWidth()), float(t->GetHeight())), {0.5f, 0.5f},
                                            100.0f, border);
            // Nothing else keeps track of this texture: the sprite must own it, or it would
            // outlive the sprite.
            sprite->SetOwnsTexture(true);
            return sprite;
        });
}

void Texture::SetSpriteBorderReader(SpriteBorderReader reader) { s_BorderReader = reader; }

Texture* Texture::GetWhite()
{
    static Ref<Texture> s_White;
    // Made on first use, and made again if the reference has gone null because the texture was
    // destroyed.
    if (!s_White)
    {
        Texture* t = Object::Create<Texture>(1, 1);
        t->Fill(Color32(255, 255, 255, 255));
        t->SetName("White");
        Resources::KeepShared(t);
        s_White = t;
    }
    return s_White.Get();
}

} // namespace Engine
