#include "apps/player/AudioOut.h"

#include "platform/audio/mix/Mixer.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace Orvia::Player
{

namespace
{
// A frame that took longer than this (a debugger stop) is not filled with more silence.
constexpr int kMaxFramesPerFrame = Audio::kMixRate / 4;
} // namespace

bool AudioOut::Start(const std::string& path, bool fixedStep, std::string& error)
{
    if (!m_Writer.Open(path, Audio::kMixRate, 2, error))
        return false;
    m_FixedStep = fixedStep;
    m_Seconds = 0.0;
    m_Block.assign(size_t(kMaxFramesPerFrame) * 2, 0.0f);
    Audio::Mixer::Get().SetActive(true);
    // After the frame's sound calls (the sound player ticks at the end of the frame).
    m_Hook = Engine::FrameLoop::AddHook(Engine::FrameStage::Destroy, "AudioOut", [this] { MixFrame(); });
    return true;
}

void AudioOut::MixFrame()
{
    int frames = kFramesPerFixedStep;
    if (!m_FixedStep)
    {
        double before = m_Seconds;
        m_Seconds += Engine::Time::GetUnscaledDeltaTime();
        frames = int(std::llround(m_Seconds * Audio::kMixRate) - std::llround(before * Audio::kMixRate));
        frames = std::clamp(frames, 0, kMaxFramesPerFrame);
    }
    if (frames == 0)
        return;
    Audio::Mixer::Get().Mix(m_Block.data(), frames);
    m_Writer.Write(m_Block.data(), frames);
}

bool AudioOut::Stop(std::string& error)
{
    if (m_Hook >= 0)
        Engine::FrameLoop::RemoveHook(m_Hook);
    m_Hook = -1;
    if (!m_Writer.IsOpen())
        return true;
    Audio::Mixer::Get().SetActive(false);
    return m_Writer.Close(error);
}

AudioOut::~AudioOut()
{
    if (m_Hook >= 0)
        Engine::FrameLoop::RemoveHook(m_Hook);
}

} // namespace Orvia::Player
