#pragma once
// What the two description importers share: reading the XML, the number format, and storing a
// value into the record with the unit and sign conversion its field needs.
//
// Numbers: surrounding whitespace, an optional sign, digits with an optional point and
// exponent, or nan / inf / infinity in any case. Anything else is a number-format error.

#include "orvia/effects/Particle2DConfig.h"

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace Orvia
{

class ParticleConfigReader
{
public:
    // pi / 180 as a single-precision float.
    static constexpr float DEG_TO_RAD = 0.017453292f;

    enum class Convert
    {
        AsRead,
        Negate,
        Radians,        // x DEG_TO_RAD
        NegRadians,     // x -DEG_TO_RAD
        FlippedRadians, // (360 - v) x -DEG_TO_RAD
        Lifespan,       // at least 0.01
        Duration,       // a value <= 0 also makes the emitter loop
        MaxParticles,   // rounded down
        EmitterType,    // truncated
    };

    // Where a value goes: a float field, a channel of a colour field, or (value and colour both
    // null) the field the conversion itself names.
    struct Target
    {
        float Particle2DConfig::*value = nullptr;
        Engine::Color Particle2DConfig::*color = nullptr;
        int channel = 0;
        Convert convert = Convert::AsRead;
    };

    static constexpr Target Value(float Particle2DConfig::*field, Convert convert = Convert::AsRead)
    {
        return Target{field, nullptr, 0, convert};
    }
    static constexpr Target Channel(Engine::Color Particle2DConfig::*field, int channel)
    {
        return Target{nullptr, field, channel, Convert::AsRead};
    }
    static constexpr Target Special(Convert convert) { return Target{nullptr, nullptr, 0, convert}; }

    static void Store(Particle2DConfig& config, const Target& target, float value);
    // A minRadiusVariance that is not a number becomes 0 (checked after every element).
    static void CleanUp(Particle2DConfig& config);

    static float ParseFloat(std::string_view text, std::string_view what);
    static int32_t ParseInt(std::string_view text, std::string_view what);
    // Rounded down / truncated, saturating at the int32 range; NaN gives 0.
    static int32_t FloorToInt(float value);
    static int32_t TruncateToInt(float value);

    // Parses `text` into `document` (no DTD, no entities beyond the predefined ones).
    static void Load(pugi::xml_document& document, std::string_view text);
    // All text below the node, in document order.
    static std::string InnerText(pugi::xml_node node);
    static void ToLowerAscii(std::string& text);

    [[noreturn]] static void ThrowNumberFormat(std::string_view text, std::string_view what);
};

} // namespace Orvia
