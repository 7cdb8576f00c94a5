#pragma once
// An error raised by a game's script. Report() is what its author reads: the script's file and
// line with the script's own stack when one was taken. Whoever logs it logs the report as it is,
// without the host's component or object names, which say nothing to an author.

#include <stdexcept>
#include <string>

namespace Engine
{

class ScriptError : public std::runtime_error
{
public:
    explicit ScriptError(const std::string& message, std::string report = {})
        : std::runtime_error(message), m_Report(std::move(report))
    {
    }
    // The message and the stack; the message alone when no stack was taken.
    const std::string& Report() const { return m_Report.empty() ? m_Message : m_Report; }

private:
    std::string m_Report;
    std::string m_Message = what();
};

} // namespace Engine
