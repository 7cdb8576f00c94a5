#pragma once
// A fresh engine and framework helper per test, on a temporary game folder and persistent data
// folder, the log captured; the scheduler's tasks removed around each test.

#include "orvia/core/OrviaHelper.h"
#include "orvia/core/Scheduler.h"
#include "orvia/reset/FrameworkReset.h"
#include "tests/common/GameFolderFixture.h"

namespace CoreTest
{

class CoreFixture : public OrviaTest::GameFolderFixture
{
protected:
    void SetUp() override
    {
        MakeGameFolder("orvia-core-");
        StartEngine();
        Orvia::FrameworkReset::Run();
    }

    void TearDown() override
    {
        Orvia::FrameworkReset::Run();
        StopEngine();
    }
};

} // namespace CoreTest
