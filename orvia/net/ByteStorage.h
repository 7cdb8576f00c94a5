/*
 * Typed binary reads and writes over one contiguous buffer, in the byte order held in m_Endian. A
 * read makes sure that enough bytes are left, or cuts its count to what is there, then decodes or
 * copies at m_Position and advances it. A write works out its full size, calls the derived class's
 * Reserve once and fills the returned block. The byte order is consulted on each call, so writer
 * and reader need the same Endian at the moment a given value passes.
 */
#pragma once
// The reading and writing operations that ByteStream and ByteArray share. Only where a write lands
// and how the storage grows differ, so each derived class supplies Reserve(size): make room for
// size bytes, advance its counters past them and return where they go. Nothing can fail after
// Reserve returns, so a failed operation never leaves the counters half-moved.

#include "orvia/net/ArgumentException.h"
#include "orvia/net/IDataInput.h"
#include "orvia/net/IDataOutput.h"
#include "platform/base/Utf8.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

namespace Orvia
{

// Derived must be the very class that inherits from ByteStorage<Derived>, because Self casts to it
// without a check. Reserve is bound at compile time and may be private if Derived befriends this
// base, as ByteStream does.
template <class Derived> class ByteStorage : public IDataInput, public IDataOutput
{
public:
    int32_t GetBytesAvailable() const final
    {
        // Negative when the position lies past the end: length 10 and position 12 give -2,
        // reported as 0.
        int32_t available = m_Length - m_Position;
        return available > 0 ? available : 0;
    }
    Endian GetEndian() const final { return m_Endian; }
    void SetEndian(Endian endian) final { m_Endian = endian; }

    bool ReadBoolean() final { return ReadValue<uint8_t>() != 0; }
    int8_t ReadByte() final { return ReadValue<int8_t>(); }
    uint8_t ReadUnsignedByte() final { return ReadValue<uint8_t>(); }
    int16_t ReadShort() final { return ReadValue<int16_t>(); }
    uint16_t ReadUnsignedShort() final { return ReadValue<uint16_t>(); }
    int32_t ReadInt() final { return ReadValue<int32_t>(); }
    uint32_t ReadUnsignedInt() final { return ReadValue<uint32_t>(); }
    int64_t ReadLong() final { return ReadValue<int64_t>(); }
    uint64_t ReadUnsignedLong() final { return ReadValue<uint64_t>(); }
    float ReadFloat() final { return ReadValue<float>(); }
    double ReadDouble() final { return ReadValue<double>(); }

    // A short read is not an error here: with 8 bytes asked for and 3 left, 3 are copied and the
    // rest of the span keeps its old content. No count is returned.
    void ReadBytes(std::span<uint8_t> bytes) final
    {
        auto count = static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(bytes.size()), GetBytesAvailable()));
        CopyOut(bytes.data(), count);
    }
    void ReadBytes(std::span<uint8_t> bytes, int32_t offset) final
    {
        if (offset < 0)
            throw ArgumentOutOfRangeException("offset");
        if (static_cast<size_t>(offset) > bytes.size())
            throw ArgumentException("Argument_InvalidOffLen");
        auto count =
            static_cast<int32_t>(std::min<int64_t>(static_cast<int64_t>(bytes.size()) - offset, GetBytesAvailable()));
        CopyOut(bytes.data() + offset, count);
    }
    void ReadBytes(std::span<uint8_t> bytes, int32_t offset, int32_t length) final
    {
        CheckRange(bytes.size(), offset, length);
        // Returning first lets an empty read succeed even with the position past the end, where
        // Require(0) would throw because the difference is below 0.
        if (length == 0)
            return;
        Require(length);
        CopyOut(bytes.data() + offset, length);
    }

    std::string ReadMultiByte(int32_t length, std::string_view encoding) final
    {
        CheckEncoding(encoding);
        return ReadUTFBytes(length);
    }
    std::string ReadUTFBytes(int32_t length) final
    {
        if (length < 0)
            throw ArgumentOutOfRangeException("length");
        Require(length);
        std::string text = Base::Utf8::Sanitize(Data() + m_Position, static_cast<size_t>(length));
        m_Position += length;
        return text;
    }
    std::string ReadUTF() final
    {
        Require(2);
        // The prefix is in the stream's byte order. A prefix of 5 needs 7 unread bytes in all,
        // counted from the prefix itself.
        uint16_t length = Decode<uint16_t>(Data() + m_Position);
        Require(2 + static_cast<int32_t>(length)); // the length stays unread when the body is short
        m_Position += 2;
        return ReadUTFBytes(length);
    }

    void WriteBoolean(bool value) final { WriteValue<uint8_t>(value ? 1 : 0); }
    void WriteByte(uint8_t value) final { WriteValue(value); }
    void WriteShort(int16_t value) final { WriteValue(value); }
    void WriteInt(int32_t value) final { WriteValue(value); }
    void WriteLong(int64_t value) final { WriteValue(value); }
    void WriteFloat(float value) final { WriteValue(value); }
    void WriteDouble(double value) final { WriteValue(value); }

    void WriteBytes(std::span<const uint8_t> bytes) final { WriteRaw(bytes.data(), SizeOf(bytes.size())); }
    void WriteBytes(std::span<const uint8_t> bytes, int32_t offset) final
    {
        if (offset < 0)
            throw ArgumentOutOfRangeException("offset");
        if (static_cast<size_t>(offset) > bytes.size())
            throw ArgumentException("Argument_InvalidOffLen");
        WriteRaw(bytes.data() + offset, SizeOf(bytes.size() - offset));
    }
    void WriteBytes(std::span<const uint8_t> bytes, int32_t offset, int32_t length) final
    {
        CheckRange(bytes.size(), offset, length);
        WriteRaw(bytes.data() + offset, length);
    }

    void WriteMultiByte(std::string_view value, std::string_view encoding) final
    {
        CheckEncoding(encoding);
        WriteUTFBytes(value);
    }
    void WriteUTFBytes(std::string_view value) final { WriteRaw(value.data(), SizeOf(value.size())); }
    void WriteUTF(std::string_view value) final
    {
        // A 16-bit length cannot describe more; writing it wrapped would desynchronise the reader.
        if (value.size() > 0xFFFF)
            throw ArgumentOutOfRangeException("value", "Argument_StringTooLongForUTF");
        // One reservation covers prefix and text, at most 65537 bytes, so a failure to grow cannot
        // leave a prefix without its text.
        uint8_t* out = Self().Reserve(static_cast<int32_t>(2 + value.size()));
        Encode(out, static_cast<uint16_t>(value.size()));
        if (!value.empty())
            std::memcpy(out + 2, value.data(), value.size());
    }

