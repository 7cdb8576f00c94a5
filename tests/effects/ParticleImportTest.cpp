/*
 * Checks how two particle description formats, pex XML and plist key lists, become a
 * Particle2DConfig. Small tables wrap one element or key at a time in a valid document, parse it
 * and compare a single field, which pins the sign, unit and rounding rules that differ between the
 * formats. Further tests cover bad input and its error kinds, then description files read from
 * disk. The last test goes beyond parsing and runs an emitter on the imported config to see which
 * way its particles move.
 */
#include "orvia/effects/Particle2D.h"
#include "orvia/effects/ParticleConfigError.h"
#include "orvia/effects/PexConfig.h"
#include "orvia/effects/PlistConfig.h"
#include "platform/base/DataError.h"
#include "platform/engine/render/BlendMode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

using Orvia::EmitterType;
using Orvia::Particle2DConfig;
using Orvia::ParticleConfigError;
using Orvia::PexConfig;
using Orvia::PlistConfig;

namespace
{

// Degrees to radians, pi / 180. The tables multiply by k or -k, so the sign of each conversion can
// be read from the expected value.
constexpr float k = 0.017453292f;

// Puts the body inside the root element that the pex parser requires; another root name is
// reported as NoEmitter.
std::string Pex(const std::string& body)
{
    return "<?xml version=\"1.0\"?>\n<particleEmitterConfig>\n" + body + "\n</particleEmitterConfig>\n";
}

// Supplies the plist element and its dict, both of which the parser needs, so a body holds just
// key and value pairs.
std::string Plist(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n" +
           body + "\n</dict>\n</plist>\n";
}

// A file that cannot be opened yields an empty string, not an error, so a wrong path shows up
// later as an empty text or an Xml failure. Binary mode keeps the bytes as stored.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

using Field = std::function<float(const Particle2DConfig&)>;

// One table row: the text to import, how to read the one field of interest from the result, and
// the value it should have. Integer and enum fields are cast to float so that all rows share this
// shape.
struct Conversion
{
    // Not owned: the characters must live until ExpectConversions has returned. String literals do
    // so by themselves; built strings need separate storage.
    const char* body;
    Field field;
    float expected;
};

// Parses each row into its own config, so no row can affect another. The comparison allows a few
// units in the last place and treats -0 and 0 as equal. A parse that throws ends this helper at
// that row, and the rows after it are not checked.
void ExpectConversions(const char* importer, const std::vector<Conversion>& cases,
                       const std::function<Particle2DConfig(const std::string&)>& parse)
{
    for (const Conversion& c : cases)
    {
        // Names the importer and the row's text in a failure, since all rows fail at the same
        // source line.
        SCOPED_TRACE(std::string(importer) + ": " + c.body);
        Particle2DConfig config;
        ASSERT_NO_THROW(config = parse(c.body));
        EXPECT_FLOAT_EQ(c.field(config), c.expected);
    }
}

// In this format vertical gravity, tangential acceleration, and the emission, start and end angles
// with their variances change sign, while horizontal gravity, radial acceleration and the two
// rotatePerSecond values keep theirs. Angles also go from degrees to radians: 90 becomes
// -1.5707964, and an end rotation of -30 becomes +30 * k.
TEST(PexConfig, ConvertsEachElementAsTabled)
{
    auto parse = [](const std::string& b) { return PexConfig::ParsePexConfig(Pex(b)); };
    // Besides plain copies, the rows fix the edge rules: a lifespan of 0 is raised to 0.01, a
    // maxParticles of 99.9 is cut to 99 and not rounded to 100, "nan" becomes 0, and names match
    // in any case. An unknown element leaves speed at its default of 100.
    std::vector<Conversion> cases = {
        {"<gravity x=\"3\" y=\"100\"/>", [](auto& c) { return c.gravityY; }, -100.0f},
        {"<gravity x=\"3\" y=\"100\"/>", [](auto& c) { return c.gravityX; }, 3.0f},
        {"<Gravity x=\"3\" Y=\"100\"/>", [](auto& c) { return c.gravityY; }, -100.0f}, // any case
        {"<sourcePositionVariance x=\"104.41\" y=\"2\"/>", [](auto& c) { return c.emitterXVariance; }, 104.41f},
        {"<sourcePositionVariance x=\"104.41\" y=\"2\"/>", [](auto& c) { return c.emitterYVariance; }, 2.0f},
        {"<angle value=\"90\"/>", [](auto& c) { return c.emitAngle; }, -1.5707964f},
        {"<angleVariance value=\"15\"/>", [](auto& c) { return c.emitAngleVariance; }, 15.0f * -k},
        {"<rotationStart value=\"45\"/>", [](auto& c) { return c.startRotation; }, 45.0f * -k},
        {"<rotationStartVariance value=\"10\"/>", [](auto& c) { return c.startRotationVariance; }, 10.0f * -k},
        {"<rotationEnd value=\"-30\"/>", [](auto& c) { return c.endRotation; }, 30.0f * k},
        {"<rotationEndVariance value=\"5\"/>", [](auto& c) { return c.endRotationVariance; }, 5.0f * -k},
        {"<rotatePerSecond value=\"90\"/>", [](auto& c) { return c.rotatePerSecond; }, 90.0f * k},
        {"<rotatePerSecondVariance value=\"9\"/>", [](auto& c) { return c.rotatePerSecondVariance; }, 9.0f * k},
        {"<tangentialAcceleration value=\"12\"/>", [](auto& c) { return c.tangentialAcceleration; }, -12.0f},
        {"<tangentialAccelVariance value=\"4\"/>", [](auto& c) { return c.tangentialAccelerationVariance; }, -4.0f},
        {"<radialAcceleration value=\"12\"/>", [](auto& c) { return c.radialAcceleration; }, 12.0f},
        {"<radialAccelVariance value=\"4\"/>", [](auto& c) { return c.radialAccelerationVariance; }, 4.0f},
        {"<particleLifeSpan value=\"0\"/>", [](auto& c) { return c.lifespan; }, 0.01f},
        {"<particleLifeSpan value=\"3.5\"/>", [](auto& c) { return c.lifespan; }, 3.5f},
        {"<particleLifespanVariance value=\"1.9\"/>", [](auto& c) { return c.lifespanVariance; }, 1.9f},
        {"<maxParticles value=\"99.9\"/>", [](auto& c) { return float(c.maxParticles); }, 99.0f},
        {"<emitterType value=\"1\"/>", [](auto& c) { return float(c.emitterType); }, 1.0f},
        {"<startParticleSize value=\"64\"/>", [](auto& c) { return c.startSize; }, 64.0f},
        {"<startParticleSizeVariance value=\"6\"/>", [](auto& c) { return c.startSizeVariance; }, 6.0f},
        {"<finishParticleSize value=\"8\"/>", [](auto& c) { return c.endSize; }, 8.0f},
        {"<FinishParticleSizeVariance value=\"2\"/>", [](auto& c) { return c.endSizeVariance; }, 2.0f},
        {"<speed value=\"90\"/>", [](auto& c) { return c.speed; }, 90.0f},
        {"<speedVariance value=\"30\"/>", [](auto& c) { return c.speedVariance; }, 30.0f},
        {"<maxRadius value=\"80\"/>", [](auto& c) { return c.maxRadius; }, 80.0f},
        {"<maxRadiusVariance value=\"8\"/>", [](auto& c) { return c.maxRadiusVariance; }, 8.0f},
        {"<minRadius value=\"3\"/>", [](auto& c) { return c.minRadius; }, 3.0f},
        {"<minRadiusVariance value=\"nan\"/>", [](auto& c) { return c.minRadiusVariance; }, 0.0f},
        {"<minRadiusVariance value=\"1.5\"/>", [](auto& c) { return c.minRadiusVariance; }, 1.5f},
        {"<startColor red=\"0.1\" green=\"0.2\" blue=\"0.3\" alpha=\"0.4\"/>", [](auto& c) { return c.startColor.b; },
         0.3f},
        {"<startColorVariance red=\"0.1\" green=\"0.2\" blue=\"0.3\" alpha=\"0.4\"/>",
         [](auto& c) { return c.startColorVariance.a; }, 0.4f},
        {"<finishColor red=\"0.1\" green=\"0.2\" blue=\"0.3\" alpha=\"0.4\"/>", [](auto& c) { return c.endColor.r; },
         0.1f},
        {"<finishColorVariance red=\"0.1\" green=\"0.2\" blue=\"0.3\" alpha=\"0.4\"/>",
         [](auto& c) { return c.endColorVariance.g; }, 0.2f},
        {"<duration value=\"2\"/>", [](auto& c) { return c.defaultDuration; }, 2.0f},
        // A later element for the same field wins; unknown elements change nothing.
        {"<speed value=\"1\"/><speed value=\"2\"/>", [](auto& c) { return c.speed; }, 2.0f},
        {"<texture name=\"a.png\"/>", [](auto& c) { return c.speed; }, 100.0f},
        // The designer's blend factors are kept as saved.
        {"<blendFuncSource value=\"770\"/>", [](auto& c) { return c.blendSource; }, 770.0f},
        {"<blendFuncDestination value=\"1\"/>", [](auto& c) { return c.blendDestination; }, 1.0f},
        // Number forms beyond plain decimals.
        {"<speed value=\" +1.5e2 \"/>", [](auto& c) { return c.speed; }, 150.0f},
        {"<speed value=\"-0.00\"/>", [](auto& c) { return c.speed; }, 0.0f},
    };
    ExpectConversions("pex", cases, parse);
}

// The duration is stored as given, even when zero or negative, and isLooop stays true for each of
// them. Code that wants a single run has to clear the flag itself.
TEST(PexConfig, DurationNeverTurnsLoopingOff)
{
    for (const char* value : {"2", "-1", "0"})
    {
        Particle2DConfig c = PexConfig::ParsePexConfig(Pex(std::string("<duration value=\"") + value + "\"/>"));
        EXPECT_TRUE(c.isLooop) << value;
        EXPECT_FLOAT_EQ(c.defaultDuration, std::stof(value)) << value;
    }
}

// The rules differ from pex in places: gravity and tangential acceleration keep their sign here,
// and the emission, start and end angles are first taken from 360 and then negated.
TEST(PlistConfig, ConvertsEachKeyAsTabled)
{
    auto parse = [](const std::string& b) { return PlistConfig::ParsePlistConfig(Plist(b)); };
    // Writes the value as a real element even for whole-number fields, which the importer must
    // therefore accept.
    auto kv = [](const char* key, const char* value) {
        return std::string("<key>") + key + "</key><real>" + value + "</real>";
    };
    // The bodies must outlive the table of pointers.
    std::vector<std::string> bodies;
    // Runs parallel to bodies: entry i holds the reader and expected value for body i. Both grow
    // only through add, which keeps the indices matched.
    std::vector<std::pair<Field, float>> expect;
    auto add = [&](std::string body, Field f, float v) {
        bodies.push_back(std::move(body));
        expect.emplace_back(std::move(f), v);
    };
    add(
        kv("gravityy", "100"), [](auto& c) { return c.gravityY; }, 100.0f);
    add(
        kv("gravityx", "-7"), [](auto& c) { return c.gravityX; }, -7.0f);
    add(
        kv("GravityY", "100"), [](auto& c) { return c.gravityY; }, 100.0f); // any case
    add(
        kv("sourcePositionVariancex", "5"), [](auto& c) { return c.emitterXVariance; }, 5.0f);
    add(
        kv("sourcePositionVariancey", "6"), [](auto& c) { return c.emitterYVariance; }, 6.0f);
    // The angle is taken from 360 before it is negated: 90 gives -(360 - 90) * k = -4.712389,
    // where pex gives -1.5707964 for the same number.
    add(
        kv("angle", "90"), [](auto& c) { return c.emitAngle; }, -4.712389f);
    // 360 - 360 leaves 0, so a full turn comes out as no rotation.
    add(
        kv("rotationStart", "360"), [](auto& c) { return c.startRotation; }, 0.0f);
    // 180 is its own complement to 360, so this row checks the sign and the unit but could not
    // tell whether the subtraction took place.
    add(
        kv("rotationEnd", "180"), [](auto& c) { return c.endRotation; }, 180.0f * -k);
    // Variances are spreads, not directions, so they skip the subtraction from 360 and are just
    // negated and scaled: 15 gives about -0.2618.
    add(
        kv("angleVariance", "15"), [](auto& c) { return c.emitAngleVariance; }, 15.0f * -k);
    add(
        kv("rotationStartVariance", "10"), [](auto& c) { return c.startRotationVariance; }, 10.0f * -k);
    add(
        kv("rotationEndVariance", "20"), [](auto& c) { return c.endRotationVariance; }, 20.0f * -k);
    // Rotation speeds keep their sign, as in pex; only the unit changes.
    add(
        kv("rotatePerSecond", "90"), [](auto& c) { return c.rotatePerSecond; }, 90.0f * k);
    add(
        kv("rotatePerSecondVariance", "45"), [](auto& c) { return c.rotatePerSecondVariance; }, 45.0f * k);
    // Stays positive here, while the pex table expects -12 for the same input.
    add(
        kv("tangentialAcceleration", "12"), [](auto& c) { return c.tangentialAcceleration; }, 12.0f);
    add(
        kv("tangentialAccelVariance", "4"), [](auto& c) { return c.tangentialAccelerationVariance; }, 4.0f);
    add(
        kv("radialAcceleration", "-3"), [](auto& c) { return c.radialAcceleration; }, -3.0f);
    add(
        kv("radialAccelVariance", "2"), [](auto& c) { return c.radialAccelerationVariance; }, 2.0f);
    // A fractional emitter type is cut to its whole part here. The pex importer rejects 1.5 for
    // the same field with a NumberFormat error.
    add(
        kv("emitterType", "1.7"), [](auto& c) { return float(c.emitterType); }, 1.0f);
    // The same floor as in pex: a zero lifespan becomes 0.01.
    add(
        kv("particleLifespan", "0"), [](auto& c) { return c.lifespan; }, 0.01f);
    add(
        kv("particleLifespanVariance", "0.5"), [](auto& c) { return c.lifespanVariance; }, 0.5f);
    add(
        kv("startParticleSize", "32"), [](auto& c) { return c.startSize; }, 32.0f);
    add(
        kv("startParticleSizeVariance", "3"), [](auto& c) { return c.startSizeVariance; }, 3.0f);
    add(
        kv("finishParticleSize", "4"), [](auto& c) { return c.endSize; }, 4.0f);
    add(
        kv("finishParticleSizeVariance", "1"), [](auto& c) { return c.endSizeVariance; }, 1.0f);
    add(
        kv("speed", "180"), [](auto& c) { return c.speed; }, 180.0f);
    add(
        kv("speedVariance", "50"), [](auto& c) { return c.speedVariance; }, 50.0f);
    add(
        kv("maxRadius", "70"), [](auto& c) { return c.maxRadius; }, 70.0f);
    add(
        kv("maxRadiusVariance", "7"), [](auto& c) { return c.maxRadiusVariance; }, 7.0f);
    add(
        kv("minRadius", "9"), [](auto& c) { return c.minRadius; }, 9.0f);
    // Not-a-number is read in any letter case and replaced by 0, so it cannot spread through later
    // arithmetic.
    add(
        kv("minRadiusVariance", "NaN"), [](auto& c) { return c.minRadiusVariance; }, 0.0f);
    add(
        kv("startColorRed", "0.1"), [](auto& c) { return c.startColor.r; }, 0.1f);
    add(
        kv("startColorGreen", "0.2"), [](auto& c) { return c.startColor.g; }, 0.2f);
    add(
        kv("startColorBlue", "0.3"), [](auto& c) { return c.startColor.b; }, 0.3f);
    add(
        kv("startColorAlpha", "0.4"), [](auto& c) { return c.startColor.a; }, 0.4f);
    add(
        kv("startColorVarianceRed", "0.5"), [](auto& c) { return c.startColorVariance.r; }, 0.5f);
    add(
        kv("startColorVarianceAlpha", "0.6"), [](auto& c) { return c.startColorVariance.a; }, 0.6f);
    add(
        kv("finishColorGreen", "0.7"), [](auto& c) { return c.endColor.g; }, 0.7f);
    add(
        kv("finishColorAlpha", "0"), [](auto& c) { return c.endColor.a; }, 0.0f);
    add(
        kv("finishColorVarianceBlue", "0.8"), [](auto& c) { return c.endColorVariance.b; }, 0.8f);
    add(
        kv("finishColorVarianceGreen", "0.9"), [](auto& c) { return c.endColorVariance.g; }, 0.9f);
    add(
        kv("duration", "-1"), [](auto& c) { return c.defaultDuration; }, -1.0f);
    add(
        kv("maxParticles", "99.9"), [](auto& c) { return float(c.maxParticles); }, 99.0f);
    // The integer element is accepted as well as real for the same key.
    add(
        "<key>maxParticles</key><integer>300</integer>", [](auto& c) { return float(c.maxParticles); }, 300.0f);
    // When a key is repeated the later value wins, as with repeated pex elements.
    add(
        kv("speed", "1") + kv("speed", "2"), [](auto& c) { return c.speed; }, 2.0f);
    // The pointers are taken only now that bodies has stopped growing. Taking c_str() inside add
    // would leave dangling pointers once the vector reallocates, because short strings keep their
    // characters inside the object that moves.
    std::vector<Conversion> cases;
    for (size_t i = 0; i < bodies.size(); ++i)
        cases.push_back({bodies[i].c_str(), expect[i].first, expect[i].second});
    ExpectConversions("plist", cases, parse);
}

// Keys the importer does not use may carry a value of any type, and must neither fail the import
// nor shift the pairing of later keys with their values. The used keys are scattered among them so
// that a slip in the pairing would show.
TEST(PlistConfig, SkipsValuesOfKeysItDoesNotUse)
{
    // Shaped like a real exported list: strings, data and booleans between the numbers.
    const std::string text = Plist(R"(
    <key>configName</key>
    <string>fire burst</string>
    <key>absolutePosition</key>
    <false/>
    <key>angle</key>
    <real>270</real>
    <key>blendFuncSource</key>
    <integer>770</integer>
    <key>textureFileName</key>
    <string>fire.png</string>
    <key>textureImageData</key>
    <string>H4sIAAAAAAAAA+3dB1RTVxwG8O==</string>
    <key>yCoordFlipped</key>
    <true/>
    <key>maxParticles</key>
    <real>250</real>
    <key>gravityy</key>
    <real>-12.5</real>
    <key>duration</key>
    <real>-1.0</real>
    <key>rotationIsDir</key>
    <false/>)");
    Particle2DConfig c;
    ASSERT_NO_THROW(c = PlistConfig::ParsePlistConfig(text));
    // 270 becomes 90 after the subtraction, then about -1.5708 in radians.
    EXPECT_FLOAT_EQ(c.emitAngle, (360.0f - 270.0f) * -k);
    EXPECT_EQ(c.maxParticles, 250);
    EXPECT_FLOAT_EQ(c.gravityY, -12.5f);
    // A duration of -1 leaves looping on, the same as in pex.
    EXPECT_TRUE(c.isLooop);
    EXPECT_FLOAT_EQ(c.speed, 100.0f); // not named: the default stays
}

// Three kinds of failure are told apart: Xml when the text is not well formed, NoEmitter when it
// is but lacks the expected outer elements, and NumberFormat when a field the importer uses has no
// readable value.
TEST(ParticleImport, MalformedInputFailsWithAClearError)
{
    using Kind = ParticleConfigError::Kind;
    struct Case
    {
        bool plist;
        // An owning string, because many rows are built from the temporaries that Pex and Plist
        // return.
        std::string text;
        Kind kind;
    };
    // The number rows show that the whole attribute must parse: "1,5" and "1.5x" fail instead of
    // stopping at 1 or 1.5. A bare dict without the plist element around it counts as NoEmitter,
    // although its content would be usable.
    const Case cases[] = {
        {false, "", Kind::Xml},
        {false, "<particleEmitterConfig><speed value=\"1\"/>", Kind::Xml},
        {false, "<particleEmitterConfig><speed value=\"1\"></particleEmitterConfig>", Kind::Xml},
        {false, "\x01\x02 not xml at all", Kind::Xml},
        {false, "<other><speed value=\"1\"/></other>", Kind::NoEmitter},
        {false, Pex("<speed/>"), Kind::NumberFormat},           // missing attribute
        {false, Pex("<gravity x=\"1\"/>"), Kind::NumberFormat}, // one of two missing
        {false, Pex("<speed value=\"fast\"/>"), Kind::NumberFormat},
        {false, Pex("<speed value=\"1,5\"/>"), Kind::NumberFormat},
        {false, Pex("<speed value=\"1.5x\"/>"), Kind::NumberFormat},
        {false, Pex("<speed value=\"\"/>"), Kind::NumberFormat},
        {false, Pex("<emitterType value=\"1.5\"/>"), Kind::NumberFormat}, // an integer element
        {false, Pex("<startColor red=\"1\" green=\"1\" blue=\"x\" alpha=\"1\"/>"), Kind::NumberFormat},
        {true, "<plist><dict><key>speed</key><real>1</real></dict>", Kind::Xml},
        {true, "<plist><array/></plist>", Kind::NoEmitter},
        {true, "<dict><key>speed</key><real>1</real></dict>", Kind::NoEmitter},
        {true, Plist("<key>speed</key><false/>"), Kind::NumberFormat}, // a known key
        {true, Plist("<key>speed</key><string>fast</string>"), Kind::NumberFormat},
        {true, Plist("<key>speed</key>loose text<real>1</real>"), Kind::NumberFormat}, // not an element
        {true, Plist("<key>speed</key>"), Kind::NumberFormat},                         // nothing follows
        {true, Plist("<key>maxParticles</key><real></real>"), Kind::NumberFormat},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        try
        {
            if (c.plist)
                PlistConfig::ParsePlistConfig(c.text);
            else
                PexConfig::ParsePexConfig(c.text);
            // Reached only when the parser accepted the bad text. The failure is not fatal, so the
            // remaining rows still run.
            ADD_FAILURE() << "imported";
        }
        catch (const Base::DataError& data) // the readers' one type for bad input
        {
            // Catching the base type and then casting checks two things: that callers can rely on
            // Base::DataError alone, and that the error carries the particle-specific kind. An
            // exception of an unrelated type would leave the loop and fail the test.
            const auto* e = dynamic_cast<const ParticleConfigError*>(&data);
            ASSERT_NE(e, nullptr) << data.What();
            EXPECT_EQ(e->GetKind(), c.kind) << e->what();
            EXPECT_NE(std::string(e->what()), "");
        }
    }
}

// Imports complete files, where many elements occur together, and compares a few fields of each
// with known figures.
TEST(ParticleImport, EveryRealDescriptionImports)
{
    struct Case
    {
        const char* file;
        int32_t maxParticles;
        float lifespan;
        float speed;
        float gravityY;
    };
    // The vertical gravity is given after its sign change, so jellyfish.pex's 1400 stands for
    // -1400 in the file. The -0.0f entries would match a plain zero too, since the comparison
    // ignores the sign of zero.
    const Case cases[] = {
        {"drugs.pex", 600, 4.0f, 98.0f, -1.43f},
        {"fire.pex", 500, 2.0f, 90.0f, -0.0f},
        {"jellyfish.pex", 300, 0.7f, 138.16f, 1400.0f},
        {"sun.pex", 600, 1.0f, 260.0f, -0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        std::string text = ReadFile(std::string(ORVIA_TESTDATA_DIR) + "/particles/pex/" + c.file);
        // Stops here when the file is missing, instead of reporting a confusing Xml error from an
        // empty text.
        ASSERT_FALSE(text.empty());
        Particle2DConfig config;
        ASSERT_NO_THROW(config = PexConfig::ParsePexConfig(text));
        EXPECT_EQ(config.maxParticles, c.maxParticles);
        EXPECT_FLOAT_EQ(config.lifespan, c.lifespan);
        EXPECT_FLOAT_EQ(config.speed, c.speed);
        EXPECT_FLOAT_EQ(config.gravityY, c.gravityY);
        EXPECT_EQ(config.emitterType, EmitterType::GRAVITY);
        EXPECT_FLOAT_EQ(config.defaultDuration, -1.0f);
        EXPECT_TRUE(config.isLooop);
        EXPECT_EQ(config.minRadiusVariance, 0.0f); // none of them names it
    }

    // The figures given for fire.pex.
    Particle2DConfig fire =
        PexConfig::ParsePexConfig(ReadFile(std::string(ORVIA_TESTDATA_DIR) + "/particles/pex/fire.pex"));
    EXPECT_FLOAT_EQ(fire.emitAngle, 270.37f * -k);
    // Repeats the angle as a plain number, so that a wrong k cannot make both sides of the check
    // above wrong together.
    EXPECT_NEAR(fire.emitAngle, -4.7188468f, 1e-6f);
    EXPECT_NEAR(fire.emitAngleVariance, -0.2617994f, 1e-6f);
    EXPECT_FLOAT_EQ(fire.speedVariance, 30.0f);
    EXPECT_FLOAT_EQ(fire.emitterXVariance, 104.41f);
    EXPECT_FLOAT_EQ(fire.endSizeVariance, 0.0f);  // written with a capital F
    EXPECT_FLOAT_EQ(fire.lifespanVariance, 1.9f); // written particleLifespanVariance

    // Negative zero, negated, is a plain zero.
    Particle2DConfig jelly =
        PexConfig::ParsePexConfig(ReadFile(std::string(ORVIA_TESTDATA_DIR) + "/particles/pex/jellyfish.pex"));
    EXPECT_EQ(jelly.tangentialAccelerationVariance, 0.0f);
    // Needed besides the equality check, because -0.0f == 0.0f is true and only the sign bit tells
    // them apart.
    EXPECT_FALSE(std::signbit(jelly.tangentialAccelerationVariance));
}

} // namespace

// The sample's own descriptions (games/sample/Resources/Effects): the climax's sparks rise and
// drift with the wind, drawn additively; the storm's rain falls the same way, alpha blended.
TEST(ParticleImport, TheSamplesSparksRiseInTheWindAndItsRainFalls)
{
    struct Case
    {
        const char* file;
        Engine::BlendMode blend;
        // Chooses which vertical limit is checked at the end; both effects must drift to the
        // right.
        bool rises;
    } cases[] = {
        {"sparks.pex.bytes", Engine::BlendMode::Additive, true},
        {"rain.pex.bytes", Engine::BlendMode::Alpha, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        // The config is shared with the emitter and is also read directly by the checks here.
        auto config = std::make_shared<Particle2DConfig>(PexConfig::ParsePexConfig(
            ReadFile(std::string(ORVIA_SOURCE_DIR) + "/games/sample/Resources/Effects/" + c.file)));
        EXPECT_TRUE(config->isLooop);
        // The factors are stored as floats just as the file gave them, so they are cast back to
        // whole numbers for the blend mode lookup.
        EXPECT_EQ(Engine::BlendModeForFactors(int(config->blendSource), int(config->blendDestination)), c.blend);
        Orvia::Particle2D emitter;
        // A fixed seed makes the random variances repeat from run to run, so the limits below
        // cannot pass one time and fail the next.
        emitter.SetRandomSeed(5);
        emitter.Init(std::nullopt, false);
        emitter.SetParticle2DConfigVO(config, false);
        emitter.Play();
        // 90 steps of 1/60 s simulate 1.5 s, enough for the drift to outgrow the random spread.
        for (int frame = 0; frame < 90; ++frame)
            emitter.AdvanceTime(1.0f / 60.0f);
        // Also guards the averages below, which divide by this count.
        ASSERT_GT(emitter.GetNumParticles(), 40);
        // Positions are y up: how far the particles went from where they were born, on average.
        float dx = 0, dy = 0;
        auto particles = emitter.GetParticles();
        // Subtracting each particle's own start removes the spread of birth positions. A particle
        // born at y 50 and now at y 170 adds 120 to dy.
        for (int i = 0; i < emitter.GetNumParticles(); ++i)
            dx += particles[size_t(i)].x - particles[size_t(i)].startX,
                dy += particles[size_t(i)].y - particles[size_t(i)].startY;
        dx /= float(emitter.GetNumParticles());
        dy /= float(emitter.GetNumParticles());
        EXPECT_GT(dx, 10.0f) << "blown right by the wind";
        // With y up, a positive average is a rise. The limits lie well away from zero, so effects
        // that barely move would fail as well as ones going the wrong way.
        if (c.rises)
            EXPECT_GT(dy, 100.0f) << "sparks rise";
        else
            EXPECT_LT(dy, -300.0f) << "rain falls";
    }
}
