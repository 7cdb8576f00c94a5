#pragma once
// The asset manager's module on the framework object: its asynchronous loads run as routines
// of this component, so that UnloadAllAssets can stop them all at once.

#include "platform/engine/Component.h"

namespace Orvia
{

class AssetsBehaviour : public Engine::Component
{
    ENGINE_TYPE(AssetsBehaviour, Engine::Component, "Orvia.AssetsBehaviour")

public:
    AssetsBehaviour() { SetReceivesFrameCalls(false); }
};

} // namespace Orvia
