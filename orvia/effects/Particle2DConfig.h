#pragma once
// Everything one 2D emitter needs to know, as authored with its host or imported from a
// designer's description. A plain record: every field public, defaults are those of a new
// record. Angles are in radians, sizes and distances in mesh units, times in seconds.

#include "orvia/effects/EmitterType.h"
#include "platform/engine/Color.h"
#include "platform/engine/Object.h"
#include "platform/engine/Rect.h"

#include <cstdint>
#include <vector>

namespace Orvia
{

class Particle2DConfig
{
public:
    // A texture as the emitter sees it: its pixel size. `source` is a weak handle to the engine
    // texture the host took it from (the emitter never reads it; the host hands it to its
    // renderer, and it reads empty once the texture is destroyed).
    struct TextureRef
    {
        Engine::Ref<Engine::Object> source;
        float width = 0.0f;
        float height = 0.0f;
        bool IsSet() const { return static_cast<bool>(source) || (width > 0.0f && height > 0.0f); }
    };

    // A region of a texture, in pixels of that texture.
    struct SpriteRef
    {
        TextureRef texture;
        Engine::Rect rect;
        bool IsSet() const { return texture.IsSet() || rect.width > 0.0f || rect.height > 0.0f; }
    };

    // Colour over a particle's life: keys sorted by time (0..1), linear between keys, the end
    // keys hold beyond them. No keys means no gradient.
    struct ColorGradient
    {
        struct Key
        {
            float time = 0.0f;
            Engine::Color color;
        };
        std::vector<Key> keys;

        bool IsSet() const { return !keys.empty(); }
        Engine::Color Evaluate(float t) const;
    };

    SpriteRef sprite;   // when set, decides the quad's pixel size and UVs
    TextureRef texture; // filled by the host at run time
    EmitterType emitterType = EmitterType::GRAVITY;
    int32_t maxParticles = 500; // clamped to 0..16383 when applied
    // The designer's blend factors as saved (source alpha, one minus source alpha: alpha
    // blending); the host draws with the blend mode they amount to.
    float blendSource = 0x302;
    float blendDestination = 0x303;
    float emitterXVariance = 0.0f;
    float emitterYVariance = 0.0f;
    float defaultDuration = 1.0f;
    bool isLooop = true;
    float lifespan = 2.0f;
    float lifespanVariance = 1.9f;
    float startSize = 70.0f;
    float startSizeVariance = 49.53f;
    float endSize = 10.0f;
    float endSizeVariance = 5.0f;
    float emitAngle = -4.7123f;
    float emitAngleVariance = -0.0349f;
    float startRotation = 0.0f;
    float startRotationVariance = 0.0f;
    bool enableEndRotation = true;
    float endRotation = 0.0f;
    float endRotationVariance = 0.0f;
    float speed = 100.0f;
    float speedVariance = 30.0f;
    float gravityX = 0.0f;
    float gravityY = 0.0f;
    float radialAcceleration = 0.0f;
    float radialAccelerationVariance = 0.0f;
    float tangentialAcceleration = 0.0f;
    float tangentialAccelerationVariance = 0.0f;
    float maxRadius = 100.0f;
    float maxRadiusVariance = 0.0f;
    float minRadius = 0.0f;
    float minRadiusVariance = 0.0f;
    float rotatePerSecond = 0.0f;
    float rotatePerSecondVariance = 0.0f;
    Engine::Color startColor{1.0f, 0.3593508f, 0.0f, 0.61960787f};
    Engine::Color startColorVariance{0.0f, 0.0f, 0.0f, 0.0f};
    Engine::Color endColor{1.0f, 0.3593508f, 0.0f, 1.0f};
    Engine::Color endColorVariance{0.0f, 0.0f, 0.0f, 0.0f};
    bool enableLifeColor = false;
    ColorGradient lifeColors;
};

} // namespace Orvia
