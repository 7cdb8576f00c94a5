// Stored files come from the package or from downloads: opening any bytes must end in either the
// plain content or a clean refusal. Half the inputs are sealed first and then damaged, so the
// fuzzer reaches the authentication check as well as the header checks.

#include "platform/luax/FileCipher.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const LuaX::FileCipher cipher(LuaX::FileCipher::kModeAesGcm, 0x5eed);
    std::span<const uint8_t> input(data, size);
    std::vector<uint8_t> out;
    std::string error;
    cipher.Open(input, 0, out, error);

    if (size >= 2)
    {
        // First byte picks a position to flip in a sealed copy of the rest.
        std::vector<uint8_t> sealed;
        if (cipher.Seal(input.subspan(1), 0, sealed, error) && !sealed.empty())
        {
            sealed[data[0] % sealed.size()] ^= 0x01;
            std::vector<uint8_t> opened;
            if (cipher.Open(sealed, 0, opened, error))
                __builtin_trap(); // a damaged file must never open
        }
    }
    return 0;
}
