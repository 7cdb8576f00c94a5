#pragma once
// The base of components that keep something on their object in the current language. Every
// live one is registered; on a language change the active ones apply their key at once and the
// inactive ones are marked dirty and catch up once when they are next enabled. So a key is
// applied at the first enabling and after every change, never to an inactive object.
//
// LocalizeOf<T> holds the key (stored field "m_Key") and the component of type T on the same
// object that it localizes (`target`); derived classes apply the key in OnLocalized.

#include "platform/engine/Component.h"

#include <set>
#include <string>

namespace Orvia
{

class Localize : public Engine::Component
{
    ENGINE_TYPE(Localize, Engine::Component, "Orvia.Localize")

public:
    Localize() { SetReceivesFrameCalls(false); }

    bool IsDirty() const { return m_IsDirty; }
    bool IsLocalizeActive() const { return m_IsActive; }

    static const std::set<Localize*>& GetInstances() { return s_Instances; }
    // Tests: the shared handler subscribes again with the next component made.
    static void ResetForTests();

protected:
    virtual void OnInit() {}
    virtual void OnLocalizeChanged() {}

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static bool s_Initialized;
    static std::set<Localize*> s_Instances;

    bool m_IsDirty = false;
    bool m_IsActive = false;

private:
    static void Refresh();
};

template <class T> class LocalizeOf : public Localize
{
public:
    const std::string& GetKey() const { return m_Key; }
    // Applies the new key at once when active; otherwise when next enabled.
    void SetKey(std::string key)
    {
        m_Key = std::move(key);
        if (m_IsActive)
            OnLocalizeChanged();
        else
            m_IsDirty = true;
    }
    T* GetTarget() const { return target.Get(); }

protected:
    virtual void OnLocalized(const std::string& key) { (void)key; }

    void OnInit() override { target = GetComponent<T>(); }
    void OnLocalizeChanged() override
    {
        // A target added after this component is found on first use.
        if (!target)
            target = GetComponent<T>();
        if (target)
            OnLocalized(m_Key);
    }

    std::string m_Key;
    Engine::Ref<T> target;
};

} // namespace Orvia
