// The sample's character, Mira, from the files the sample ships (games/sample/Assets/Characters/
// Mira): it loads without a complaint, and what the story asks of it shows in the drawn frame:
// idle breathes and blinks, "Wave" raises the arm and goes back to idle, each expression changes
// the face, talking moves the mouth. The frames are kept in character-frames/ to look at.
#include "orvia/character/CharacterPlayMotion.h"
#include "platform/engine/Random.h"
#include "platform/engine/Screen.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/Screenshot.h"
#include "tests/platform/character/CharacterFixture.h"
#include "tests/platform/engine/render/OwnedAssets.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using CharacterTest::CharacterFixture;
using Orvia::CharacterPlayMotion;
using namespace Engine;

namespace
{

// One canvas unit is 0.4 pixels, so kFace, 240 by 220 units, covers 96 by 88 pixels. The pixel
// thresholds in the tests depend on this size.
constexpr int kSize = 400; // the frame; the 1000-unit canvas fills it

std::string MiraPath(const std::string& file)
{
    return std::string(ORVIA_SOURCE_DIR) + "/games/sample/Assets/Characters/Mira/" + file;
}

// A region of the canvas (x, y down, in canvas units).
struct Area
{
    float x0, y0, x1, y1;
};
constexpr Area kWhole{0, 0, 1000, 1000};
constexpr Area kFace{380, 260, 620, 480};
constexpr Area kEyes{400, 300, 600, 400};
constexpr Area kMouth{440, 400, 560, 480};
constexpr Area kWaveArm{690, 250, 860, 560};

class MiraTest : public CharacterFixture
{
protected:
    void SetUp() override
    {
        CharacterFixture::SetUp();
        CharSdk::Sdk::UseEngineTime();
        Random::InitState(7);
        // With a fixed step frame counts stand for times: 30 frames are one second, 70 are about
        // 2.3 seconds.
        FrameLoop::SetFixedStep(1.0 / 30.0);
        FrameRenderer::EnsureInstalled(true);
        Screen::SetNative(kSize, kSize);
        SceneObject* cam = SceneObject::Create("Main Camera");
        auto* camera = cam->AddComponent<Camera>();
        // The size is half the height of the view. An unscaled character's canvas is two units
        // high and centred on its object, so 1 makes it fill the square frame.
        camera->SetOrthographicSize(1);
        camera->SetBackgroundColor(m_Background);
        cam->GetTransform()->SetPosition({0, 0, -10});
        // The path is relative to the working directory, and the folder has to exist before
        // Drawn() saves into it.
        std::filesystem::create_directories("character-frames");
    }
    void TearDown() override
    {
        CharacterFixture::TearDown();
        RenderTest::DestroyOwned();
        FrameRenderer::ReleaseSharedAssets();
    }

