/*
 * Reads and writes the bundle format: a 16-byte header, a table of contents, then the entries'
 * bytes. A data source, over memory or over an open file, serves byte ranges; Open reads the
 * header and table from it, checks every field and builds a name index. Find and the Read
 * functions work on that result, so a successful Open has to come first. Entries stored plain are
 * checked against their CRC, and a pass is remembered in a table shared by bundles whose source
 * has the same identity. Write produces the same layout and applies the same name rules, so the
 * two have to change together.
 */
#include "platform/engine/AssetBundleFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>
#include <stdexcept>
#include <unordered_map>

namespace Engine
{

namespace
{

// Cursor over a block of bytes whose reads fail instead of running past the end. It does not own
// the bytes, so the buffer has to outlive it and the pointers it hands out.
class Reader
{
public:
    Reader(std::span<const uint8_t> data) : m_Data(data) {}
    bool Bytes(size_t n, const uint8_t*& out)
    {
        // m_Pos never exceeds the size, so the subtraction cannot wrap, while m_Pos + n could for
        // a huge n. On failure the position stays where it was.
        if (m_Data.size() - m_Pos < n)
            return false;
        out = m_Data.data() + m_Pos;
        m_Pos += n;
        return true;
    }
    template <class T> bool Uint(T& value)
    {
        const uint8_t* p;
        if (!Bytes(sizeof(T), p))
            return false;
        // Integers are stored lowest byte first and put together by shifts, so the result does not
        // depend on the machine's byte order or alignment. Bytes 34 12 (hex) give 0x34 | 0x12 << 8
        // = 0x1234.
        value = 0;
        for (size_t i = 0; i < sizeof(T); ++i)
            value |= T(p[i]) << (8 * i);
        return true;
    }
    bool String(std::string& out)
    {
        uint16_t length;
        const uint8_t* p;
        if (!Uint(length) || !Bytes(length, p))
            return false;
        out.assign(reinterpret_cast<const char*>(p), length);
        return true;
    }
    size_t Position() const { return m_Pos; }

private:
    std::span<const uint8_t> m_Data;
    size_t m_Pos = 0;
};

// Mirror of Reader::Uint: 0x1234 as uint16_t is appended as 34 12 (hex).
template <class T> void PutUint(std::vector<uint8_t>& out, T value)
{
    for (size_t i = 0; i < sizeof(T); ++i)
        out.push_back(uint8_t(value >> (8 * i)));
}

// The length prefix has 16 bits, so longer strings would be cut in the prefix but not in the
// bytes. Write rejects them before coming here.
void PutString(std::vector<uint8_t>& out, const std::string& s)
{
    PutUint<uint16_t>(out, uint16_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

uint32_t Crc(std::span<const uint8_t> bytes)
{
    uLong crc = crc32(0L, Z_NULL, 0);
    size_t done = 0;
    while (done < bytes.size())
    {
        // zlib takes the length as uInt, which is narrower than size_t on 64-bit platforms, so
        // large inputs go through in steps of at most 1 GiB, each continuing the previous
        // checksum. 2.5 GiB takes three steps.
        uInt chunk = uInt(std::min<size_t>(bytes.size() - done, 1u << 30));
        crc = crc32(crc, bytes.data() + done, chunk);
        done += chunk;
    }
    return uint32_t(crc);
}

// A name is a relative path of plain segments, as asset paths are.
bool PlainName(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos ||
        name.find('\\') != std::string::npos)
        return false;
    size_t start = 0;
    while (true)
    {
        // Walks the segments between slashes: "Scenes/Story.scene" gives "Scenes", then
        // "Story.scene", and passes. "a//b" and "a/" fail on an empty segment, "a/../b" on "..".
        size_t slash = name.find('/', start);
        std::string_view segment(name.data() + start, (slash == std::string::npos ? name.size() : slash) - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        if (slash == std::string::npos)
            return true;
        start = slash + 1;
    }
}

// Shares ownership of the buffer, so the bytes live as long as any source over them. Data() lets
// ReadInto inflate straight from the buffer without a scratch copy.
class MemorySource final : public AssetBundleFile::DataSource
{
public:
    explicit MemorySource(std::shared_ptr<const std::vector<uint8_t>> data) : m_Data(std::move(data)) {}
    uint64_t Size() const override { return m_Data->size(); }
    bool ReadAt(uint64_t offset, std::span<uint8_t> out) const override
    {
        // The offset is tested first so that the subtraction cannot wrap.
        if (offset > m_Data->size() || m_Data->size() - offset < out.size())
            return false;
        // An empty span or vector may have a null data pointer, which memcpy must not be given
        // even for zero bytes.
        if (!out.empty())
            std::memcpy(out.data(), m_Data->data() + offset, out.size());
        return true;
    }
    const uint8_t* Data() const override { return m_Data->data(); }

private:
    std::shared_ptr<const std::vector<uint8_t>> m_Data;
};

// The first bytes of the file are read once when it opens: the header, the table of contents
// and, in a small bundle, its entries then come from memory, so a cold load of a small asset costs
// one read instead of three.
class FileSource final : public AssetBundleFile::DataSource
{
public:
    static constexpr size_t kHeadSize = 8192;

    // Takes ownership of the descriptor. The size is fixed here from the caller's fstat, and later
    // range checks use it even if the file changes on disk.
    FileSource(int fd, const struct stat& info) : m_Fd(fd), m_Size(uint64_t(info.st_size))
    {
        m_Head.resize(size_t(std::min<uint64_t>(m_Size, kHeadSize)));
        if (!ReadFromFile(0, m_Head))
            m_Head.clear(); // read on demand, where the failure is reported

        // Device, inode, size and both timestamps with nanoseconds: a file that is replaced or
        // rewritten gets another identity, so checks passed by the old content do not count for
        // the new one.
        m_Identity = std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino) + ":" +
                     std::to_string(info.st_size) + ":" + std::to_string(info.st_mtim.tv_sec) + "." +
                     std::to_string(info.st_mtim.tv_nsec) + ":" + std::to_string(info.st_ctim.tv_sec) + "." +
                     std::to_string(info.st_ctim.tv_nsec);
    }
    ~FileSource() override { ::close(m_Fd); }
    // A copy would close the same descriptor a second time.
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    uint64_t Size() const override { return m_Size; }
    bool ReadAt(uint64_t offset, std::span<uint8_t> out) const override
    {
        if (offset > m_Size || m_Size - offset < out.size())
            return false;
        // Only a range that lies wholly in the head is copied from it. With a full head of 8192
        // bytes, 100 bytes at 8000 end at 8100 and come from memory; 300 bytes at 8000 end at 8300
        // and are read from the file entirely.
        if (offset + out.size() <= m_Head.size())
        {
            if (!out.empty())
                std::memcpy(out.data(), m_Head.data() + offset, out.size());
            return true;
        }
        return ReadFromFile(offset, out);
    }
    std::string Identity() const override { return m_Identity; }

private:
    bool ReadFromFile(uint64_t offset, std::span<uint8_t> out) const
    {
        size_t done = 0;
        while (done < out.size())
        {
            // pread leaves the descriptor's own position alone and may return fewer bytes than
            // asked, so the loop goes on from what has arrived. A signal before any data (EINTR)
            // just repeats the call.
            ssize_t n = ::pread(m_Fd, out.data() + done, out.size() - done, off_t(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return false; // an error, or the file shrank under us
            done += size_t(n);
        }
        return true;
    }

    int m_Fd;
    uint64_t m_Size;
    std::string m_Identity;
    std::vector<uint8_t> m_Head;
};

// Checks already passed, by file identity. Bounded: forgetting only costs a check again.
std::shared_ptr<std::vector<uint8_t>> VerifiedFor(const std::string& identity, size_t entries)
{
    static std::unordered_map<std::string, std::shared_ptr<std::vector<uint8_t>>> s_Verified;
    // A source without an identity gets a table of its own, so its checks are shared with no other
    // bundle.
    if (identity.empty())
        return std::make_shared<std::vector<uint8_t>>(entries, 0);
    // One byte per entry, 1 once its CRC has matched. A table of another length cannot belong to
    // this list of entries and is replaced.
    auto& slot = s_Verified[identity];
    if (!slot || slot->size() != entries)
    {
        if (s_Verified.size() > 4096)
        {
            // Clearing destroys the element that slot refers to, so the lookup starts over; the
            // map is then nearly empty and this branch is not taken again. Open bundles keep their
            // tables through their own shared_ptr.
            s_Verified.clear();
            return VerifiedFor(identity, entries);
        }
        slot = std::make_shared<std::vector<uint8_t>>(entries, 0);
    }
    return slot;
}

// Inflates in a single call, which works because the caller knows the final size and dest has room
// for it.
bool Inflate(const uint8_t* stored, uint64_t storedSize, uint8_t* dest, uint64_t size)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK)
        return false;
    // Sizes were bounded by Open (entry size at most 2 GiB).
    z.next_in = const_cast<Bytef*>(stored);
    z.avail_in = uInt(std::min<uint64_t>(storedSize, 0xffffffffu));
    z.next_out = dest;
    z.avail_out = uInt(size);
    int status = storedSize > 0xffffffffu ? Z_DATA_ERROR : inflate(&z, Z_FINISH);
    // The stream has to end exactly at both limits. For an entry of 100 bytes, a stream giving 90
    // leaves avail_out at 10 and fails; one giving 120 never reaches its end; bytes after the
    // stream leave avail_in above 0.
    bool whole = status == Z_STREAM_END && z.avail_out == 0 && z.avail_in == 0;
    inflateEnd(&z);
    return whole;
}

} // namespace

std::shared_ptr<const AssetBundleFile::DataSource>
AssetBundleFile::FromMemory(std::shared_ptr<const std::vector<uint8_t>> data)
{
    // Null data gives a null source, which Open reports as "no data".
    if (!data)
        return nullptr;
    return std::make_shared<MemorySource>(std::move(data));
}

std::shared_ptr<const AssetBundleFile::DataSource> AssetBundleFile::FromFile(const std::string& path,
                                                                             std::string& error)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
    {
        error = path + ": cannot open the file (" + std::strerror(errno) + ")";
        return nullptr;
    }
    struct stat info
    {
    };
    // The check is made on the open descriptor, not the path, so it describes the very file that
    // will be read. Directories and devices are refused.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        ::close(fd);
        error = path + ": not a readable file";
        return nullptr;
    }
    // From here the source owns the descriptor and closes it in its destructor.
    return std::make_shared<FileSource>(fd, info);
}

