/*
 * Checks the options for capturing frames and replaying input at two stages. Parse must fill in
 * values and defaults, and must refuse bad text or an option given without the one it depends on.
 * RunGame must then refuse names that parse well but point at the wrong kind of file, which only
 * the file system can tell.
 */
#include "apps/player/Player.h"
#include "apps/player/PlayerOptions.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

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

    // Parsing again with only the folder given shows the defaults: each frame is captured, at
    // level 1.
    o = PlayerOptions::Parse({"g", "--capture", "out"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->captureEvery, 1);
    EXPECT_EQ(o->captureLevel, 1);
    EXPECT_EQ(o->renderThreads, 0);
    EXPECT_FALSE(o->redrawAll);
    EXPECT_TRUE(o->inputFile.empty());

    o = PlayerOptions::Parse(
        {"g", "--capture", "out", "--capture-level", "9", "--render-threads", "2", "--redraw", "all"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->captureLevel, 9);
    EXPECT_EQ(o->renderThreads, 2);
    EXPECT_TRUE(o->redrawAll);
}

TEST(CaptureOptionsTest, RefusesBadValues)
{
    // Three kinds of mistake are covered: a missing or empty value, a number that is out of range
    // or not whole, and an option without its partner, such as --every without --capture.
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"g", "--capture"}, "--capture needs a value"},
        {{"g", "--capture", ""}, "--capture needs a folder"},
        {{"g", "--input"}, "--input needs a value"},
        {{"g", "--input", ""}, "--input needs a file"},
        {{"g", "--capture", "d", "--every", "0"}, "--every needs a whole number"},
        {{"g", "--capture", "d", "--every", "2.5"}, "--every needs a whole number"},
        {{"g", "--capture", "d", "--every"}, "--every needs a value"},
        {{"g", "--every", "3"}, "--every needs --capture"},
        {{"g", "--capture", "d", "--capture-level", "10"}, "--capture-level needs a whole number from 0 to 9"},
        {{"g", "--capture-level", "3"}, "--capture-level needs --capture"},
        {{"g", "--render-threads", "-1"}, "--render-threads needs a whole number from 0 to 256"},
        {{"g", "--redraw", "some"}, "--redraw needs all or changed"},
    };
    for (const auto& [args, message] : cases)
    {
        std::string error;
        EXPECT_FALSE(PlayerOptions::Parse(args, error)) << message;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(CaptureOptionsTest, FilesThatAreNotWhatTheOptionNeedsStopBeforeTheFirstFrame)
{
    // Each bad name ends the run with "orvia-player: NAME: why" and status 2, never an abort.
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("orvia-player-files-" + std::to_string(::getpid()));
    // Process ids are used again, so an earlier run that was cut short may have left a folder of
    // this name.
    fs::remove_all(dir);
    fs::create_directories(dir / "game" / "Resources");
    fs::create_directories(dir / "folder");
    // A regular file standing where --capture and --data need a folder, so neither folder can be
    // made.
    std::ofstream(dir / "plain") << "x";
    // The folder, the missing file and the device each need their own message. /dev/zero can be
    // opened but has no end, so its kind must be checked before its contents are read.
    const struct
    {
        const char* option;
        std::string value;
        std::string expect;
    } cases[] = {
        {"--input", (dir / "folder").string(), (dir / "folder").string() + ": is a folder, not a file"},
        {"--input", (dir / "missing").string(), (dir / "missing").string() + ": No such file"},
        {"--input", "/dev/zero", "/dev/zero: is not a regular file"},
        {"--capture", (dir / "plain").string(), "cannot make the capture folder " + (dir / "plain").string()},
        {"--data", (dir / "plain").string(), "cannot create the data folder " + (dir / "plain").string()},
    };
    for (const auto& c : cases)
    {
        // Each case starts from options with a usable game and data folder and spoils just one
        // name, so the failure can only come from that name. One frame is asked for, so a bad name
        // that was wrongly accepted would not keep the run going.
        PlayerOptions options;
        options.game = (dir / "game").string();
        options.dataDir = (dir / "data").string();
        options.frames = 1;
        (std::string(c.option) == "--input"     ? options.inputFile
         : std::string(c.option) == "--capture" ? options.captureDir
                                                : options.dataDir) = c.value;
        ::testing::internal::CaptureStderr();
        int status = Orvia::Player::RunGame(options);
        // This also ends the capture, so it has to come before the checks for their own output to
        // reach the real stderr.
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 2) << c.option << " " << c.value;
        EXPECT_NE(err.find("orvia-player: " + c.expect), std::string::npos) << err;
    }
    fs::remove_all(dir);
}

} // namespace
