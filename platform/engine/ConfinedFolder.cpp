/*
 * Splits a relative name into plain components, opens the root folder and reaches the target from
 * that descriptor, so the confinement check and the open are one kernel operation. Lookups try
 * openat2 first and fall back to walking one component at a time when it is not available.
 * Writing, appending and removing first obtain a descriptor of the parent folder and then act on
 * the last name within it, without following a link there. Failures travel through errno and
 * become text through Why, so nothing may disturb errno in between.
 */
#include "platform/engine/ConfinedFolder.h"

#include "platform/engine/FileRead.h"

#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <linux/openat2.h>
#include <random>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <utility>

namespace Engine
{

namespace
{

// Owns one descriptor and closes it at scope end, which covers the early returns below. Copying is
// disabled because two owners would close the same number twice.
struct Fd
{
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd()
    {
        if (fd >= 0)
            ::close(fd);
    }
    // Gives up ownership: the destructor then sees -1 and closes nothing.
    int Release() { return std::exchange(fd, -1); }
};

// Splits on slashes and drops empty and "." parts, so "a//./b/" gives {"a", "b"} and "" gives no
// parts at all. A leading slash or a ".." part sets `bad`; the caller has to check it before using
// the result.
std::vector<std::string> Components(const std::string& relative, bool& bad)
{
    std::vector<std::string> parts;
    bad = !relative.empty() && relative[0] == '/';
    size_t start = 0;
    // The bound includes size() so that "" and a name ending in a slash still get a last, empty
    // part, which is then dropped.
    while (start <= relative.size())
    {
        size_t slash = relative.find('/', start);
        std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part == "..")
            bad = true;
        else if (!part.empty() && part != ".")
            parts.push_back(std::move(part));
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    return parts;
}

bool s_NoOpenat2 = false;
bool s_ForceStepwise = false;

// openat2 beneath `dir`; -2 when the kernel (or a sandbox) does not offer it.
int OpenBeneath(int dir, const std::string& name, int flags, mode_t mode)
{
    if (s_NoOpenat2 || s_ForceStepwise)
        return -2;
    open_how how{};
    how.flags = uint64_t(flags | O_CLOEXEC);
    // The kernel rejects a nonzero mode with EINVAL when the flags create nothing, so it is passed
    // on only when it can apply.
    how.mode = (flags & (O_CREAT | O_TMPFILE)) ? mode : 0;
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    for (;;)
    {
        long fd = ::syscall(SYS_openat2, dir, name.c_str(), &how, sizeof how);
        if (fd >= 0)
            return int(fd);
        // EAGAIN here means the kernel could not rule out an escape because something was renamed
        // or mounted during the lookup; a new attempt settles it.
        if (errno == EINTR || errno == EAGAIN)
            continue;
        if (errno == ENOSYS || errno == EPERM || errno == E2BIG)
        {
            // Only ENOSYS is remembered for the rest of the process, as a kernel does not gain the
            // call later. After EPERM or E2BIG this open falls back, but the next one tries
            // openat2 again.
            s_NoOpenat2 = errno == ENOSYS;
            return -2;
        }
        return -1;
    }
}

// One component at a time, following no link at all.
int OpenStepwise(int dir, const std::vector<std::string>& parts, int flags, mode_t mode)
{
    // A duplicate is walked, so closing each folder on the way never closes the caller's `dir`.
    Fd current(::fcntl(dir, F_DUPFD_CLOEXEC, 0));
    if (current.fd < 0)
        return -1;
    if (parts.empty())
        return ::openat(current.fd, ".", flags | O_CLOEXEC, mode);
    // A link met on the way reads as one (ELOOP), not as a missing folder.
    auto linkOr = [&](const std::string& name) {
        // The fstatat below may overwrite errno, so the open's own error is kept first and
        // restored unless the name proves to be a link.
        int e = errno;
        struct stat st = {};
        errno = ::fstatat(current.fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) ? ELOOP : e;
        return -1;
    };
    // Stops before the last part, which is opened with the caller's flags instead. For "a/b/c" the
    // loop enters a and b.
    for (size_t i = 0; i + 1 < parts.size(); ++i)
    {
        Fd next(::openat(current.fd, parts[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd < 0)
            return linkOr(parts[i]);
        // After the swap `next` holds the folder just left, and its destructor closes it at the
        // end of the turn. At most two levels are open at once.
        std::swap(current.fd, next.fd);
    }
    int fd = ::openat(current.fd, parts.back().c_str(), flags | O_NOFOLLOW | O_CLOEXEC, mode);
    return fd >= 0 ? fd : linkOr(parts.back());
}

std::string Join(const std::vector<std::string>& parts, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i)
        out += (i ? "/" : "") + parts[i];
    return out;
}

// Opens already checked parts below the root descriptor, whichever method the kernel allows. An
// empty list means the root itself and becomes ".", because an empty path would fail with ENOENT.
int OpenIn(int rootFd, const std::vector<std::string>& parts, int flags, mode_t mode)
{
    std::string joined = parts.empty() ? "." : Join(parts, parts.size());
    int fd = OpenBeneath(rootFd, joined, flags, mode);
    if (fd != -2)
        return fd;
    return OpenStepwise(rootFd, parts, flags, mode);
}

// Must run straight after the failing call, as it reads errno. EXDEV comes from openat2 or the
// name check and ELOOP from a refused link; both get the same wording.
std::string Why(const std::string& path)
{
    int e = errno;
    if (e == EXDEV || e == ELOOP)
        return path + ": leads out of its folder through a link";
    return path + ": " + std::strerror(e);
}

// Removes what `name` is inside `dir`, descending into folders without following links.
bool RemoveTree(int dir, const char* name)
{
    struct stat st = {};
    if (::fstatat(dir, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
        return false;
    // A link is not a folder here, since the stat did not follow it, so the link is unlinked and
    // its target stays.
    if (!S_ISDIR(st.st_mode))
        return ::unlinkat(dir, name, 0) == 0;
    // Opened for reading rather than with O_PATH, because listing needs a readable descriptor.
    // Once fdopendir succeeds, the listing owns it and closedir closes it.
    int sub = ::openat(dir, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (sub < 0)
        return false;
    DIR* listing = ::fdopendir(sub);
    if (!listing)
    {
        ::close(sub);
        return false;
    }
    bool ok = true;
    // The names are collected before anything is removed, as deleting entries during readdir may
    // make it skip some.
    std::vector<std::string> names;
    while (dirent* entry = ::readdir(listing))
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
    for (const std::string& n : names)
        ok = RemoveTree(::dirfd(listing), n.c_str()) && ok;
    ::closedir(listing);
    return ok && ::unlinkat(dir, name, AT_REMOVEDIR) == 0;
}

} // namespace

void ConfinedFolder::ForceStepwiseForTests(bool stepwise) { s_ForceStepwise = stepwise; }

// The root is opened anew on each call and may itself be a link; confinement begins below it. A
// bad name is refused with EXDEV before the disk is touched.
int ConfinedFolder::Open(const std::string& relative, int flags, mode_t mode) const
{
    bool bad = false;
    std::vector<std::string> parts = Components(relative, bad);
    if (bad)
    {
        errno = EXDEV;
        return -1;
    }
    Fd root(::open(m_Root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (root.fd < 0)
        return -1;
    return OpenIn(root.fd, parts, flags, mode);
}

int ConfinedFolder::OpenParent(const std::string& relative, bool create, std::string& leaf) const
{
    bool bad = false;
    std::vector<std::string> parts = Components(relative, bad);
    // A name without parts, such as "" or ".", is the root itself and has no last name to split
    // off, hence EISDIR.
    if (bad || parts.empty())
    {
        errno = bad ? EXDEV : EISDIR;
        return -1;
    }
    leaf = parts.back();
    parts.pop_back();
    if (create)
    {
        std::error_code ec;
        // The error code is ignored here because the open that follows fails and sets errno if the
        // root is still not there.
        std::filesystem::create_directories(m_Root, ec);
    }
    Fd root(::open(m_Root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (root.fd < 0)
        return -1;
    int fd = OpenIn(root.fd, parts, O_PATH | O_DIRECTORY, 0);
    // Only ENOENT leads to creating folders. Other errors, such as a link that leads out, are
    // returned as they are.
    if (fd >= 0 || !create || errno != ENOENT)
        return fd;
    // Made one folder at a time, each entered without following a link.
    Fd current(::fcntl(root.fd, F_DUPFD_CLOEXEC, 0));
    for (const std::string& part : parts)
    {
        // EEXIST is accepted because the upper folders may exist already or be made by another
        // process meanwhile; the open below then checks that the name really is a folder.
        if (::mkdirat(current.fd, part.c_str(), 0755) != 0 && errno != EEXIST)
            return -1;
        Fd next(::openat(current.fd, part.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next.fd < 0)
            return -1;
        std::swap(current.fd, next.fd);
    }
    return current.Release();
}

// Writes a temporary file next to the target and renames it over the target, so a reader sees the
// old content or the complete new one. The same folder is used because a rename cannot cross file
// systems.
std::string ConfinedFolder::WriteFileAtomic(const std::string& relative, std::span<const uint8_t> bytes) const
{
    std::string leaf;
    Fd dir(OpenParent(relative, true, leaf));
    if (dir.fd < 0)
        return Why(PathOf(relative));
    static std::mt19937_64 s_Random{std::random_device{}()};
    std::string temp = "." + leaf + "." + std::to_string(s_Random() % 1000000007) + ".tmp";
    // O_EXCL makes a clash with an existing name an error instead of overwriting that file.
    Fd out(::openat(dir.fd, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.fd < 0)
        return Why(PathOf(relative));
    // Synced before the rename, so that the final name does not come to stand for data that never
    // reached the disk.
    if (!WriteAllToFd(out.fd, bytes) || ::fsync(out.fd) != 0)
    {
        // The reason is taken before unlinkat, which could change errno.
        std::string why = Why(PathOf(relative));
        ::unlinkat(dir.fd, temp.c_str(), 0);
        return why;
    }
    ::close(out.Release());
    // A rename replaces a link of that name; it never writes through it.
    if (::renameat(dir.fd, temp.c_str(), dir.fd, leaf.c_str()) != 0)
    {
        std::string why = Why(PathOf(relative));
        ::unlinkat(dir.fd, temp.c_str(), 0);
        return why;
    }
    return {};
}

std::string ConfinedFolder::Append(const std::string& relative, std::span<const uint8_t> bytes) const
{
    std::string leaf;
    Fd dir(OpenParent(relative, true, leaf));
    if (dir.fd < 0)
        return Why(PathOf(relative));
    // The leaf is a single name in an already confined folder, so O_NOFOLLOW is enough: a link
    // there fails with ELOOP. The bytes go directly into the file, without the temporary copy
    // WriteFileAtomic makes.
    Fd out(::openat(dir.fd, leaf.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (out.fd < 0 || !WriteAllToFd(out.fd, bytes))
        return Why(PathOf(relative));
    return {};
}

std::string ConfinedFolder::Remove(const std::string& relative, bool folder, bool recursive) const
{
    std::string leaf;
    Fd dir(OpenParent(relative, false, leaf));
    // Something already absent counts as removed, so removing twice succeeds both times.
    if (dir.fd < 0)
        return errno == ENOENT ? std::string() : Why(PathOf(relative));
    struct stat st = {};
    if (::fstatat(dir.fd, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? std::string() : Why(PathOf(relative));
    bool isFolder = S_ISDIR(st.st_mode);
    // A link to a folder is not a folder in this test, so it is removed with `folder` false.
    if (isFolder != folder)
        return PathOf(relative) + (folder ? " is not a folder" : " is a folder");
    // Without `recursive`, AT_REMOVEDIR fails on a folder that still has entries.
    bool ok = !folder     ? ::unlinkat(dir.fd, leaf.c_str(), 0) == 0
              : recursive ? RemoveTree(dir.fd, leaf.c_str())
                          : ::unlinkat(dir.fd, leaf.c_str(), AT_REMOVEDIR) == 0;
    return ok ? std::string() : Why(PathOf(relative));
}

} // namespace Engine
