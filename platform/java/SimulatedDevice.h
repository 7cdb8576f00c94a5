#pragma once
// The phone as the tools, push and screen-detector classes and the application's activity
// simulate it. Tests set the state before a call and read what calls left behind; every call
// made through the Java bridge runs under JavaVM::Lock(), so state read between calls (or
// after the threads that called have finished) is consistent.

#include "platform/java/JObject.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Java
{

struct LocalNotification
{
    int32_t type = 0;
    std::string content;
    int64_t deltaSeconds = 0;
    int64_t intervalSeconds = 0;
    std::string ext;
    std::string notifyArg;
    std::string arrival;
    // Device clock second at which it shows next.
    int64_t dueAt = 0;
};

struct CrashReport
{
    std::string reason;
    std::string stack;
    std::thread::id thread;
};

struct DeviceState
{
    // Package information; empty texts fall back to the application's own (version, folders).
    std::string packageName;
    std::string packageVersion;
    std::string packagePath;
    std::string packageSignature = "5f:0d:3c:91:a2:7e:44:b8:19:c6:2a:e0:73:58:fd:0b";
    std::map<std::string, std::string> metaData;
    std::string persistentDataPath;
    std::string internalDataPath;
    // No expansion files on this device.
    std::string obbPath;

    std::string clipboard;
    int notificationListenSettingsOpened = 0;
    int notificationSettingOpened = 0;
    int32_t badge = 0;
    std::vector<CrashReport> crashReports;

    // Local notifications: scheduled ones (one per type, as alarms are), and the ones shown in
    // the tray, whose notification id is their type.
    int64_t clockSeconds = 0;
    std::vector<LocalNotification> scheduled;
    std::vector<LocalNotification> shown;

    bool hasNotch = false;
    bool notchSwitchOpen = false;
    int32_t notchHeight = 0;

    bool external = true;
    int64_t externalAvailableBytes = 6LL << 30;
    int64_t externalTotalBytes = 32LL << 30;
    int64_t internalAvailableBytes = 3LL << 30;
    int64_t internalTotalBytes = 16LL << 30;

    bool notificationEnabled = true;
    std::set<std::string> installedApps;
    std::string deepLinkingData;
    std::string notificationInfo;
    std::string userIdentifier;
    std::string googlePlayUserName;
    std::string facebookUserName;
    std::string facebookUserPhoto;
    // Analytics events as the activity received them (the map object as sent).
    std::vector<std::pair<std::string, JObject>> trackedEvents;
};

class SimulatedDevice
{
public:
    // Defines the engine's player class, the application's activity (as "currentActivity"),
    // OrviaTools, OrviaPush and ScreenDetector, with a fresh state.
    static void Install();
    static DeviceState& State();
    // The device clock moves on: due notifications show in the tray, repeating ones are
    // scheduled again at their interval.
    static void AdvanceClock(int64_t seconds);
};

} // namespace Java
