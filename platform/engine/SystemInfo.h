#pragma once
// Device facts. Headless values where Linux has nothing to say (graphics); the rest from /proc.

#include <string>

namespace Engine
{

enum class GraphicsDeviceType
{
    Null = 4,
    OpenGLES2 = 8,
    OpenGLES3 = 11,
    Vulkan = 21,
};

class SystemInfo
{
public:
    static std::string GetDeviceModel();   // /sys DMI product name, else "Headless"
    static std::string GetDeviceName();    // host name
    static int GetSystemMemorySize();      // MB, from /proc/meminfo
    static std::string GetProcessorType(); // /proc/cpuinfo "model name"
    static int GetProcessorCount();
    static std::string GetOperatingSystem();
    static std::string GetGraphicsDeviceName();
    static GraphicsDeviceType GetGraphicsDeviceType();
    static const char* GraphicsDeviceTypeName(GraphicsDeviceType type); // "Null", "Vulkan"...
    static std::string GetGraphicsDeviceVendor();
    static std::string GetGraphicsDeviceVersion();
    static int GetGraphicsMemorySize(); // MB
    static bool GetGraphicsMultiThreaded();
    static int GetSupportedRenderTargetCount();
};

} // namespace Engine
