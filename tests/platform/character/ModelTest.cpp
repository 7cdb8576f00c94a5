/*
 * Tests how a character model is read from JSON, how its parameters are stored and combined, and
 * how they shape the drawn geometry. Tests take a model from LoadHero or LoadTiny and write
 * parameters by index or id; Update then works out what is drawn. Two values are kept apart:
 * GetParamFloat reads the stored one, GetDrawnParamFloat the one that the last Update produced.
 * Refused input is checked through the error text, the log or values that stay as they were.
 */
#include "tests/platform/character/CharacterFixture.h"

#include <cmath>

using CharacterTest::CharacterFixture;
using CharSdk::Model;

namespace
{
class ModelTest : public CharacterFixture
{
};
} // namespace

TEST_F(ModelTest, TheTestCharacterLoadsWithItsParametersPartsAndDrawOrder)
{
    auto hero = LoadHero();
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->GetName(), "Hero");
    EXPECT_EQ(hero->GetCanvasWidth(), 1000.0f);
    EXPECT_EQ(hero->GetParamCount(), 11);
    EXPECT_EQ(hero->GetPartCount(), 3);
    EXPECT_EQ(hero->GetDrawableCount(), 12);
    // The index is asserted first because the calls below use it, and GetParamIndex gives -1 for
    // an unknown id. A fresh model stands at its defaults, so both reads give 1.
    int eye = hero->GetParamIndex("PARAM_EYE_L_OPEN");
    ASSERT_GE(eye, 0);
    EXPECT_EQ(hero->GetParamDefault(eye), 1.0f);
    EXPECT_EQ(hero->GetParamFloat(eye), 1.0f);
    EXPECT_EQ(hero->GetEyeBlinkParamIds().size(), 2u);
    EXPECT_EQ(hero->GetLipSyncParamIds(), std::vector<std::string>{"PARAM_MOUTH_OPEN_Y"});
    EXPECT_EQ(hero->GetDrawableId(hero->GetDrawOrder().front()), "D_BODY");
    EXPECT_EQ(hero->GetDrawableId(hero->GetDrawOrder().back()), "D_ARM_WAVE");
    EXPECT_EQ(hero->GetPartOpacity("PARTS_ARM_WAVE"), 0.0f);
}

TEST_F(ModelTest, NothingLoadsBeforeTheSdkIsInitialised)
{
    CharSdk::Sdk::Dispose();
    std::string error;
    EXPECT_FALSE(Model::Load(CharacterTest::kTinyModel, error));
    EXPECT_EQ(error, "the character SDK is not initialised");
}

TEST_F(ModelTest, DamagedModelFilesAreRefusedWithThePlaceAtFault)
{
    struct Case
    {
        std::string from, to, reason;
    };
    // A reason that begins with a path names the element by zero-based index. The tiny drawable
    // has three vertices, so [0,1,3] fails at triangles[2], where 3 is one past the last index.
    const Case cases[] = {
        {"\"type\":\"model\"", "\"type\":\"motion\"", "a \"motion\" file where a \"model\" file was expected"},
        {"\"type\":\"model\",", "", "no \"type\" field"},
        {"\"version\":1", "\"version\":2", "version: version 2"},
        {"\"canvas\":{\"width\":100},", "", "canvas: missing"},
        {"\"width\":100", "\"width\":-5", "canvas: width and height must be above 0"},
        {"\"width\":100", "\"width\":\"big\"", "canvas.width: expected a number, found a string"},
        {"[0,1,2]", "[0,1,3]", "drawables[0].triangles[2]: not a vertex index"},
        {"[0,1,2]", "[0,1]", "drawables[0].triangles: needs three indices per triangle"},
        {"\"uvs\":[0,0,1,0,1,1]", "\"uvs\":[0,0,1,0]", "drawables[0].uvs: needs one pair per vertex (3)"},
        {"[0,0,10,0,10,10]", "[0,0,10,0,10]", "drawables[0].vertices: needs an even count"},
        {"[0,0,10,0,10,10]", "[0,0,10,0,10,1e9]", "drawables[0].vertices[5]: out of range"},
        {"\"part\":\"A\"", "\"part\":\"B\"", "drawables[0].part: no part \"B\""},
        {"\"min\":-10", "\"min\":50", "parameters[0]: min is above max"},
        {"{\"id\":\"Q\"", "{\"id\":\"P\"", "parameters[1].id: \"P\" is defined twice"},
        {"\"parameter\":\"P\"", "\"parameter\":\"Z\"", "drawables[0].deformers[0].parameter: no parameter \"Z\""},
        {"{\"value\":10,", "{\"value\":-20,", "drawables[0].deformers[0].keys[1].value: keys must be in ascending"},
        {"\"id\":\"D\"", "\"id\":\"D\",\"texture\":64", "drawables[0].texture: a slot from 0 to 63"},
        {"\"id\":\"D\"", "\"id\":\"\"", "drawables[0].id: must not be empty"},
        {"\"parts\":[{\"id\":\"A\"}]", "\"parts\":{}", "parts: expected an array, found an object"},
        {"{\"type\"", "[{\"type\"", "not valid JSON"},
    };
    for (const Case& c : cases)
    {
        std::string text = CharacterTest::kTinyModel;
        size_t at = text.find(c.from);
        // find gives the first match, so each case changes one place. The assertion stops the test
        // if the pattern is not in the tiny model, since replace would throw on npos.
        ASSERT_NE(at, std::string::npos) << c.from;
        text.replace(at, c.from.size(), c.to);
        std::string error;
        EXPECT_FALSE(Model::Load(text, error)) << c.to;
        EXPECT_NE(error.find(c.reason), std::string::npos) << "expected '" << c.reason << "', got '" << error << "'";
    }
    std::string error;
    EXPECT_FALSE(Model::Load("", error));
    EXPECT_EQ(error, "the file is empty");
    // The three bytes are the UTF-8 byte order mark. The complaint is about the array, not about
    // invalid JSON, so the mark is skipped before parsing.
    EXPECT_FALSE(Model::Load("\xEF\xBB\xBF[]", error));
    EXPECT_EQ(error, "the file must hold a JSON object");
}

