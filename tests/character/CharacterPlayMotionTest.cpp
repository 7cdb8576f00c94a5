/*
 * Runs a character player component frame by frame through FrameLoop and checks what it does to
 * its motion queues and to the model it draws. A test makes assets in memory or from the hero's
 * files, hands them to a component on a new object, and in most cases runs one frame so that the
 * component starts. It then calls a setter or runs more frames and reads the result back from the
 * component, the model or the log. The random seed, the frame-skipping flag and the owned assets
 * outlive a single test, so they are reset around each one.
 */
#include "orvia/character/CharacterPlayMotion.h"
#include "platform/character/StandardParams.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Random.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Transform.h"
#include "tests/platform/character/CharacterFixture.h"
#include "tests/platform/engine/render/OwnedAssets.h"

#include <cmath>

using CharacterTest::CharacterFixture;
using Orvia::CharacterPlayMotion;
using namespace Engine;

namespace
{
class CharacterPlayMotionTest : public CharacterFixture
{
protected:
    void SetUp() override
    {
        CharacterFixture::SetUp();
        CharSdk::Sdk::UseEngineTime();
        // Reseeding gives each test the same random sequence whichever tests ran before it; the
        // mouth test relies on this for its peak and cycle count.
        Random::InitState(11);
    }
    void TearDown() override
    {
        // The flag belongs to the class, not to an object. Without this line a test that left it
        // on would halve the updates in the tests after it.
        CharacterPlayMotion::SetOptimizeFPS(false);
        CharacterFixture::TearDown();
        // The components were given raw pointers to these assets, so the assets go last, after the
        // base tear-down has run.
        RenderTest::DestroyOwned();
    }

    static TextAsset* Asset(const std::string& name, const std::string& bytes)
    {
        return RenderTest::Own(Object::Create<TextAsset>("Characters/Test/" + name, bytes));
    }
    static TextAsset* HeroFile(const std::string& file)
    {
        // Only the last extension is dropped: "hero.model.json" becomes the asset
        // "Characters/Test/hero.model".
        return Asset(file.substr(0, file.rfind('.')), CharacterTest::ReadHero(file));
    }
    // A motion of PARAM_ANGLE_X that lasts `seconds`.
    static TextAsset* MotionFile(const std::string& name, double seconds = 0.3, bool loop = false)
    {
        // to_string writes six decimals, so 0.3 becomes "0.300000". The same text serves as the
        // duration and as the time of the last key, so the curve reaches 10 just as the motion
        // ends.
        std::string d = std::to_string(seconds);
        return Asset(name + ".motion", R"({"type":"motion","duration":)" + d + R"(,"loop":)" +
                                           (loop ? "true" : "false") +
                                           R"(,"curves":[{"id":"PARAM_ANGLE_X","keys":[[0,0],[)" + d + ",10]]}]}");
    }
    // The hero with these motion files, added to a new object; starts in the next frame.
    CharacterPlayMotion* Make(const std::vector<TextAsset*>& motions)
    {
        SceneObject* o = SceneObject::Create("Hero");
        auto* c = o->AddComponent<CharacterPlayMotion>();
        c->SetMocFile(HeroFile("hero.model.json"));
        c->SetMotionFiles(motions);
        return c;
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            FrameLoop::RunFrame();
    }
    // Runs frames until the current motion changes (at most `limit`); the new name.
    static std::string NextMotion(CharacterPlayMotion& c, int limit = 100)
    {
        // If the limit runs out, the old name is returned, so a caller expecting a different one
        // fails instead of waiting for ever.
        std::string from = c.GetCurrentMotion();
        for (int i = 0; i < limit && c.GetCurrentMotion() == from; ++i)
            FrameLoop::RunFrame();
        return c.GetCurrentMotion();
    }
    static float Drawn(CharacterPlayMotion& c, const char* id)
    {
        auto m = c.GetCharacterModel();
        return m->GetDrawnParamFloat(m->GetParamIndex(id));
    }
};
} // namespace

