#include "apps/player/FrameCapture.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/Screenshot.h"
#include "platform/engine/render/Texture.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Orvia::Player
{

namespace
{
// One listener delegate per capture, so that Stop removes exactly it.
Engine::Delegate<void(Engine::Texture&)> s_Listener;
} // namespace

std::string FrameCapture::FileName(int64_t frame)
{
    char name[32];
    std::snprintf(name, sizeof name, "frame-%06lld.png", static_cast<long long>(frame));
    return name;
}

bool FrameCapture::Start(const std::string& folder, int64_t every, std::string& error)
{
    Stop();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (ec || !std::filesystem::is_directory(folder, ec))
    {
        error = "cannot make the capture folder " + folder + (ec ? ": " + ec.message() : "");
        return false;
    }
    m_Folder = folder;
    m_Every = every < 1 ? 1 : every;
    m_Frame = 0;
    m_Written = 0;
    // A frame decides whether it renders when it begins, so the request for a due frame is
    // made at the end of the frame before it. m_Frame counts the frames finished.
    if (m_Every == 1)
        Engine::FrameLoop::RequestRender();
    m_Hook = Engine::FrameLoop::AddHook(Engine::FrameStage::Destroy, "FrameCapture", [this] {
        ++m_Frame;
        if ((m_Frame + 1) % m_Every == 0)
            Engine::FrameLoop::RequestRender();
    });
    Engine::FrameRenderer::EnsureInstalled();
    s_Listener = [this](Engine::Texture& frame) {
        int64_t current = m_Frame + 1;
        if (current % m_Every != 0)
            return;
        std::string path = (std::filesystem::path(m_Folder) / FileName(current)).string();
        if (Engine::Screenshot::Save(frame, path))
            ++m_Written;
    };
    Engine::FrameRenderer::frameRendered.Add(s_Listener);
    m_Listening = true;
    return true;
}

void FrameCapture::Stop()
{
    if (m_Hook >= 0)
        Engine::FrameLoop::RemoveHook(m_Hook);
    m_Hook = -1;
    if (m_Listening)
        Engine::FrameRenderer::frameRendered.Remove(s_Listener);
    m_Listening = false;
}

} // namespace Orvia::Player
