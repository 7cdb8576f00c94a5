#pragma once
// The player's --check-redraw: every frame is rendered, and each one is drawn a second time
// whole, on one thread, one pixel at a time; a frame whose pixels differ from that is logged as
// an error. It shows that redrawing only what changed, the threads and the wide paths give
// the frames a plain renderer would.

#include "platform/engine/Delegate.h"

#include <cstdint>

namespace Engine
{
class Texture;
}

namespace Orvia::Player
{

class RedrawCheck
{
public:
    void Start();
    void Stop();
    ~RedrawCheck() { Stop(); }

    int64_t GetCheckedCount() const { return m_Checked; }
    int64_t GetDifferingCount() const { return m_Differing; }

private:
    void Check(Engine::Texture& frame);

    int m_Hook = -1;
    Engine::Delegate<void(Engine::Texture&)> m_Listener;
    int64_t m_Frame = 0;
    int64_t m_Checked = 0;
    int64_t m_Differing = 0;
    Engine::Texture* m_Scratch = nullptr;
};

} // namespace Orvia::Player
