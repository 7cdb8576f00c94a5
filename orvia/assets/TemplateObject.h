#pragma once
// Added by the asset manager to every object template it loads: `path` is the template's asset
// path. On each instance it holds the template and records the instance with the template's
// bundle, so that the bundle stays in use while instances exist.

#include "platform/engine/AssetHandle.h"
#include "platform/engine/Component.h"
#include "platform/engine/ObjectTemplate.h"

#include <string>

namespace Orvia
{

class TemplateObject : public Engine::Component
{
    ENGINE_TYPE(TemplateObject, Engine::Component, "Orvia.TemplateObject")

public:
    TemplateObject() { SetReceivesFrameCalls(false); }

    std::string path;
    Engine::AssetHandle<Engine::ObjectTemplate> m_Template;

protected:
    void Awake() override;
};

} // namespace Orvia
