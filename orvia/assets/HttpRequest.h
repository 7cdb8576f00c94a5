#pragma once
// HTTP posts of raw bytes for scripts (script name "HttpRequest"): onResponse(code, body, error)
// with code 0 on success, otherwise the HTTP status, at least 1 (a failure before any response).

#include "platform/engine/Delegate.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvia
{

class HttpRequest
{
public:
    using ResponseAction = Engine::Delegate<void(int64_t, std::string, std::string)>;
    static void Post(const std::string& url, std::vector<uint8_t> postData, ResponseAction onResponse);
};

} // namespace Orvia