// Drops the previous contents first and sets m_Source only after every check has passed, so after
// a failure ReadInto answers "bundle not open". Entry pointers obtained before the call are no
// longer valid.
bool AssetBundleFile::Open(std::shared_ptr<const DataSource> source, std::string label, std::string& error)
{
    m_Label = std::move(label);
    m_Entries.clear();
    m_Sorted.clear();
    m_Source.reset();
    m_Verified.reset();
    auto fail = [&](const std::string& what) {
        error = m_Label + ": " + what;
        m_Entries.clear();
        m_Sorted.clear();
        return false;
    };
    if (!source)
        return fail("no data");
    const uint64_t fileSize = source->Size();
    constexpr size_t kHeaderSize = 16;
    uint8_t header[kHeaderSize];
    // A file shorter than the header is read as far as it goes, so the Reader finds the shortage.
    // Ten bytes with the right magic still yield version and flags, then fail at the count as a
    // truncated header.
    size_t headerRead = size_t(std::min<uint64_t>(fileSize, kHeaderSize));
    if (!source->ReadAt(0, std::span<uint8_t>(header, headerRead)))
        return fail("cannot read the header");
    Reader h(std::span<const uint8_t>(header, headerRead));
    const uint8_t* magic;
    if (!h.Bytes(4, magic) || std::memcmp(magic, kMagic, 4) != 0)
        return fail("not an asset bundle (bad magic)");
    uint16_t version, flags;
    uint32_t count, tocLength;
    if (!h.Uint(version) || !h.Uint(flags) || !h.Uint(count) || !h.Uint(tocLength))
        return fail("truncated header");
    if (version != kVersion)
        return fail("unsupported bundle version " + std::to_string(version));
    // Bounds the reserve below before memory is taken for a count that comes from the file.
    if (count > kMaxEntries)
        return fail("too many entries (" + std::to_string(count) + ")");
    // All 16 header bytes were parsed, so fileSize is at least 16 and the subtraction cannot wrap.
    // Checking before the allocation keeps the table no larger than the file.
    if (fileSize - kHeaderSize < tocLength)
        return fail("truncated table of contents");
    const uint64_t tocEnd = kHeaderSize + uint64_t(tocLength);
    std::vector<uint8_t> toc(tocLength);
    if (!source->ReadAt(kHeaderSize, toc))
        return fail("cannot read the table of contents");
    Reader r(toc);
    m_Entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i)
    {
        Entry e;
        uint8_t kind, compression;
        if (!r.String(e.name) || !r.String(e.typeName) || !r.Uint(kind) || !r.Uint(compression) || !r.Uint(e.offset) ||
            !r.Uint(e.storedSize) || !r.Uint(e.size) || !r.Uint(e.crc))
            return fail("truncated table of contents at entry " + std::to_string(i));
        if (!PlainName(e.name))
            return fail("entry " + std::to_string(i) + " has an invalid name");
        if (e.typeName.empty())
            return fail("entry '" + e.name + "' has no type");
        // Kind and compression are checked as raw bytes, so the casts below only see 0 or 1.
        if (kind > 1)
            return fail("entry '" + e.name + "' has an unknown kind " + std::to_string(kind));
        if (compression > 1)
            return fail("entry '" + e.name + "' has an unknown compression " + std::to_string(compression));
        e.kind = Kind(kind);
        e.compression = Compression(compression);
        // Compares by subtraction because offset + storedSize could overflow 64 bits. In a file of
        // 1000 bytes, an entry at 900 may store at most 100.
        if (e.offset < tocEnd || e.offset > fileSize || fileSize - e.offset < e.storedSize)
            return fail("entry '" + e.name + "' lies outside the file");
        // Requiring equal sizes for plain entries matters to ReadInto: it reads `size` bytes,
        // while only `storedSize` was checked against the file.
        if (e.size > kMaxEntrySize || (e.compression == Compression::None && e.size != e.storedSize))
            return fail("entry '" + e.name + "' has an invalid size");
        m_Entries.push_back(std::move(e));
    }
    if (r.Position() != toc.size())
        return fail("table of contents length does not match its entries");
    // Sorts indices rather than entries, so m_Entries keeps the table order. Names b, a, c give
    // m_Sorted 1, 0, 2.
    m_Sorted.resize(m_Entries.size());
    for (uint32_t i = 0; i < m_Sorted.size(); ++i)
        m_Sorted[i] = i;
    std::sort(m_Sorted.begin(), m_Sorted.end(),
              [&](uint32_t a, uint32_t b) { return m_Entries[a].name < m_Entries[b].name; });
    // Equal names are neighbours after sorting, so comparing each with the one before finds every
    // duplicate.
    for (size_t i = 1; i < m_Sorted.size(); ++i)
        if (m_Entries[m_Sorted[i]].name == m_Entries[m_Sorted[i - 1]].name)
            return fail("duplicate entry '" + m_Entries[m_Sorted[i]].name + "'");
    m_Verified = VerifiedFor(source->Identity(), m_Entries.size());
    m_Source = std::move(source);
    return true;
}

