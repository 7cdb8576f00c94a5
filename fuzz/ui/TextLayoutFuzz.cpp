// Any text a story, a translator or a server could hand a label, laid out with rich text on and
// wrapping: shaping, fallback fonts, bidirectional ordering and line breaking must keep one quad
// per character with finite positions.

#include "platform/engine/FrameLoop.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/TextGenerator.h"
#include "platform/engine/ui/UISystem.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Engine::Font* s_Font = [] {
        Engine::FrameLoop::Reset();
        Engine::UISystem::Install(true);
        return Engine::Font::GetDefault();
    }();
    if (!s_Font || size < 1)
        return 0;
    static Engine::TextGenerator s_Generator;
    Engine::TextGenerationSettings s;
    s.font = s_Font;
    s.fontSize = 8 + data[0] % 24;
    s.richText = (data[0] & 0x80) != 0;
    s.generationExtents = {float(20 + data[0] * 3), 0};
    s.verticalOverflow = Engine::VerticalWrapMode::Overflow;
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    if (!s_Generator.Populate(text, s))
        std::abort();
    std::vector<uint32_t> codes;
    Engine::TextGenerator::DecodeUtf8(text, codes);
    const auto& vertices = s_Generator.GetVertices();
    if (vertices.size() != (codes.size() + 1) * 4 || s_Generator.GetCharacterCount() != int(codes.size()) + 1)
        std::abort();
    for (const auto& v : vertices)
        if (!std::isfinite(v.position.x) || !std::isfinite(v.position.y))
            std::abort();
    return 0;
}
