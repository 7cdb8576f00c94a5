/*
 * Builds a Particle2DConfig from XML in which each setting is an element and its numbers are
 * attributes. The text is lower-cased and parsed, then the children of the emitter element are
 * looked up by name in a constant table. A table entry lists the attributes to read and the Target
 * for each, and ParticleConfigReader does the parsing, converting and storing. Supporting another
 * setting therefore takes a table row, unless it needs a new conversion. An exception at any step
 * discards the local record.
 */
#include "orvia/effects/PexConfig.h"

#include "orvia/effects/ParticleConfigError.h"
#include "orvia/effects/ParticleConfigReader.h"

#include <cstring>

namespace Orvia
{

namespace
{

using C = ParticleConfigReader::Convert;
using T = ParticleConfigReader::Target;
using R = ParticleConfigReader;
using P = Particle2DConfig;

struct Attribute
{
    // Null marks an unused slot. Rows that list fewer than four attributes get the rest from this
    // default, and the reading loop stops at the first one.
    const char* name = nullptr;
    T target;
};

// Four slots are the most a row needs: a colour uses all of them, one per channel, and the other
// rows use one or two.
struct Element
{
    const char* name;
    Attribute attributes[4];
};

// A colour element: one attribute per channel.
constexpr Element ColorElement(const char* name, Engine::Color P::*field)
{
    return {name,
            {{"red", R::Channel(field, 0)},
             {"green", R::Channel(field, 1)},
             {"blue", R::Channel(field, 2)},
             {"alpha", R::Channel(field, 3)}}};
}

// Names are lower case: the whole text is lower-cased before parsing.
const Element kElements[] = {
    {"sourcepositionvariance", {{"x", R::Value(&P::emitterXVariance)}, {"y", R::Value(&P::emitterYVariance)}}},
    {"gravity", {{"x", R::Value(&P::gravityX)}, {"y", R::Value(&P::gravityY, C::Negate)}}},
    {"emittertype", {{"value", R::Special(C::EmitterType)}}},
    {"particlelifespan", {{"value", R::Special(C::Lifespan)}}},
    {"particlelifespanvariance", {{"value", R::Value(&P::lifespanVariance)}}},
    {"startparticlesize", {{"value", R::Value(&P::startSize)}}},
    {"startparticlesizevariance", {{"value", R::Value(&P::startSizeVariance)}}},
    {"finishparticlesize", {{"value", R::Value(&P::endSize)}}},
    {"finishparticlesizevariance", {{"value", R::Value(&P::endSizeVariance)}}},
    {"angle", {{"value", R::Value(&P::emitAngle, C::NegRadians)}}},
    {"anglevariance", {{"value", R::Value(&P::emitAngleVariance, C::NegRadians)}}},
    {"rotationstart", {{"value", R::Value(&P::startRotation, C::NegRadians)}}},
    {"rotationstartvariance", {{"value", R::Value(&P::startRotationVariance, C::NegRadians)}}},
    {"rotationend", {{"value", R::Value(&P::endRotation, C::NegRadians)}}},
    {"rotationendvariance", {{"value", R::Value(&P::endRotationVariance, C::NegRadians)}}},
    {"speed", {{"value", R::Value(&P::speed)}}},
    {"speedvariance", {{"value", R::Value(&P::speedVariance)}}},
    {"radialacceleration", {{"value", R::Value(&P::radialAcceleration)}}},
    {"radialaccelvariance", {{"value", R::Value(&P::radialAccelerationVariance)}}},
    {"tangentialacceleration", {{"value", R::Value(&P::tangentialAcceleration, C::Negate)}}},
    {"tangentialaccelvariance", {{"value", R::Value(&P::tangentialAccelerationVariance, C::Negate)}}},
    {"maxradius", {{"value", R::Value(&P::maxRadius)}}},
    {"maxradiusvariance", {{"value", R::Value(&P::maxRadiusVariance)}}},
    {"minradius", {{"value", R::Value(&P::minRadius)}}},
    {"minradiusvariance", {{"value", R::Value(&P::minRadiusVariance)}}},
    {"rotatepersecond", {{"value", R::Value(&P::rotatePerSecond, C::Radians)}}},
    {"rotatepersecondvariance", {{"value", R::Value(&P::rotatePerSecondVariance, C::Radians)}}},
    ColorElement("startcolor", &P::startColor),
    ColorElement("startcolorvariance", &P::startColorVariance),
    ColorElement("finishcolor", &P::endColor),
    ColorElement("finishcolorvariance", &P::endColorVariance),
    {"duration", {{"value", R::Special(C::Duration)}}},
    {"maxparticles", {{"value", R::Special(C::MaxParticles)}}},
    {"blendfuncsource", {{"value", R::Value(&P::blendSource)}}},
    {"blendfuncdestination", {{"value", R::Value(&P::blendDestination)}}},
};

// Linear search by exact, case-sensitive comparison, so the caller must pass a lower-case name.
// The returned pointer refers to the constant table and stays valid; null means the element is
// unknown.
const Element* FindElement(const char* name)
{
    for (const Element& e : kElements)
    {
        if (std::strcmp(e.name, name) == 0)
            return &e;
    }
    return nullptr;
}

} // namespace

Particle2DConfig PexConfig::ParsePexConfig(std::string_view text)
{
    // A copy is needed because the caller's view cannot be changed. Lowering the whole text makes
    // element and attribute names match the table, and number spellings such as "1E3" or "NaN"
    // still parse.
    std::string lowered(text);
    ParticleConfigReader::ToLowerAscii(lowered);
    pugi::xml_document document;
    ParticleConfigReader::Load(document, lowered);
    // Looked up directly under the document, so an emitter element nested inside another root is
    // not found.
    pugi::xml_node emitter = document.child("particleemitterconfig");
    if (!emitter)
        throw ParticleConfigError(ParticleConfigError::Kind::NoEmitter,
                                  "particle description has no particleEmitterConfig element");

    // Fields whose elements do not appear keep the defaults of Particle2DConfig.
    Particle2DConfig config;
    for (pugi::xml_node child : emitter.children())
    {
        // Text between the elements is also a child node and has no setting to look up.
        if (child.type() != pugi::node_element)
            continue;
        if (const Element* e = FindElement(child.name()))
        {
            for (const Attribute& a : e->attributes)
            {
                // Used slots come first in a row, so the first null name ends it. Colour rows have
                // no null slot and end with the array.
                if (!a.name)
                    break;
                pugi::xml_attribute attribute = child.attribute(a.name);
                std::string what = std::string(e->name) + "." + a.name;
                // A known element must carry each attribute its row lists: a gravity element with
                // only x throws an error naming "gravity.y". The empty text stands for the absent
                // value.
                if (!attribute)
                    ParticleConfigReader::ThrowNumberFormat("", what);
                // Read as an integer rather than through Store, so "1" is accepted and "1.0" is a
                // number-format error. The property list importer goes through Store and truncates
                // instead.
                if (a.target.convert == C::EmitterType)
                    config.emitterType =
                        static_cast<EmitterType>(ParticleConfigReader::ParseInt(attribute.value(), what));
                else
                    ParticleConfigReader::Store(config, a.target,
                                                ParticleConfigReader::ParseFloat(attribute.value(), what));
            }
        }
        // Runs for unknown elements too, which is harmless because it only replaces a NaN.
        ParticleConfigReader::CleanUp(config);
    }
    return config;
}

} // namespace Orvia
