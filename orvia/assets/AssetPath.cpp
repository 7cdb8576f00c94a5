/*
 * Checks and rewrites path text; apart from the current directory that completes a relative path,
 * nothing here consults the file system, so symbolic links stay unresolved.
 */
#include "orvia/assets/AssetPath.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace Orvia
{

bool AssetPath::IsPlainRelative(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (true)
    {
        size_t slash = name.find('/', start);
        std::string_view segment = name.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        // A trailing slash still leaves a segment to test: for "a/" start becomes 2, the rest is
        // empty and the next pass refuses it.
        if (slash == std::string_view::npos)
            return true;
        start = slash + 1;
    }
}

bool AssetPath::IsStoredName(std::string_view name)
{
    if (!name.empty() && name.front() == '/')
        return IsPlainRelative(name.substr(1));
    return IsPlainRelative(name);
}

std::string AssetPath::Normalise(const std::string& path)
{
    std::error_code ec;
    fs::path p(path);
    fs::path absolute = p.is_absolute() ? p : fs::absolute(p, ec);
    std::string s = absolute.lexically_normal().string();
    // Trailing slashes go so that "/a/b/" and "/a/b" give the same text, which Assets::LoadBytes
    // relies on when it cuts the folder off by length; the size test keeps the root "/".
    while (s.size() > 1 && s.back() == '/')
        s.pop_back();
    return s;
}

bool AssetPath::IsInside(const std::string& path, const std::string& folder)
{
    if (path.empty() || folder.empty() || path.find('\0') != std::string::npos)
        return false;
    fs::path p(Normalise(path)), f(Normalise(folder));
    auto pi = p.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi)
    {
        if (fi->empty() && std::next(fi) == f.end())
            break;
        if (pi == p.end() || *pi != *fi)
            return false;
    }
    return true;
}

} // namespace Orvia
