#include "platform/engine/Log.h"

#include <cstdio>
#include <mutex>

namespace Engine
{

namespace
{
// Sockets' and audio threads may log; one lock keeps lines whole.
std::mutex s_Mutex;
Log::Hook s_Hook;
LogLevel s_MinimumLevel = LogLevel::Info;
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

void Log::SetMinimumLevel(LogLevel level)
{
    std::lock_guard lock(s_Mutex);
    s_MinimumLevel = level;
}

} // namespace Engine
