#pragma once
// A fresh Java side and engine per test.

#include "platform/engine/FrameLoop.h"
#include "platform/java/JavaVM.h"

#include <gtest/gtest.h>

namespace JavaTest
{

class JavaFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Engine::FrameLoop::Reset();
        Java::JavaVM::Reset();
    }
    void TearDown() override
    {
        Java::JavaVM::Reset();
        Engine::FrameLoop::Reset(); // objects a test made in the scene go with it
    }
};

} // namespace JavaTest
