/*
 * Checks the two ways a UITexture gets its picture: a direct Load from the data folder, done when
 * the call returns, and a Load with URL, path and callback, which finishes over later frames. Real
 * PNG files are written to a temporary data folder, and frames are run by hand to let pending
 * reads end. The two ways treat a broken file differently, which the tests pin down.
 */
#include "orvia/effects/UITexture.h"
#include "orvia/core/OrviaHelper.h"
#include "orvia/reset/FrameworkReset.h"

#include "platform/engine/Application.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using Orvia::UITexture;

class UITextureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id in the name keeps test processes running at the same time out of each
        // other's folder.
        m_Data = fs::temp_directory_path() / ("orvia-uitexture-" + std::to_string(::getpid()));
        fs::remove_all(m_Data);
        fs::create_directories(m_Data);
        Engine::FrameLoop::Reset();
        Engine::FrameLoop::SetFixedStep(0.1);
        Engine::Application::SetPersistentDataPath(m_Data.string());
        Engine::Log::SetHook([](Engine::LogLevel, std::string_view) { return true; });
        Orvia::FrameworkReset::Run();
    }
    void TearDown() override
    {
        // The framework is reset while the data folder and the log hook are still in place; the
        // folder goes last.
        Orvia::FrameworkReset::Run();
        Engine::FrameLoop::Reset();
        Engine::Log::SetHook(nullptr);
        fs::remove_all(m_Data);
    }
    // The tests look only at a picture's size, so the texture's pixels are never set. It is needed
    // just for encoding and is destroyed at once.
    void Picture(const std::string& name, int w, int h)
    {
        auto* t = Engine::Object::Create<Engine::Texture>(w, h, Engine::TextureFormat::RGBA32);
        auto png = t->EncodeToPNG();
        Engine::Object::DestroyImmediate(t);
        Write(name, std::string(png.begin(), png.end()));
    }
    void Write(const std::string& name, const std::string& bytes)
    {
        std::ofstream(m_Data / name, std::ios::binary) << bytes;
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Engine::FrameLoop::RunFrame();
    }
    fs::path m_Data;
};

TEST_F(UITextureTest, LoadsAtOnceAndANewPictureReplacesTheOld)
{
    Picture("a.png", 4, 2);
    Picture("b.png", 8, 8);
    Write("broken.png", "not a picture");
    auto t = std::make_shared<UITexture>();
    EXPECT_FALSE(t->ready());
    EXPECT_EQ(t->sprite(), nullptr);
    ASSERT_TRUE(t->Load("a.png"));
    EXPECT_EQ(t->texture()->GetWidth(), 4);
    EXPECT_EQ(t->texture()->GetWrapMode(), Engine::WrapMode::Clamp);
    Engine::Sprite* sprite = t->sprite();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(t->sprite(), sprite) << "the same sprite until the picture changes";
    EXPECT_EQ(sprite->GetRect().width, 4);
    // The pivot is in pixels, not a fraction: half of 4 by 2 is (2, 1).
    EXPECT_EQ(sprite->GetPivot(), Engine::Vector2(2, 1)) << "pivot at the centre";

    // A Ref turns false once its object is destroyed, which a raw pointer could not show.
    Engine::Ref<Engine::Texture> old(t->texture());
    Engine::Ref<Engine::Sprite> oldSprite(sprite);
    // True here does not mean that a new picture was loaded, only that nothing failed to decode.
    EXPECT_TRUE(t->Load("missing.png")) << "no bytes: the picture held before stays";
    EXPECT_TRUE(old);
    ASSERT_TRUE(t->Load("b.png"));
    EXPECT_FALSE(old) << "the old picture is freed";
    EXPECT_FALSE(oldSprite) << "and its sprite, which showed it";
    EXPECT_EQ(t->sprite()->GetRect().width, 8);

    Engine::Ref<Engine::Texture> current(t->texture());
    // Bytes that are no picture drop the one held before, unlike a missing file.
    EXPECT_FALSE(t->Load("broken.png"));
    EXPECT_FALSE(t->ready());
    EXPECT_FALSE(current);
    EXPECT_THROW(t->Load("/etc/hostname"), std::invalid_argument) << "outside the application's folders";
}

TEST_F(UITextureTest, ReadsAnExistingFileOverFramesWithoutDownloading)
{
    Picture("cached.png", 3, 3);
    auto t = std::make_shared<UITexture>();
    int calls = 0;
    // The URL cannot be fetched: only the file already at the path can make this succeed.
    t->Load("http://127.0.0.1:9/never", "cached.png", [&] { ++calls; });
    // Even with the file on disk the picture is not there when Load returns; it takes frames to
    // arrive.
    EXPECT_FALSE(t->ready());
    Frames(3);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(t->ready());
    EXPECT_EQ(t->texture()->GetWidth(), 3);

    // A broken file: no callback, the picture held before stays.
    Write("broken.png", "garbage");
    t->Load("http://127.0.0.1:9/never", "broken.png", [&] { ++calls; });
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(t->ready());

    // Unloaded while the read is pending: nothing arrives later.
    t->Load("http://127.0.0.1:9/never", "cached.png", [&] { ++calls; });
    // Unload both drops the picture held and cancels the pending read, so the count stays at 1.
    t->Unload();
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t->ready());

    // A picture behind a link that leads out of the data folder is not shown, on either path.
    fs::path outside = m_Data.string() + "-outside";
    fs::create_directories(outside);
    fs::rename(m_Data / "cached.png", outside / "cached.png");
    fs::create_directory_symlink(outside, m_Data / "linked");
    EXPECT_THROW(t->Load("linked/cached.png"), std::runtime_error);
    // The refusal comes from the call itself, not through a later frame, and the callback is not
    // run.
    EXPECT_THROW(t->Load("http://127.0.0.1:9/never", "linked/cached.png", [&] { ++calls; }), std::runtime_error);
    Frames(3);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t->ready());
    fs::remove_all(outside);
    // The rename above took the file out of the folder, so the last case needs a new one.
    Picture("cached.png", 3, 3);

    // Dropped by its owner while pending: the read ends quietly.
    t->Load("http://127.0.0.1:9/never", "cached.png", [&] { ++calls; });
    // This was the only shared pointer to the texture, so the pending read outlives its target and
    // must neither use it nor call back.
    t.reset();
    Frames(3);
    EXPECT_EQ(calls, 1);
}

} // namespace
