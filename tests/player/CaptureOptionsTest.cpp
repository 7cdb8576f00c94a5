/*
 * Checks how the player's command line is parsed for capturing and input, both the accepted values
 * and the messages for refused ones.
 */
#include "apps/player/PlayerOptions.h"

#include <gtest/gtest.h>

namespace
{

using Orvia::Player::PlayerOptions;

TEST(CaptureOptionsTest, CaptureEveryAndInput)
{
    std::string error;
    auto o = PlayerOptions::Parse({"g", "--capture", "out", "--every", "30", "--input", "taps.txt"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->captureDir, "out");
    EXPECT_EQ(o->captureEvery, 30);
    EXPECT_EQ(o->inputFile, "taps.txt");

    // The same variable is assigned again, so values left over from the first parse would show.
    // Without "--every" the interval is 1, and the input file stays empty.
    o = PlayerOptions::Parse({"g", "--capture", "out"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->captureEvery, 1);
    EXPECT_TRUE(o->inputFile.empty());
}

TEST(CaptureOptionsTest, RefusesBadValues)
{
    // Each row pairs arguments with a part of the expected message. A missing value and an empty
    // one are told apart, and "--every" is refused without "--capture".
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"g", "--capture"}, "--capture needs a value"},
        {{"g", "--capture", ""}, "--capture needs a folder"},
        {{"g", "--input"}, "--input needs a value"},
        {{"g", "--input", ""}, "--input needs a file"},
        {{"g", "--capture", "d", "--every", "0"}, "--every needs a whole number"},
        {{"g", "--capture", "d", "--every", "2.5"}, "--every needs a whole number"},
        {{"g", "--capture", "d", "--every"}, "--every needs a value"},
        {{"g", "--every", "3"}, "--every needs --capture"},
    };
    for (const auto& [args, message] : cases)
    {
        // Fresh for each row, so an earlier message cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(PlayerOptions::Parse(args, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

} // namespace
