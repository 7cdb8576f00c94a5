/*
 * Decodes the stored bytes afresh on each call, caching nothing.
 */
#include "orvia/netsock/Message.h"

#include "platform/base/Utf8.h"

namespace Orvia
{

std::string Message::GetText() const { return Base::Utf8::Sanitize(data.data(), data.size()); }

} // namespace Orvia
