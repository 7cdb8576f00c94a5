#pragma once
// Grey mode and screenshots: the framework's services that touch what is drawn. Scripts reach
// them as OrviaHelper.SetGray and OrviaHelper.CaptureScreenshot.

#include <string>

namespace Engine
{
class SceneObject;
}

namespace Orvia
{

class OrviaDisplay
{
public:
    // Switches the canvas graphics below root (inactive ones included) to grey and back: graphics
    // drawn with the default UI shader or its ETC1 variant get the grey material
    // ("Materials/UIDefaultGray", "Materials/UIDefaultGrayETC1" from the built-in resources, or
    // the built-in grey shaders when the game has none) and a MaterialStorage with what they had;
    // switching back restores it. Graphics with other materials are never touched.
    static void SetGray(Engine::SceneObject* root, bool gray);
    // Saves the next rendered frame as an image file (PNG, or JPEG for ".jpg"). The name is taken
    // relative to the persistent data folder ("/share.jpg" and "share.jpg" are the same file);
    // a name that leads out of it is refused (logged).
    static void CaptureScreenshot(const std::string& filename);
    // Where CaptureScreenshot writes `filename`; "" when it is refused.
    static std::string ScreenshotPath(const std::string& filename);

    // Tests: forgets the grey materials.
    static void ResetForTests();
};

} // namespace Orvia