TEST_F(ModelTest, ParametersBlendClampAndIgnoreWhatIsNotANumber)
{
    auto m = LoadTiny();
    int p = m->GetParamIndex("P");
    m->SetParamFloat(p, 4.0f);
    EXPECT_FLOAT_EQ(m->GetParamFloat(p), 4.0f);
    // The weight moves the stored value part of the way: 4 + (8 - 4) * 0.5 = 6.
    m->SetParamFloat(p, 8.0f, 0.5f);
    EXPECT_FLOAT_EQ(m->GetParamFloat(p), 6.0f);
    m->SetParamFloat(p, 1e30f);
    EXPECT_FLOAT_EQ(m->GetParamFloat(p), 10.0f);
    // An infinity can still be compared, so it clamps to the minimum; NaN, as value or as weight,
    // leaves the -10 in place.
    m->SetParamFloat(p, -INFINITY);
    EXPECT_FLOAT_EQ(m->GetParamFloat(p), -10.0f);
    m->SetParamFloat(p, NAN);
    m->SetParamFloat(p, 3.0f, NAN);
    EXPECT_FLOAT_EQ(m->GetParamFloat(p), -10.0f);
    m->SetParamFloat(p, 3.0f, 7.0f); // a weight above 1 counts as 1
    EXPECT_FLOAT_EQ(m->GetParamFloat(p), 3.0f);
    // Unknown ids and indices read 0 and change nothing.
    m->SetParamFloat("nope", 1.0f);
    m->SetParamFloat(99, 1.0f);
    EXPECT_EQ(m->GetParamIndex("nope"), -1);
    EXPECT_EQ(m->GetParamFloat("nope"), 0.0f);
    EXPECT_FLOAT_EQ(m->GetParamFloat(p), 3.0f);

    m->SaveParam();
    // The save holds 3, so loading it discards the -2 set in between.
    m->SetParamFloat(p, -2.0f);
    m->LoadParam();
    EXPECT_FLOAT_EQ(m->GetParamFloat(p), 3.0f);
}

TEST_F(ModelTest, AdditionsAndFactorsLastOneUpdate)
{
    auto m = LoadTiny();
    int p = m->GetParamIndex("P"), q = m->GetParamIndex("Q");
    m->SetParamFloat(p, 1.0f);
    // Additions and factors gather until Update: 1 + 2 + 4 * 0.5 = 5 for P, and 0.8 * 0.5 = 0.4
    // for Q. They reach the drawn value only, so the stored P stays 1.
    m->AddParamFloat(p, 2.0f);
    m->AddParamFloat(p, 4.0f, 0.5f);
    m->SetParamFloat(q, 0.8f);
    m->MultParamFloat(q, 0.5f);
    m->Update();
    EXPECT_FLOAT_EQ(m->GetDrawnParamFloat(p), 5.0f);
    EXPECT_FLOAT_EQ(m->GetParamFloat(p), 1.0f);
    EXPECT_FLOAT_EQ(m->GetDrawnParamFloat(q), 0.4f);
    m->AddParamFloat(p, 1e30f);
    // The sum is clamped to P's range as well, giving 10. The Update after it has no additions
    // left and falls back to the stored 1 and 0.8.
    m->Update();
    EXPECT_FLOAT_EQ(m->GetDrawnParamFloat(p), 10.0f);
    m->Update();
    EXPECT_FLOAT_EQ(m->GetDrawnParamFloat(p), 1.0f);
    EXPECT_FLOAT_EQ(m->GetDrawnParamFloat(q), 0.8f);
    EXPECT_EQ(m->GetUpdateCount(), 3);
}

