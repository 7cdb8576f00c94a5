#pragma once
// Saving rendered frames as image files: PNG, or JPEG when the path ends in ".jpg"/".jpeg".

#include "platform/engine/ConfinedFolder.h"

#include <optional>
#include <string>

namespace Engine
{

class Texture;

class Screenshot
{
public:
    // Writes an RGBA32 frame (atomically). False with a logged error on failure.
    static bool Save(const Texture& frame, const std::string& path, int jpegQuality = 75);
    // The same for a name inside a folder that the write may not leave (through links either).
    static bool Save(const Texture& frame, const ConfinedFolder& folder, const std::string& relative,
                     int jpegQuality = 75);
    // Renders the screen now and saves it.
    static bool CaptureNow(const std::string& path, int jpegQuality = 75);
    // Saves the next frame the frame loop renders (asking for that frame to be rendered).
    // Several requests before that frame are all written, each with the same frame.
    static void CaptureNextFrame(const std::string& path, int jpegQuality = 75);
    static void CaptureNextFrame(const ConfinedFolder& folder, const std::string& relative, int jpegQuality = 75);
    static int PendingCount();
};

} // namespace Engine
