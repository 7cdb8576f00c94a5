/*
 * Sends a post and polls it once a frame from a routine, then hands the outcome to a single
 * callback.
 */
#include "orvia/assets/HttpRequest.h"

#include "orvia/assets/WebRequest.h"
#include "orvia/assets/WebRequestModule.h"
#include "orvia/core/OrviaHelper.h"

#include "platform/engine/Routine.h"

#include <algorithm>

namespace Orvia
{

namespace
{

Engine::Routine PostRoutine(std::shared_ptr<WebRequest> request, HttpRequest::ResponseAction onResponse)
{
    request->Send();
    WebRequest* raw = request.get(); // the frame keeps `request`
    while (!raw->IsDone())
        co_await Engine::NextFrame();
    int64_t code = 0;
    // A failure must not look like success: response code 0 becomes max(0, 1) = 1, while 404 stays
    // 404. The body received is passed on in either case.
    if (raw->GetResult() != WebRequest::Result::Success)
        code = std::max<int64_t>(raw->GetResponseCode(), 1);
    const auto& data = raw->GetData();
    if (onResponse)
        onResponse(code, std::string(data.begin(), data.end()), raw->GetError());
}

} // namespace

void HttpRequest::Post(const std::string& url, std::vector<uint8_t> postData, ResponseAction onResponse)
{
    WebRequestModule::Ensure();
    OrviaHelper::StartRoutine(PostRoutine(WebRequest::Post(url, std::move(postData)), std::move(onResponse)));
}

} // namespace Orvia