TEST_F(ModelTest, DeformersMoveFadeAndTurnTheGeometry)
{
    auto m = LoadTiny();
    int p = m->GetParamIndex("P");
    struct Case
    {
        float value, x0, opacity;
    };
    // The first vertex's x follows P, while opacity falls evenly from 1 at -10 to 0 at 10. P = 5
    // lies three quarters of the way along, so the opacity is 0.25.
    for (Case c : {Case{-10, -10, 1}, Case{0, 0, 0.5f}, Case{5, 5, 0.25f}, Case{10, 10, 0}})
    {
        m->SetParamFloat(p, c.value);
        m->Update();
        EXPECT_FLOAT_EQ(m->GetDrawableVertices(0)[0].x, c.x0) << c.value;
        EXPECT_FLOAT_EQ(m->GetDrawableVertices(0)[0].y, 0.0f);
        EXPECT_FLOAT_EQ(m->GetDrawableOpacity(0), c.opacity) << c.value;
    }
    // At -10 the drawable's own opacity is 1, and the part's 0.5 multiplies it.
    m->SetParamFloat(p, -10.0f);
    m->SetPartOpacity("A", 0.5f);
    m->Update();
    EXPECT_FLOAT_EQ(m->GetDrawableOpacity(0), 0.5f);

    // The test character: the mouth opens downwards from its pivot, and the head turns about
    // its neck, clockwise as seen for a positive angle (canvas y points down).
    auto hero = LoadHero();
    int mouth = hero->GetDrawableIndex("D_MOUTH"), face = hero->GetDrawableIndex("D_FACE");
    EXPECT_NEAR(hero->GetDrawableVertices(mouth)[5].y, 520 + 14 * 0.3f, 1e-3);
    hero->SetParamFloat("PARAM_MOUTH_OPEN_Y", 1.0f);
    hero->SetParamFloat("PARAM_ANGLE_Z", 30.0f);
    hero->Update();
    // A parameter of 30 turns the head by 15 degrees, on a circle of radius 200 around (500, 620).
    // The face centre is then expected near (551.8, 426.8).
    float rad = 15.0f * 3.14159265f / 180.0f;
    const auto& centre = hero->GetDrawableVertices(face)[0];
    EXPECT_NEAR(centre.x, 500 + 200 * std::sin(rad), 1e-2);
    EXPECT_NEAR(centre.y, 620 - 200 * std::cos(rad), 1e-2);
    // The head goes back upright so that the mouth's height shows the opening alone: 520 + 14 *
    // 2.2 = 550.8, against 524.2 before.
    hero->SetParamFloat("PARAM_ANGLE_Z", 0.0f);
    hero->Update();
    EXPECT_NEAR(hero->GetDrawableVertices(mouth)[5].y, 520 + 14 * 2.2f, 1e-3);
}

TEST_F(ModelTest, TextureSlotsAndLayersOutsideTheirRangeAreRefused)
{
    auto m = LoadTiny();
    m->SetTexture(-1, nullptr);
    // One past the last slot. Neither call may grow the slot list, so the count stays 0.
    m->SetTexture(Model::kMaxTextureSlots, nullptr);
    EXPECT_EQ(m->GetTextureSlotCount(), 0);
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "texture slot 64 is not 0..63"), 1);
    m->SetLayer(40);
    EXPECT_EQ(m->GetLayer(), 0);
    m->SetLayer(5);
    EXPECT_EQ(m->GetLayer(), 5);
    // Alpha comes first. Red 2 is clamped to 1, blue -1 to 0, and green, given NaN, reads 1.
    m->GetDrawParam().SetBaseColor(0.5f, 2.0f, NAN, -1.0f);
    Engine::Color c = m->GetDrawParam().GetBaseColor();
    EXPECT_EQ(c.a, 0.5f);
    EXPECT_EQ(c.r, 1.0f);
    EXPECT_EQ(c.g, 1.0f);
    EXPECT_EQ(c.b, 0.0f);
}
