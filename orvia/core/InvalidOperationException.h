#pragma once
// Raised when an operation does not fit the object's current state (reading the first element of
// an empty heap). The text is fixed so that scripts and logs can recognise it.

#include <stdexcept>

namespace Orvia
{

class InvalidOperationException : public std::logic_error
{
public:
    InvalidOperationException()
        : std::logic_error("InvalidOperationException: Operation is not valid due to the current state of the object")
    {
    }
};

} // namespace Orvia
