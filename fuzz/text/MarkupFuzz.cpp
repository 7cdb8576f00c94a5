// The rich-text markup reader over any text a player, a server or a translator could hand a
// label: a failure gives the text back unchanged, and every span lies inside the text the engine
// is given to lay out.

#include "orvia/ui/text/TagParser.h"

#include "platform/engine/ui/TextGenerator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string processed;
    if (!Orvia::UIText::TagParser::ParseText(nullptr, text, processed))
    {
        if (processed != text)
            std::abort();
        return 0;
    }
    std::vector<uint32_t> codes;
    Engine::TextGenerator::DecodeUtf8(processed, codes);
    for (const auto& e : Orvia::UIText::TagParser::GetTagList())
        if (e.begin < 0 || e.begin > e.end || e.end >= int(codes.size()) || !e.tag)
            std::abort();
    return 0;
}
