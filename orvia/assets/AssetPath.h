#pragma once
// Checks on names that come from outside (update data, the asset index, scripts) before they
// are joined to a folder: a name must stay inside the folder it is joined to.

#include <string>
#include <string_view>

namespace Orvia
{

class AssetPath
{
public:
    // Non-empty '/'-separated segments, none of them "", "." or "..", no backslash, no NUL, not
    // absolute.
    static bool IsPlainRelative(std::string_view name);
    // A stored name of the stored-file map: a downloaded name is plain relative; a shipped one is
    // '/' followed by a plain relative name.
    static bool IsStoredName(std::string_view name);
    // Whether `path` lies inside `folder` (or is it), both absolute and compared on whole
    // components after resolving "." and "..". "/a/bc" is not inside "/a/b".
    static bool IsInside(const std::string& path, const std::string& folder);
    static bool EndsWith(std::string_view s, std::string_view end)
    {
        return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
    }
    // The lexically normal absolute form.
    static std::string Normalise(const std::string& path);
};

} // namespace Orvia
