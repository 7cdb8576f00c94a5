#pragma once
// A fresh engine and framework per test: a temporary game folder (Resources/, StaticAssets/)
// and persistent data folder, the log captured, the script host, helper and scheduler reset.

#include "orvia/host/Main.h"
#include "orvia/host/NovelDebug.h"
#include "orvia/host/OrviaHelper.h"
#include "orvia/host/OrviaLua.h"
#include "orvia/runtime/Scheduler.h"
#include "tests/common/GameFolderFixture.h"

namespace HostTest
{

class HostFixture : public OrviaTest::GameFolderFixture
{
protected:
    void SetUp() override
    {
        MakeGameFolder("orvia-host-");
        Orvia::OrviaLua::ShutdownForTests();
        Orvia::Scheduler::RemoveAll();
        StartEngine();
        Orvia::OrviaHelper::ResetForTests();
        Orvia::NovelDebug::ResetForTests();
        Orvia::Main::ResetForTests();
    }

    void TearDown() override
    {
        Orvia::OrviaLua::ShutdownForTests();
        Orvia::Scheduler::RemoveAll();
        Orvia::OrviaHelper::ResetForTests();
        Orvia::NovelDebug::ResetForTests();
        StopEngine();
    }
};

} // namespace HostTest
