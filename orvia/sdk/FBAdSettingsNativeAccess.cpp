/*
 * Fulfils the call with two log lines; the parameter is unnamed because the requested value is not
 * used.
 */
#include "orvia/sdk/FBAdSettingsNativeAccess.h"

#include "platform/engine/Log.h"

namespace Orvia::External
{

void FBAdSettingsNativeAccess::SetAdvertiserTrackingEnabled(bool)
{
    Engine::Log::Info("Trying to set setAdvertiserTrackingEnabled value on Facebook.");
    Engine::Log::Warning("This method only works on real iOS device.");
}

} // namespace Orvia::External
