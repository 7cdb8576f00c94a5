#include "orvia/sdk/Server.h"

#include "orvia/net/JSON.h"
#include "orvia/sdk/SdkMessage.h"

namespace Orvia::External
{

Server Server::FromJson(const JsonObject& record)
{
    Server s;
    // Text throws when the key is missing or null, so these fields are required.
    s.id = SdkMessage::Text(record, "id");
    s.productId = SdkMessage::Text(record, "productId");
    s.regionId = SdkMessage::Text(record, "regionId");
    s.runningStatus = SdkMessage::Text(record, "runningStatus");
    s.onlineStatus = SdkMessage::Text(record, "onlineStatus");
    s.activitiesStatus = SdkMessage::Text(record, "activitiesStatus");
    s.serverName = SdkMessage::Text(record, "serverName");
    s.serverHost = SdkMessage::Text(record, "serverHost");
    s.serverPort = SdkMessage::Text(record, "serverPort");
    s.serverDate = SdkMessage::Text(record, "serverDate");
    s.serverStatus = SdkMessage::Text(record, "serverStatus");
    s.serverUrl = SdkMessage::Text(record, "serverUrl");
    s.mjCheckServer = SdkMessage::Text(record, "mjCheckServer");
    // The one field that may be absent: it then reads as false.
    s.inited = SdkMessage::Boolean(record, "inited");
    s.initedtime = SdkMessage::Text(record, "initedtime");
    return s;
}

std::vector<Server> Server::ParseList(std::string_view serverList)
{
    std::vector<Server> servers;
    JsonValue parsed;
    try
    {
        parsed = JSON::Parse(serverList);
    }
    catch (const Base::DataError&)
    {
        return servers; // as text that does not parse at all
    }
    const JsonValue* array = parsed.Find("servers");
    if (!array || !array->IsArray())
        return servers;
    for (const JsonValue& element : array->GetArray())
        if (element.IsObject())
            servers.push_back(FromJson(element.GetObject()));
    return servers;
}

} // namespace Orvia::External
