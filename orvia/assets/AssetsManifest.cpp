/*
 * Converts the asset index to and from a little-endian byte format, and merges several indexes
 * into one. Encoding and decoding walk the fields in the same order, so a layout change must be
 * made on both sides together with a new version number. Decoding checks counts, directory numbers
 * and dependencies, and gives either a complete index or an empty one. Merging appends the bundles
 * of another index and renumbers their references to fit the combined lists.
 */
#include "orvia/assets/AssetsManifest.h"

#include "orvia/assets/AssetPath.h"

#include <algorithm>
#include <cstring>
#include <functional>

namespace Orvia
{

ENGINE_REGISTER_TYPE(AssetsManifestAsset)

namespace
{

constexpr char kMagic[4] = {'O', 'A', 'I', 'X'};
// Decode accepts exactly this number, so raising it makes every index encoded before unreadable
// until it is written again.
constexpr uint32_t kVersion = 1;

// Writes the lowest byte first whatever the host's byte order: 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}

// The length goes first and no terminator follows, so "abc" takes 7 bytes and an empty string 4.
void PutString(std::vector<uint8_t>& out, const std::string& s)
{
    PutU32(out, uint32_t(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

// A cursor over bytes it does not own, which must outlive it. Each read checks what is left before
// moving, so m_Pos never passes the end and the subtraction size - m_Pos cannot wrap.
class Reader
{
public:
    explicit Reader(std::span<const uint8_t> d) : m_Data(d) {}
    bool U32(uint32_t& v)
    {
        if (m_Data.size() - m_Pos < 4)
            return false;
        v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(m_Data[m_Pos + i]) << (8 * i);
        m_Pos += 4;
        return true;
    }
    bool I32(int32_t& v)
    {
        uint32_t u;
        if (!U32(u))
            return false;
        v = int32_t(u);
        return true;
    }
    bool String(std::string& s)
    {
        uint32_t n;
        if (!U32(n) || m_Data.size() - m_Pos < n)
            return false;
        s.assign(reinterpret_cast<const char*>(m_Data.data() + m_Pos), n);
        m_Pos += n;
        return true;
    }
    // A count of items that take at least `minBytes` each must fit in what is left.
    bool Count(uint32_t& n, size_t minBytes) { return U32(n) && n <= (m_Data.size() - m_Pos) / minBytes; }
    bool AtEnd() const { return m_Pos == m_Data.size(); }
    // Sets the position outright instead of advancing it, so it has to be the first read.
    bool Magic()
    {
        if (m_Data.size() < 4 || std::memcmp(m_Data.data(), kMagic, 4) != 0)
            return false;
        m_Pos = 4;
        return true;
    }

private:
    std::span<const uint8_t> m_Data;
    size_t m_Pos = 0;
};

} // namespace

std::vector<uint8_t> AssetsManifest::Encode() const
{
    std::vector<uint8_t> out = {uint8_t(kMagic[0]), uint8_t(kMagic[1]), uint8_t(kMagic[2]), uint8_t(kMagic[3])};
    PutU32(out, kVersion);
    PutU32(out, uint32_t(directories.size()));
    for (auto& d : directories)
        PutString(out, d);
    PutU32(out, uint32_t(bundles.size()));
    for (auto& b : bundles)
    {
        PutString(out, b.name);
        PutU32(out, uint32_t(b.assets.size()));
        for (auto& a : b.assets)
        {
            PutString(out, a.path);
            PutU32(out, uint32_t(a.index));
        }
        PutU32(out, uint32_t(b.scenes.size()));
        for (auto& s : b.scenes)
            PutString(out, s);
        PutU32(out, uint32_t(b.depends.size()));
        for (int32_t d : b.depends)
            PutU32(out, uint32_t(d));
        PutU32(out, uint32_t(b.dependents));
    }
    return out;
}

// `out` is cleared at the start and again by fail, so a caller never sees a half-read index.
// `error` is written only on failure.
bool AssetsManifest::Decode(std::span<const uint8_t> data, AssetsManifest& out, std::string& error)
{
    out = AssetsManifest();
    Reader r(data);
    uint32_t version, n;
    auto fail = [&](const std::string& what) {
        error = "asset index: " + what;
        out = AssetsManifest();
        return false;
    };
    if (!r.Magic())
        return fail("not an asset index (bad magic)");
    if (!r.U32(version) || version != kVersion)
        return fail("unsupported version");
    // Four bytes is the least a string takes, its length field. With 40 bytes left a count of 11
    // is refused before resize, so a damaged count cannot ask for a huge allocation.
    if (!r.Count(n, 4))
        return fail("truncated directory list");
    out.directories.resize(n);
    for (auto& d : out.directories)
        if (!r.String(d))
            return fail("truncated directory list");
    // The smallest bundle is five 4-byte fields: the name's length, three list counts and
    // `dependents`.
    if (!r.Count(n, 20))
        return fail("truncated bundle list");
    out.bundles.resize(n);
    for (size_t i = 0; i < out.bundles.size(); ++i)
    {
        Bundle& b = out.bundles[i];
        uint32_t count;
        if (!r.String(b.name) || !AssetPath::IsPlainRelative(b.name))
            return fail("bundle " + std::to_string(i) + " has a missing or invalid name");
        if (!r.Count(count, 8))
            return fail("truncated bundle '" + b.name + "'");
        b.assets.resize(count);
        for (auto& a : b.assets)
        {
            if (!r.String(a.path) || !r.I32(a.index))
                return fail("truncated bundle '" + b.name + "'");
            if (!AssetPath::IsPlainRelative(a.path))
                return fail("bundle '" + b.name + "' has an invalid asset path");
            // Directory numbers start at 1 and 0 stands for none, so the list size itself is
            // valid: with 3 directories, 0 to 3 pass.
            if (a.index < 0 || size_t(a.index) > out.directories.size())
                return fail("bundle '" + b.name + "': directory number out of range");
        }
        if (!r.Count(count, 4))
            return fail("truncated bundle '" + b.name + "'");
        b.scenes.resize(count);
        for (auto& s : b.scenes)
            if (!r.String(s))
                return fail("truncated bundle '" + b.name + "'");
        if (!r.Count(count, 4))
            return fail("truncated bundle '" + b.name + "'");
        b.depends.resize(count);
        for (auto& d : b.depends)
            if (!r.I32(d))
                return fail("truncated bundle '" + b.name + "'");
        if (!r.I32(b.dependents))
            return fail("truncated bundle '" + b.name + "'");
    }
    if (!r.AtEnd())
        return fail("trailing data");
    // Has to come before the cycle search, which uses these numbers as subscripts unchecked.
    for (size_t i = 0; i < out.bundles.size(); ++i)
        for (int32_t d : out.bundles[i].depends)
            if (d < 0 || size_t(d) >= out.bundles.size() || size_t(d) == i)
                return fail("bundle '" + out.bundles[i].name + "' has an invalid dependency");
    // Dependency cycles would make referencing recurse forever.
    std::vector<int> state(out.bundles.size(), 0);
    // Depth-first search with three states: 0 not visited, 1 on the current path, 2 finished.
    // Meeting a 1 means the path has come back to itself. A shared dependency is no cycle: if 0
    // needs 1 and 2, and both need 3, the second visit to 3 finds state 2 and passes.
    std::function<bool(size_t)> acyclic = [&](size_t i) {
        if (state[i] == 1)
            return false;
        if (state[i] == 2)
            return true;
        state[i] = 1;
        for (int32_t d : out.bundles[i].depends)
            if (!acyclic(size_t(d)))
                return false;
        state[i] = 2;
        return true;
    };
    // Each bundle serves as a start, because a cycle may not be reachable from the first one.
    for (size_t i = 0; i < out.bundles.size(); ++i)
        if (!acyclic(i))
            return fail("bundle '" + out.bundles[i].name + "' is part of a dependency cycle");
    return true;
}

void AssetsManifestProxy::CopyFrom(const AssetsManifest& other)
{
    // Maps the other index's directory numbers to those here; slot 0 stays 0. With A, B here and
    // B, C coming in, it becomes 0, 2, 3.
    std::vector<int32_t> directoryMap(other.directories.size() + 1, 0);
    for (size_t i = 0; i < other.directories.size(); ++i)
    {
        auto it = std::find(directories.begin(), directories.end(), other.directories[i]);
        if (it == directories.end())
        {
            directories.push_back(other.directories[i]);
            // push_back may move the storage, so the iterator is taken afresh.
            it = directories.end() - 1;
        }
        directoryMap[i + 1] = int32_t(it - directories.begin()) + 1;
    }
    // Read before the loop, as `bundles` grows inside it. With 5 bundles already here, an incoming
    // dependency on 2 becomes 7.
    int32_t shift = int32_t(bundles.size());
    for (AssetsManifest::Bundle b : other.bundles)
    {
        for (int32_t& d : b.depends)
            d += shift;
        for (auto& a : b.assets)
            if (a.index > 0 && size_t(a.index) < directoryMap.size())
                a.index = directoryMap[a.index];
        bundles.push_back(std::move(b));
    }
}

AssetsManifest AssetsManifestProxy::ToManifest() const
{
    AssetsManifest m;
    m.bundles = bundles;
    m.directories = directories;
    return m;
}

} // namespace Orvia
