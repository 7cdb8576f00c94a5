#pragma once
// A Java exception that a call raised: it propagates to the caller of the bridge, as the
// calls that let Java errors through expect. what() is "ClassName: message".

#include <stdexcept>
#include <string>

namespace Java
{

class JavaException : public std::runtime_error
{
public:
    JavaException(std::string className, const std::string& message)
        : std::runtime_error(className + ": " + message), m_ClassName(std::move(className)), m_Message(message)
    {
    }
    const std::string& ClassName() const { return m_ClassName; }
    const std::string& Message() const { return m_Message; }

private:
    std::string m_ClassName;
    std::string m_Message;
};

} // namespace Java
