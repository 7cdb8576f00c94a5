#pragma once
// A collection of HTTP headers. Names compare without regard to letter case and keep the order in
// which they were first added; adding a name that is already present appends the new value, so
// reading it gives the values joined by ",".

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvia
{

class HttpHeaders
{
public:
    using Entry = std::pair<std::string, std::string>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Entry> entries);

    void Add(std::string_view name, std::string_view value);
    // Replaces every value of the name.
    void Set(std::string_view name, std::string_view value);
    bool Remove(std::string_view name);
    void Clear() { m_Entries.clear(); }

    // The joined values of the name, or nothing.
    std::optional<std::string> Get(std::string_view name) const;
    bool Has(std::string_view name) const { return Find(name) != nullptr; }
    size_t Count() const { return m_Entries.size(); }
    bool Empty() const { return m_Entries.empty(); }

    std::vector<Entry>::const_iterator begin() const { return m_Entries.begin(); }
    std::vector<Entry>::const_iterator end() const { return m_Entries.end(); }

    static bool NameEquals(std::string_view a, std::string_view b);

private:
    const Entry* Find(std::string_view name) const;
    Entry* Find(std::string_view name);

    std::vector<Entry> m_Entries;
};

namespace InternalExtensionMethod
{
// True when the collection is not empty and holds the name.
bool Contains(const HttpHeaders& headers, std::string_view name);
// True when one of the name's comma-separated values, trimmed of white space, equals value
// without regard to letter case.
bool Contains(const HttpHeaders& headers, std::string_view name, std::string_view value);
} // namespace InternalExtensionMethod

} // namespace Orvia
