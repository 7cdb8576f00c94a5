// Script names "Engine.Graphic", "Engine.Image", "Engine.RawImage", "Engine.Text" (Engine.Font in FontLua.cpp)
// and the enum tables "Engine.ImageType", "Engine.FillMethod", "Engine.TextAlignment",
// "Engine.FontStyle", "Engine.HorizontalWrapMode", "Engine.VerticalWrapMode".

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/render/lua/ScriptAssets.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Text.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

// Binds the drawable UI components to Lua: a common graphic class, the two image classes, the text
// class and the enum tables that go with them. What every graphic shares, such as colour, material
// and the dirty calls, is bound once on the base, and the other classes name that base and add
// only their own properties. One registrar at the end runs the three helper functions, base first.
// Most entries are direct getter and setter pairs, so the rules for a value are those of the
// component's setter.
void RegisterGraphic(LuaBind::LuaRegistrar& r)
{
    // The entries with a getter alone (defaultMaterial, mainTexture, canvas, rectTransform and
    // depth) can be read but not assigned. The cross-fade calls are bound as plain member
    // functions, so their script arguments follow the C++ parameter lists.
    r.Class<Graphic>("Engine.Graphic")
        .Base<Component>()
        .Property("color", &Graphic::GetColor, &Graphic::SetColor)
        .Property("material", &Graphic::GetMaterial, &Graphic::SetMaterial)
        .Property("defaultMaterial", &Graphic::GetDefaultMaterial)
        .Property("mainTexture", &Graphic::GetMainTexture)
        .Property("raycastTarget", &Graphic::GetRaycastTarget, &Graphic::SetRaycastTarget)
        .Property("canvas", &Graphic::GetCanvas)
        .Property("rectTransform", &Graphic::GetRectangleTransform)
        .Property("depth", &Graphic::GetDepth)
        .Method("SetAllDirty", &Graphic::SetAllDirty)
        .Method("SetVerticesDirty", &Graphic::SetVerticesDirty)
        .Method("SetMaterialDirty", &Graphic::SetMaterialDirty)
        .Method("SetLayoutDirty", &Graphic::SetLayoutDirty)
        .Method("SetNativeSize", &Graphic::SetNativeSize)
        .Method("CrossFadeColor", &Graphic::CrossFadeColor)
        .Method("CrossFadeAlpha", &Graphic::CrossFadeAlpha);
}

// Registers the image tables, then Image and RawImage. The two are siblings: both derive from
// Graphic and neither has the other's properties.
void RegisterImages(LuaBind::LuaRegistrar& r)
{
    // These numbers belong to the "type" property of Engine.Image, whose C++ accessors are called
    // GetImageType and SetImageType.
    r.Enum<int>("Engine.ImageType", {{"Simple", int(Image::Type::Simple)},
                                     {"Sliced", int(Image::Type::Sliced)},
                                     {"Tiled", int(Image::Type::Tiled)},
                                     {"Filled", int(Image::Type::Filled)}});
    // These are the values for fillMethod, which is a separate property from "type", where Filled
    // is chosen.
    r.Enum<int>("Engine.FillMethod", {{"Horizontal", int(Image::FillMethod::Horizontal)},
                                      {"Vertical", int(Image::FillMethod::Vertical)},
                                      {"Radial90", int(Image::FillMethod::Radial90)},
                                      {"Radial180", int(Image::FillMethod::Radial180)},
                                      {"Radial360", int(Image::FillMethod::Radial360)}});
    // sprite and overrideSprite have separate accessors, so a script can set one and still read
    // the other. hasBorder is read-only.
    r.Class<Image>("Engine.Image")
        .Base<Graphic>()
        .Property("sprite", &Image::GetSprite, &Image::SetSprite)
        .Property("overrideSprite", &Image::GetOverrideSprite, &Image::SetOverrideSprite)
        .Property("type", &Image::GetImageType, &Image::SetImageType)
        .Property("preserveAspect", &Image::GetPreserveAspect, &Image::SetPreserveAspect)
        .Property("fillCenter", &Image::GetFillCenter, &Image::SetFillCenter)
        .Property("fillMethod", &Image::GetFillMethod, &Image::SetFillMethod)
        .Property("fillAmount", &Image::GetFillAmount, &Image::SetFillAmount)
        .Property("fillClockwise", &Image::GetFillClockwise, &Image::SetFillClockwise)
        .Property("fillOrigin", &Image::GetFillOrigin, &Image::SetFillOrigin)
        .Property("pixelsPerUnitMultiplier", &Image::GetPixelsPerUnitMultiplier, &Image::SetPixelsPerUnitMultiplier)
        .Property("hasBorder", &Image::HasBorder);
    // Takes a texture and a UV rectangle where Image takes a sprite, so the sprite, type and fill
    // properties do not exist on it.
    r.Class<RawImage>("Engine.RawImage")
        .Base<Graphic>()
        .Property("texture", &RawImage::GetTexture, &RawImage::SetTexture)
        .Property("uvRect", &RawImage::GetUVRect, &RawImage::SetUVRect);
}

