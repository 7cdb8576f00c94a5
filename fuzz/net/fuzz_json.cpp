// Parses the input as JSON, then writes what was read and reads that again: the writer's output
// must always be readable and must not change when written a second time; the same for the
// strict reading.

#include "orvia/net/JSON.h"

#include <cstdlib>

using namespace Orvia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    JsonValue value;
    try
    {
        value = JSON::Parse(text);
    }
    catch (const JSON::ParseError&)
    {
        return 0;
    }
    std::string once = JSON::Stringify(value);
    std::string again = JSON::Stringify(JSON::Parse(once));
    if (JSON::Stringify(JSON::Parse(again)) != again)
        std::abort();
    JSON::Stringify(value, 2);

    // The strict reading (scripts' Decode, save slots) accepts what it writes back, alike.
    JsonValue strict;
    try
    {
        strict = JSON::ParseStrict(text);
    }
    catch (const JSON::ParseError&)
    {
        return 0;
    }
    try
    {
        std::string strictOnce = JSON::Stringify(strict);
        std::string strictAgain = JSON::Stringify(JSON::ParseStrict(strictOnce));
        if (JSON::Stringify(JSON::ParseStrict(strictAgain)) != strictAgain)
            std::abort();
    }
    catch (const JSON::ParseError&)
    {
        std::abort(); // its own output refused
    }
    return 0;
}
