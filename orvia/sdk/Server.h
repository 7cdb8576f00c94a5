#pragma once
// One game server of the SDK's server list, as the "GetServerList" answer describes it.

#include "orvia/net/JsonObject.h"

#include <string>
#include <vector>

namespace Orvia::External
{

struct Server
{
    std::string id;
    std::string productId;
    std::string regionId;
    std::string runningStatus;
    std::string onlineStatus;
    std::string activitiesStatus;
    std::string serverName;
    std::string serverHost;
    std::string serverPort;
    std::string serverDate;
    std::string serverStatus;
    std::string serverUrl;
    std::string mjCheckServer;
    bool inited = false;
    std::string initedtime;

    bool operator==(const Server&) const = default;

    // One record from its JSON object. Every text key is required: a missing one throws
    // SdkMessage::Abandoned (naming the key). "inited" may be missing (false).
    static Server FromJson(const JsonObject& record);
    // The list inside a "serverList" text: the objects of its "servers" array, in order (other
    // elements skipped). Text that does not parse, or has no "servers" array, gives an empty
    // list; a record that lacks a key throws as FromJson does.
    static std::vector<Server> ParseList(std::string_view serverList);
};

} // namespace Orvia::External
