#pragma once
// Why a particle description could not be imported. No record is returned when it is thrown.
// A Base::DataError, the readers' one type for bad input.

#include "platform/base/DataError.h"

#include <stdexcept>
#include <string>

namespace Orvia
{

class ParticleConfigError : public Base::DataErrorOf<std::runtime_error>
{
public:
    enum class Kind
    {
        Xml,          // the text is not well-formed XML
        NoEmitter,    // the emitter element or dictionary is missing
        NumberFormat, // a value the importer needs is missing or not a number
    };

    ParticleConfigError(Kind kind, const std::string& message) : DataErrorOf(message), m_Kind(kind) {}
    Kind GetKind() const { return m_Kind; }

private:
    Kind m_Kind;
};

} // namespace Orvia
