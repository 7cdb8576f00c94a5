// Both particle description importers over the same input; what imports is then simulated for
// a few frames, so that odd values (NaN, infinities, huge variances) reach the emitter too.

#include "orvia/effects/Particle2D.h"
#include "orvia/effects/ParticleConfigError.h"
#include "orvia/effects/PexConfig.h"
#include "orvia/effects/PlistConfig.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

namespace
{

void Simulate(const Orvia::Particle2DConfig& imported)
{
    auto config = std::make_shared<Orvia::Particle2DConfig>(imported);
    config->maxParticles = std::min(config->maxParticles, 64); // keep each run short
    Orvia::Particle2D emitter;
    emitter.Init(Orvia::Particle2D::HostTransform::At({10.0f, 20.0f, 0.0f}), true);
    emitter.SetParticle2DConfigVO(config, true);
    for (int i = 0; i < 3; ++i)
        emitter.AdvanceTime(1.0f / 60.0f);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try
    {
        Simulate(Orvia::PexConfig::ParsePexConfig(text));
    }
    catch (const Orvia::ParticleConfigError&)
    {
    }
    try
    {
        Simulate(Orvia::PlistConfig::ParsePlistConfig(text));
    }
    catch (const Orvia::ParticleConfigError&)
    {
    }
    return 0;
}
