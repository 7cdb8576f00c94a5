#pragma once
// The wire types of the protobuf encoding, as carried in the low three bits of a field key.

#include <cstdint>

namespace Orvia
{

enum class WireType : int32_t
{
    Variant = 0, // base-128 varint (the historical spelling is kept: callers use it)
    Fixed64 = 1,
    String = 2, // length-delimited
    StartGroup = 3,
    EndGroup = 4,
    Fixed32 = 5,
};

} // namespace Orvia
