// The receiver of the publisher SDK's answers over any text the SDK side could send: every op
// it knows has a listener, so each field of each answer is read; nothing may crash or escape.

#include "orvia/sdk/OrviaSDK.h"
#include "orvia/sdk/OrviaSDKReceiver.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace
{

using Orvia::External::OrviaSDK;
using Orvia::External::OrviaSDKReceiver;

OrviaSDKReceiver* Receiver()
{
    static OrviaSDKReceiver* s_Receiver = [] {
        // Dropped answers are logged; the log is not what is being fuzzed.
        Engine::Log::SetHook([](Engine::LogLevel, std::string_view) { return true; });
        OrviaSDK::onLoginSuccess.Add([](std::string, std::string, std::string, std::string, bool) {});
        OrviaSDK::onLoginError.Add([](int32_t, std::string) {});
        OrviaSDK::onSMSPayError.Add([](int32_t, std::string) {});
        OrviaSDK::onPurchaseComplete.Add([](std::string) {});
        OrviaSDK::onPurchaseSuccess.Add([](float, std::string, std::string, float) {});
        OrviaSDK::onPurchaseError.Add([](int32_t, std::string, std::string) {});
        OrviaSDK::onSMSPaySuccess.Add([](std::string, std::string) {});
        OrviaSDK::onInitServer.Add([](std::string) {});
        OrviaSDK::onGetServerList.Add([](std::vector<Orvia::External::Server>) {});
        OrviaSDK::onReceiveUnhandledMessage.Add([](std::string, Orvia::JsonObject) {});
        return Engine::SceneObject::Create("OrviaSDKReceiver")->AddComponent<OrviaSDKReceiver>();
    }();
    return s_Receiver;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Receiver()->OnMessageReceived(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
