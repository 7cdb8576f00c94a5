/*
 * Plays motions, expressions and eye blinks on a model and checks the parameter values at chosen
 * times. JSON text built in the test is loaded into a motion or expression, a queue is started
 * with it, and each step sets the clock and then updates the queue, which changes the model's
 * parameters. Expressions are mostly read back through the drawn values after a model update,
 * because they act on top of the stored ones. The blink test leaves out the queue and updates the
 * blinker directly.
 */
#include "platform/character/Motion.h"
#include "platform/character/ExpressionMotion.h"
#include "platform/character/EyeBlink.h"
#include "platform/character/MotionQueue.h"
#include "platform/engine/Random.h"
#include "tests/platform/character/CharacterFixture.h"

using CharacterTest::CharacterFixture;
using namespace CharSdk;

namespace
{
class MotionTest : public CharacterFixture
{
protected:
    // A motion of P over `keys` ("[0,0],[1,10]") with the given settings.
    static std::shared_ptr<Motion> Make(const std::string& keys, const std::string& extra = "")
    {
        // The keys go inside the curve's own brackets. The extra text lands after the curves
        // array, so it has to bring its leading comma, as in ,"loop":true.
        std::string text = R"({"type":"motion","curves":[{"id":"P","keys":[)" + keys + "]}]" + extra + "}";
        std::string error;
        auto m = Motion::Load(text, error);
        EXPECT_TRUE(m) << error;
        return m;
    }
    float P() const { return m_Model->GetParamFloat("P"); }
    void Step(MotionQueue& q, int64_t ms)
    {
        // The time has to be set before the update, because UpdateParam is given only the model.
        At(ms);
        q.UpdateParam(*m_Model);
    }

    void SetUp() override
    {
        CharacterFixture::SetUp();
        m_Model = LoadTiny();
    }
    std::unique_ptr<Model> m_Model;
};
} // namespace

TEST_F(MotionTest, AMotionPlaysItsCurveFromItsFirstUpdateAndEndsOnItsLastFrame)
{
    auto m = Make("[0,0],[1,10]");
    // The length comes from the last key: [1,10] lies at 1 s, which gives 1000 ms.
    EXPECT_EQ(m->GetDurationMSec(), 1000);
    MotionQueue q;
    At(5000);
    EXPECT_GT(q.StartMotion(m), 0);
    Step(q, 7000); // the clock starts here, not at the start call
    EXPECT_FLOAT_EQ(P(), 0.0f);
    Step(q, 7500);
    EXPECT_FLOAT_EQ(P(), 5.0f);
    EXPECT_FALSE(q.IsFinished());
    // 1200 ms after the first update is past the end of the motion. The last key's value is still
    // written, and the queue counts as finished after that same update.
    Step(q, 8200);
    EXPECT_FLOAT_EQ(P(), 10.0f);
    EXPECT_TRUE(q.IsFinished());

    m->SetLoop(true);
    q.StartMotion(m);
    Step(q, 10000);
    // 1500 ms after the loop's first update is 500 ms into the second pass, halfway from 0 to 10
    // again.
    Step(q, 11500);
    EXPECT_FLOAT_EQ(P(), 5.0f);
    EXPECT_FALSE(q.IsFinished());
    q.StopAllMotions();
    EXPECT_TRUE(q.IsFinished());
}

TEST_F(MotionTest, FadesBlendTheNewMotionInAndTheOldOneOut)
{
    // A single key holds the curve at 10, so P shows the fade weight directly: 5 means a weight of
    // one half.
    auto up = Make("[0,10]", R"(,"duration":100,"loop":true,"fadeIn":1000,"fadeOut":1000)");
    auto down = Make("[0,-10]", R"(,"duration":100,"loop":true)");
    MotionQueue q;
    q.StartMotion(up);
    Step(q, 0);
    EXPECT_FLOAT_EQ(P(), 0.0f); // weight 0 at the start of the fade-in
    Step(q, 500);
    EXPECT_NEAR(P(), 5.0f, 1e-4); // half way: the eased weight is one half
    Step(q, 1000);
    EXPECT_FLOAT_EQ(P(), 10.0f);

    At(2000);
    q.StartMotion(down);
    EXPECT_EQ(q.GetCurrentMotion(), down.get());
    // The old motion's fade-out counts from the start call at 2000, not from the next update. Its
    // 1000 ms are not over at 2999, so both entries remain, and at 3000 the old one is dropped.
    Step(q, 2999);
    EXPECT_EQ(q.GetEntryCount(), 2u);
    Step(q, 3000);
    EXPECT_EQ(q.GetEntryCount(), 1u);
    EXPECT_FLOAT_EQ(P(), -10.0f);

    // Without a fade-out the old motion goes at the next update.
    At(4000);
    q.StartMotion(up);
    Step(q, 4000);
    EXPECT_EQ(q.GetEntryCount(), 1u);
}

TEST_F(MotionTest, ALowerPriorityStartIsRefused)
{
    auto m = Make("[0,1]");
    MotionQueue q;
    EXPECT_GT(q.StartMotion(m, false, 2), 0);
    // A refused start returns -1 and leaves the running priority of 2 in place. The equal priority
    // accepted below shows that only a lower one is refused.
    EXPECT_EQ(q.StartMotion(m, false, 1), -1);
    EXPECT_EQ(q.GetCurrentPriority(), 2);
    EXPECT_GT(q.StartMotion(m, false, 2), 0);
    EXPECT_EQ(q.StartMotion(nullptr), -1);
}

