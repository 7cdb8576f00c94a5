// Script names "Engine.Texture", "Engine.Sprite", "Engine.Rect", "Engine.Vector4" and the enum
// tables "Engine.FilterMode", "Engine.WrapMode". Textures made by scripts are engine assets:
// Engine.Object.Destroy frees them.

#include "platform/engine/Rect.h"
#include "platform/engine/Vector4.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/render/lua/ScriptAssets.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>

namespace Engine
{
namespace
{

LUABIND_REGISTER(RegisterTextures)
{
    r.ValueType<Rect>("Engine.Rect")
        .Constructor<>()
        .Constructor<float, float, float, float>()
        .Field("x", &Rect::x)
        .Field("y", &Rect::y)
        .Field("width", &Rect::width)
        .Field("height", &Rect::height);
    r.ValueType<Vector4>("Engine.Vector4")
        .Constructor<>()
        .Constructor<float, float, float, float>()
        .Field("x", &Vector4::x)
        .Field("y", &Vector4::y)
        .Field("z", &Vector4::z)
        .Field("w", &Vector4::w);

    r.Enum<int>("Engine.FilterMode", {{"Point", int(FilterMode::Point)}, {"Bilinear", int(FilterMode::Bilinear)}});
    r.Enum<int>("Engine.WrapMode", {{"Repeat", int(WrapMode::Repeat)}, {"Clamp", int(WrapMode::Clamp)}});

    r.Class<Texture>("Engine.Texture")
        .Base<Object>()
        // Sizes are checked by the texture: a refused one (below 1, or over the image pixel
        // limit) gives a 2x2 texture and a logged error.
        .Static("Create",
                [](int width, int height) { return ScriptAssets::Own(Object::Create<Texture>(width, height)); })
        .Static("FromFile", [](const std::string& path) { return ScriptAssets::Own(Texture::FromFile(path)); })
        .Static("GetWhite", [] { return Texture::GetWhite(); })
        .Property("width", &Texture::GetWidth)
        .Property("height", &Texture::GetHeight)
        .Property("filterMode", &Texture::GetFilterMode, &Texture::SetFilterMode)
        .Property("wrapMode", &Texture::GetWrapMode, &Texture::SetWrapMode)
        .Method("GetPixel", [](const Texture& t, int x, int y) { return t.GetPixel(x, y); })
        .Method("SetPixel", [](Texture& t, int x, int y, Color c) { t.SetPixel(x, y, c); })
        .Method("Apply", &Texture::Apply)
        // Bytes of a PNG or JPEG file; false (and the texture unchanged) when they do not decode.
        .Method("LoadImage", [](Texture& t, const std::string& bytes) {
            return t.LoadImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        });

    r.Class<Sprite>("Engine.Sprite")
        .Base<Object>()
        .Static("Create",
                [](Texture* texture, Rect rect, std::optional<Vector2> pivot, std::optional<float> pixelsPerUnit,
                   std::optional<Vector4> border) {
                    return ScriptAssets::Own(Sprite::Create(texture, rect, pivot.value_or(Vector2(0.5f, 0.5f)),
                                                            pixelsPerUnit.value_or(100.0f),
                                                            border.value_or(Vector4())));
                })
        .Property("texture", &Sprite::GetTexture)
        .Property("rect", &Sprite::GetRect)
        .Property("pivot", &Sprite::GetPivot)
        .Property("pixelsPerUnit", &Sprite::GetPixelsPerUnit)
        .Property("border", &Sprite::GetBorder, &Sprite::SetBorder)
        .Property("padding", &Sprite::GetPadding);
}

} // namespace
} // namespace Engine
