/*
 * Keeps one inotify watch per folder and a table from watch descriptor to path, because an event
 * names only an entry inside its watched folder. Start opens the inotify descriptor and walks the
 * roots; Poll drains the queued events, turns them into paths and updates the same table as
 * folders come and go. Without a successful Start, Poll returns an empty list.
 */
#include "apps/player/FileWatcher.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace fs = std::filesystem;

namespace Orvia::Player
{

namespace
{
constexpr uint32_t kEvents =
    IN_CLOSE_WRITE | IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF;
} // namespace

bool FileWatcher::Start(const std::vector<std::string>& roots, std::string& error)
{
    Stop();
    m_Fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_Fd < 0)
    {
        error = std::string("cannot watch files: ") + std::strerror(errno);
        return false;
    }
    std::error_code ec;
    for (const std::string& root : roots)
    {
        if (!fs::is_directory(root, ec))
            continue;
        m_Roots.push_back(root);
        AddTree(root);
    }
    if (m_Folders.empty())
    {
        error = "no folder to watch";
        Stop();
        return false;
    }
    return true;
}

void FileWatcher::Stop()
{
    if (m_Fd >= 0)
        close(m_Fd);
    m_Fd = -1;
    m_Roots.clear();
    m_Folders.clear();
}

void FileWatcher::AddTree(const std::string& folder)
{
    std::vector<std::string> todo{folder};
    std::error_code ec;
    while (!todo.empty())
    {
        std::string next = std::move(todo.back());
        todo.pop_back();
        // The watch goes on before the folder is listed, so a subfolder made in between is found
        // by the listing, by an event or by both. The kernel returns the same descriptor for a
        // folder already watched, and the check below keeps it from being entered twice.
        int wd = inotify_add_watch(m_Fd, next.c_str(), kEvents | IN_ONLYDIR);
        if (wd < 0)
            continue; // gone already, or out of watches: what is watched still works
        if (std::none_of(m_Folders.begin(), m_Folders.end(), [&](const auto& f) { return f.first == wd; }))
            m_Folders.emplace_back(wd, next);
        for (fs::directory_iterator it(next, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_directory(ec) && !it->is_symlink(ec))
                todo.push_back(it->path().string());
    }
}

std::vector<std::string> FileWatcher::Poll()
{
    std::vector<std::string> changed;
    if (m_Fd < 0)
        return changed;
    alignas(inotify_event) char buffer[16384];
    for (;;)
    {
        ssize_t n = read(m_Fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;)
        {
            const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            // An overflow event carries descriptor -1, which matches no folder, so it must be
            // handled before the lookup.
            if (e->mask & IN_Q_OVERFLOW)
            {
                changed.insert(changed.end(), m_Roots.begin(), m_Roots.end());
                continue;
            }
            auto folder =
                std::find_if(m_Folders.begin(), m_Folders.end(), [&](const auto& f) { return f.first == e->wd; });
            if (folder == m_Folders.end())
                continue;
            // The kernel sends this once a watch is gone, for instance after its folder was
            // deleted.
            if (e->mask & IN_IGNORED)
            {
                m_Folders.erase(folder);
                continue;
            }
            // Built before AddTree runs, since that may append to m_Folders and invalidate the
            // iterator. An event on the watched folder itself has no name.
            std::string path = e->len > 0 ? folder->second + "/" + e->name : folder->second;
            if ((e->mask & (IN_CREATE | IN_MOVED_TO)) && (e->mask & IN_ISDIR))
                AddTree(path);
            changed.push_back(std::move(path));
        }
    }
    std::sort(changed.begin(), changed.end());
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    return changed;
}

} // namespace Orvia::Player