TEST_F(CharacterPlayMotionTest, FileNamesAreTheAssetNamesWithoutPathOrExtension)
{
    EXPECT_EQ(CharacterPlayMotion::FileName("Characters/Hero/talk@1.motion.json"), "talk@1");
    EXPECT_EQ(CharacterPlayMotion::FileName("idle"), "idle");
    // A dot in a folder name does not cut the result short: the folder goes first, so this gives
    // "idle" and not "a".
    EXPECT_EQ(CharacterPlayMotion::FileName("a.b/idle"), "idle");
}

TEST_F(CharacterPlayMotionTest, MotionNamesChooseVariantsInTurnOrFallBackToIdle)
{
    // SetMotion(ask) is called once for each entry of `played`, and the current name after that
    // call must equal the entry.
    struct Case
    {
        std::vector<std::string> files; // "" is an empty entry
        std::string ask;
        std::vector<std::string> played;
    };
    // A set begins with its base name, goes through the variants and wraps round: four calls for
    // "talk" in the first row give talk, talk@1, talk@2, talk. The second row lists talk@1 before
    // talk and still begins with talk, so the order of the files does not decide which comes
    // first.
    const Case cases[] = {
        {{"idle", "talk", "talk@1", "talk@2"}, "talk", {"talk", "talk@1", "talk@2", "talk"}},
        {{"talk@1", "idle", "talk"}, "talk", {"talk", "talk@1", "talk"}},
        {{"idle", "wave@1"}, "wave", {"idle", "idle"}},       // a variant without its base
        {{"idle", "wave@1"}, "wave@1", {"wave@1", "wave@1"}}, // still a motion of its own
        {{"", "idle", "nod"}, "shrug", {"idle"}},             // unknown: idle
        {{"nod", "@odd"}, "@odd", {"@odd"}},                  // '@' first is not a variant
        {{"nod"}, "shrug", {""}},                             // no idle: nothing starts
        {{}, "idle", {""}},
    };
    for (const Case& c : cases)
    {
        std::vector<TextAsset*> files;
        // An empty name becomes a null asset, so the player has to step over a gap in its list.
        for (const std::string& f : c.files)
            files.push_back(f.empty() ? nullptr : MotionFile(f));
        CharacterPlayMotion* player = Make(files);
        Frames(1);
        for (const std::string& expected : c.played)
        {
            // No frame runs between these calls, so each change of name comes from SetMotion
            // itself and not from a motion that ended.
            player->SetMotion(c.ask);
            EXPECT_EQ(player->GetCurrentMotion(), expected) << c.ask << " after " << c.files.size() << " files";
        }
        // Destroyed at once, so that the frame run for the next case does not update this player
        // too.
        Object::DestroyImmediate(player->GetSceneObject());
    }
}

TEST_F(CharacterPlayMotionTest, ARepeatedNameKeepsItsFirstFile)
{
    CharacterPlayMotion* c = Make({MotionFile("idle", 1.0), MotionFile("talk", 0.3), MotionFile("talk", 0.7)});
    Frames(1);
    c->SetMotion("talk");
    ASSERT_TRUE(c->GetMotionQueue().GetCurrentMotion());
    // The lengths tell the two talk files apart: 0.3 s reads back as 300 ms, while 700 would mean
    // that the later file had replaced the earlier one.
    EXPECT_EQ(c->GetMotionQueue().GetCurrentMotion()->GetDurationMSec(), 300);
    // Two files of one name are not variants of each other; without an '@' name no set is made.
    EXPECT_TRUE(c->GetMotionSets().empty());
}

