/*
 * Covers what an author meets while editing a running game: the window and watch options, the
 * choice of changed files that count as saves, the compile check on a script, and the error text
 * shown in the banner. The functions are called directly, so no window is opened and no folder is
 * watched.
 */
#include "apps/player/PlayerOptions.h"
#include "apps/player/WatchReload.h"
#include "apps/player/WindowPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

using Orvia::Player::PlayerOptions;
using Orvia::Player::WatchReload;
using Orvia::Player::WindowPlayer;

TEST(AuthorLoopTest, WindowAndWatchOptions)
{
    std::string error;
    auto o = PlayerOptions::Parse({"g", "--window", "--window-size", "400x700", "--watch"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->window);
    EXPECT_TRUE(o->watch);
    EXPECT_EQ(o->windowWidth, 400);
    EXPECT_EQ(o->windowHeight, 700);

    // The expected text only has to appear somewhere in the error, so wording around it may
    // change.
    const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
        {{"g", "--window-size", "400x700"}, "--window-size needs --window"},
        {{"g", "--window", "--window-size", "0x700"}, "--window-size needs WIDTHxHEIGHT"},
        {{"g", "--window", "--window-size"}, "--window-size needs a value"},
    };
    for (const auto& [args, message] : bad)
    {
        EXPECT_FALSE(PlayerOptions::Parse(args, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(AuthorLoopTest, WhatTheWatcherTakesForAnAuthorsSave)
{
    // The refused names are the kind editors leave beside a file while saving: swap files, backups
    // ending in ~, #...# autosaves and .tmp files.
    const std::pair<const char*, bool> files[] = {
        {"/g/Resources/Game/Main.lua.bytes", true},       {"/g/Assets/UI/Badge.tmpl", true},
        {"/g/Resources/Game/.Main.lua.bytes.swp", false}, {"/g/Resources/Game/Main.lua.bytes~", false},
        {"/g/Resources/Game/#Main.lua.bytes#", false},    {"/g/Assets/UI/Badge.tmpl.tmp", false},
    };
    for (const auto& [path, taken] : files)
        EXPECT_EQ(WatchReload::IsAuthorFile(path), taken) << path;

    // A script under Game/ loses that folder and its .lua.bytes ending, and its slashes become
    // dots. Another path comes back unchanged.
    EXPECT_EQ(WatchReload::ChunkName("Game/Launch/Preload.lua.bytes"), "Launch.Preload");
    EXPECT_EQ(WatchReload::ChunkName("Game/Main.lua.bytes"), "Main");
    EXPECT_EQ(WatchReload::ChunkName("Effects/Fire.txt"), "Effects/Fire.txt");
}

TEST(AuthorLoopTest, AScriptThatDoesNotCompileIsNamedWithItsLine)
{
    auto file = std::filesystem::temp_directory_path() / ("orvia-watch-" + std::to_string(::getpid()) + ".lua");
    std::string error;
    std::ofstream(file) << "local x = 1\nreturn { title = ";
    EXPECT_FALSE(WatchReload::Compiles(file.string(), "Words", error));
    // rfind from position 0 tests for a prefix: the error must begin with the chunk name and line.
    EXPECT_EQ(error.rfind("Words:2:", 0), 0u) << error;
    // Opening the file again replaces the broken text. The leading bytes are a UTF-8 byte order
    // mark, which must not count as a syntax error.
    std::ofstream(file) << "\xEF\xBB\xBFreturn { title = \"words\" }\n";
    EXPECT_TRUE(WatchReload::Compiles(file.string(), "Words", error)) << error;
    std::filesystem::remove(file);
    EXPECT_FALSE(WatchReload::Compiles(file.string(), "Words", error));
}

TEST(AuthorLoopTest, TheBannerShowsTheMessageWithoutItsTraceback)
{
    auto lines = WindowPlayer::BannerLines("Launch.Launcher:3: broke\nsecond line\n\nstack traceback:\n\t[C]: in ?");
    EXPECT_EQ(lines, (std::vector<std::string>{"Launch.Launcher:3: broke", "second line"}));
    // Six lines go in and four come out, the banner's limit.
    EXPECT_EQ(WindowPlayer::BannerLines("a\nb\nc\nd\ne\nf").size(), 4u);
    EXPECT_TRUE(WindowPlayer::BannerLines("").empty());
}

} // namespace