// Binary search through m_Sorted. The pointer leads into m_Entries and holds until the next Open
// or the end of this object.
const AssetBundleFile::Entry* AssetBundleFile::Find(std::string_view name) const
{
    auto it = std::lower_bound(m_Sorted.begin(), m_Sorted.end(), name,
                               [&](uint32_t i, std::string_view n) { return m_Entries[i].name < n; });
    if (it == m_Sorted.end() || m_Entries[*it].name != name)
        return nullptr;
    return &m_Entries[*it];
}

// dest must have room for entry.size bytes. It is written before the content is checked, so after
// a failure it may hold partial or damaged data.
bool AssetBundleFile::ReadInto(const Entry& entry, uint8_t* dest, std::string& error) const
{
    if (!m_Source)
    {
        error = m_Label + ": bundle not open";
        return false;
    }
    if (entry.compression == Compression::None)
    {
        if (!m_Source->ReadAt(entry.offset, std::span<uint8_t>(dest, size_t(entry.size))))
        {
            error = m_Label + ": cannot read entry '" + entry.name + "'";
            return false;
        }
        // Entries of this table: the index tells whether this one was checked already.
        size_t index = size_t(&entry - m_Entries.data());
        // The verified table is indexed by position in m_Entries, so an Entry copied out of the
        // table has no slot there and has its checksum computed on every read.
        bool ours = &entry >= m_Entries.data() && index < m_Entries.size();
        if (ours && (*m_Verified)[index])
            return true;
        if (Crc(std::span<const uint8_t>(dest, size_t(entry.size))) != entry.crc)
        {
            error = m_Label + ": entry '" + entry.name + "' is damaged (checksum mismatch)";
            return false;
        }
        // Possible in a const method because the table is reached through a pointer. Other bundles
        // sharing the table skip this entry's checksum from now on.
        if (ours)
            (*m_Verified)[index] = 1;
        return true;
    }
    // A deflated entry is checked by the zlib stream's own checksum.
    std::vector<uint8_t> scratch;
    const uint8_t* stored = m_Source->Data();
    if (stored)
    {
        // Open has checked that the stored range lies inside the source.
        stored += entry.offset;
    }
    else
    {
        scratch.resize(size_t(entry.storedSize));
        if (!m_Source->ReadAt(entry.offset, scratch))
        {
            error = m_Label + ": cannot read entry '" + entry.name + "'";
            return false;
        }
        stored = scratch.data();
    }
    if (!Inflate(stored, entry.storedSize, dest, entry.size))
    {
        error = m_Label + ": entry '" + entry.name + "' is damaged (cannot be inflated to its size)";
        return false;
    }
    return true;
}