TEST_F(CharacterPlayMotionTest, AFinishedMotionReturnsToIdleWhichLoops)
{
    CharacterPlayMotion* c = Make({MotionFile("idle", 1.0), MotionFile("talk", 0.3)});
    Frames(1);
    EXPECT_EQ(c->GetCurrentMotion(), "idle");
    ASSERT_TRUE(c->GetMotionQueue().GetCurrentMotion());
    // MotionFile() wrote "loop":false here, so the looping was switched on by the player, which
    // has a single idle motion to go on with.
    EXPECT_TRUE(c->GetMotionQueue().GetCurrentMotion()->IsLoop());
    // The motion file has no fade-in entry, so this value comes from code and not from the data.
    EXPECT_EQ(c->GetMotionQueue().GetCurrentMotion()->GetFadeIn(), 2000);
    c->SetMotion("talk");
    EXPECT_FALSE(c->GetMotionQueue().GetCurrentMotion()->IsLoop());
    EXPECT_EQ(NextMotion(*c), "idle");
    // Idle plays on past its length without being started again.
    const CharSdk::AMotion* idle = c->GetMotionQueue().GetCurrentMotion();
    for (int i = 0; i < 40; ++i)
    {
        FrameLoop::RunFrame();
        EXPECT_FALSE(c->GetMotionQueue().IsFinished());
    }
    // The name would still be "idle" after a restart; the unchanged pointer is what shows that one
    // motion kept playing.
    EXPECT_EQ(c->GetMotionQueue().GetCurrentMotion(), idle);
}

TEST_F(CharacterPlayMotionTest, AnIdleSetAlternatesAndDoesNotLoop)
{
    CharacterPlayMotion* c = Make({MotionFile("idle", 0.3), MotionFile("idle@1", 0.3)});
    Frames(1);
    EXPECT_EQ(c->GetCurrentMotion(), "idle");
    // A looping motion would never finish, and the next one in the set would never get its turn,
    // so with two idle motions neither loops.
    EXPECT_FALSE(c->GetMotionQueue().GetCurrentMotion()->IsLoop());
    EXPECT_EQ(NextMotion(*c), "idle@1");
    EXPECT_FALSE(c->GetMotionQueue().GetCurrentMotion()->IsLoop());
    EXPECT_EQ(NextMotion(*c), "idle");
    // Third change in a set of two: idle@1, idle, and idle@1 again.
    EXPECT_EQ(NextMotion(*c), "idle@1");
}

TEST_F(CharacterPlayMotionTest, TheMouthOpensAndClosesInStepsWhileTalking)
{
    CharacterPlayMotion* c = Make({MotionFile("idle", 1.0, true)});
    Frames(1);
    c->StartTalk();
    // Each update moves the opening by one step, except at the top (it turns just below its
    // target) and at the bottom (a new cycle begins closed).
    float previous = 0.0f, peak = 0.0f;
    // A cycle is counted when the mouth rises after having fallen. `rising` starts as true, so the
    // very first opening is not counted.
    int cycles = 0;
    bool rising = true;
    for (int i = 0; i < 200; ++i)
    {
        FrameLoop::RunFrame();
        float now = c->GetMouthOpening();
        // Adding and subtracting the same step many times leaves a small rounding error, so a
        // value a hair below zero still counts as closed.
        EXPECT_GE(now, -1e-5f);
        // The highest target is 0.99 and the mouth turns below its target, so 0.99 itself is not
        // reached.
        EXPECT_LT(now, 0.99f);
        float step = std::fabs(now - previous);
        // Two kinds of frame are allowed: one full kMouthOffset up or down, or no movement at all.
        // Half a step or a double step fails.
        EXPECT_TRUE(std::fabs(step - CharacterPlayMotion::kMouthOffset) < 1e-4f || step < 1e-4f)
            << "frame " << i << ": " << previous << " -> " << now;
        if (now > previous + 1e-4f && !rising)
        {
            rising = true;
            ++cycles;
        }
        else if (now < previous - 1e-4f)
            rising = false;
        peak = std::max(peak, now);
        // Shape 1 writes the opening negated, which the model clamps to closed.
        float written = c->GetCharacterModel()->GetParamFloat(CharSdk::StandardParams::MouthOpenY);
        EXPECT_TRUE(written == 0.0f || std::fabs(written - now) < 1e-6) << written << " vs " << now;
        previous = now;
    }
    EXPECT_GT(cycles, 10);
    // Even if each target drawn were the lowest, 0.50, the mouth would turn just below it, so the
    // bound holds for whatever targets come up.
    EXPECT_GE(peak, 0.48f - 1e-4f); // targets are 0.50 .. 0.99
}

