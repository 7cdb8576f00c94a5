#pragma once
// The particle records. ParticleVO is what a drawn particle is; PDParticle adds the motion and
// change rates the emitter integrates (all deltas are per second).

#include "platform/engine/Color.h"

namespace Orvia
{

struct ParticleVO
{
    float x = 0.0f; // position in the emitter's mesh space
    float y = 0.0f;
    float scale = 1.0f; // quad size = texture size x scale
    float rotation = 0.0f;
    Engine::Color color = Engine::Color::White();
    float currentTime = 0.0f; // seconds lived
    float totalTime = 1.0f;   // seconds of life
};

struct PDParticle : ParticleVO
{
    Engine::Color colorArgb;      // running colour
    Engine::Color colorArgbDelta; // colour change per second
    float startX = 0.0f;          // spawn base
    float startY = 0.0f;
    float velocityX = 0.0f;
    float velocityY = 0.0f;
    float radialAcceleration = 0.0f;
    float tangentialAcceleration = 0.0f;
    float emitRadius = 0.0f;
    float emitRadiusDelta = 0.0f;
    float emitRotation = 0.0f;
    float emitRotationDelta = 0.0f;
    float rotationDelta = 0.0f;
    float scaleDelta = 0.0f;
};

} // namespace Orvia
