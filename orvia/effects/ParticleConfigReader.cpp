/*
 * Parses XML and number text and writes the results into a Particle2DConfig for the importers. An
 * importer first has Load fill a document, then turns each value's text into a number with
 * ParseFloat or ParseInt. Store takes a parsed float, applies the conversion its Target names and
 * writes the field. The functions are static and share no state, so the record belongs to the
 * caller. Bad XML or a bad number leaves as a ParticleConfigError.
 */
#include "orvia/effects/ParticleConfigReader.h"

#include "orvia/effects/ParticleConfigError.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace Orvia
{

namespace
{

// A fixed ASCII set, so the result does not depend on the C locale.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view Trim(std::string_view s)
{
    while (!s.empty() && IsSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// An explicit '+' is accepted; from_chars itself only knows '-'.
std::string_view StripPlus(std::string_view s)
{
    // "+5" becomes "5", while "+-5" and a lone "+" are left alone so that from_chars rejects them.
    if (s.size() > 1 && s.front() == '+' && s[1] != '-' && s[1] != '+')
        s.remove_prefix(1);
    return s;
}

int32_t SaturateToInt(double v)
{
    // NaN fails both range tests below and casting it to an integer is undefined, so it has to
    // leave first.
    if (std::isnan(v))
        return 0;
    if (v >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

} // namespace

void ParticleConfigReader::ThrowNumberFormat(std::string_view text, std::string_view what)
{
    // Keeps the message short when the bad text is long: 40 characters are shown whole, a 41st
    // brings the dots.
    constexpr size_t kShown = 40;
    std::string shown(text.substr(0, kShown));
    if (text.size() > kShown)
        shown += "...";
    throw ParticleConfigError(ParticleConfigError::Kind::NumberFormat,
                              "number format error: \"" + shown + "\" for " + std::string(what));
}

float ParticleConfigReader::ParseFloat(std::string_view text, std::string_view what)
{
    std::string_view s = StripPlus(Trim(text));
    double d = 0.0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), d, std::chars_format::general);
    // The end check refuses leftovers, so "1.5px" throws instead of giving 1.5. The error quotes
    // the untrimmed text.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        ThrowNumberFormat(text, what);
    if (std::isnan(d))
        return std::numeric_limits<float>::quiet_NaN();
    // Beyond the float range (a double-to-float cast there is undefined): infinity.
    if (d > std::numeric_limits<float>::max())
        return std::numeric_limits<float>::infinity();
    if (d < -std::numeric_limits<float>::max())
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

int32_t ParticleConfigReader::ParseInt(std::string_view text, std::string_view what)
{
    std::string_view s = StripPlus(Trim(text));
    int32_t v = 0;
    // The integer form stops at a decimal point, so "1.0" fails the end check and throws here,
    // though ParseFloat takes it.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || ec != std::errc() || end != s.data() + s.size())
        ThrowNumberFormat(text, what);
    return v;
}

// Rounds towards minus infinity: -0.5 gives -1, where TruncateToInt gives 0.
int32_t ParticleConfigReader::FloorToInt(float value) { return SaturateToInt(std::floor(static_cast<double>(value))); }

int32_t ParticleConfigReader::TruncateToInt(float value)
{
    return SaturateToInt(std::trunc(static_cast<double>(value)));
}

void ParticleConfigReader::Store(Particle2DConfig& config, const Target& target, float v)
{
    // Cases that break go on to the shared write at the end. Cases that return have written their
    // own field, because their targets carry no member pointer.
    switch (target.convert)
    {
    case Convert::Negate:
        v = -v;
        break;
    case Convert::Radians:
        v = v * DEG_TO_RAD;
        break;
    case Convert::NegRadians:
        v = v * -DEG_TO_RAD;
        break;
    // 90 degrees gives (360 - 90) x -0.017453292, about -4.712, the same direction as +90 degrees.
    case Convert::FlippedRadians:
        v = (360.0f - v) * -DEG_TO_RAD;
        break;
    case Convert::Lifespan:
        // NaN is not at least 0.01 either.
        config.lifespan = v >= 0.01f ? v : 0.01f;
        return;
    case Convert::Duration:
        config.defaultDuration = v;
        // The duration is stored as read even when it switches looping on; a positive one leaves
        // isLooop as it was.
        if (v <= 0.0f)
            config.isLooop = true;
        return;
    case Convert::MaxParticles:
        config.maxParticles = FloorToInt(v);
        return;
    case Convert::EmitterType:
        config.emitterType = static_cast<EmitterType>(TruncateToInt(v));
        return;
    case Convert::AsRead:
        break;
    }
    if (target.value)
        config.*target.value = v;
    else if (target.color)
        (config.*target.color)[target.channel] = v;
}

void ParticleConfigReader::CleanUp(Particle2DConfig& config)
{
    // ParseFloat accepts "nan", so NaN can reach this field from a description.
    if (std::isnan(config.minRadiusVariance))
        config.minRadiusVariance = 0.0f;
}

void ParticleConfigReader::Load(pugi::xml_document& document, std::string_view text)
{
    // The default options read no DOCTYPE and expand no entities but the five predefined ones.
    pugi::xml_parse_result result =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!result)
        throw ParticleConfigError(ParticleConfigError::Kind::Xml,
                                  std::string("particle description is not well-formed XML: ") + result.description() +
                                      " at offset " + std::to_string(result.offset));
}

std::string ParticleConfigReader::InnerText(pugi::xml_node node)
{
    // Walked without recursion: hostile input may nest deeply.
    std::string text;
    pugi::xml_node current = node.first_child();
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata)
        return node.value();
    // Depth-first walk by sibling and parent links. For a node holding "a", an element with "b",
    // then "c", the result is "abc".
    while (current && current != node)
    {
        if (current.type() == pugi::node_pcdata || current.type() == pugi::node_cdata)
            text += current.value();
        if (current.first_child())
        {
            current = current.first_child();
            continue;
        }
        // Climbs until an ancestor has a following sibling. Stopping at the start node keeps the
        // walk from running on into that node's own siblings.
        while (current && current != node && !current.next_sibling())
            current = current.parent();
        if (current && current != node)
            current = current.next_sibling();
    }
    return text;
}

void ParticleConfigReader::ToLowerAscii(std::string& text)
{
    for (char& c : text)
    {
        // Bytes of multi-byte UTF-8 characters lie outside A to Z and stay intact, and the length
        // does not change.
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
}

} // namespace Orvia