TEST_F(CharacterPlayMotionTest, StopTalkClosesTheMouthOnceOnTheNextUpdate)
{
    CharacterPlayMotion* c = Make({MotionFile("idle", 1.0, true)});
    // Reads the model's parameter and not GetMouthOpening(), because this test is about what is
    // written to the model and when.
    auto mouth = [&] { return c->GetCharacterModel()->GetParamFloat(CharSdk::StandardParams::MouthOpenY); };
    Frames(1);
    c->StartTalk();
    // Seeded again so that the draws from here on do not depend on how many were taken earlier.
    Random::InitState(1);
    // The parameter can stay at zero while the mouth is moving, as one shape writes a negated
    // value that the model clamps. The loop waits up to 60 frames for an opening that shows.
    for (int i = 0; i < 60 && mouth() == 0.0f; ++i)
        FrameLoop::RunFrame();
    ASSERT_GT(mouth(), 0.0f);
    c->StopTalk();
    // StopTalk() leaves the parameter as it is; the closing zero is written by the next update.
    EXPECT_GT(mouth(), 0.0f);
    Frames(1);
    EXPECT_EQ(mouth(), 0.0f);
    // A value set by hand survives three more frames, which shows that the zero is written once.
    // If each update wrote it, nothing else could move the mouth after a talk.
    c->GetCharacterModel()->SetParamFloat(CharSdk::StandardParams::MouthOpenY, 0.5f);
    Frames(3);
    EXPECT_EQ(mouth(), 0.5f);
}

TEST_F(CharacterPlayMotionTest, OptimizeFPSUpdatesEverySecondFrameAndDrawsEveryFrame)
{
    CharacterPlayMotion* c = Make({MotionFile("idle", 1.0, true)});
    Frames(1);
    auto model = c->GetCharacterModel();
    // The start and the first frame have already added to both counters, so only differences from
    // here are compared.
    int64_t updates = model->GetUpdateCount(), draws = model->GetDrawCount();
    CharacterPlayMotion::SetOptimizeFPS(true);
    float angle = Drawn(*c, "PARAM_ANGLE_X");
    int changes = 0;
    for (int i = 0; i < 10; ++i)
    {
        FrameLoop::RunFrame();
        float now = Drawn(*c, "PARAM_ANGLE_X");
        // The comparison adds 1 for each frame whose drawn angle differs from that of the frame
        // before.
        changes += now != angle;
        angle = now;
    }
    EXPECT_EQ(model->GetUpdateCount() - updates, 5);
    EXPECT_EQ(model->GetDrawCount() - draws, 10);
    EXPECT_EQ(changes, 5); // the motion advances on the updated frames only
    CharacterPlayMotion::SetOptimizeFPS(false);
    Frames(4);
    // With the flag off again, four frames add four updates: 5 + 4 = 9.
    EXPECT_EQ(model->GetUpdateCount() - updates, 9);
}

TEST_F(CharacterPlayMotionTest, AlphaSetBeforeTheStartIsAppliedByIt)
{
    CharacterPlayMotion* c = Make({});
    c->SetAlpha(0.5f);
    EXPECT_FALSE(c->IsInit());
    // The model exists before the first frame but still has full alpha; the stored 0.5 reaches it
    // when the component starts.
    EXPECT_EQ(c->GetCharacterModel()->GetDrawParam().GetBaseColor().a, 1.0f);
    Frames(1);
    EXPECT_TRUE(c->IsInit());
    Engine::Color color = c->GetCharacterModel()->GetDrawParam().GetBaseColor();
    EXPECT_EQ(color.a, 0.5f);
    EXPECT_EQ(color.r, 1.0f);
    // NaN compares false with any bound, so a plain clamp could let it through. It is ignored and
    // the last alpha, 0.5, stays.
    c->SetAlpha(NAN);
    EXPECT_EQ(c->GetBaseAlpha(), 0.5f);
    // Finite values are clamped to the range 0 to 1: 7 becomes 1, and -1 below becomes 0.
    c->SetAlpha(7.0f);
    EXPECT_EQ(c->GetCharacterModel()->GetDrawParam().GetBaseColor().a, 1.0f);
    c->SetAlpha(-1.0f);
    EXPECT_EQ(c->GetBaseAlpha(), 0.0f);
}

