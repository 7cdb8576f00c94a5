#include "orvia/ui/text/Localize.h"

#include "orvia/ui/text/Locale.h"

#include <vector>

namespace Orvia
{

ENGINE_REGISTER_TYPE(Localize)

bool Localize::s_Initialized = false;
std::set<Localize*> Localize::s_Instances;

void Localize::Awake()
{
    if (!s_Initialized)
    {
        s_Initialized = true;
        Locale::onInternalLocalized().Add(Engine::Action(&Localize::Refresh));
    }
    m_IsDirty = true;
    s_Instances.insert(this);
    OnInit();
}

void Localize::OnEnable()
{
    m_IsActive = true;
    if (m_IsDirty)
    {
        m_IsDirty = false;
        OnLocalizeChanged();
    }
}

void Localize::OnDisable() { m_IsActive = false; }

void Localize::OnDestroy() { s_Instances.erase(this); }

void Localize::Refresh()
{
    // What a refresh runs (texts that parse markup, images, scripts behind them) may make or
    // destroy localize components: go over a copy and skip any that left meanwhile.
    std::vector<Localize*> snapshot(s_Instances.begin(), s_Instances.end());
    for (Localize* l : snapshot)
    {
        if (s_Instances.find(l) == s_Instances.end())
            continue;
        if (l->m_IsActive)
            l->OnLocalizeChanged();
        else
            l->m_IsDirty = true;
    }
}

void Localize::ResetForTests()
{
    s_Initialized = false;
    s_Instances.clear();
}

} // namespace Orvia
