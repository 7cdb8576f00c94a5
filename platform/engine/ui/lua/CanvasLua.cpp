// Script names "Engine.Canvas", "Engine.CanvasRenderMode" and "Engine.CanvasGroup".

#include "platform/engine/render/lua/SortingLayerName.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/lua/LuaRegistry.h"

namespace Engine
{
namespace
{

// Makes canvases and canvas groups available to Lua, with a table of render mode numbers beside
// them. Script reads and writes mostly go straight to the component's own getter and setter. The
// sorting layer can be reached by id or by name, and both ways end in the same id, so the two
// cannot disagree. Properties given a getter alone, such as rootCanvas, are read-only to scripts.
LUABIND_REGISTER(RegisterCanvas)
{
    // The numbers come from the C++ enumerators, so scripts that use the names follow along if the
    // enum is renumbered.
    r.Enum<int>("Engine.CanvasRenderMode", {{"ScreenSpaceOverlay", int(Canvas::RenderMode::ScreenSpaceOverlay)},
                                            {"ScreenSpaceCamera", int(Canvas::RenderMode::ScreenSpaceCamera)},
                                            {"WorldSpace", int(Canvas::RenderMode::WorldSpace)}});
    r.Class<Canvas>("Engine.Canvas")
        .Base<Component>()
        .Property("renderMode", &Canvas::GetRenderMode, &Canvas::SetRenderMode)
        .Property("worldCamera", &Canvas::GetWorldCamera, &Canvas::SetWorldCamera)
        .Property("planeDistance", &Canvas::GetPlaneDistance, &Canvas::SetPlaneDistance)
        .Property("sortingOrder", &Canvas::GetSortingOrder, &Canvas::SetSortingOrder)
        .Property("overrideSorting", &Canvas::GetOverrideSorting, &Canvas::SetOverrideSorting)
        .Property("sortingLayerID", &Canvas::GetSortingLayerId, &Canvas::SetSortingLayerId)
        // A name not in the project's list is an error; reading gives "" for an unlisted id.
        .Property(
            "sortingLayerName", [](const Canvas& c) { return SortingLayers::NameOf(c.GetSortingLayerId()); },
            [](Canvas& c, const std::string& name) {
                // The name is resolved before the setter runs, so a lookup that throws leaves the
                // canvas on its old layer.
                c.SetSortingLayerId(ListedSortingLayer(name, "Engine.Canvas.sortingLayerName"));
            })
        .Property("scaleFactor", &Canvas::GetScaleFactor, &Canvas::SetScaleFactor)
        .Property("isRootCanvas", &Canvas::IsRootCanvas)
        .Property("rootCanvas", &Canvas::GetRootCanvas)
        .Static("ForceUpdateCanvases", [] { Canvas::ForceUpdateCanvases(); });

    // Any limit on alpha is up to SetAlpha, since the number is passed on as the script gave it.
    r.Class<CanvasGroup>("Engine.CanvasGroup")
        .Base<Component>()
        .Property("alpha", &CanvasGroup::GetAlpha, &CanvasGroup::SetAlpha)
        .Property("interactable", &CanvasGroup::GetInteractable, &CanvasGroup::SetInteractable)
        .Property("blocksRaycasts", &CanvasGroup::GetBlocksRaycasts, &CanvasGroup::SetBlocksRaycasts)
        .Property("ignoreParentGroups", &CanvasGroup::GetIgnoreParentGroups, &CanvasGroup::SetIgnoreParentGroups);
}

} // namespace
} // namespace Engine
