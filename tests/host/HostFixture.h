#pragma once
// A fresh engine and framework per test: a temporary game folder (Resources/, StaticAssets/)
// and persistent data folder, the log captured, every framework module reset through the host's
// module list.

#include "orvia/core/OrviaHelper.h"
#include "orvia/core/Scheduler.h"
#include "orvia/host/FrameworkModules.h"
#include "orvia/host/Main.h"
#include "orvia/host/NovelDebug.h"
#include "orvia/host/OrviaLua.h"
#include "tests/common/GameFolderFixture.h"

namespace HostTest
{

class HostFixture : public OrviaTest::GameFolderFixture
{
protected:
    void SetUp() override
    {
        MakeGameFolder("orvia-host-");
        StartEngine();
        Orvia::FrameworkModules::ResetForTests();
    }

    void TearDown() override
    {
        Orvia::FrameworkModules::ResetForTests();
        StopEngine();
    }
};

} // namespace HostTest