TEST_F(CharacterPlayMotionTest, SetParamUpdatesAtOnceClampsAndWarnsOncePerUnknownId)
{
    CharacterPlayMotion* c = Make({});
    Frames(1);
    auto model = c->GetCharacterModel();
    int64_t updates = model->GetUpdateCount();
    c->SetParam("PARAM_ANGLE_X", 1e9f);
    // The parameter stops at 30 in the hero model. No frame has run since SetParam, so the one
    // extra update counted next is its own.
    EXPECT_EQ(Drawn(*c, "PARAM_ANGLE_X"), 30.0f);
    EXPECT_EQ(model->GetUpdateCount(), updates + 1);
    c->SetParam("PARAM_ANGLE_X", NAN);
    EXPECT_EQ(model->GetParamFloat("PARAM_ANGLE_X"), 30.0f);
    c->SetParam("NOPE", 1.0f);
    c->SetParam("NOPE", 2.0f);
    c->SetParam("NOPE_EITHER", 2.0f);
    // The closing quote in the search text keeps the warning for 'NOPE_EITHER' out of this count.
    // Two calls with one unknown id give one warning, and a different id gets its own.
    EXPECT_EQ(CountLog(LogLevel::Warning, "no parameter 'NOPE'"), 1);
    EXPECT_EQ(CountLog(LogLevel::Warning, "no parameter 'NOPE_EITHER'"), 1);
}

TEST_F(CharacterPlayMotionTest, MissingOrDamagedFilesAreNamedAndTheCharacterStaysStill)
{
    // No model file at all.
    SceneObject* o = SceneObject::Create("Nobody");
    auto* none = o->AddComponent<CharacterPlayMotion>();
    Frames(3);
    // There is no model for these three calls to work on, so returning from them at all is part of
    // the check.
    none->SetMotion("idle");
    none->SetParam("PARAM_ANGLE_X", 1.0f);
    none->Forward();
    EXPECT_EQ(none->GetCharacterModel(), nullptr);
    EXPECT_EQ(CountLog(LogLevel::Error, "CharacterPlayMotion on 'Nobody': no mocFile"), 1);

    // A damaged model file.
    auto* broken = SceneObject::Create("Broken")->AddComponent<CharacterPlayMotion>();
    // Valid JSON with an impossible canvas width, so the error must name the field as well as the
    // file.
    broken->SetMocFile(Asset("broken.model", "{\"type\":\"model\",\"canvas\":{\"width\":0}}"));
    broken->SetMotionFiles({MotionFile("idle")});
    Frames(2);
    broken->SetMotion("idle");
    broken->StartTalk();
    broken->SetExpression("smile");
    Frames(2);
    EXPECT_EQ(broken->GetCharacterModel(), nullptr);
    EXPECT_EQ(CountLog(LogLevel::Error, "the model file 'Characters/Test/broken.model' cannot be read: canvas: width"),
              1);

    // A damaged motion is reported once; the motion playing goes on.
    CharacterPlayMotion* c = Make({MotionFile("idle", 1.0, true), Asset("talk.motion", "{\"type\":\"motion\",")});
    Frames(1);
    // The text breaks off after its first entry. The second request adds no second error, and idle
    // stays current because a motion that cannot be read does not replace it.
    c->SetMotion("talk");
    c->SetMotion("talk");
    Frames(2);
    EXPECT_EQ(c->GetCurrentMotion(), "idle");
    EXPECT_EQ(CountLog(LogLevel::Error, "the motion file 'Characters/Test/talk.motion' cannot be read: not valid JSON"),
              1);
}

