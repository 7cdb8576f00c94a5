// The template text reader (full checks against the engine's registered types and fields).
#include "platform/engine/ObjectTemplate.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<Engine::TemplateNode> roots;
    std::string error;
    Engine::ObjectTemplate::ParseText(text, "fuzz.tmpl", roots, error);
    Engine::ObjectTemplate::ParseText(text, "fuzz.tmpl", roots, error, true);
    Engine::ObjectTemplate::References(roots);
    return 0;
}