protected:
    ByteStorage() = default;
    ByteStorage(const ByteStorage&) = delete;
    ByteStorage& operator=(const ByteStorage&) = delete;
    ~ByteStorage() override = default;

    // The arguments of an (array, offset, length) range, checked in the documented order.
    static void CheckRange(size_t size, int32_t offset, int32_t length)
    {
        if (offset < 0)
            throw ArgumentOutOfRangeException("offset");
        if (length < 0)
            throw ArgumentOutOfRangeException("length");
        // The 64-bit subtraction cannot overflow. For size 10, offset 8 allows length 2 but not 3,
        // and offset 12 fails even for length 0, since -2 is below it.
        if (static_cast<int64_t>(size) - offset < length)
            throw ArgumentException("Argument_InvalidOffLen");
    }

    // Streams count in 32-bit signed lengths; a larger block cannot be stored.
    static int32_t SizeOf(size_t size)
    {
        if (size > static_cast<size_t>(INT32_MAX))
            throw std::length_error("byte stream: block larger than 2 GiB");
        return static_cast<int32_t>(size);
    }

    // Also right for a ByteArray positioned past its end: the difference is then negative.
    void Require(int32_t width) const
    {
        if (static_cast<int64_t>(m_Length) - m_Position < width)
            ThrowShort();
    }
    // Running out of unread bytes is reported as OutOfMemoryException, so that type from a read
    // does not have to mean a failed allocation.
    [[noreturn]] static void ThrowShort() { throw OutOfMemoryException(); }

    uint8_t* Data() const { return m_Buffer.get(); }

    void CopyOut(uint8_t* dst, int32_t count)
    {
        // Also keeps the possibly null data pointer of an empty span away from memcpy.
        if (count <= 0)
            return;
        std::memcpy(dst, Data() + m_Position, static_cast<size_t>(count));
        m_Position += count;
    }

    void WriteRaw(const void* data, int32_t size)
    {
        // An empty write never calls Reserve, so it cannot trigger a compaction or growth.
        if (size == 0)
            return;
        uint8_t* out = Self().Reserve(size);
        std::memcpy(out, data, static_cast<size_t>(size));
    }

    template <class T> T ReadValue()
    {
        Require(static_cast<int32_t>(sizeof(T)));
        T value = Decode<T>(Data() + m_Position);
        m_Position += static_cast<int32_t>(sizeof(T));
        return value;
    }

    template <class T> void WriteValue(T value) { Encode(Self().Reserve(static_cast<int32_t>(sizeof(T))), value); }

    // True when the host's order differs from the stream's. On a little-endian host LITTLE_ENDIAN
    // gives true != true, no swap, and BIG_ENDIAN gives true != false, a swap.
    bool Swapped() const { return (std::endian::native == std::endian::little) != (m_Endian == Endian::LITTLE_ENDIAN); }

    // Goes through an unsigned integer of T's width: memcpy copes with unaligned addresses, and a
    // float is swapped as plain bits before it becomes a float. Bytes 01 02 read as big-endian on
    // a little-endian host load as 0x0201 and swap to 0x0102, which is 258.
    template <class T> T Decode(const uint8_t* p) const
    {
        using U = std::conditional_t<
            sizeof(T) == 1, uint8_t,
            std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        U bits;
        std::memcpy(&bits, p, sizeof(U));
        if (Swapped())
            bits = Swap(bits);
        return std::bit_cast<T>(bits);
    }

    // The mirror of Decode; p must have room for sizeof(T) bytes, which the callers get from
    // Reserve.
    template <class T> void Encode(uint8_t* p, T value) const
    {
        using U = std::conditional_t<
            sizeof(T) == 1, uint8_t,
            std::conditional_t<sizeof(T) == 2, uint16_t, std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>>;
        U bits = std::bit_cast<U>(value);
        if (Swapped())
            bits = Swap(bits);
        std::memcpy(p, &bits, sizeof(U));
    }

    static uint8_t Swap(uint8_t v) { return v; }
    static uint16_t Swap(uint16_t v) { return __builtin_bswap16(v); }
    static uint32_t Swap(uint32_t v) { return __builtin_bswap32(v); }
    static uint64_t Swap(uint64_t v) { return __builtin_bswap64(v); }

    static void CheckEncoding(std::string_view encoding)
    {
        // The framework's callers speak UTF-8 only; any other name is refused rather than
        // silently decoded as something else.
        auto lower = [](std::string_view s) {
            std::string out(s);
            // Folds ASCII letters only, so the result does not depend on the locale: UTF-8, Utf-8
            // and utf8 all pass.
            for (char& c : out)
                c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            return out;
        };
        std::string name = lower(encoding);
        if (name != "utf-8" && name != "utf8")
            throw ArgumentException("Encoding not supported: " + std::string(encoding), "encoding");
    }

    // The bytes are left uninitialised, so they must be written before they are read. Zero or a
    // negative size gives null.
    static std::unique_ptr<uint8_t[]> Allocate(int32_t size)
    {
        return size > 0 ? std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size)) : nullptr;
    }

    int32_t m_Length = 0;
    int32_t m_Position = 0;
    // The room that writes may use; a derived class may hold more storage than this, as ByteStream
    // does with m_StorageSize.
    int32_t m_Capacity = 0;
    std::unique_ptr<uint8_t[]> m_Buffer;
    // Applies to numbers and to the length prefix of ReadUTF and WriteUTF; raw bytes and text are
    // never swapped.
    Endian m_Endian = Endian::LITTLE_ENDIAN;

private:
    Derived& Self() { return static_cast<Derived&>(*this); }
};

} // namespace Orvia