// Registers the four text tables and then the class whose properties use their numbers.
void RegisterText(LuaBind::LuaRegistrar& r)
{
    // One name stands for both directions at once, the vertical place first and then the
    // horizontal one, so scripts set a single alignment value.
    r.Enum<int>("Engine.TextAlignment", {{"UpperLeft", int(TextAlignment::UpperLeft)},
                                         {"UpperCenter", int(TextAlignment::UpperCenter)},
                                         {"UpperRight", int(TextAlignment::UpperRight)},
                                         {"MiddleLeft", int(TextAlignment::MiddleLeft)},
                                         {"MiddleCenter", int(TextAlignment::MiddleCenter)},
                                         {"MiddleRight", int(TextAlignment::MiddleRight)},
                                         {"LowerLeft", int(TextAlignment::LowerLeft)},
                                         {"LowerCenter", int(TextAlignment::LowerCenter)},
                                         {"LowerRight", int(TextAlignment::LowerRight)}});
    // BoldAndItalic is an enumerator of its own. Scripts should use that name and not add Bold to
    // Italic, as nothing here ties the sum to it.
    r.Enum<int>("Engine.FontStyle", {{"Normal", int(FontStyle::Normal)},
                                     {"Bold", int(FontStyle::Bold)},
                                     {"Italic", int(FontStyle::Italic)},
                                     {"BoldAndItalic", int(FontStyle::BoldAndItalic)}});
    // For horizontalOverflow only. The vertical table also has an Overflow entry, but it comes
    // from another enum and its number need not be the same.
    r.Enum<int>("Engine.HorizontalWrapMode",
                {{"Wrap", int(HorizontalWrapMode::Wrap)}, {"Overflow", int(HorizontalWrapMode::Overflow)}});
    r.Enum<int>("Engine.VerticalWrapMode",
                {{"Truncate", int(VerticalWrapMode::Truncate)}, {"Overflow", int(VerticalWrapMode::Overflow)}});

    // The text setter receives its own string and moves it into SetText, which saves a copy.
    // preferredWidth and preferredHeight call the component on each read and cannot be assigned.
    r.Class<Text>("Engine.Text")
        .Base<Graphic>()
        .Property(
            "text", [](const Text& t) { return t.GetText(); }, [](Text& t, std::string s) { t.SetText(std::move(s)); })
        .Property("font", &Text::GetFont, &Text::SetFont)
        .Property("fontSize", &Text::GetFontSize, &Text::SetFontSize)
        .Property("fontStyle", &Text::GetFontStyle, &Text::SetFontStyle)
        .Property("lineSpacing", &Text::GetLineSpacing, &Text::SetLineSpacing)
        .Property("supportRichText", &Text::GetSupportRichText, &Text::SetSupportRichText)
        .Property("alignment", &Text::GetAlignment, &Text::SetAlignment)
        .Property("alignByGeometry", &Text::GetAlignByGeometry, &Text::SetAlignByGeometry)
        .Property("horizontalOverflow", &Text::GetHorizontalOverflow, &Text::SetHorizontalOverflow)
        .Property("verticalOverflow", &Text::GetVerticalOverflow, &Text::SetVerticalOverflow)
        .Property("resizeTextForBestFit", &Text::GetResizeTextForBestFit, &Text::SetResizeTextForBestFit)
        .Property("resizeTextMinSize", &Text::GetResizeTextMinSize, &Text::SetResizeTextMinSize)
        .Property("resizeTextMaxSize", &Text::GetResizeTextMaxSize, &Text::SetResizeTextMaxSize)
        .Property("preferredWidth", [](const Text& t) { return t.GetPreferredWidth(); })
        .Property("preferredHeight", [](const Text& t) { return t.GetPreferredHeight(); });
}

// The single entry point for the three helpers above, which are plain functions and do not
// register themselves.
LUABIND_REGISTER(RegisterGraphics)
{
    // Goes first so that the base is registered ahead of the classes that name it.
    RegisterGraphic(r);
    RegisterImages(r);
    RegisterText(r);
}

} // namespace
} // namespace Engine