    static TextAsset* File(const std::string& file)
    {
        std::ifstream in(MiraPath(file), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        // A file that cannot be opened reads as empty text, so this check names it here.
        EXPECT_FALSE(s.str().empty()) << file;
        return RenderTest::Own(Object::Create<TextAsset>("Characters/Mira/" + file, s.str()));
    }
    CharacterPlayMotion* Make()
    {
        auto* c = SceneObject::Create("Mira")->AddComponent<CharacterPlayMotion>();
        c->SetMocFile(File("Mira.model.json"));
        Texture* texture = RenderTest::Own(Texture::FromFile(MiraPath("Mira.png")));
        EXPECT_TRUE(texture);
        c->SetTextureFiles({texture});
        c->SetMotionFiles({File("idle.motion.json"), File("Wave.motion.json")});
        // Neutral stands first because the first file is the starting expression.
        c->SetExpressionFiles(
            {File("Neutral.exp.json"), File("Smile.exp.json"), File("Sad.exp.json"), File("Surprised.exp.json")});
        c->SetPhysicsFiles({File("Hair.physics.json")});
        return c;
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            FrameLoop::RunFrame();
    }
    // One more frame, drawn; its pixels (rows from the bottom) and a copy on disk.
    static std::vector<Color32> Drawn(const std::string& name)
    {
        // The request must come before the frame it is meant for. That frame also moves the
        // animation on by one step, so two calls in a row show different moments.
        FrameLoop::RequestRender();
        FrameLoop::RunFrame();
        Texture* frame = FrameRenderer::GetLastFrame();
        EXPECT_TRUE(frame);
        // EXPECT_TRUE records the failure and carries on, so a missing frame has to return before
        // it is read.
        if (!frame)
            return {};
        Screenshot::Save(*frame, "character-frames/mira-" + name + ".png");
        return frame->GetPixels32();
    }
    // How many pixels of the area differ between two frames by more than a little.
    static int Changed(const std::vector<Color32>& a, const std::vector<Color32>& b, Area area)
    {
        int n = 0;
        ForEach(area, [&](size_t i) {
            // The differences of the three channels are added up: 8 + 8 + 8 = 24 is still taken as
            // equal, 25 counts as changed.
            int d = std::abs(a[i].r - b[i].r) + std::abs(a[i].g - b[i].g) + std::abs(a[i].b - b[i].b);
            n += d > 24;
        });
        return n;
    }
    int Covered(const std::vector<Color32>& a, Area area) const
    {
        // The camera clears with the same m_Background, so a pixel that differs from it at all,
        // with no tolerance, was drawn by the character.
        Color32 bg(m_Background);
        int n = 0;
        ForEach(area, [&](size_t i) { n += a[i].r != bg.r || a[i].g != bg.g || a[i].b != bg.b; });
        return n;
    }
    template <class F> static void ForEach(Area area, F f)
    {
        // Areas count y downwards but pixel rows start at the bottom, so y = 0 is row 399 and
        // pixel (10, 0) has index 399 * 400 + 10 = 159610. The right and lower edges are left out:
        // kEyes spans x 160 to 239 and y 120 to 159, 3200 pixels.
        const float k = kSize / 1000.0f;
        for (int y = int(area.y0 * k); y < int(area.y1 * k); ++y)
            for (int x = int(area.x0 * k); x < int(area.x1 * k); ++x)
                f(size_t(kSize - 1 - y) * kSize + size_t(x));
    }
    float Param(CharacterPlayMotion& c, const char* id) const
    {
        auto m = c.GetCharacterModel();
        return m->GetDrawnParamFloat(m->GetParamIndex(id));
    }

    Color m_Background{0.55f, 0.7f, 0.8f, 1};
};

} // namespace

TEST_F(MiraTest, IdleBreathesBlinksAndFillsTheFrame)
{
    CharacterPlayMotion* c = Make();
    Frames(2);
    ASSERT_TRUE(c->GetCharacterModel());
    EXPECT_EQ(CountLog(LogLevel::Error, ""), 0);
    EXPECT_EQ(CountLog(LogLevel::Warning, ""), 0);
    EXPECT_EQ(c->GetCurrentMotion(), "idle");
    std::vector<Color32> open = Drawn("idle");
    ASSERT_FALSE(open.empty());
    EXPECT_GT(Covered(open, kWhole), kSize * kSize / 4) << "the figure fills a good part of the canvas";
    EXPECT_EQ(Covered(open, {0, 0, 1000, 90}), 0) << "nothing above the head";
    // The area is 80 by 32 pixels, 2560 in all, of which more than 2432 must be covered.
    EXPECT_GT(Covered(open, {400, 920, 600, 1000}), 0.95 * 80 * 32) << "the body reaches the bottom";

    // Over one pass (6 s) the eyes close once at least, and that shows; the breath rises and falls.
    float lowest = 2, breathLow = 1, breathHigh = 0;
    std::vector<Color32> closed;
    // 200 steps of 1/30 s are about 6.7 s, a little more than one pass, so a blink is met wherever
    // in the pass the loop begins.
    for (int i = 0; i < 200; ++i)
    {
        FrameLoop::RunFrame();
        breathLow = std::min(breathLow, Param(*c, "PARAM_BREATH"));
        breathHigh = std::max(breathHigh, Param(*c, "PARAM_BREATH"));
        float eye = Param(*c, "PARAM_EYE_L_OPEN");
        // Only the first nearly shut eye is kept. Drawn() runs one more frame, so the picture is a
        // step later than the value tested here.
        if (eye < 0.1f && closed.empty())
            closed = Drawn("blink");
        lowest = std::min(lowest, eye);
    }
    EXPECT_LT(lowest, 0.1f);
    EXPECT_LT(breathLow, 0.2f);
    EXPECT_GT(breathHigh, 0.8f);
    ASSERT_FALSE(closed.empty());
    EXPECT_GT(Changed(open, closed, kEyes), 40) << "closed eyes look closed";
}

TEST_F(MiraTest, WaveRaisesTheArmAndEndsInIdle)
{
    CharacterPlayMotion* c = Make();
    Frames(70); // idle's fade-in is over
    std::vector<Color32> still = Drawn("before-wave");
    c->SetMotion("Wave");
    EXPECT_EQ(c->GetCurrentMotion(), "Wave");
    Frames(30);
    // One second into the wave the two arm parts have changed places; both are checked, so that
    // two arms on one side would fail.
    EXPECT_GT(c->GetCharacterModel()->GetPartOpacity("PARTS_ARM_WAVE"), 0.9f);
    EXPECT_LT(c->GetCharacterModel()->GetPartOpacity("PARTS_ARM_REST"), 0.1f);
    std::vector<Color32> up = Drawn("wave");
    EXPECT_GT(Changed(still, up, kWaveArm), 1500) << "the raised arm shows";
    Frames(20);
    std::vector<Color32> swung = Drawn("wave-swing");
    // The pictures are 21 frames apart, the 20 above and the one Drawn() runs itself, and the arm
    // is up in both.
    EXPECT_GT(Changed(up, swung, kWaveArm), 150) << "the hand moves while waving";
    Frames(80);
    EXPECT_EQ(c->GetCurrentMotion(), "idle") << "back to idle when the wave is over";
    Frames(70);
    EXPECT_LT(c->GetCharacterModel()->GetPartOpacity("PARTS_ARM_WAVE"), 0.1f);
    // Idle keeps moving, so an exact match is not asked for: up to 300 pixels may differ, a fifth
    // of what the raised arm had to change.
    EXPECT_LT(Changed(still, Drawn("after-wave"), kWaveArm), 300) << "the arm is down again";
}

TEST_F(MiraTest, EachExpressionChangesTheFaceAndTalkingMovesTheMouth)
{
    CharacterPlayMotion* c = Make();
    Frames(70);
    std::map<std::string, std::vector<Color32>> faces;
    for (const char* name : {"Neutral", "Smile", "Sad", "Surprised"})
    {
        SCOPED_TRACE(name);
        c->SetExpression(name);
        // Half a second for the new expression to take over from the last one before the face is
        // kept.
        Frames(15);
        // Between blinks: the face is compared with its eyes open.
        for (int i = 0; i < 60 && Param(*c, "PARAM_EYE_L_OPEN") < 0.7f; ++i)
            FrameLoop::RunFrame();
        faces[name] = Drawn(std::string("expression-") + name);
    }
    // Surprised is the last name in the list, so it is still applied here.
    EXPECT_GT(Param(*c, "PARAM_EYE_L_OPEN"), 1.05f) << "surprised opens the eyes wide";
    // The map is walked twice, and a < b takes each pair once and never sets a face against
    // itself: four faces give six comparisons.
    for (auto& [a, fa] : faces)
        for (auto& [b, fb] : faces)
            if (a < b)
            {
                EXPECT_GT(Changed(fa, fb, kFace), 60) << a << " and " << b << " look different";
            }

    // Back to Neutral first, so that the mouth is compared with a resting face and not with
    // Surprised.
    c->SetExpression("Neutral");
    Frames(15);
    std::vector<Color32> shut = Drawn("talk-before");
    c->StartTalk();
    // The opening varies from frame to frame, so the largest change in twelve frames is what
    // counts. Each of them is saved under the same name, and the last picture stays on disk.
    int opened = 0;
    for (int i = 0; i < 12; ++i)
        opened = std::max(opened, Changed(shut, Drawn("talk"), kMouth));
    EXPECT_GT(opened, 60) << "the mouth opens while talking";
    c->StopTalk();
    // The update after StopTalk() closes the mouth; three frames leave room for it.
    Frames(3);
    EXPECT_EQ(Param(*c, "PARAM_MOUTH_OPEN_Y"), 0.0f);
    // Measured against the largest opening seen, since idle goes on and may shift a few pixels
    // even with the mouth shut.
    EXPECT_LT(Changed(shut, Drawn("talk-after"), kMouth), opened / 3) << "and closes after";
}