TEST_F(CharacterPlayMotionTest, ExpressionsStayAppliedAndChangeByName)
{
    CharacterPlayMotion* c = Make({MotionFile("idle", 1.0, true)});
    // The null in the middle is passed over: "angry", which stands behind it, is still found by
    // name below.
    c->SetExpressionFiles({HeroFile("smile.exp.json"), nullptr, HeroFile("angry.exp.json")});
    Frames(10);
    EXPECT_NEAR(Drawn(*c, "PARAM_BROW_L_Y"), 0.6f, 1e-4); // the first file is the starting expression
    EXPECT_NEAR(Drawn(*c, "PARAM_CHEEK"), 1.0f, 1e-4);
    c->SetExpression("angry");
    // SetExpression() stops the running expression and leaves the start of the new one to the next
    // update, so the queue is empty until a frame runs.
    EXPECT_TRUE(c->GetExpressionQueue().IsFinished());
    Frames(10);
    EXPECT_NEAR(Drawn(*c, "PARAM_BROW_L_Y"), -1.0f, 1e-4);
    // An unknown name stops the expression, which the next update starts again.
    c->SetExpression("puzzled");
    EXPECT_TRUE(c->GetExpressionQueue().IsFinished());
    Frames(1);
    EXPECT_FALSE(c->GetExpressionQueue().IsFinished());
    Frames(10);
    // The unknown name did not change the choice: the brow returns to angry's -1 and not to the
    // 0.6 of the first file.
    EXPECT_NEAR(Drawn(*c, "PARAM_BROW_L_Y"), -1.0f, 1e-4);
}

TEST_F(CharacterPlayMotionTest, PhysicsSetsTexturesAndTheMatrix)
{
    CharacterPlayMotion* c = Make({MotionFile("idle", 1.0, true)});
    c->SetPhysicsFiles({HeroFile("hair.physics.json"), HeroFile("still.physics.json")});
    Texture* t0 = RenderTest::Own(Object::Create<Texture>(4, 4));
    Texture* t1 = RenderTest::Own(Object::Create<Texture>(4, 4));
    c->SetTextureFiles({t0, t1});
    Transform* t = c->GetTransform();
    // Set before the first frame, because the matrix is worked out from the transform at the start
    // and does not follow later moves by itself.
    t->SetPosition({2, 3, 0});
    t->SetLocalScale({4, 4, 4});
    Frames(1);
    auto model = c->GetCharacterModel();
    ASSERT_TRUE(c->GetPhysics());
    // The first physics file is the one in use at the start. It has one setting and "still" has
    // none, so the count tells which is loaded.
    EXPECT_EQ(c->GetPhysics()->GetSettingCount(), 1u);
    c->SetPhysics("still");
    EXPECT_EQ(c->GetPhysics()->GetSettingCount(), 0u);
    c->SetPhysics("missing");
    // An unknown name does not bring back the first file, whose count would be 1.
    EXPECT_EQ(c->GetPhysics()->GetSettingCount(), 0u);

    EXPECT_EQ(model->GetTexture(0), t0);
    EXPECT_EQ(model->GetTexture(1), t1);
    // With one argument the number is an index into the texture files, and the texture goes to
    // slot 0.
    c->SetTexture2D(1);
    EXPECT_EQ(model->GetTexture(0), t1);
    // An index past the end of the list gives a warning and leaves slot 0 alone.
    c->SetTexture2D(5);
    EXPECT_EQ(model->GetTexture(0), t1);
    EXPECT_EQ(CountLog(LogLevel::Warning, "SetTexture2D(5): there are 2 texture files"), 1);
    // With two arguments the number is the model's slot, so 3 is accepted although the list has
    // only two files.
    c->SetTexture2D(3, t0);
    EXPECT_EQ(model->GetTexture(3), t0);

    // The canvas's top-left corner sits one model-width (scaled by 4) up and left of the object.
    Vector3 corner = model->GetMatrix().MultiplyPoint3x4({0, 0, 0});
    EXPECT_NEAR(corner.x, 2 - 4, 1e-4);
    EXPECT_NEAR(corner.y, 3 + 4, 1e-4);
    // Canvas y runs down and world y runs up. Corner (0, 0) lands on (-2, 7) and (1000, 1000) on
    // (6, -1), a square of 8 units centred on the object at (2, 3).
    Vector3 far = model->GetMatrix().MultiplyPoint3x4({1000, 1000, 0});
    EXPECT_NEAR(far.x, 2 + 4, 1e-4);
    EXPECT_NEAR(far.y, 3 - 4, 1e-4);
    t->SetPosition({0, 0, 0});
    Frames(1);
    // The object has moved to x = 0 but the matrix still gives 2 - 4 = -2; after UpdateMatrix() it
    // is 0 - 4 = -4.
    EXPECT_NEAR(model->GetMatrix().MultiplyPoint3x4({0, 0, 0}).x, -2, 1e-4); // until told
    c->UpdateMatrix();
    EXPECT_NEAR(model->GetMatrix().MultiplyPoint3x4({0, 0, 0}).x, -4, 1e-4);
}

