// The sound bank text and the bank index text readers; an index that reads must read back the
// same from its own written form.
#include "orvia/audio/SoundBanksInfoAsset.h"
#include "platform/audio/SoundBank.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    Tarvo::SoundBank bank;
    std::string error;
    if (Tarvo::SoundBank::Parse(text, bank, error))
        for (const auto& e : bank.GetEvents())
            if (bank.Find(e.name) != &e)
                std::abort();
    Orvia::SoundBanksInfoAsset index;
    if (index.Parse(text, error))
    {
        std::string written = index.ToText();
        Orvia::SoundBanksInfoAsset again;
        if (!again.Parse(written, error) || again.ToText() != written)
            std::abort();
    }
    return 0;
}
