#include "orvia/netsock/Message.h"

#include "orvia/net/Utf8.h"

namespace Orvia
{

std::string Message::GetText() const { return Utf8::Sanitize(data.data(), data.size()); }

} // namespace Orvia
