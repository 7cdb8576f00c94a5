// Feeds arbitrary bytes to the HTTP clients as if they had arrived from a server, split into
// receives at points taken from the input, and to the URL parser. No socket is opened: the
// clients are driven through their receive path directly.

#include "orvia/core/OrviaHelper.h"
#include "orvia/netsock/HttpGet.h"
#include "orvia/netsock/HttpPush.h"
#include "orvia/netsock/HttpUrl.h"
#include "orvia/netsock/WebSocket.h"
#include "orvia/reset/FrameworkReset.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{

template <class Base> class Driven : public Base
{
public:
    using Base::OnDataReceived;
    using Base::OnOpen;
};

template <class Client> void Feed(const uint8_t* data, size_t size, uint8_t split)
{
    Driven<Client> client;
    client.OnOpen();
    size_t piece = 1 + split % 97;
    for (size_t at = 0; at < size; at += piece)
    {
        std::vector<uint8_t> bytes(data + at, data + std::min(size, at + piece));
        client.OnDataReceived(bytes);
        piece = 1 + (piece * 31 + split) % 211;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool s_Quiet = [] {
        Engine::Log::SetHook([](Engine::LogLevel, std::string_view) { return true; });
        return true;
    }();
    (void)s_Quiet;
    if (size == 0)
        return 0;
    uint8_t split = data[0];
    Feed<Orvia::HttpPush>(data + 1, size - 1, split);
    Feed<Orvia::HttpGet>(data + 1, size - 1, split);
    Feed<Orvia::WebSocket>(data + 1, size - 1, split);
    // The clients' scheduler puts its module on the framework object, which no frame ever
    // releases here: the engine is reset at exit, before the leak check looks. Registered after
    // the first input, so it runs before the engine's own statics made by that input go.
    static bool s_ResetAtExit = [] {
        std::atexit([] {
            Orvia::FrameworkReset::Run();
            Engine::FrameLoop::Reset();
        });
        return true;
    }();
    (void)s_ResetAtExit;
    std::string error;
    Orvia::HttpUrl::Parse(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1), error);
    return 0;
}
