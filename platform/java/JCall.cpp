/*
 * Looks up call arguments, with one shared empty value for missing ones.
 */
#include "platform/java/JCall.h"

namespace Java
{

const JValue& JCall::Arg(size_t i) const
{
    static const JValue s_Null;
    return i < args.size() ? args[i] : s_Null;
}

} // namespace Java
