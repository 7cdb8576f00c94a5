#pragma once
// A 2D texture in main memory. Uncompressed formats (RGBA32, RGB24, Alpha8) can be read and
// written per pixel and drawn by the rasteriser; block-compressed formats only carry raw data
// (the character atlas code copies their blocks). Pixel rows are stored bottom row first, as
// texture coordinates grow upwards; PNG and JPEG files are flipped on the way in and out.

#include "platform/engine/Asset.h"
#include "platform/engine/Color32.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector4.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Engine
{

enum class TextureFormat
{
    Alpha8,
    RGB24,
    RGBA32,
    DXT1,
    DXT5,
    ETC_RGB4,
    ETC2_RGB,
    ETC2_RGBA1,
    ETC2_RGBA8,
    ASTC_RGB_4x4,
    ASTC_RGBA_4x4,
};

enum class FilterMode
{
    Point,
    Bilinear,
};

enum class WrapMode
{
    Repeat,
    Clamp,
};

class Texture : public Asset
{
    ENGINE_TYPE(Texture, Asset, "Texture")

public:
    Texture() : Texture(2, 2) {}
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA32, bool mipChain = false);

    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    TextureFormat GetFormat() const { return m_Format; }
    bool HasMipChain() const { return m_MipChain; }
    FilterMode GetFilterMode() const { return m_Filter; }
    void SetFilterMode(FilterMode mode) { m_Filter = mode; }
    WrapMode GetWrapMode() const { return m_Wrap; }
    void SetWrapMode(WrapMode mode) { m_Wrap = mode; }

    static bool IsCompressed(TextureFormat format);
    // Bytes per 4x4 block for compressed formats, bytes per pixel otherwise.
    static int BytesPerUnit(TextureFormat format);
    static size_t RawSize(int width, int height, TextureFormat format);

    // New size and format; the pixels become transparent black. Refused (false, logged) for
    // sizes below 1 or over the image pixel limit.
    bool Reinitialize(int width, int height, TextureFormat format);

    // Pixels, (0,0) the bottom-left. Out of range reads give clear black; writes are ignored.
    // Compressed textures read as clear black. Every write here (and Fill, SetPixels32,
    // ReadPixels, SetRawData, LoadImage) counts as a new version, Apply or not: the renderer
    // draws from the pixels as they are, so the redraw of what changed must see them.
    Color32 GetPixel32(int x, int y) const;
    void SetPixel32(int x, int y, Color32 color);
    Color GetPixel(int x, int y) const { return GetPixel32(x, y); }
    void SetPixel(int x, int y, Color color) { SetPixel32(x, y, Color32(color)); }
    std::vector<Color32> GetPixels32() const;
    // Needs width * height entries (false otherwise).
    bool SetPixels32(std::span<const Color32> pixels);
    void Fill(Color32 color);

    std::span<const uint8_t> GetRawData() const { return m_Data; }
    // Writers through this span call Apply when done (the renderer writes frames through it).
    std::span<uint8_t> GetRawDataMutable() { return m_Data; }
    // Needs at least the size of mip level 0 (false, logged otherwise); extra bytes are ignored.
    bool SetRawData(std::span<const uint8_t> bytes);
    // Marks the pixels changed (caches keyed on GetVersion refresh). Upload is the same.
    void Apply() { ++m_Version; }
    void Upload() { Apply(); }
    // Copies a rectangle of an uncompressed texture (a rendered frame) to (destX, destY) of
    // this one, converting the format; the parts outside either texture are skipped.
    void ReadPixels(const Texture& source, Rect rect, int destX, int destY);
    uint32_t GetVersion() const { return m_Version; }
    // Whether every pixel has alpha 255 (RGB24 always; compressed formats never). Worked out
    // once per version; not for use from several threads at once.
    bool IsOpaque() const;

    // Decodes PNG or JPEG into this texture, resizing it (RGBA32, or RGB24 for JPEG).
    // On failure the texture is unchanged and `error` says why (also logged when not given).
    bool LoadImage(std::span<const uint8_t> bytes, std::string* error = nullptr);
    // Uncompressed textures only; empty on failure (logged).
    std::vector<uint8_t> EncodeToPNG() const;
    std::vector<uint8_t> EncodeToJPG(int quality = 75) const;
    // RGBA rows top to bottom, as image files hold them.
    void CopyToImageRows(std::vector<uint8_t>& rgba) const;

    // A texture from a PNG or JPEG file (null, logged, on failure). Also the loader of
    // .png/.jpg/.jpeg files under Resources (RegisterResourceLoader: as textures, and as sprites
    // over the whole picture).
    static Texture* FromFile(const std::string& path);
    static void RegisterResourceLoader();
    // Reads the nine-slice border (left, bottom, right, top) a sprite picture carries in its
    // bytes; false with `error` for one that does not fit. The asset layer, which owns that
    // format, installs it; without one, sprites from built-in pictures have no border.
    using SpriteBorderReader = bool (*)(std::span<const uint8_t> bytes, Vector4& border, std::string& error);
    static void SetSpriteBorderReader(SpriteBorderReader reader);

    // The 1x1 white texture graphics without a texture are drawn with.
    static Texture* GetWhite();

private:
    int m_Width = 0;
    int m_Height = 0;
    TextureFormat m_Format = TextureFormat::RGBA32;
    bool m_MipChain = false;
    FilterMode m_Filter = FilterMode::Bilinear;
    WrapMode m_Wrap = WrapMode::Repeat;
    uint32_t m_Version = 0;
    std::vector<uint8_t> m_Data;
    mutable uint32_t m_OpaqueVersion = 0;
    mutable int8_t m_Opaque = -1; // -1: not worked out for m_OpaqueVersion
};

} // namespace Engine
