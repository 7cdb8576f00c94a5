#pragma once
// Notices files written, made, moved or removed anywhere under a set of folders (new folders
// included as they appear), through Linux's inotify. Poll never blocks; it returns the paths
// touched since the last call, each once. The kernel's queue is bounded: when it overflows
// the watcher reports its roots themselves, so a flood still reads as "something changed".

#include <string>
#include <vector>

namespace Orvia::Player
{

class FileWatcher
{
public:
    FileWatcher() = default;
    ~FileWatcher() { Stop(); }
    FileWatcher(const FileWatcher&) = delete;
    FileWatcher& operator=(const FileWatcher&) = delete;

    // Watches each existing folder of `roots` and everything below it; false with `error` when
    // the system refuses (no inotify, too many watches).
    bool Start(const std::vector<std::string>& roots, std::string& error);
    void Stop();
    std::vector<std::string> Poll();

private:
    void AddTree(const std::string& folder);

    int m_Fd = -1;
    std::vector<std::string> m_Roots;
    std::vector<std::pair<int, std::string>> m_Folders; // watch descriptor, folder path
};

} // namespace Orvia::Player