TEST_F(MotionTest, DamagedMotionAndExpressionFilesAreRefused)
{
    struct Case
    {
        bool expression;
        std::string text, reason;
    };
    // Where the fault lies in one element, the reason carries its JSON path: curves[0].keys[1] is
    // the second key, whose time 0 comes after the first key's 1.
    const Case cases[] = {
        {false, R"({"type":"expression"})", "a \"expression\" file where a \"motion\" file was expected"},
        {false, R"({"type":"motion","curves":[{"id":"P","keys":[[1,0],[0,1]]}]})",
         "curves[0].keys[1]: keys must be in time order"},
        {false, R"({"type":"motion","curves":[{"id":"P","keys":[[0]]}]})",
         "curves[0].keys[0]: expected [seconds, value]"},
        {false, R"({"type":"motion","curves":[{"id":"P","keys":[]}]})", "curves[0].keys: needs at least one key"},
        {false, R"({"type":"motion","curves":[{"keys":[[0,1]]}]})", "curves[0].id: missing"},
        {false, R"({"type":"motion","curves":[{"id":"P","target":"bone","keys":[[0,1]]}]})", "curves[0].target"},
        {false, R"({"type":"motion","fadeIn":-1})", "fadeIn: milliseconds"},
        {false, R"({"type":"motion","duration":1e9})", "duration: seconds"},
        {false, R"({"type":"motion","loop":1})", "loop: expected true or false"},
        {true, R"({"type":"expression","parameters":[{"id":"P","value":1,"blend":"mix"}]})", "parameters[0].blend"},
        {true, R"({"type":"expression","parameters":[{"id":"P"}]})", "parameters[0].value: missing"},
        {true, R"({"type":"expression","fadeOut":1e12})", "fadeOut: milliseconds"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        // The two loaders return different pointer types, so each result becomes a bool before the
        // conditional can choose between them.
        bool loaded = c.expression ? bool(ExpressionMotion::Load(c.text, error)) : bool(Motion::Load(c.text, error));
        EXPECT_FALSE(loaded) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << "expected '" << c.reason << "', got '" << error << "'";
    }
}

TEST_F(MotionTest, AnExpressionAddsMultipliesOrOverwritesWhileItPlays)
{
    std::string error;
    auto e = ExpressionMotion::Load(R"({"type":"expression","parameters":[
        {"id":"P","value":2},{"id":"Q","value":0.5,"blend":"multiply"},{"id":"Missing","value":1}]})",
                                    error);
    ASSERT_TRUE(e) << error;
    EXPECT_EQ(e->GetDurationMSec(), -1);
    m_Model->SetParamFloat("P", 1.0f);
    m_Model->SetParamFloat("Q", 0.8f);
    MotionQueue q;
    q.StartMotion(e);
    // The addition must not build up from one update to the next: after three rounds P is still
    // drawn as 3, not as 5 or 7.
    for (int64_t t : {0, 10000, 20000})
    {
        Step(q, t);
        m_Model->Update();
        // P names no blend mode and is added, 1 + 2 = 3, while Q is multiplied, 0.8 * 0.5 = 0.4.
        EXPECT_FLOAT_EQ(m_Model->GetDrawnParamFloat(0), 3.0f);
        EXPECT_FLOAT_EQ(m_Model->GetDrawnParamFloat(1), 0.4f);
        EXPECT_FALSE(q.IsFinished()); // endless
    }
    q.StopAllMotions();
    Step(q, 30000);
    // With the expression stopped, an update brings the drawn value back to the stored 1, which
    // the addition had left alone.
    m_Model->Update();
    EXPECT_FLOAT_EQ(m_Model->GetDrawnParamFloat(0), 1.0f);
    EXPECT_FLOAT_EQ(m_Model->GetParamFloat("P"), 1.0f);

    auto set = ExpressionMotion::Load(
        R"({"type":"expression","parameters":[{"id":"Q","value":1,"blend":"overwrite"}]})", error);
    ASSERT_TRUE(set) << error;
    q.StartMotion(set);
    // An overwrite shows in the parameter value itself, without a model update in between.
    Step(q, 30000);
    EXPECT_FLOAT_EQ(m_Model->GetParamFloat("Q"), 1.0f);
}

TEST_F(MotionTest, EyesBlinkNowAndThenAndOpenAgain)
{
    Engine::Random::InitState(7);
    auto hero = LoadHero();
    EyeBlink blink;
    int eyeL = hero->GetParamIndex("PARAM_EYE_L_OPEN"), eyeR = hero->GetParamIndex("PARAM_EYE_R_OPEN");
    int blinks = 0;
    bool closed = false;
    for (int64_t t = 0; t <= 20000; t += 16)
    {
        At(t);
        blink.UpdateParam(*hero);
        float l = hero->GetParamFloat(eyeL);
        EXPECT_EQ(l, hero->GetParamFloat(eyeR));
        EXPECT_GE(l, 0.0f);
        EXPECT_LE(l, 1.0f);
        // Only the change to fully closed counts, so several 16 ms frames in a row at 0 are still
        // one blink.
        if (l == 0.0f && !closed)
            ++blinks;
        closed = l == 0.0f;
    }
    // Every 2 to 6 seconds over 20 seconds.
    EXPECT_GE(blinks, 3);
    EXPECT_LE(blinks, 10);
    // Between blinks the eyes are fully open.
    int64_t t = 20000;
    // The run above may end in the middle of a blink, so time goes on until the next interval. The
    // limit of 30000 keeps a blinker that never gets there from hanging the test.
    while (blink.GetState() != EyeBlink::State::Interval && t < 30000)
    {
        At(t += 16);
        blink.UpdateParam(*hero);
    }
    At(t + 1);
    blink.UpdateParam(*hero);
    EXPECT_EQ(hero->GetParamFloat(eyeL), 1.0f);
}
