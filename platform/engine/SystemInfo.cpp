/*
 * Answers questions about the machine from small text files under /sys and /proc, from the C and
 * C++ libraries, and from fixed values for graphics. Two helpers do the file reading, one taking a
 * first line and the other looking up a key. Both give an empty string on failure, which the
 * getters turn into a fallback text or zero. Nothing is cached here and no call depends on an
 * earlier one.
 */
#include "platform/engine/SystemInfo.h"

#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace Engine
{

namespace
{
std::string FirstLine(const char* path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// The value after "key:" in a /proc file of "key : value" lines.
std::string ProcValue(const char* path, const std::string& key)
{
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line))
    {
        // This is a prefix test and the first match wins, so with several processors listed the
        // first one's value is returned.
        if (line.compare(0, key.size(), key) != 0)
            continue;
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        size_t start = line.find_first_not_of(" \t", colon + 1);
        return start == std::string::npos ? std::string() : line.substr(start);
    }
    return {};
}
} // namespace

std::string SystemInfo::GetDeviceModel()
{
    std::string model = FirstLine("/sys/class/dmi/id/product_name");
    return model.empty() ? "Headless" : model;
}

std::string SystemInfo::GetDeviceName()
{
    char name[256] = {};
    // The last byte stays zero from the initialiser, so a name cut to fit is still terminated.
    if (gethostname(name, sizeof(name) - 1) != 0 || !name[0])
        return "localhost";
    return name;
}

int SystemInfo::GetSystemMemorySize()
{
    std::istringstream value(ProcValue("/proc/meminfo", "MemTotal"));
    long long kb = 0;
    // Extraction stops at the unit: "16384000 kB" gives 16384000, returned as 16000 MB. An empty
    // value gives 0.
    value >> kb;
    return static_cast<int>(kb / 1024);
}

std::string SystemInfo::GetProcessorType()
{
    std::string model = ProcValue("/proc/cpuinfo", "model name");
    return model.empty() ? "Unknown processor" : model;
}

int SystemInfo::GetProcessorCount()
{
    // The library may return 0 when the count is not known.
    unsigned n = std::thread::hardware_concurrency();
    return n ? static_cast<int>(n) : 1;
}

std::string SystemInfo::GetOperatingSystem()
{
    std::string name = FirstLine("/proc/sys/kernel/ostype") + " " + FirstLine("/proc/sys/kernel/osrelease");
    // A lone joining space means that neither file gave any text.
    return name == " " ? "Linux" : name;
}

std::string SystemInfo::GetGraphicsDeviceName() { return "Orvia Software Rasteriser"; }
GraphicsDeviceType SystemInfo::GetGraphicsDeviceType() { return GraphicsDeviceType::Null; }

const char* SystemInfo::GraphicsDeviceTypeName(GraphicsDeviceType type)
{
    switch (type)
    {
    case GraphicsDeviceType::Null:
        return "Null";
    case GraphicsDeviceType::OpenGLES2:
        return "OpenGLES2";
    case GraphicsDeviceType::OpenGLES3:
        return "OpenGLES3";
    case GraphicsDeviceType::Vulkan:
        return "Vulkan";
    }
    return "Null";
}

std::string SystemInfo::GetGraphicsDeviceVendor() { return "Orvia"; }
std::string SystemInfo::GetGraphicsDeviceVersion() { return "Software 1.0"; }
int SystemInfo::GetGraphicsMemorySize() { return 512; }
bool SystemInfo::GetGraphicsMultiThreaded() { return false; }
int SystemInfo::GetSupportedRenderTargetCount() { return 1; }

} // namespace Engine
