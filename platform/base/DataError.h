#pragma once
// The one exception type of the readers that throw for bad outside data: damaged, truncated or
// malformed input (JSON text, protobuf data, compressed streams, particle descriptions, the
// character files' fields). Each reader's own type derives from DataError beside its standard
// base, so a boundary catches `const Base::DataError&` for all of them, and still catches
// `const std::exception&` as before (DataError is not a std::exception itself, so the standard
// base is never ambiguous). What() is the reader's message.

#include <stdexcept>

namespace Base
{

class DataError
{
public:
    virtual ~DataError() = default;
    virtual const char* What() const noexcept = 0;
};

// A reader's exception: DataErrorOf<std::runtime_error> (or another standard base it keeps).
template <class Standard> class DataErrorOf : public Standard, public DataError
{
public:
    using Standard::Standard;
    const char* What() const noexcept override { return Standard::what(); }
};

} // namespace Base
