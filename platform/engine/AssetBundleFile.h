#pragma once
// The .awb container (docs/formats.md, "Bundle container"): a header with a version, a table of
// contents, then the entries' payloads, each stored plain or deflated (zlib) with the CRC-32 of
// its content (checked on stored entries; a deflated one is checked by its zlib stream). Reading
// checks every offset and size against the data it was given: a truncated, corrupt or foreign
// file is an error that names the file, never a read past its end.
//
// A bundle is read from a DataSource: bytes in memory, or an open file whose entries are read on
// demand straight into the caller's buffer (a loaded bundle does not keep its file in memory).
// A stored entry's checksum is checked the first time it is read while the process runs: the
// result is kept per file identity (device, inode, size and change times), so a file replaced or
// rewritten on disk is checked again.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class AssetBundleFile
{
public:
    static constexpr char kMagic[4] = {'O', 'A', 'W', 'B'};
    static constexpr uint16_t kVersion = 1;
    // Limits that keep a damaged table of contents from asking for absurd amounts of memory.
    static constexpr uint32_t kMaxEntries = 1u << 20;
    static constexpr uint64_t kMaxEntrySize = 1ull << 31;

    enum class Kind : uint8_t
    {
        Asset = 0,
        Scene = 1,
    };
    enum class Compression : uint8_t
    {
        None = 0,
        Zlib = 1,
    };

    struct Entry
    {
        std::string name;     // the asset's name inside the bundle ("UI/Main.tmpl")
        std::string typeName; // the engine type the loader makes ("TextAsset", "ObjectTemplate")
        Kind kind = Kind::Asset;
        Compression compression = Compression::None;
        uint64_t offset = 0;     // of the stored bytes, from the start of the file
        uint64_t storedSize = 0; // bytes in the file
        uint64_t size = 0;       // bytes once inflated
        uint32_t crc = 0;        // CRC-32 of the inflated bytes
    };

    // What the writer takes per entry.
    struct Source
    {
        std::string name;
        std::string typeName;
        Kind kind = Kind::Asset;
        Compression compression = Compression::Zlib;
        std::vector<uint8_t> bytes;
    };

    class DataSource
    {
    public:
        virtual ~DataSource() = default;
        virtual uint64_t Size() const = 0;
        // Exactly out.size() bytes from `offset`; false when they cannot all be read.
        virtual bool ReadAt(uint64_t offset, std::span<uint8_t> out) const = 0;
        // The whole content when the source holds it in memory, else null.
        virtual const uint8_t* Data() const { return nullptr; }
        // Names this exact content of a file, so that checks made on it can be reused by a later
        // open of the same file; empty when the source has no such identity.
        virtual std::string Identity() const { return {}; }
    };
    static std::shared_ptr<const DataSource> FromMemory(std::shared_ptr<const std::vector<uint8_t>> data);
    // The file kept open and read on demand; null with `error` when it cannot be opened.
    static std::shared_ptr<const DataSource> FromFile(const std::string& path, std::string& error);

    // Parses the header and table of contents (the source is kept; entries are read from it
    // later). False with `error` ("<label>: ...") for anything that does not fit.
    bool Open(std::shared_ptr<const DataSource> source, std::string label, std::string& error);
    bool Open(std::shared_ptr<const std::vector<uint8_t>> data, std::string label, std::string& error)
    {
        return Open(data ? FromMemory(std::move(data)) : nullptr, std::move(label), error);
    }

    const std::vector<Entry>& GetEntries() const { return m_Entries; }
    // The entry of that name, or null.
    const Entry* Find(std::string_view name) const;
    // The content of an entry, inflated and checked, read straight into `out`. False with
    // `error` on a damaged entry.
    bool Read(const Entry& entry, std::vector<uint8_t>& out, std::string& error) const;
    bool Read(const Entry& entry, std::string& out, std::string& error) const;
    const std::string& GetLabel() const { return m_Label; }

    // The bytes of a bundle holding `sources` in the order given (the same input gives the same
    // bytes). Throws std::invalid_argument for an empty or duplicate name.
    static std::vector<uint8_t> Write(const std::vector<Source>& sources);

private:
    // `dest` holds entry.size bytes.
    bool ReadInto(const Entry& entry, uint8_t* dest, std::string& error) const;

    std::shared_ptr<const DataSource> m_Source;
    std::string m_Label;
    std::vector<Entry> m_Entries;
    std::vector<uint32_t> m_Sorted; // entry indices sorted by name, for Find
    // Per entry: 1 once its checksum matched. Shared by every open of the same file identity.
    std::shared_ptr<std::vector<uint8_t>> m_Verified;
};

} // namespace Engine
