/*
 * Sets up what the UI needs in two parts: loaders and stored fields are registered once behind a
 * flag, while the hook installers are called on every Install, so that removed hooks can be added
 * again.
 */
#include "platform/engine/ui/UISystem.h"

#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/CanvasDrawList.h"
#include "platform/engine/ui/CanvasUpdateRegistry.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/UIStoredFields.h"

namespace Engine
{

void UISystem::Install(bool reinstallHooks)
{
    static bool s_Loaders = false;
    if (!s_Loaders)
    {
        Texture::RegisterResourceLoader();
        Material::RegisterResourceLoader();
        Font::RegisterResourceLoader();
        UIStoredFields::Register();
        s_Loaders = true;
    }
    // Outside the flag on purpose: with s_Loaders already true, a later Install(true) must still
    // reach these calls.
    CanvasDrawList::EnsureInstalled();
    CanvasUpdateRegistry::EnsureInstalled(reinstallHooks);
    FrameRenderer::EnsureInstalled(reinstallHooks);
}

void UISystem::ReleaseSharedAssets()
{
    if (Font* f = Font::GetDefault())
        Object::DestroyImmediate(f);
    FrameRenderer::ReleaseSharedAssets();
}

} // namespace Engine
