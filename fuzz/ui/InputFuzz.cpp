// The player's --input file is hand-written: any text must parse or fail with a line number.

#include "platform/engine/ui/ScriptedInput.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Engine::ScriptedInput input;
    std::string error;
    if (!input.Parse(std::string_view(reinterpret_cast<const char*>(data), size), error) && error.empty())
        __builtin_trap(); // a refusal must say why
    return 0;
}
