#pragma once
// The advertiser-tracking switch of the Facebook audience SDK. It only exists on iOS devices;
// here it says so in the log and changes nothing.

namespace Orvia::External
{

class FBAdSettingsNativeAccess
{
public:
    static void SetAdvertiserTrackingEnabled(bool value);
};

} // namespace Orvia::External
