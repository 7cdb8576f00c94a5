/*
 * Draws the screen a second time by the plainest settings and compares the two pictures byte by
 * byte. Start registers a listener that hands each rendered frame to Check, and a hook that counts
 * frames. Check redraws into the scratch texture and updates the counts, which a restart does not
 * reset. Stop undoes the registrations and destroys the texture.
 */
#include "apps/player/RedrawCheck.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/RasterWorkers.h"
#include "platform/engine/render/Rasterizer.h"
#include "platform/engine/render/Texture.h"

namespace Orvia::Player
{

void RedrawCheck::Start()
{
    Stop();
    Engine::FrameLoop::SetRenderEveryFrame(true);
    Engine::FrameRenderer::EnsureInstalled();
    m_Scratch = Engine::Object::Create<Engine::Texture>(1, 1);
    m_Scratch->SetName("RedrawCheck");
    // Right after the screen is drawn, before anything of the frame's end moves on.
    m_Listener = [this](Engine::Texture& frame) { Check(frame); };
    Engine::FrameRenderer::frameRendered.Add(m_Listener);
    m_Hook = Engine::FrameLoop::AddHook(Engine::FrameStage::Destroy, "RedrawCheck", [this] { ++m_Frame; });
}

void RedrawCheck::Check(Engine::Texture& frame)
{
    // The plain way, leaving the screen's own record of its last frame alone.
    const bool changedOnly = Engine::FrameRenderer::GetRedrawChangedOnly();
    const bool wide = Engine::Rasterizer::GetWidePaths();
    const int threads = Engine::RasterWorkers::GetSetting();
    // These three settings belong to the whole renderer, so the values read above go back right
    // after the second drawing; otherwise the next screen frame would be drawn the plain way too
    // and the check would prove nothing.
    Engine::FrameRenderer::SetRedrawChangedOnly(false);
    Engine::Rasterizer::SetWidePaths(false);
    Engine::RasterWorkers::SetCount(1);
    Engine::FrameRenderer::Render(*m_Scratch, frame.GetWidth(), frame.GetHeight());
    Engine::FrameRenderer::SetRedrawChangedOnly(changedOnly);
    Engine::Rasterizer::SetWidePaths(wide);
    Engine::RasterWorkers::SetCount(threads);
    ++m_Checked;
    auto a = frame.GetRawData(), b = m_Scratch->GetRawData();
    for (size_t i = 0; i < a.size() && a.size() == b.size(); ++i)
        if (a[i] != b[i])
        {
            ++m_Differing;
            // Four bytes make a pixel: with a width of 100, byte 813 lies in pixel 203, which is
            // x=3, y=2.
            size_t pixel = i / 4, width = size_t(frame.GetWidth());
            // The hook raises m_Frame only at the frame's Destroy stage, so the frame being
            // checked is one more.
            Engine::Log::Error("redraw check: frame " + std::to_string(m_Frame + 1) +
                               " differs from the plain one at x=" + std::to_string(pixel % width) +
                               " y=" + std::to_string(pixel / width));
            return;
        }
}

void RedrawCheck::Stop()
{
    if (m_Hook >= 0)
    {
        Engine::FrameLoop::RemoveHook(m_Hook);
        Engine::FrameRenderer::frameRendered.Remove(m_Listener);
    }
    m_Hook = -1;
    if (m_Scratch)
        Engine::Object::DestroyImmediate(m_Scratch);
    m_Scratch = nullptr;
}

} // namespace Orvia::Player
