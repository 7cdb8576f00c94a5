#include "orvia/netsock/HttpHeaders.h"

#include "orvia/netsock/HttpText.h"

namespace Orvia
{

HttpHeaders::HttpHeaders(std::initializer_list<Entry> entries)
{
    for (const Entry& e : entries)
        Add(e.first, e.second);
}

bool HttpHeaders::NameEquals(std::string_view a, std::string_view b) { return HttpText::EqualsIgnoreCase(a, b); }

const HttpHeaders::Entry* HttpHeaders::Find(std::string_view name) const
{
    for (const Entry& e : m_Entries)
        if (NameEquals(e.first, name))
            return &e;
    return nullptr;
}

HttpHeaders::Entry* HttpHeaders::Find(std::string_view name)
{
    return const_cast<Entry*>(static_cast<const HttpHeaders*>(this)->Find(name));
}

void HttpHeaders::Add(std::string_view name, std::string_view value)
{
    if (Entry* e = Find(name))
    {
        e->second += ',';
        e->second += value;
        return;
    }
    m_Entries.emplace_back(std::string(name), std::string(value));
}

void HttpHeaders::Set(std::string_view name, std::string_view value)
{
    if (Entry* e = Find(name))
        e->second = std::string(value);
    else
        m_Entries.emplace_back(std::string(name), std::string(value));
}

bool HttpHeaders::Remove(std::string_view name)
{
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (NameEquals(it->first, name))
        {
            m_Entries.erase(it);
            return true;
        }
    }
    return false;
}

std::optional<std::string> HttpHeaders::Get(std::string_view name) const
{
    if (const Entry* e = Find(name))
        return e->second;
    return std::nullopt;
}

namespace InternalExtensionMethod
{

bool Contains(const HttpHeaders& headers, std::string_view name) { return !headers.Empty() && headers.Has(name); }

bool Contains(const HttpHeaders& headers, std::string_view name, std::string_view value)
{
    std::optional<std::string> joined = headers.Get(name);
    if (!joined)
        return false;
    std::string_view rest = *joined;
    for (;;)
    {
        size_t comma = rest.find(',');
        if (HttpText::EqualsIgnoreCase(HttpText::Trim(rest.substr(0, comma)), value))
            return true;
        if (comma == std::string_view::npos)
            return false;
        rest.remove_prefix(comma + 1);
    }
}

} // namespace InternalExtensionMethod

} // namespace Orvia
