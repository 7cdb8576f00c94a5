/*
 * Encodes a frame as JPEG or PNG and writes it to disk, either at once or after the next frame is
 * rendered. Deferred captures wait in s_Pending until the renderer's frameRendered event runs
 * WritePending, which saves them through the same Save methods that a direct capture uses.
 * Failures to encode or write are logged by Save.
 */
#include "platform/engine/render/Screenshot.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/ImageFile.h"
#include "platform/engine/render/Texture.h"

#include <algorithm>
#include <vector>

namespace Engine
{

namespace
{
struct Pending
{
    std::string path;
    int quality;
    std::optional<ConfinedFolder> folder; // `path` is relative to it when set
};
std::vector<Pending> s_Pending;
bool s_Subscribed = false;

// Case is ignored, so SHOT.JPG counts as JPEG; a path with another ending, or none, is written as
// PNG by Encode.
bool IsJpegPath(const std::string& path)
{
    std::string lower = path;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    auto ends = [&](const char* ext) {
        size_t n = std::char_traits<char>::length(ext);
        return lower.size() >= n && lower.compare(lower.size() - n, n, ext) == 0;
    };
    return ends(".jpg") || ends(".jpeg");
}

void WritePending(Texture& frame)
{
    std::vector<Pending> pending;
    // Taking the whole queue first means that a capture requested during the saves waits for a
    // later frame and cannot disturb this loop. A failed save is not tried again.
    pending.swap(s_Pending);
    for (const Pending& p : pending)
        p.folder ? Screenshot::Save(frame, *p.folder, p.path, p.quality) : Screenshot::Save(frame, p.path, p.quality);
}
} // namespace

namespace
{
bool Encode(const Texture& frame, const std::string& path, int jpegQuality, std::vector<uint8_t>& bytes,
            std::string& error)
{
    std::vector<uint8_t> rows;
    if (frame.GetFormat() != TextureFormat::RGBA32 && frame.GetFormat() != TextureFormat::RGB24)
    {
        error = "the frame is not an RGBA or RGB texture";
        return false;
    }
    frame.CopyToImageRows(rows);
    return IsJpegPath(path)
               ? ImageFile::EncodeJpeg(frame.GetWidth(), frame.GetHeight(), rows.data(), jpegQuality, bytes, error)
               : ImageFile::EncodePng(frame.GetWidth(), frame.GetHeight(), rows.data(), bytes, error);
}
} // namespace

bool Screenshot::Save(const Texture& frame, const ConfinedFolder& folder, const std::string& relative, int jpegQuality)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (Encode(frame, relative, jpegQuality, bytes, error))
    {
        // This call returns the error text, empty on success, where the ImageFile one returns a
        // bool and fills in the error.
        error = folder.WriteFileAtomic(relative, bytes);
        if (error.empty())
            return true;
    }
    Log::Error("Screenshot " + folder.PathOf(relative) + ": " + error);
    return false;
}

bool Screenshot::Save(const Texture& frame, const std::string& path, int jpegQuality)
{
    std::vector<uint8_t> bytes;
    std::string error;
    if (Encode(frame, path, jpegQuality, bytes, error) && ImageFile::WriteFileAtomic(path, bytes, error))
        return true;
    Log::Error("Screenshot " + path + ": " + error);
    return false;
}

bool Screenshot::CaptureNow(const std::string& path, int jpegQuality)
{
    Texture* frame = FrameRenderer::RenderScreen();
    return frame && Save(*frame, path, jpegQuality);
}

void Screenshot::CaptureNextFrame(const std::string& path, int jpegQuality)
{
    FrameRenderer::EnsureInstalled();
    if (!s_Subscribed)
    {
        // Added once only, since a second subscription would run WritePending twice per frame.
        FrameRenderer::frameRendered.Add(Delegate<void(Texture&)>(&WritePending));
        s_Subscribed = true;
    }
    s_Pending.push_back({path, jpegQuality, std::nullopt});
    FrameLoop::RequestRender();
}

void Screenshot::CaptureNextFrame(const ConfinedFolder& folder, const std::string& relative, int jpegQuality)
{
    CaptureNextFrame(relative, jpegQuality);
    // The other overload has just queued this entry, and it must still be last in the queue here,
    // so RequestRender must not render before it returns.
    s_Pending.back().folder = folder;
}

int Screenshot::PendingCount() { return int(s_Pending.size()); }

} // namespace Engine
