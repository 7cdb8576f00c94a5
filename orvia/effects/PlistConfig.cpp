/*
 * Builds a Particle2DConfig from a property list, where a setting is a key element followed by a
 * sibling element holding its value. The loop walks the children of the top dictionary, takes the
 * name from each key, finds it in a constant table and reads the next sibling as a number.
 * ParticleConfigReader then converts and stores it as the table's Target says. Values are reached
 * through their keys; when the loop itself comes to a value element, it passes over it.
 */
#include "orvia/effects/PlistConfig.h"

#include "orvia/effects/ParticleConfigError.h"
#include "orvia/effects/ParticleConfigReader.h"

#include <string>

namespace Orvia
{

namespace
{

using C = ParticleConfigReader::Convert;
using T = ParticleConfigReader::Target;
using R = ParticleConfigReader;
using P = Particle2DConfig;

// Unlike the attribute form, one name leads to one number, so each colour channel and each axis
// has its own row.
struct Key
{
    const char* name;
    T target;
};

// Names must be lower case to match the lowered key text. Signs differ from the PexConfig table:
// gravityY and the tangential values are stored as read, and the three base angles use
// FlippedRadians. Their variances are spreads rather than directions, so they take NegRadians
// without the 360 offset: 10 gives about -0.1745.
const Key kKeys[] = {
    {"sourcepositionvariancex", R::Value(&P::emitterXVariance)},
    {"sourcepositionvariancey", R::Value(&P::emitterYVariance)},
    {"gravityx", R::Value(&P::gravityX)},
    {"gravityy", R::Value(&P::gravityY)},
    {"emittertype", R::Special(C::EmitterType)},
    {"particlelifespan", R::Special(C::Lifespan)},
    {"particlelifespanvariance", R::Value(&P::lifespanVariance)},
    {"startparticlesize", R::Value(&P::startSize)},
    {"startparticlesizevariance", R::Value(&P::startSizeVariance)},
    {"finishparticlesize", R::Value(&P::endSize)},
    {"finishparticlesizevariance", R::Value(&P::endSizeVariance)},
    {"angle", R::Value(&P::emitAngle, C::FlippedRadians)},
    {"rotationstart", R::Value(&P::startRotation, C::FlippedRadians)},
    {"rotationend", R::Value(&P::endRotation, C::FlippedRadians)},
    {"anglevariance", R::Value(&P::emitAngleVariance, C::NegRadians)},
    {"rotationstartvariance", R::Value(&P::startRotationVariance, C::NegRadians)},
    {"rotationendvariance", R::Value(&P::endRotationVariance, C::NegRadians)},
    {"speed", R::Value(&P::speed)},
    {"speedvariance", R::Value(&P::speedVariance)},
    {"radialacceleration", R::Value(&P::radialAcceleration)},
    {"radialaccelvariance", R::Value(&P::radialAccelerationVariance)},
    {"tangentialacceleration", R::Value(&P::tangentialAcceleration)},
    {"tangentialaccelvariance", R::Value(&P::tangentialAccelerationVariance)},
    {"maxradius", R::Value(&P::maxRadius)},
    {"maxradiusvariance", R::Value(&P::maxRadiusVariance)},
    {"minradius", R::Value(&P::minRadius)},
    {"minradiusvariance", R::Value(&P::minRadiusVariance)},
    {"rotatepersecond", R::Value(&P::rotatePerSecond, C::Radians)},
    {"rotatepersecondvariance", R::Value(&P::rotatePerSecondVariance, C::Radians)},
    {"startcolorred", R::Channel(&P::startColor, 0)},
    {"startcolorgreen", R::Channel(&P::startColor, 1)},
    {"startcolorblue", R::Channel(&P::startColor, 2)},
    {"startcoloralpha", R::Channel(&P::startColor, 3)},
    {"startcolorvariancered", R::Channel(&P::startColorVariance, 0)},
    {"startcolorvariancegreen", R::Channel(&P::startColorVariance, 1)},
    {"startcolorvarianceblue", R::Channel(&P::startColorVariance, 2)},
    {"startcolorvariancealpha", R::Channel(&P::startColorVariance, 3)},
    {"finishcolorred", R::Channel(&P::endColor, 0)},
    {"finishcolorgreen", R::Channel(&P::endColor, 1)},
    {"finishcolorblue", R::Channel(&P::endColor, 2)},
    {"finishcoloralpha", R::Channel(&P::endColor, 3)},
    {"finishcolorvariancered", R::Channel(&P::endColorVariance, 0)},
    {"finishcolorvariancegreen", R::Channel(&P::endColorVariance, 1)},
    {"finishcolorvarianceblue", R::Channel(&P::endColorVariance, 2)},
    {"finishcolorvariancealpha", R::Channel(&P::endColorVariance, 3)},
    {"duration", R::Special(C::Duration)},
    {"maxparticles", R::Special(C::MaxParticles)},
    {"blendfuncsource", R::Value(&P::blendSource)},
    {"blendfuncdestination", R::Value(&P::blendDestination)},
};

// Expects a name already lower-cased. Null means the record has no such field, and the caller then
// leaves the value unread.
const Key* FindKey(const std::string& name)
{
    for (const Key& k : kKeys)
    {
        if (name == k.name)
            return &k;
    }
    return nullptr;
}

// Compares a lowered copy, so "Key" and "KEY" count too; the name inside the document is left
// unchanged.
bool IsNamedKey(const char* name)
{
    std::string lowered(name);
    ParticleConfigReader::ToLowerAscii(lowered);
    return lowered == "key";
}

} // namespace

Particle2DConfig PlistConfig::ParsePlistConfig(std::string_view text)
{
    pugi::xml_document document;
    ParticleConfigReader::Load(document, text);
    // A missing plist yields a null node whose child is null as well, so one test covers both
    // levels. These two names must be in lower case, because the text is parsed as it stands.
    pugi::xml_node dict = document.child("plist").child("dict");
    if (!dict)
        throw ParticleConfigError(ParticleConfigError::Kind::NoEmitter, "property list has no plist/dict element");

    Particle2DConfig config;
    for (pugi::xml_node child : dict.children())
    {
        if (child.type() != pugi::node_element || !IsNamedKey(child.name()))
            continue;
        // Collects the text at any depth, so a name split by a CDATA section or nested element is
        // joined before the lookup.
        std::string name = ParticleConfigReader::InnerText(child);
        ParticleConfigReader::ToLowerAscii(name);
        // Only keys the record has are read: real lists carry strings, data and booleans too.
        if (const Key* key = FindKey(name))
        {
            // The default parse options drop whitespace-only text and comments, so line breaks and
            // indentation between a key and its value do not get in the way here.
            pugi::xml_node value = child.next_sibling();
            // Also catches a known key at the end of the dictionary: its sibling is a null node,
            // which is not an element.
            if (value.type() != pugi::node_element)
                ParticleConfigReader::ThrowNumberFormat("", name);
            // The value's tag is not checked, only its text: integer, real and string elements all
            // work if they hold a number. An empty element such as true gives empty text and
            // throws.
            ParticleConfigReader::Store(config, key->target,
                                        ParticleConfigReader::ParseFloat(ParticleConfigReader::InnerText(value), name));
        }
        // Reached for every key, known or not, so a NaN stored by the key just read is already
        // replaced before the next one.
        ParticleConfigReader::CleanUp(config);
    }
    return config;
}

} // namespace Orvia
