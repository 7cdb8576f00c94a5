// Script names "Orvia.CombinedTextMesh" (text (nil stores ""), alignByGeometry, alignment, anchor, font,
// fontSize, fontStyle, lineSpacing, richText, color, material, pixelsPerUnit, size; read-only
// preferredWidth, preferredHeight) and "Orvia.CombinedSpriteRenderer" (atlas, spriteName,
// sprite, color, flipX, flipY, material; read-only preferredWidth, preferredHeight).

#include "orvia/ui/text/CombinedSpriteRenderer.h"
#include "orvia/ui/text/CombinedTextMesh.h"

#include "platform/lua/LuaRegistry.h"

#include <optional>
#include <string>

namespace Orvia
{
namespace
{

// Exposes two UI components to Lua as classes whose properties scripts can read and write. Each
// property forwards to a getter and, where writing is allowed, a setter of the C++ component, so
// no state lives here. Both classes name the engine's component type as their base. Lambdas
// replace member pointers where a script's value is converted or a getter is wrapped.
LUABIND_REGISTER(RegisterCombinedMeshes)
{
    using T = CombinedTextMesh;
    // The text setter takes an optional because a plain std::string parameter has no value that
    // could stand for nil. The preferred sizes are given a getter and no setter, which makes them
    // read-only.
    r.Class<T>("Orvia.CombinedTextMesh")
        .Base<Engine::Component>()
        .Property(
            "text", [](const T& t) { return t.GetText(); },
            [](T& t, std::optional<std::string> s) { t.SetText(s.value_or("")); })
        .Property("alignByGeometry", &T::GetAlignByGeometry, &T::SetAlignByGeometry)
        .Property("alignment", &T::GetAlignment, &T::SetAlignment)
        .Property("anchor", &T::GetAnchor, &T::SetAnchor)
        .Property("font", &T::GetFont, &T::SetFont)
        .Property("fontSize", &T::GetFontSize, &T::SetFontSize)
        .Property("fontStyle", &T::GetFontStyle, &T::SetFontStyle)
        .Property("lineSpacing", &T::GetLineSpacing, &T::SetLineSpacing)
        .Property("richText", &T::GetRichText, &T::SetRichText)
        .Property("color", &T::GetColor, &T::SetColor)
        .Property("material", &T::GetMaterial, &T::SetMaterial)
        .Property("pixelsPerUnit", &T::GetPixelsPerUnit, &T::SetPixelsPerUnit)
        .Property("size", &T::GetSize, &T::SetSize)
        .Property("preferredWidth", [](T& t) { return t.GetPreferredWidth(); })
        .Property("preferredHeight", [](T& t) { return t.GetPreferredHeight(); });

    using S = CombinedSpriteRenderer;
    // Unlike text above, the spriteName setter takes a plain string and has no branch for nil. The
    // parameter is a local copy, which is why it can be moved into SetSpriteName.
    r.Class<S>("Orvia.CombinedSpriteRenderer")
        .Base<Engine::Component>()
        .Property("atlas", &S::GetAtlas, &S::SetAtlas)
        .Property(
            "spriteName", [](const S& s) { return s.GetSpriteName(); },
            [](S& s, std::string name) { s.SetSpriteName(std::move(name)); })
        .Property("sprite", &S::GetSprite, &S::SetSprite)
        .Property("color", &S::GetColor, &S::SetColor)
        .Property("flipX", &S::GetFlipX, &S::SetFlipX)
        .Property("flipY", &S::GetFlipY, &S::SetFlipY)
        .Property("material", &S::GetMaterial, &S::SetMaterial)
        .Property("preferredWidth", &S::GetPreferredWidth)
        .Property("preferredHeight", &S::GetPreferredHeight);
}

} // namespace
} // namespace Orvia
