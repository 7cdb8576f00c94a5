#pragma once
// Errors that cross between scripts and the host.

#include "platform/engine/ScriptError.h"

#include <stdexcept>
#include <string>

namespace LuaBind
{

// A script error seen by the host: what() is the script's message; Traceback() holds the
// message followed by the Lua stack traceback when one was taken (also the Report() that the
// frame loop logs).
class LuaException : public Engine::ScriptError
{
public:
    explicit LuaException(const std::string& message, std::string traceback = {})
        : Engine::ScriptError(message, traceback), m_Traceback(std::move(traceback))
    {
    }
    const std::string& Traceback() const { return m_Traceback; }

private:
    std::string m_Traceback;
};

// A value read from a table or a function's result was not a function where one was needed.
class InvalidCastError : public LuaException
{
public:
    using LuaException::LuaException;
};

// A function was needed where the value is nil.
class EmptyReferenceError : public LuaException
{
public:
    using LuaException::LuaException;
};

// A Lua value that cannot become the host type asked for. Inside a bound function the binding
// raises it as the script error "bad argument #N to 'Name' (message)"; on the host side it is
// an ordinary exception whose what() is the message.
class LuaArgumentError : public std::runtime_error
{
public:
    LuaArgumentError(int index, const std::string& message) : std::runtime_error(message), m_Index(index) {}
    int Index() const { return m_Index; }

private:
    int m_Index;
};

} // namespace LuaBind
