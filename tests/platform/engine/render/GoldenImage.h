/*
 * Compares a rendered frame with a stored PNG, byte by byte, and gives back a gtest result whose
 * message explains a failure. The frame is first turned into RGBA rows, top row first; then the
 * environment decides whether those rows are written out as the new reference or checked against
 * the decoded one.
 */
#pragma once
// Golden-image checks: a rendered frame against tests/platform/engine/render/data/<name>.png, with a
// per-channel tolerance. ORVIA_UPDATE_GOLDEN=1 rewrites the file instead (look at it before
// committing it).

#include "platform/engine/render/ImageFile.h"
#include "platform/engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace RenderTest
{

// Built on the source directory that the build defines, so the working directory of the test does
// not matter.
inline std::string GoldenPath(const std::string& name)
{
    return std::string(ORVIA_SOURCE_DIR) + "/tests/platform/engine/render/data/" + name + ".png";
}

// A channel may be off by the tolerance itself: with 3, a difference of 3 passes and 4 counts.
inline ::testing::AssertionResult MatchesGolden(const Engine::Texture& frame, const std::string& name,
                                                int tolerance = 3)
{
    std::vector<uint8_t> rows;
    frame.CopyToImageRows(rows);
    std::string path = GoldenPath(name), error;
    const char* update = std::getenv("ORVIA_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites; 0 or an empty value still compares.
    if (update && std::string(update) == "1")
    {
        std::vector<uint8_t> png;
        if (!Engine::ImageFile::EncodePng(frame.GetWidth(), frame.GetHeight(), rows.data(), png, error) ||
            !Engine::ImageFile::WriteFileAtomic(path, png, error))
            return ::testing::AssertionFailure() << error;
        return ::testing::AssertionSuccess() << "rewrote " << path;
    }
    std::vector<uint8_t> bytes;
    Engine::DecodedImage golden;
    if (!Engine::ImageFile::ReadFile(path, bytes, error) || !Engine::ImageFile::DecodePng(bytes, golden, error))
        return ::testing::AssertionFailure()
               << "golden " << path << ": " << error << " (run with ORVIA_UPDATE_GOLDEN=1 to make it)";
    // Must come before the loop, which indexes both buffers with the same position.
    if (golden.width != frame.GetWidth() || golden.height != frame.GetHeight())
        return ::testing::AssertionFailure() << "size " << frame.GetWidth() << "x" << frame.GetHeight() << " != golden "
                                             << golden.width << "x" << golden.height;
    int worst = 0;
    size_t worstAt = 0, differing = 0;
    for (size_t i = 0; i < rows.size(); ++i)
    {
        int d = std::abs(int(rows[i]) - int(golden.rgba[i]));
        if (d > tolerance)
            ++differing;
        if (d > worst)
            worst = d, worstAt = i;
    }
    if (differing == 0)
        return ::testing::AssertionSuccess();
    // Four bytes make a pixel. In a frame 64 wide, byte 1030 belongs to pixel 257, which is x=1,
    // y=4.
    size_t pixel = worstAt / 4;
    return ::testing::AssertionFailure() << differing << " channel values differ by more than " << tolerance
                                         << "; worst " << worst << " at x=" << pixel % size_t(golden.width)
                                         << " y(from top)=" << pixel / size_t(golden.width);
}

} // namespace RenderTest
