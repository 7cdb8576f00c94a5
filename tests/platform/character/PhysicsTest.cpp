/*
 * Swings the hero's hair pendulum through simulated time and checks where it settles, that it
 * overshoots, and that equal inputs give equal results. Each frame sets the clock and updates the
 * physics, which takes the head angles from the model and writes the hair parameter back to it,
 * where the tests read it. The pendulum carries its state from one update to the next, so runs on
 * the same physics object continue each other. A table of damaged files covers loading.
 */
#include "platform/character/Physics.h"
#include "tests/platform/character/CharacterFixture.h"

#include <cmath>

using CharacterTest::CharacterFixture;
using namespace CharSdk;

namespace
{
class PhysicsTest : public CharacterFixture
{
protected:
    std::unique_ptr<Physics> LoadHair()
    {
        std::string error;
        auto p = Physics::Load(CharacterTest::ReadHero("hair.physics.json"), error);
        EXPECT_TRUE(p) << error;
        return p;
    }
    // Runs `physics` on `model` from `from` to `to` ms in 16 ms frames; returns the outputs.
    std::vector<float> Run(Physics& physics, Model& model, int64_t from, int64_t to)
    {
        std::vector<float> out;
        // The end time is reached only if it falls on the 16 ms grid. A run from 0 to 100 stops at
        // 96, so a following run from 116 begins with a step of 20 ms.
        for (int64_t t = from; t <= to; t += 16)
        {
            At(t);
            physics.UpdateParam(model);
            out.push_back(model.GetParamFloat("PARAM_HAIR_FRONT"));
        }
        return out;
    }
};
} // namespace

TEST_F(PhysicsTest, ATiltedHeadLetsTheHairSettleAtTheTilt)
{
    auto hero = LoadHero();
    auto hair = LoadHair();
    ASSERT_EQ(hair->GetSettingCount(), 1u);
    // With the head upright the output has to be exactly 0, so whatever moves later comes from the
    // tilt.
    Run(*hair, *hero, 0, 100);
    EXPECT_EQ(hero->GetParamFloat("PARAM_HAIR_FRONT"), 0.0f);
    // A full tilt (30 of 30) at weight 0.6 tilts the pendulum's rest by 27 degrees, which is
    // 0.6 of the output's range.
    hero->SetParamFloat("PARAM_ANGLE_Z", 30.0f);
    // Nearly six seconds let the swing die down to within the tolerances below. A weaker damping
    // in the hair file would need a longer run.
    std::vector<float> out = Run(*hair, *hero, 116, 6000);
    EXPECT_NEAR(hair->GetAngle(0), 27.0f, 0.1f);
    EXPECT_NEAR(out.back(), 0.6f, 0.005f);
    // It swung past its rest on the way (a pendulum, not a filter).
    EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.62f);
}

TEST_F(PhysicsTest, AMovingAnchorSwingsTheHairWhichThenComesToRest)
{
    auto hero = LoadHero();
    auto hair = LoadHair();
    Run(*hair, *hero, 0, 100);
    hero->SetParamFloat("PARAM_ANGLE_X", 30.0f);
    std::vector<float> out = Run(*hair, *hero, 116, 8000);
    // The hair may swing to either side, so the peak is taken from absolute values.
    float peak = 0.0f;
    for (float v : out)
        peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.05f);
    // Turning the head only moves the anchor and leaves the rest angle at 0, so the output returns
    // to 0 instead of keeping an offset as it does after a tilt.
    EXPECT_LT(std::fabs(out.back()), 0.005f);
}

TEST_F(PhysicsTest, TheSameInputsAndTimesGiveTheSameSwingAndLongPausesAreCut)
{
    auto a = LoadHero(), b = LoadHero();
    auto pa = LoadHair(), pb = LoadHair();
    for (Model* m : {a.get(), b.get()})
        m->SetParamFloat("PARAM_ANGLE_Z", -20.0f);
    // A run from 0 to 0 is a single update, which gives both pendulums the same starting point
    // with the tilt already set.
    Run(*pa, *a, 0, 0);
    Run(*pb, *b, 0, 0);
    a->SetParamFloat("PARAM_ANGLE_X", 25.0f);
    b->SetParamFloat("PARAM_ANGLE_X", 25.0f);
    // The floats are compared exactly. State shared between two physics objects, or any use of
    // real time, would make the two lists differ.
    EXPECT_EQ(Run(*pa, *a, 16, 3000), Run(*pb, *b, 16, 3000));

    // Ten seconds without an update count as 0.2 s.
    auto c = LoadHero(), d = LoadHero();
    auto pc = LoadHair(), pd = LoadHair();
    Run(*pc, *c, 0, 0);
    Run(*pd, *d, 0, 0);
    c->SetParamFloat("PARAM_ANGLE_Z", 30.0f);
    d->SetParamFloat("PARAM_ANGLE_Z", 30.0f);
    At(10000);
    pc->UpdateParam(*c);
    At(200);
    pd->UpdateParam(*d);
    EXPECT_EQ(c->GetParamFloat("PARAM_HAIR_FRONT"), d->GetParamFloat("PARAM_HAIR_FRONT"));
    // Two pendulums that had not moved at all would also be equal, so this makes sure that the
    // step had an effect.
    EXPECT_NE(c->GetParamFloat("PARAM_HAIR_FRONT"), 0.0f);
}

TEST_F(PhysicsTest, DamagedPhysicsFilesAreRefused)
{
    struct Case
    {
        std::string text, reason;
    };
    // The pendulum cases leave both lists empty, and the reason still names the pendulum, so empty
    // lists are not what gets refused there.
    const Case cases[] = {
        {R"({"type":"model"})", "a \"model\" file where a \"physics\" file was expected"},
        {R"({"type":"physics","settings":[{"outputs":[]}]})", "settings[0].inputs: missing"},
        {R"({"type":"physics","settings":[{"inputs":[{"id":"A","type":"y"}],"outputs":[]}]})",
         "settings[0].inputs[0].type"},
        {R"({"type":"physics","settings":[{"inputs":[],"outputs":[{"scale":1}]}]})",
         "settings[0].outputs[0].id: missing"},
        {R"({"type":"physics","settings":[{"inputs":[],"outputs":[],"pendulum":{"length":0}}]})",
         "settings[0].pendulum.length: must be above 0"},
        {R"({"type":"physics","settings":[{"inputs":[],"outputs":[],"pendulum":{"damping":-1}}]})",
         "settings[0].pendulum.damping"},
        {R"({"type":"physics","settings":[{"inputs":[],"outputs":[],"pendulum":[]}]})",
         "settings[0].pendulum: expected an object"},
    };
    for (const Case& c : cases)
    {
        std::string error;
        EXPECT_FALSE(Physics::Load(c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << "expected '" << c.reason << "', got '" << error << "'";
    }
}
