#pragma once
// Where the Java classes live. The packages are build settings (CMake cache variables
// ORVIA_JAVA_SDK_PACKAGE and ORVIA_JAVA_APP_PACKAGE) because the publisher and the application
// choose them; the engine's player class and the receiver object are fixed names that the
// Java side and the game's templates agree on.

#include <string>
#include <string_view>

namespace Java
{

class JavaConfig
{
public:
    // Package of the publisher's classes (OrviaSDK, OrviaTools, OrviaPush, ScreenDetector,
    // MessagingService).
    static const std::string& SdkPackage();
    // Package of the application's own classes (the activity, FacebookHelper, GoogleHelper).
    static const std::string& AppPackage();
    static std::string SdkClass(std::string_view simpleName);
    static std::string AppClass(std::string_view simpleName);

    // The engine's player class; its static field "currentActivity" holds the activity.
    static constexpr const char* kPlayerClass = "org.orvia.engine.OrviaPlayer";
    static constexpr const char* kCurrentActivityField = "currentActivity";
    // The application's activity class (in the application's package).
    static constexpr const char* kActivityClassName = "MainActivity";
    static std::string ActivityClass() { return AppClass(kActivityClassName); }

    // The engine object that carries the SDK's message receiver, and the method the SDK's
    // answers are sent to (one JSON text per message).
    static constexpr const char* kReceiverObject = "OrviaSDKReceiver";
    static constexpr const char* kReceiverMethod = "OnMessageReceived";
};

} // namespace Java
