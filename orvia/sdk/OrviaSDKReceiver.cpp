/*
 * Turns the SDK's JSON answers into C++ events. ReceiveMessage lets through one method name,
 * OnMessageReceived parses and checks the text, and Dispatch picks the event by op, passing ops it
 * does not know to SocialTools. What is still unclaimed goes to the unhandled-message event or is
 * logged. Ensure works apart from this path: it finds or builds the component that the messages
 * arrive at and remembers it in one reference shared across the process.
 */
#include "orvia/sdk/OrviaSDKReceiver.h"

#include "orvia/net/JSON.h"
#include "orvia/sdk/OrviaSDK.h"
#include "orvia/sdk/SdkMessage.h"
#include "orvia/sdk/SocialTools.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneObject.h"
#include "platform/java/JavaConfig.h"

namespace Orvia::External
{

ENGINE_REGISTER_TYPE(OrviaSDKReceiver)

namespace
{

using M = SdkMessage;

// Holds the receiver Ensure last returned. It may have gone stale since, so Ensure checks it again
// before reuse.
Engine::Ref<OrviaSDKReceiver>& Current()
{
    static Engine::Ref<OrviaSDKReceiver> s_Receiver;
    return s_Receiver;
}

// Logs at warning level, so the error listener that OrviaSDKUtil installs does not forward dropped
// messages to the crash reporting.
void Drop(const std::string& why) { Engine::Log::Warning("OrviaSDKReceiver: dropped an SDK message: " + why); }

// The messages the receiver handles itself, in the order the ops are tested. Returns false for
// any other op.
bool Dispatch(const std::string& op, const JsonObject& m)
{
    using S = OrviaSDK;
    if (op == "LoginSuccess")
    {
        // Cleared before the listener check and before Invoke, so handlers already see the
        // logged-in state.
        S::m_LoggedOut = false;
        if (S::onLoginSuccess.HasListeners())
        {
            // Reading into locals fixes the order of the reads. As arguments of a single call
            // their order would be unspecified, and with it which bad key is reported first.
            std::string tarvosso = M::Text(m, "tarvosso");
            std::string tarvoperson = M::Text(m, "tarvoperson");
            std::string userName = M::Text(m, "userName");
            std::string userId = M::Text(m, "userId");
            bool isNew = M::ParsedBool(m, "isNew");
            S::onLoginSuccess.Invoke(std::move(tarvosso), std::move(tarvoperson), std::move(userName),
                                     std::move(userId), isNew);
        }
    }
    else if (op == "LoginError" || op == "SMSPayError")
    {
        // Both ops carry the same two fields. Only these two reach this branch, so anything but
        // LoginError is SMSPayError.
        auto& event = op == "LoginError" ? S::onLoginError : S::onSMSPayError;
        if (event.HasListeners())
        {
            int32_t retCode = M::Int(m, "retCode");
            event.Invoke(retCode, M::Text(m, "retMsg"));
        }
    }
    else if (op == "PurchaseComplete")
    {
        if (S::onPurchaseComplete.HasListeners())
            S::onPurchaseComplete.Invoke(M::Text(m, "partnersOrderId"));
    }
    else if (op == "PurchaseSuccess")
    {
        if (S::onPurchaseSuccess.HasListeners())
        {
            float money = M::Float(m, "money");
            std::string order = M::Text(m, "partnersOrderId");
            std::string historyId = M::Text(m, "historyId");
            float coins = M::Float(m, "coins");
            S::onPurchaseSuccess.Invoke(money, std::move(order), std::move(historyId), coins);
        }
    }
    else if (op == "PurchaseError")
    {
        if (S::onPurchaseError.HasListeners())
        {
            int32_t retCode = M::Int(m, "retCode");
            std::string retMsg = M::Text(m, "retMsg");
            std::string order = M::Text(m, "partnersOrderId");
            S::onPurchaseError.Invoke(retCode, std::move(retMsg), std::move(order));
        }
    }
    else if (op == "SMSPaySuccess")
    {
        if (S::onSMSPaySuccess.HasListeners())
        {
            std::string itemCode = M::Text(m, "itemCode");
            S::onSMSPaySuccess.Invoke(std::move(itemCode), M::Text(m, "channel"));
        }
    }
    else if (op == "SMSPayCancel")
    {
        // There are no fields to read, so no listener check comes first.
        S::onSMSPayCancel.Invoke();
    }
    else if (op == "InitServer")
    {
        if (S::onInitServer.HasListeners())
            S::onInitServer.Invoke(M::Text(m, "serverId"));
    }
    else if (op == "GetServerList")
    {
        // The list travels as text inside the message, so it is parsed in a second step.
        if (S::onGetServerList.HasListeners())
            S::onGetServerList.Invoke(Server::ParseList(M::Text(m, "serverList")));
    }
    else if (op == "CloseWebView")
    {
        S::onWebClose.Invoke();
    }
    else if (op == "Logout")
    {
        S::onLogout.Invoke();
    }
    else
    {
        // The result decides what OnMessageReceived does next: false sends the message on to
        // onReceiveUnhandledMessage.
        return SocialTools::HandleMessage(op, m);
    }
    // Also reached when a known op has no listener. Such a message counts as handled and is not
    // offered to onReceiveUnhandledMessage.
    return true;
}

} // namespace

OrviaSDKReceiver::OrviaSDKReceiver() { SetReceivesFrameCalls(false); }

bool OrviaSDKReceiver::ReceiveMessage(std::string_view method, std::string_view argument)
{
    // True means only that the method name matched; a message that is then dropped still returns
    // true.
    if (method != Java::JavaConfig::kReceiverMethod)
        return false;
    OnMessageReceived(argument);
    return true;
}

void OrviaSDKReceiver::OnMessageReceived(std::string_view message)
{
    JsonValue parsed;
    try
    {
        parsed = JSON::Parse(message);
    }
    catch (const Base::DataError&)
    {
        Drop("not valid JSON (a bad escape or number)");
        return;
    }
    // Valid JSON can also be an array, a number or null, none of which can carry an op.
    if (!parsed.IsObject())
    {
        Drop("not a JSON object");
        return;
    }
    // m and op below refer into parsed, which must outlive the handlers called from here.
    const JsonObject& m = parsed.GetObject();
    const JsonValue* opValue = m.Find("op");
    if (!opValue || !opValue->IsString())
    {
        Engine::Log::Error("OrviaSDKReceiver: abandoned an SDK message without a text \"op\"");
        return;
    }
    const std::string& op = opValue->GetString();
    // Covers both the field reads and the listeners, so a std::exception thrown by a handler is
    // logged here and does not reach the engine's caller.
    try
    {
        if (Dispatch(op, m))
            return;
        if (OrviaSDK::onReceiveUnhandledMessage.HasListeners())
            OrviaSDK::onReceiveUnhandledMessage.Invoke(op, m);
        else
            Drop("nothing handles " + M::Quoted(op));
    }
    catch (const SdkMessage::Abandoned& e)
    {
        Engine::Log::Error("OrviaSDKReceiver: abandoned the SDK message " + M::Quoted(op) + ": " + e.what());
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error("OrviaSDKReceiver: a handler of the SDK message " + M::Quoted(op) + " failed: " + e.what());
    }
}

OrviaSDKReceiver* OrviaSDKReceiver::Ensure()
{
    Engine::Ref<OrviaSDKReceiver>& current = Current();
    OrviaSDKReceiver* receiver = current.Get();
    // The remembered receiver is reused only while it is alive, active and still on an object of
    // the name the SDK addresses; a renamed or inactive object leads to a new search.
    if (receiver && !receiver->IsBeingDestroyed() && receiver->GetSceneObject()->IsActiveInHierarchy() &&
        receiver->GetSceneObject()->GetName() == Java::JavaConfig::kReceiverObject)
        return receiver;
    Engine::SceneObject* object = Engine::SceneObject::Find(Java::JavaConfig::kReceiverObject);
    if (!object)
    {
        object = Engine::SceneObject::Create(Java::JavaConfig::kReceiverObject);
        // Only an object made here is marked; one that was found keeps the lifetime it already
        // has.
        Engine::Object::MarkSurviveSceneChange(object);
    }
    receiver = object->GetComponent<OrviaSDKReceiver>();
    if (!receiver)
        receiver = object->AddComponent<OrviaSDKReceiver>();
    current = receiver;
    return receiver;
}

} // namespace Orvia::External
