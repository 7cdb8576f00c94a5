#pragma once
// One call for hosts and players: registers the Resources loaders of textures (.png .jpg
// .jpeg), materials (.mat) and fonts (.ttf .otf) and the canvas components' stored fields, and
// adds the frame loop's canvas and render hooks. Safe to call more than once; `reinstallHooks` adds the hooks again
// after FrameLoop::RemoveAllHooks.

namespace Engine
{

class UISystem
{
public:
    static void Install(bool reinstallHooks = false);
    // Destroys the shared assets made on demand (the default font and the renderer's, see
    // FrameRenderer::ReleaseSharedAssets).
    static void ReleaseSharedAssets();
};

} // namespace Engine
