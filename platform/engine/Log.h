#pragma once
// The engine log: info, warning and error messages to standard output (or a hook), never with
// stack traces. Lua tracebacks are part of the message text when a caller puts them there.

#include <functional>
#include <string>
#include <string_view>

namespace Engine
{

enum class LogLevel
{
    Info,
    Warning,
    Error,
};

class Log
{
public:
    // Receives every message; returning true means the hook handled it and the default
    // output is skipped. Used by tests and by the player to tee the log.
    using Hook = std::function<bool(LogLevel level, std::string_view message)>;

    static void Info(std::string_view message) { Write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { Write(LogLevel::Error, message); }
    static void Write(LogLevel level, std::string_view message);

    // Listeners of every message (the engine's message hook); runs before the default output.
    static void SetHook(Hook hook);
    // Additional listeners (the message hook list): every message that passes the minimum level
    // reaches each listener in the order added, before the hook and the default output. A
    // message logged from inside a listener goes to the hook and default output only. Listeners
    // may be called from any thread that logs.
    using Listener = std::function<void(LogLevel level, std::string_view message)>;
    static int AddListener(Listener listener);
    static void RemoveListener(int id);

    // Messages below this level are dropped (default Info: everything is written).
    static void SetMinimumLevel(LogLevel level);
    static const char* LevelName(LogLevel level);
};

} // namespace Engine
