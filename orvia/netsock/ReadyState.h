#pragma once
// Where a connection stands, as its owner sees it on the main thread.

#include <cstdint>

namespace Orvia
{

enum class ReadyState : int32_t
{
    // Never connected, or the last connection failed with an error.
    None = 0,
    // A connect is in progress; the open event has not been delivered yet.
    Connecting = 1,
    // The open event has been delivered.
    Connected = 2,
    // The socket is being shut down; the close event is pending, or will not come after a
    // silent close.
    Closing = 3,
    // The close event has been delivered.
    Closed = 4,
};

} // namespace Orvia
