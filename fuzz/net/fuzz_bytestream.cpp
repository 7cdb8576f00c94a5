// Drives ByteStream and ByteArray with operations chosen by the input: every read either returns
// a value or throws one of the documented errors, and the counters stay consistent.

#include "orvia/net/ByteArray.h"
#include "orvia/net/ByteStream.h"

#include <cstdlib>
#include <vector>

using namespace Orvia;

namespace
{

// Works for both buffer types through their shared method names. The cursor p is passed by
// reference, so bytes taken by an operation that throws stay consumed.
template <class S> void Step(S& s, uint8_t op, const uint8_t*& p, const uint8_t* end)
{
    // Clamped to what is left, so a long request near the end gives a short or empty chunk rather
    // than reading past the input.
    auto take = [&](size_t n) {
        n = std::min<size_t>(n, static_cast<size_t>(end - p));
        std::span<const uint8_t> chunk(p, n);
        p += n;
        return chunk;
    };
    // Taken before the switch, so even operations that ignore n use up a byte: 0 gives -8, 255
    // gives 247.
    int32_t n = p < end ? static_cast<int32_t>(*p++) - 8 : 0; // sometimes negative
    std::vector<uint8_t> scratch(64);
    switch (op % 20)
    {
    case 0:
        s.WriteBytes(take(static_cast<size_t>(std::abs(n))));
        break;
    case 1:
        // The offset runs from -8 to 69 against 64 bytes of scratch, so both ends are overstepped.
        s.ReadBytes(scratch, n % 70, n);
        break;
    case 2:
        s.ReadBytes(scratch, n);
        break;
    case 3:
        s.ReadInt();
        break;
    case 4:
        s.ReadLong();
        break;
    case 5:
        s.ReadDouble();
        break;
    case 6:
        s.ReadUTF();
        break;
    case 7:
        s.ReadUTFBytes(n);
        break;
    case 8:
    {
        auto text = take(static_cast<size_t>(std::abs(n)));
        s.WriteUTF(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
        break;
    }
    case 9:
        s.WriteInt(n);
        break;
    case 10:
        s.SetEndian(n & 1 ? Endian::BIG_ENDIAN : Endian::LITTLE_ENDIAN);
        break;
    case 11:
        s.Skip(n);
        break;
    case 12:
        s.ReadShort();
        break;
    case 13:
        // Offset and count are also tried out of range: a byte of 0 gives -8 and -3.
        s.WriteBytes(take(16), n % 20, n % 5);
        break;
    case 14:
        s.ReadMultiByte(n, n & 1 ? "utf-8" : "latin1");
        break;
    case 15:
        s.WriteDouble(n * 0.5);
        break;
    default:
        s.ReadUnsignedByte();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The first byte is used twice, here and as the first op, since p starts at data.
    ByteStream stream(size > 0 ? data[0] : 0);
    ByteArray array;
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    while (p < end)
    {
        uint8_t op = *p++;
        try
        {
            // The top bit picks the target, so one input interleaves operations on both objects.
            if (op & 0x80)
            {
                Step(array, op, p, end);
                // For example, op 0x85 (133) steps back 5, which may ask for a position below
                // zero.
                if (op % 7 == 0)
                    array.SetPosition(array.GetPosition() - (op & 15));
                // Changes the length by -16 to 15; op 0x84 (132) asks for 12 less.
                if (op % 11 == 0)
                    array.SetLength(array.GetLength() + (op & 31) - 16);
                if (op % 13 == 0)
                    array.Move(op & 3, op & 7, 2);
            }
            else
            {
                Step(stream, op, p, end);
                if (op % 9 == 0)
                    InternalExtensionMethod::ReadLine(stream);
                if (op % 17 == 0)
                    stream.Clear(op & 1);
            }
        }
        catch (const std::exception&)
        {
        }
        // Outside the try, so the counters are checked after a throwing operation too.
        if (stream.GetBytesAvailable() < 0 || array.GetBytesAvailable() < 0)
            std::abort();
    }
    return 0;
}
