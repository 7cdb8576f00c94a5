#pragma once
// Argument errors of the networking layer. Each carries the name of the offending parameter and
// a fixed message key ("ArgumentNull_Buffer", "ArgumentOutOfRange_NeedNonNegNum",
// "Argument_InvalidOffLen"), so callers can tell the cases apart without parsing text.

#include <stdexcept>
#include <string>

namespace Orvia
{

class ArgumentException : public std::invalid_argument
{
public:
    explicit ArgumentException(const std::string& message, std::string paramName = {})
        : std::invalid_argument(message), m_ParamName(std::move(paramName))
    {
    }
    const std::string& GetParamName() const { return m_ParamName; }

private:
    std::string m_ParamName;
};

class ArgumentNullException : public ArgumentException
{
public:
    explicit ArgumentNullException(std::string paramName, const std::string& message = "ArgumentNull_Buffer")
        : ArgumentException(message, std::move(paramName))
    {
    }
};

class ArgumentOutOfRangeException : public ArgumentException
{
public:
    explicit ArgumentOutOfRangeException(std::string paramName,
                                         const std::string& message = "ArgumentOutOfRange_NeedNonNegNum")
        : ArgumentException(message, std::move(paramName))
    {
    }
};

// A read that needs more bytes than the stream holds. The message is always "bytesAvailable".
class OutOfMemoryException : public std::runtime_error
{
public:
    OutOfMemoryException() : std::runtime_error("bytesAvailable") {}
};

} // namespace Orvia