// Sizes the buffer to the entry first. After a failure `out` keeps that size, so only the return
// value tells whether its content counts.
bool AssetBundleFile::Read(const Entry& entry, std::vector<uint8_t>& out, std::string& error) const
{
    out.resize(size_t(entry.size));
    return ReadInto(entry, out.data(), error);
}

bool AssetBundleFile::Read(const Entry& entry, std::string& out, std::string& error) const
{
    out.resize(size_t(entry.size));
    return ReadInto(entry, reinterpret_cast<uint8_t*>(out.data()), error);
}

// Works in two passes: the first validates and compresses everything, because the table, written
// before the data, needs each entry's final stored size for the offsets. Bad input throws before
// any output is built.
std::vector<uint8_t> AssetBundleFile::Write(const std::vector<Source>& sources)
{
    std::set<std::string_view> names;
    std::vector<std::vector<uint8_t>> stored(sources.size());
    std::vector<Compression> modes(sources.size());
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const Source& s = sources[i];
        if (!PlainName(s.name) || s.name.size() > 0xffff)
            throw std::invalid_argument("invalid bundle entry name '" + s.name + "'");
        if (s.typeName.empty() || s.typeName.size() > 0xffff)
            throw std::invalid_argument("bundle entry '" + s.name + "' needs a type");
        if (!names.insert(s.name).second)
            throw std::invalid_argument("duplicate bundle entry '" + s.name + "'");
        modes[i] = s.compression;
        if (s.compression == Compression::Zlib)
        {
            // On input `length` is the room available, on output the bytes used, hence the second
            // resize.
            uLongf length = compressBound(uLong(s.bytes.size()));
            stored[i].resize(length);
            if (compress2(stored[i].data(), &length, s.bytes.data(), uLong(s.bytes.size()), 9) != Z_OK)
                throw std::runtime_error("cannot deflate bundle entry '" + s.name + "'");
            stored[i].resize(length);
            // Deflating what does not shrink only costs time when loading.
            if (stored[i].size() >= s.bytes.size())
            {
                modes[i] = Compression::None;
                stored[i] = s.bytes;
            }
        }
        else
        {
            stored[i] = s.bytes;
        }
    }
    size_t tocLength = 0;
    // Two length prefixes, kind and compression, three 64-bit fields and the CRC. A name of 5 and
    // a type of 4 characters take 2 + 5 + 2 + 4 + 2 + 24 + 4 = 43 bytes. Has to match the fields
    // written below, or every offset is wrong.
    for (const Source& s : sources)
        tocLength += 2 + s.name.size() + 2 + s.typeName.size() + 2 + 8 * 3 + 4;
    std::vector<uint8_t> out = {uint8_t(kMagic[0]), uint8_t(kMagic[1]), uint8_t(kMagic[2]), uint8_t(kMagic[3])};
    out.reserve(16 + tocLength);
    PutUint<uint16_t>(out, kVersion);
    PutUint<uint16_t>(out, 0);
    PutUint<uint32_t>(out, uint32_t(sources.size()));
    PutUint<uint32_t>(out, uint32_t(tocLength));
    // `out` holds just the 16 header bytes here, so with a table of 43 bytes the first entry
    // starts at 59.
    uint64_t offset = out.size() + tocLength;
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const Source& s = sources[i];
        PutString(out, s.name);
        PutString(out, s.typeName);
        out.push_back(uint8_t(s.kind));
        out.push_back(uint8_t(modes[i]));
        PutUint<uint64_t>(out, offset);
        PutUint<uint64_t>(out, stored[i].size());
        PutUint<uint64_t>(out, s.bytes.size());
        // Taken over the original content, not the stored bytes.
        PutUint<uint32_t>(out, Crc(s.bytes));
        offset += stored[i].size();
    }
    // Same order as the table and no padding, as the running offset assumes.
    for (auto& bytes : stored)
        out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

} // namespace Engine
