// Sharing a part of the interface: the copy drawn alone through the sharing frame's camera on
// the sharing layer, the file overwritten by each share, the frame gone afterwards, and the
// failures that write nothing.

#include "orvia/effects/UIShare.h"

#include "platform/engine/Application.h"
#include "platform/engine/LayerNames.h"
#include "platform/engine/render/ImageFile.h"
#include "tests/platform/engine/ui/UiFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using namespace Engine;
using Orvia::UIShare;

// Camera and canvas of the sharing frame see layer 8 only, on a black background.
const char* kFrame = "object ShareFrame {\n"
                     " Camera {\n  cullingMask 256\n  backgroundColor 0 0 0 1\n }\n"
                     " object ShareCanvas {\n  RectangleTransform { }\n"
                     "  Canvas {\n   renderMode ScreenSpaceCamera\n   worldCamera @\n  }\n }\n"
                     "}\n";

class UIShareTest : public UiTest::UiFixture
{
protected:
    void SetUp() override
    {
        UiFixture::SetUp();
        m_Data = fs::temp_directory_path() / ("orvia-uishare-" + std::to_string(::getpid()));
        fs::remove_all(m_Data);
        fs::create_directories(m_Data);
        Application::SetPersistentDataPath(m_Data.string());
        ASSERT_TRUE(LayerNames::SetName(8, UIShare::kLayerName));
        std::string error;
        m_Frame = RenderTest::Own(ObjectTemplate::FromText(kFrame, "ShareFrame.tmpl", error));
        ASSERT_NE(m_Frame, nullptr) << error;
        // The screen: a green backdrop, and the panel to share over its left half.
        Canvas* screen = MakeCanvas("Screen");
        MakeImage("Backdrop", screen->GetTransform(), Rect(0, 0, 200, 100), Color(0, 1, 0, 1));
        m_Panel = MakeImage("Panel", screen->GetTransform(), Rect(0, 0, 100, 100), Color(1, 0, 0, 1));
        m_Share = m_Panel->GetSceneObject()->AddComponent<UIShare>();
    }
    void TearDown() override
    {
        LayerNames::Reset();
        UiFixture::TearDown();
        fs::remove_all(m_Data);
    }
    // The written picture's pixel at (x, y) from its top-left corner.
    static Color32 PixelAt(const std::string& path, int x, int y)
    {
        std::vector<uint8_t> bytes;
        std::string error;
        DecodedImage image;
        EXPECT_TRUE(ImageFile::ReadFile(path, bytes, error)) << error;
        EXPECT_TRUE(ImageFile::DecodeJpeg(bytes, image, error)) << error;
        if (image.width <= x || image.height <= y)
            return {};
        const uint8_t* p = &image.rgba[(size_t(y) * size_t(image.width) + size_t(x)) * 4];
        return Color32(p[0], p[1], p[2], p[3]);
    }
    static bool Near(Color32 c, int r, int g, int b)
    {
        return std::abs(c.r - r) < 40 && std::abs(c.g - g) < 40 && std::abs(c.b - b) < 40;
    }

    fs::path m_Data;
    ObjectTemplate* m_Frame = nullptr;
    Image* m_Panel = nullptr;
    UIShare* m_Share = nullptr;
};

TEST_F(UIShareTest, TheCopyIsDrawnAloneThroughTheFrameAndEachShareOverwritesTheFile)
{
    m_Share->SetShareTemplate(m_Frame);
    std::string path = m_Share->CaptureScreenshot();
    ASSERT_EQ(path, (m_Data / "share.jpg").string());
    EXPECT_TRUE(Near(PixelAt(path, 50, 50), 255, 0, 0)) << "the panel's copy";
    EXPECT_TRUE(Near(PixelAt(path, 150, 50), 0, 0, 0)) << "the backdrop is not on the sharing layer";
    EXPECT_TRUE(Camera::GetAllCameras().empty()) << "the frame and the copy are gone";
    EXPECT_EQ(m_Panel->GetTransform()->GetParent()->GetChildCount(), 2);
    EXPECT_EQ(m_Panel->GetSceneObject()->GetLayer(), 0) << "the shared object keeps its layer";

    m_Panel->SetColor(Color(0, 0, 1, 1));
    EXPECT_EQ(m_Share->CaptureScreenshot(), path);
    EXPECT_TRUE(Near(PixelAt(path, 50, 50), 0, 0, 255)) << "the second share overwrote the first";

    // Links planted under the picture's name, or where a temporary file of it might be made,
    // are replaced or passed by, never written through.
    fs::path outside = m_Data.string() + "-outside";
    {
        std::ofstream(outside) << "keep";
    }
    fs::remove(path);
    fs::create_symlink(outside, path);
    fs::create_symlink(outside, path + ".tmp" + std::to_string(::getpid()));
    EXPECT_EQ(m_Share->CaptureScreenshot(), path);
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(fs::file_size(outside), 4u);
    fs::remove(outside);
}

TEST_F(UIShareTest, FailuresReturnNoPathAndSharingThroughTheCameraLeavesItsTargetClear)
{
    EXPECT_EQ(m_Share->CaptureScreenshot(), "") << "no template";
    std::string error;
    auto* empty = RenderTest::Own(ObjectTemplate::FromText("object Nothing {\n}\n", "Nothing.tmpl", error));
    ASSERT_NE(empty, nullptr) << error;
    m_Share->SetShareTemplate(empty);
    EXPECT_EQ(m_Share->CaptureScreenshot(), "") << "a template without camera or canvas";
    EXPECT_EQ(SceneObject::Find("Nothing"), nullptr) << "its instance is gone";
    EXPECT_FALSE(fs::exists(m_Data / "share.jpg"));
    EXPECT_EQ(m_Share->CaptureScreenshotByCam(), "") << "no camera";

    // The screen's own camera: it sees the default layer, so the backdrop shows.
    SceneObject* frame = m_Frame->Instantiate();
    auto* camera = frame->GetComponent<Camera>();
    camera->SetCullingMask(1);
    frame->GetTransform()->Find("ShareCanvas")->GetSceneObject()->SetActive(false);
    m_Panel->GetTransform()->GetParent()->GetSceneObject()->GetComponent<Canvas>()->SetRenderMode(
        Canvas::RenderMode::ScreenSpaceCamera);
    m_Panel->GetTransform()->GetParent()->GetSceneObject()->GetComponent<Canvas>()->SetWorldCamera(camera);
    m_Share->SetCamera(camera);
    std::string path = m_Share->CaptureScreenshotByCam();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(Near(PixelAt(path, 150, 50), 0, 255, 0));
    EXPECT_EQ(camera->GetTargetTexture(), nullptr);
}

} // namespace
