#include "platform/engine/Log.h"

#include <cstdio>
#include <mutex>
#include <vector>

namespace Engine
{

namespace
{
// Sockets' and audio threads may log; one lock keeps lines whole. Recursive, because a
// listener or hook may itself log.
std::recursive_mutex s_Mutex;
Log::Hook s_Hook;
LogLevel s_MinimumLevel = LogLevel::Info;
struct ListenerEntry
{
    int id;
    Log::Listener listener;
};
std::vector<ListenerEntry> s_Listeners;
int s_NextListenerId = 1;
thread_local bool s_InListener = false;
} // namespace

const char* Log::LevelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view message)
{
    std::lock_guard lock(s_Mutex);
    if (level < s_MinimumLevel)
        return;
    if (!s_InListener && !s_Listeners.empty())
    {
        s_InListener = true;
        // By index: a listener may remove itself (the list only shrinks behind us).
        for (size_t i = 0; i < s_Listeners.size(); ++i)
        {
            try
            {
                s_Listeners[i].listener(level, message);
            }
            catch (...)
            {
                // A broken listener must not take the log (or the caller) down with it.
            }
        }
        s_InListener = false;
    }
    if (s_Hook && s_Hook(level, message))
        return;
    std::FILE* out = level == LogLevel::Error ? stderr : stdout;
    std::fprintf(out, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
    std::fflush(out);
}

void Log::SetHook(Hook hook)
{
    std::lock_guard lock(s_Mutex);
    s_Hook = std::move(hook);
}

int Log::AddListener(Listener listener)
{
    std::lock_guard lock(s_Mutex);
    int id = s_NextListenerId++;
    s_Listeners.push_back({id, std::move(listener)});
    return id;
}

void Log::RemoveListener(int id)
{
    std::lock_guard lock(s_Mutex);
    std::erase_if(s_Listeners, [id](const ListenerEntry& e) { return e.id == id; });
}

void Log::SetMinimumLevel(LogLevel level)
{
    std::lock_guard lock(s_Mutex);
    s_MinimumLevel = level;
}

} // namespace Engine
