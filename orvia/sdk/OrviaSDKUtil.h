#pragma once
// Device utilities of the publisher SDK bridge. Only what start-up asks for exists yet.

#include <string>

namespace Orvia::External
{

class OrviaSDKUtil
{
public:
    // The folder of the application's expansion files; there are none on this platform ("").
    static std::string GetObbPath();
};

} // namespace Orvia::External
