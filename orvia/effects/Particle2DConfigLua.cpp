// Script names "Orvia.Particle2DConfig" (every field of the record; the particle image is set
// with SetSprite or SetTexture), "Orvia.Particle2D.EmitterType", "Orvia.PexConfig" and
// "Orvia.PlistConfig". A description that does not import is a script error with the
// importer's message.

#include "orvia/effects/Particle2DHost.h"
#include "orvia/effects/PexConfig.h"
#include "orvia/effects/PlistConfig.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/lua/LuaRegistry.h"

#include <memory>

namespace Orvia
{
namespace
{

using Config = Particle2DConfig;

// Binds plain members straight to script names, so a script write lands in the record with no
// check or clamp. The record may already be shared with a running emitter, which then sees the new
// value without a new Init.
void RegisterFields(LuaBind::LuaClassBuilder<Config>& c)
{
    // The emitter type goes through int in both directions because its script enum is registered
    // over int; the remaining entries need no conversion and bind by member pointer.
    c.Property(
         "emitterType", [](const Config& x) { return static_cast<int>(x.emitterType); },
         [](Config& x, int v) { x.emitterType = static_cast<EmitterType>(v); })
        .Field("maxParticles", &Config::maxParticles)
        .Field("emitterXVariance", &Config::emitterXVariance)
        .Field("emitterYVariance", &Config::emitterYVariance)
        .Field("defaultDuration", &Config::defaultDuration)
        .Field("isLooop", &Config::isLooop)
        .Field("isLoop", &Config::isLooop) // the same field under its plain spelling
        .Field("lifespan", &Config::lifespan)
        .Field("lifespanVariance", &Config::lifespanVariance)
        .Field("startSize", &Config::startSize)
        .Field("startSizeVariance", &Config::startSizeVariance)
        .Field("endSize", &Config::endSize)
        .Field("endSizeVariance", &Config::endSizeVariance)
        .Field("emitAngle", &Config::emitAngle)
        .Field("emitAngleVariance", &Config::emitAngleVariance)
        .Field("startRotation", &Config::startRotation)
        .Field("startRotationVariance", &Config::startRotationVariance)
        .Field("enableEndRotation", &Config::enableEndRotation)
        .Field("endRotation", &Config::endRotation)
        .Field("endRotationVariance", &Config::endRotationVariance)
        .Field("speed", &Config::speed)
        .Field("speedVariance", &Config::speedVariance)
        .Field("gravityX", &Config::gravityX)
        .Field("gravityY", &Config::gravityY)
        .Field("radialAcceleration", &Config::radialAcceleration)
        .Field("radialAccelerationVariance", &Config::radialAccelerationVariance)
        .Field("tangentialAcceleration", &Config::tangentialAcceleration)
        .Field("tangentialAccelerationVariance", &Config::tangentialAccelerationVariance)
        .Field("maxRadius", &Config::maxRadius)
        .Field("maxRadiusVariance", &Config::maxRadiusVariance)
        .Field("minRadius", &Config::minRadius)
        .Field("minRadiusVariance", &Config::minRadiusVariance)
        .Field("rotatePerSecond", &Config::rotatePerSecond)
        .Field("rotatePerSecondVariance", &Config::rotatePerSecondVariance)
        .Field("startColor", &Config::startColor)
        .Field("startColorVariance", &Config::startColorVariance)
        .Field("endColor", &Config::endColor)
        .Field("endColorVariance", &Config::endColorVariance)
        .Field("enableLifeColor", &Config::enableLifeColor);
}

// Registers the enum, the record and the two importers. The record is handed out as a shared_ptr
// by Clone and by both importers, which is the form the hosts' configValues property accepts.
LUABIND_REGISTER(RegisterParticle2DConfig)
{
    r.Enum<int>("Orvia.Particle2D.EmitterType",
                {{"GRAVITY", int(EmitterType::GRAVITY)}, {"RADIAL", int(EmitterType::RADIAL)}});
    // The class builder stays in a local so that RegisterFields and the method chain after it add
    // to the same script class.
    auto config = r.Class<Config>("Orvia.Particle2DConfig").Constructor<>();
    RegisterFields(config);
    // SpriteOf and TextureOf read the pixel sizes at the time of the call. A null sprite or
    // texture stores an empty reference, so IsSet turns false and MainTexture moves on to its next
    // choice. Clone copies the whole record, including the blend factors and the lifeColors keys,
    // which have no script name here; the copy's texture handles still refer to the same engine
    // textures.
    config.Method("SetSprite", [](Config& x, Engine::Sprite* sprite) { x.sprite = Particle2DHost::SpriteOf(sprite); })
        .Method("SetTexture",
                [](Config& x, Engine::Texture* texture) { x.texture = Particle2DHost::TextureOf(texture); })
        .Method("Clone", [](const Config& x) { return std::make_shared<Config>(x); });

    // The parsed record moves into a new shared one, so each call gives the script a separate
    // configuration that it can edit or assign to a host.
    r.Class<PexConfig>("Orvia.PexConfig").Static("ParsePexConfig", [](std::string_view text) {
        return std::make_shared<Config>(PexConfig::ParsePexConfig(text));
    });
    // Works as the importer above does, and yields the same record type, so a host cannot tell
    // which format a configuration came from.
    r.Class<PlistConfig>("Orvia.PlistConfig").Static("ParsePlistConfig", [](std::string_view text) {
        return std::make_shared<Config>(PlistConfig::ParsePlistConfig(text));
    });
}

} // namespace
} // namespace Orvia
