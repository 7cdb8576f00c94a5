#pragma once
// The binding layer's own byte array for scripts ("ByteArray"): a growable buffer with a read
// and write position, fixed-size integers and floats in either byte order (big-endian unless
// littleEndian is set), and strings as raw bytes or with a 16-bit length prefix. Reading past
// the end is an error that says how much was needed; nothing is read then.

#include <cstdint>
#include <string>
#include <string_view>

namespace LuaBind
{

class LuaRegistrar;

class LuaByteArray
{
public:
    LuaByteArray() = default;
    explicit LuaByteArray(std::string bytes) : m_Data(std::move(bytes)) {}

    size_t Length() const { return m_Data.size(); }
    void SetLength(size_t length); // zero-filled when longer; the position stays inside
    size_t Position() const { return m_Position; }
    void SetPosition(size_t position) { m_Position = position < m_Data.size() ? position : m_Data.size(); }
    size_t BytesAvailable() const { return m_Data.size() - m_Position; }
    bool LittleEndian() const { return m_LittleEndian; }
    void SetLittleEndian(bool little) { m_LittleEndian = little; }
    const std::string& Bytes() const { return m_Data; }
    void Clear();

    void WriteInteger(uint64_t value, int size);
    uint64_t ReadInteger(int size);
    void WriteBytes(std::string_view bytes);
    std::string ReadBytes(size_t count);
    void WriteUTF(std::string_view text); // 16-bit length, then the bytes
    std::string ReadUTF();

    static void Register(LuaRegistrar& r);

private:
    void Need(size_t count) const;

    std::string m_Data;
    size_t m_Position = 0;
    bool m_LittleEndian = false;
};

} // namespace LuaBind
