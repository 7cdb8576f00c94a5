#pragma once
// Lines of text drawn straight into the window, outside the rendered frame: the error banner
// and the debug overlay of the desktop player. They are sized in drawable pixels so they stay
// sharp and readable whatever the frame's scale, and never touch the frame's pixels (a capture
// and the window show the same frame). Glyphs come from the engine's default font through
// FreeType; the image is rebuilt only when the lines or the size change.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

class WindowText
{
public:
    WindowText();
    ~WindowText();
    WindowText(const WindowText&) = delete;
    WindowText& operator=(const WindowText&) = delete;

    // False (and nothing drawn afterwards) when the font cannot be opened.
    bool IsReady() const;

    // Lays out `lines` at `pixelSize`, wrapped at `maxWidth` drawable pixels, onto a panel of
    // `background` (RGBA, straight alpha) with `foreground` text. The result is RGBA rows top
    // to bottom, `width` x `height`; empty for no lines.
    struct Image
    {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };
    Image Draw(const std::vector<std::string>& lines, int pixelSize, int maxWidth, uint32_t foreground,
               uint32_t background);

private:
    struct Face;
    std::unique_ptr<Face> m_Face;
};

} // namespace Engine
