#pragma once
// The publisher's SDK as simulated in memory: the OrviaSDK class (accounts, servers, purchases,
// role reports, settings, sharing, help), MessagingService, the application's FacebookHelper
// and GoogleHelper, and the SDK-side methods of the activity (social logins, reviews). Calls
// that the real SDK answers later answer here the same way: a JSON message to the receiver
// object, delivered in the next frame. Tests turn the answers off or script their own through
// JavaVM::Answer.

#include <cstdint>
#include <string>

namespace Java
{

struct PublisherState
{
    // false: calls are recorded but nothing answers (tests send their own messages).
    bool autoAnswer = true;
    std::string userName = "player";
    std::string userId = "1000001";
    bool registered = false;
    std::string systemLang = "en";
    std::string sdkLang = "en";
    std::string systemLocation = "US";
    std::string sdkLocation = "US";
    std::string openUuid = "6f1c2b9e-5d3a-4e7b-9a10-2c4f8e6d7b31";
    int32_t indulgeTime = 0;
    bool remoteMessageEnabled = true;
    bool hasSimCard = false;
    // true: the store declines every payment (a "PurchaseError" answers each purchase), as a
    // phone whose card is refused; the player's --store decline sets it.
    bool declinePurchases = false;
    int32_t simCardType = 0;
    // The inner JSON text of a "GetServerList" answer.
    std::string serverList =
        R"({"servers":[{"id":"1","productId":"1","regionId":"1","runningStatus":"1","onlineStatus":"1",)"
        R"("activitiesStatus":"0","serverName":"Orvia","serverHost":"127.0.0.1","serverPort":"9000",)"
        R"("serverDate":"2026-01-01","serverStatus":"1","serverUrl":"","mjCheckServer":"0","inited":"true",)"
        R"("initedtime":"0"}]})";
    int32_t reviewAmount = 0;
    int32_t newMessageAmount = 0;
    // Serial numbers of the simulated sessions and orders.
    int64_t sessions = 0;
    int64_t orders = 0;
};

class SimulatedPublisherSdk
{
public:
    static void Install();
    static PublisherState& State();
};

} // namespace Java
