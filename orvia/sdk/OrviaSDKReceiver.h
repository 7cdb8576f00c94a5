#pragma once
// The component through which the publisher's SDK answers. The SDK sends each answer as one
// JSON text to OnMessageReceived of the engine object named Java::JavaConfig::kReceiverObject
// ("OrviaSDKReceiver"); the engine delivers it on the main thread. The receiver reads the "op"
// and raises the matching event of OrviaSDK or SocialTools; any other op goes to
// OrviaSDK::onReceiveUnhandledMessage.
//
// The answers are outside input: a text that is not a JSON object, a message without "op", one
// whose fields cannot be read, or one that nothing handles is logged and dropped, and later
// messages are unaffected. Log lines name the op and the key, never a value (answers carry
// session tokens, e-mail addresses and order data). An event is raised only when it has a
// listener; the keys of a message nobody listens to are not read ("LoginSuccess" still clears
// OrviaSDK::m_LoggedOut).
//
// Game templates may carry the receiver on that object; otherwise OrviaSDK and SocialTools make
// one on first use (Ensure), kept across scene changes. The receiver keeps no state.

#include "platform/engine/Component.h"

#include <string_view>

namespace Orvia::External
{

class OrviaSDKReceiver : public Engine::Component
{
    ENGINE_TYPE(OrviaSDKReceiver, Engine::Component, "Orvia.External.OrviaSDKReceiver")

public:
    OrviaSDKReceiver();

    // One SDK answer.
    void OnMessageReceived(std::string_view message);

    // The receiver on the object the SDK addresses: the one there, or one added to that object,
    // or a new persistent object carrying one.
    static OrviaSDKReceiver* Ensure();

protected:
    bool ReceiveMessage(std::string_view method, std::string_view argument) override;
};

} // namespace Orvia::External
