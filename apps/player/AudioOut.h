#pragma once
// The player's --audio-out FILE.wav: attaches the mixer and, at the end of every frame, mixes
// the sound of that frame and appends it to the file. With a fixed step a frame is exactly
// 800 frames of samples (1/60 s at 48 kHz), so the file is the same bytes on every run and
// frame N (as --capture numbers it, from 1) is samples 800 × (N - 1) to 800 × N; otherwise
// each frame gets the samples its real duration covers. The mixing is done in step with the
// frames on the main thread: what a frame posted is heard in that frame's block.

#include "platform/audio/mix/WavWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvia::Player
{

class AudioOut
{
public:
    static constexpr int kFramesPerFixedStep = 800;

    // False with `error` when the file cannot be written.
    bool Start(const std::string& path, bool fixedStep, std::string& error);
    // Completes the file; false with `error` when it could not be written.
    bool Stop(std::string& error);
    ~AudioOut();

    int64_t GetSamplesWritten() const { return m_Writer.GetFramesWritten(); }

private:
    void MixFrame();

    Audio::WavWriter m_Writer;
    int m_Hook = -1;
    bool m_FixedStep = false;
    double m_Seconds = 0.0;
    std::vector<float> m_Block;
};

} // namespace Orvia::Player
