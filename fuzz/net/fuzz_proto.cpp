// Decodes the input as a protobuf message, reading each field by its wire type in two ways
// (typed reads and Skip), and checks that both reach the same place.

#include "orvia/net/ProtoReader.h"

#include <cstdlib>

using namespace Orvia;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    ProtoReader typed(bytes), skipped(bytes);
    uint32_t a = 0, b = 0;
    try
    {
        while (typed.TryReadFieldHeader(a))
        {
            if (!skipped.TryReadFieldHeader(b) || a != b)
                std::abort();
            auto type = static_cast<WireType>(a & 7);
            switch (type)
            {
            case WireType::Variant:
                if ((a >> 3) % 3 == 0)
                    typed.ReadInt64();
                else
                    typed.ReadUInt64();
                break;
            case WireType::Fixed64:
                typed.ReadDouble();
                break;
            case WireType::Fixed32:
                typed.ReadFixed32();
                break;
            case WireType::String:
                if ((a >> 3) % 2)
                    typed.ReadString();
                else
                    typed.ReadBytes();
                break;
            default:
                typed.Skip(type);
                break;
            }
            skipped.Skip(type);
            if (typed.GetPosition() != skipped.GetPosition() || typed.GetPosition() > static_cast<int32_t>(size))
                std::abort();
        }
    }
    catch (const std::exception&)
    {
    }
    // The narrower reads on the raw bytes must also stay in bounds.
    try
    {
        ProtoReader r(bytes);
        while (r.GetPosition() < static_cast<int32_t>(size))
        {
            r.ReadInt32();
            r.ReadSInt32();
            r.ReadBoolean();
        }
    }
    catch (const std::exception&)
    {
    }
    return 0;
}
