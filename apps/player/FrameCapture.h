#pragma once
// The player's --capture DIR [--every N]: asks the frame loop to render every Nth frame and
// writes each rendered frame as DIR/frame-NNNNNN.png (the frame's number, counted from 1).
// Frames rendered for other reasons (a screenshot) are written only when their number is due.
// The frame loop only copies the frame; encoder threads compress it (once, at a fast level by
// default) and write it atomically. A few frames may wait for them; past that the loop waits,
// so memory stays bounded. Stop waits until every frame is on disk.

#include <cstdint>
#include <memory>
#include <string>

namespace Engine
{
class Texture;
}

namespace Orvia::Player
{

class FrameCapture
{
public:
    static constexpr int kFastLevel = 1;

    // Makes the folder; false with `error` when it cannot be made. `level`: zlib level 0..9.
    bool Start(const std::string& folder, int64_t every, std::string& error, int level = kFastLevel);
    void Stop();
    // Waits until every frame handed over is written (Stop does too).
    void Flush();
    FrameCapture();
    ~FrameCapture();

    static std::string FileName(int64_t frame);
    int64_t GetWrittenCount() const;

    // Hands one rendered frame to the encoders as frame number `number` (the end-of-frame
    // hook's job; public for benchmarks). Started captures only.
    void Submit(const Engine::Texture& frame, int64_t number);

    struct Encoders;

private:
    std::string m_Folder;
    int64_t m_Every = 1;
    int64_t m_Frame = 0; // frames finished
    int64_t m_Written = 0;
    int m_Hook = -1;
    // The frame texture as last handed over or skipped: a new version is a new frame.
    uint32_t m_SeenVersion = 0;
    int64_t m_SeenFrame = -1;
    std::unique_ptr<Encoders> m_Encoders;
};

} // namespace Orvia::Player
