/*
 * Turns the two package macros into strings and joins them with simple class names, so package
 * "a.b" and "Tool" give "a.b.Tool".
 */
#include "platform/java/JavaConfig.h"

#ifndef ORVIA_JAVA_SDK_PACKAGE
#error "ORVIA_JAVA_SDK_PACKAGE comes from the build (platform/java/CMakeLists.txt)"
#endif
#ifndef ORVIA_JAVA_APP_PACKAGE
#error "ORVIA_JAVA_APP_PACKAGE comes from the build (platform/java/CMakeLists.txt)"
#endif

namespace Java
{

const std::string& JavaConfig::SdkPackage()
{
    // Built on the first call, so other static initialisers can use it whatever their order.
    static const std::string s_Package = ORVIA_JAVA_SDK_PACKAGE;
    return s_Package;
}

const std::string& JavaConfig::AppPackage()
{
    static const std::string s_Package = ORVIA_JAVA_APP_PACKAGE;
    return s_Package;
}

std::string JavaConfig::SdkClass(std::string_view simpleName) { return SdkPackage() + "." + std::string(simpleName); }

std::string JavaConfig::AppClass(std::string_view simpleName) { return AppPackage() + "." + std::string(simpleName); }

} // namespace Java
