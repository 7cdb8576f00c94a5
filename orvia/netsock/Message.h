#pragma once
// What the message event carries: the bytes of one received unit (one receive for a raw TCP
// connection, one chunk for a push connection). The bytes are owned by the message.

#include <cstdint>
#include <string>
#include <vector>

namespace Orvia
{

struct Message
{
    std::vector<uint8_t> data;

    // The bytes decoded as UTF-8; ill-formed sequences read as U+FFFD.
    std::string GetText() const;
};

} // namespace Orvia
