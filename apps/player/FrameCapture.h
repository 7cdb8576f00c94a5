#pragma once
// The player's --capture DIR [--every N]: asks the frame loop to render every Nth frame and
// writes each rendered frame as DIR/frame-NNNNNN.png (the frame's number, counted from 1).
// Frames rendered for other reasons (a screenshot) are written only when their number is due.

#include <cstdint>
#include <string>

namespace Orvia::Player
{

class FrameCapture
{
public:
    // Makes the folder; false with `error` when it cannot be made.
    bool Start(const std::string& folder, int64_t every, std::string& error);
    void Stop();
    ~FrameCapture() { Stop(); }

    static std::string FileName(int64_t frame);
    int64_t GetWrittenCount() const { return m_Written; }

private:
    std::string m_Folder;
    int64_t m_Every = 1;
    int64_t m_Frame = 0; // frames finished
    int64_t m_Written = 0;
    int m_Hook = -1;
    bool m_Listening = false;
};

} // namespace Orvia::Player