TEST_F(CharacterPlayMotionTest, InImmediateModeTheWorkRunsWhenTheFrameIsRendered)
{
    CharacterPlayMotion* c = Make({MotionFile("idle", 1.0, true)});
    Frames(1);
    auto model = c->GetCharacterModel();
    model->SetRenderMode(0);
    int64_t updates = model->GetUpdateCount(), draws = model->GetDrawCount();
    // These frames run without a render request, so in this mode nothing is updated.
    Frames(3);
    EXPECT_EQ(model->GetUpdateCount(), updates);
    FrameLoop::RequestRender();
    FrameLoop::RunFrame();
    EXPECT_EQ(model->GetUpdateCount(), updates + 1);
    EXPECT_EQ(model->GetDrawCount(), draws + 1);
    // Forward() draws straight away, without a frame, which makes the second draw.
    c->Forward();
    EXPECT_EQ(model->GetDrawCount(), draws + 2);
    EXPECT_TRUE(c->IsEnabled());
    model->SetRenderMode(1);
    c->Forward(); // only in immediate mode
    EXPECT_EQ(model->GetDrawCount(), draws + 2);
}

TEST_F(CharacterPlayMotionTest, ATemplateAuthorsTheCharacterAssets)
{
    // The loader and the root have to be in place before the template is used, as its & paths are
    // looked up under that root.
    Texture::RegisterResourceLoader();
    Resources::SetRoot(std::string(ORVIA_SOURCE_DIR) + "/tests/character/data");
    std::string error;
    ObjectTemplate* tmpl = RenderTest::Own(ObjectTemplate::FromText(R"(
object Hero {
  CharacterPlayMotion {
    mocFile &Hero/hero.model.json
    textureFiles &Hero/hero.png
    motionFiles &Hero/idle.motion.json null &Hero/talk.motion.json &Hero/talk@1.motion.json
    expressionFiles &Hero/smile.exp.json
    physicsFiles &Hero/hair.physics.json &Hero/nowhere.physics.json
  }
}
)",
                                                                    "hero.tmpl", error));
    ASSERT_TRUE(tmpl) << error;
    SceneObject* hero = tmpl->Instantiate();
    ASSERT_TRUE(hero);
    auto* c = hero->GetComponent<CharacterPlayMotion>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->GetTextureFiles().size(), 1u);
    // A null in the template keeps its place, so four entries are counted and the talk files stay
    // at indexes 2 and 3.
    EXPECT_EQ(c->GetMotionFiles().size(), 4u);
    EXPECT_EQ(c->GetMotionFiles()[1], nullptr);
    // One path that fails costs the whole field: the hair file named before it is not kept either.
    EXPECT_TRUE(c->GetPhysicsFiles().empty()); // the bad path: the field keeps its default
    EXPECT_GE(CountLog(LogLevel::Error, "cannot load 'Hero/nowhere.physics.json'"), 1);
    // Created when it woke: the idle motion is queued before the first frame.
    EXPECT_EQ(c->GetCurrentMotion(), "idle");
    EXPECT_EQ(c->GetMotionSets().at("talk"), (std::vector<std::string>{"talk", "talk@1"}));
    Frames(1);
    EXPECT_TRUE(c->IsInit());
    EXPECT_EQ(c->GetCharacterModel()->GetTexture(0)->GetName(), "Hero/hero");
    c->SetMotion("talk");
    EXPECT_EQ(c->GetCurrentMotion(), "talk");
}
