/*
 * Checks command-line parsing and the choice of data folder in PlayerOptions. Parse hands back an
 * optional-like result and fills an error string when it refuses the arguments, so the tests look
 * at both. ResolveDataDir takes the environment's folders as plain arguments, which lets the
 * fallbacks be tested without changing the process environment.
 */
#include "apps/player/PlayerOptions.h"

#include <gtest/gtest.h>

namespace
{

using Orvia::Player::PlayerOptions;

TEST(PlayerOptionsTest, ParsesEveryOption)
{
    std::string error;
    auto o = PlayerOptions::Parse(
        {"games/sample", "--data", "/tmp/d", "--frames", "600", "--fixed-step", "--screen", "1080x2340"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->game, "games/sample");
    EXPECT_EQ(o->dataDir, "/tmp/d");
    EXPECT_EQ(o->frames, 600);
    EXPECT_TRUE(o->fixedStep);
    EXPECT_EQ(o->screenWidth, 1080);
    EXPECT_EQ(o->screenHeight, 2340);
    EXPECT_FALSE(o->storeDeclines);
    for (const char* store : {"accept", "decline"})
    {
        o = PlayerOptions::Parse({"g", "--store", store}, error);
        ASSERT_TRUE(o) << error;
        EXPECT_EQ(o->storeDeclines, std::string(store) == "decline");
    }

    // With the game alone, frames and screen width stay 0. That value can only mean "not given",
    // because an explicit --frames 0 or a zero screen side is refused below.
    o = PlayerOptions::Parse({"g"}, error);
    ASSERT_TRUE(o);
    EXPECT_EQ(o->frames, 0);
    EXPECT_FALSE(o->fixedStep);
    EXPECT_EQ(o->screenWidth, 0);
}

TEST(PlayerOptionsTest, RefusesBadCommandLines)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--fixed-step"},
        {"g", "h"},
        {"g", "--frames"},
        {"g", "--frames", "0"},
        {"g", "--frames", "-3"},
        {"g", "--frames", "12x"},
        {"g", "--screen", "1080"},
        {"g", "--screen", "0x100"},
        {"g", "--screen", "100x99999"},
        {"g", "--screen", "axb"},
        {"g", "--data", ""},
        {"g", "--bogus"},
        {"g", "--store"},
        {"g", "--store", "maybe"},
    };
    for (const auto& args : cases)
    {
        // Declared inside the loop so that a message left by an earlier case cannot satisfy the
        // check that this one explains its refusal.
        std::string error;
        EXPECT_FALSE(PlayerOptions::Parse(args, error)) << ::testing::PrintToString(args);
        EXPECT_FALSE(error.empty());
    }
}

TEST(PlayerOptionsTest, DataFolderPerGame)
{
    PlayerOptions o;
    // The trailing slash is deliberate: the name must still come out as the last folder, not as an
    // empty string.
    o.game = "/x/games/sample/";
    std::string error;
    EXPECT_EQ(o.GameName(), "sample");
    EXPECT_EQ(o.ResolveDataDir("/xdg", "/home/u", error), "/xdg/orvia/sample");
    EXPECT_EQ(o.ResolveDataDir("", "/home/u", error), "/home/u/.local/share/orvia/sample");
    // A relative first folder is treated like an absent one and the home folder is used instead.
    EXPECT_EQ(o.ResolveDataDir("relative", "/home/u", error), "/home/u/.local/share/orvia/sample");
    EXPECT_EQ(o.ResolveDataDir("", "", error), "");
    EXPECT_FALSE(error.empty());
    o.dataDir = "/given";
    EXPECT_EQ(o.ResolveDataDir("/xdg", "/home/u", error), "/given");
}

} // namespace
