/*
 * Plays and stops a visual effect made of animators, animations, trails, particle systems and 2D
 * particle widgets as one unit. The stored fields of a template fill the component lists and
 * settings through setters registered at program start. Awake then stretches a full-screen effect
 * to the screen's shape, and Play and Stop walk the same lists, skipping empty references. The two
 * share the list of frozen animator speeds: Stop fills it and Play uses it up.
 */
#include "orvia/effects/EffectController.h"

#include "platform/engine/Application.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Screen.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/Transform.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(EffectController)

namespace
{
// Registers one stored field of any kind, not just a bool. The setter returns false when it cannot
// use the words, and that becomes the field's error.
template <class F> void Flag(const char* name, F set)
{
    Engine::StoredFields::Register(
        EffectController::StaticType(), name,
        [set](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
            if (!set(static_cast<EffectController&>(c), value))
            {
                error = "expected one value";
                return false;
            }
            return true;
        });
}

// A list of components on objects of the same template: "@A @B/C ...", in order.
template <class T> void ComponentList(std::vector<Engine::Ref<T>> EffectController::*member, const char* name)
{
    Engine::StoredFields::Register(
        EffectController::StaticType(), name,
        [member](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
            auto& list = static_cast<EffectController&>(c).*member;
            // Sized before the loop, so that slot i exists when the callback assigns it. "@A @B/C"
            // gives two empty slots, then fills 0 and 1 in order.
            list.assign(value.size(), {});
            for (size_t i = 0; i < value.size(); ++i)
            {
                bool ok = Engine::StoredFields::SetReference(
                    c, {value[i]},
                    [member, i](Engine::Component& self, Engine::SceneObject& target, std::string& err) {
                        T* component = target.GetComponent<T>();
                        if (!component)
                        {
                            err = "'" + target.GetName() + "' has no " + T::StaticType().GetName();
                            return false;
                        }
                        (static_cast<EffectController&>(self).*member)[i] = component;
                        return true;
                    },
                    error);
                // The first bad reference ends the field; slots after it stay empty.
                if (!ok)
                    return false;
            }
            return true;
        });
}

// The initializer runs during static initialization and makes the registrations; the bool exists
// only to trigger it.
const bool s_Fields = [] {
    Flag("m_FullScreen", [](EffectController& e, const std::vector<std::string>& v) {
        return v.size() == 1 && Engine::StoredFields::ParseBool(v[0], e.m_FullScreen);
    });
    Flag("m_Loop", [](EffectController& e, const std::vector<std::string>& v) {
        return v.size() == 1 && Engine::StoredFields::ParseBool(v[0], e.m_Loop);
    });
    Flag("m_Duration", [](EffectController& e, const std::vector<std::string>& v) {
        return v.size() == 1 && Engine::StoredFields::ParseFloat(v[0], e.m_Duration);
    });
    // State names or their numbers, one per animator.
    Flag("m_AnimatorStateNameHashList", [](EffectController& e, const std::vector<std::string>& v) {
        // Emptied first, so that setting the field again replaces the list instead of adding to
        // it.
        e.m_AnimatorStateNameHashList.clear();
        for (const std::string& word : v)
        {
            int n;
            // A word that parses as an integer is kept as that number ("12" gives 12); any other
            // word is hashed as a state name.
            e.m_AnimatorStateNameHashList.push_back(
                Engine::StoredFields::ParseInt(word, n) ? n : Engine::Animator::StringToHash(word));
        }
        return true;
    });
    ComponentList(&EffectController::m_Animators, "m_Animators");
    ComponentList(&EffectController::m_Animations, "m_Animations");
    ComponentList(&EffectController::m_TrailRenderers, "m_TrailRenderers");
    ComponentList(&EffectController::m_ParticleSystems, "m_ParticleSystems");
    ComponentList(&EffectController::m_Particle2DWidgets, "m_Particle2DWidgets");
    return true;
}();
} // namespace

void EffectController::Awake()
{
    if (!m_FullScreen || !Engine::Application::IsPlaying())
        return;
    float w = float(Engine::Screen::GetWidth()), h = float(Engine::Screen::GetHeight());
    // Without a positive width and height the ratio below would be meaningless, so the scale stays
    // as it is.
    if (!(w > 0 && h > 0))
        return;
    float r = w / h;
    Engine::Transform* t = GetTransform();
    Engine::Vector3 scale = t->GetLocalScale();
    // Only one axis grows and nothing shrinks. With r at 1.25 times kDesignRatio, x is multiplied
    // by 1.25; at 0.8 times, z is multiplied by 1 / 0.8 = 1.25. The factor multiplies the present
    // scale, so applying it twice would compound.
    if (r > kDesignRatio)
        scale.x *= r / kDesignRatio;
    else
        scale.z *= kDesignRatio / r;
    t->SetLocalScale(scale);
}

void EffectController::Play()
{
    // By index, because the state list and the frozen speeds match the animators by position.
    for (size_t i = 0; i < m_Animators.size(); ++i)
    {
        Engine::Animator* a = m_Animators[i].Get();
        if (!a)
            continue;
        // A Stop froze it; playing again unfreezes it.
        if (i < m_FrozenSpeeds.size() && a->GetSpeed() == 0.0f)
            a->SetSpeed(m_FrozenSpeeds[i]);
        // The state list may be shorter than the animator list; animators beyond its end get no
        // Play call here.
        if (i < m_AnimatorStateNameHashList.size())
            a->Play(m_AnimatorStateNameHashList[i], -1, 0.0f);
    }
    // The speeds serve one Play only. Without a new Stop, the next Play leaves an animator at
    // speed 0 as it finds it.
    m_FrozenSpeeds.clear();
    for (auto& a : m_Animations)
        if (a)
            a->Play();
    for (auto& t : m_TrailRenderers)
        if (t)
            t->Clear();
    for (auto& p : m_ParticleSystems)
    {
        if (!p)
            continue;
        p->Simulate(0, true, true);
        p->Play();
    }
    for (auto& w : m_Particle2DWidgets)
    {
        Particle2DWidget* widget = w.Get();
        if (!widget)
            continue;
        widget->ResetParticle();
        // The delay counts only together with playOnStart: with delayPlay 2 and playOnStart false
        // the widget plays at once.
        if (widget->playOnStart && widget->delayPlay > 0)
        {
            // A start still pending from an earlier Play is dropped first, so that the wait begins
            // anew.
            widget->CancelScheduledPlay();
            widget->SchedulePlay(widget->delayPlay);
        }
        else
        {
            widget->Play();
        }
    }
}

void EffectController::Stop()
{
    // One entry per animator keeps the indices aligned for Play; an empty reference keeps the
    // filler 1, which Play never reads.
    m_FrozenSpeeds.assign(m_Animators.size(), 1.0f);
    for (size_t i = 0; i < m_Animators.size(); ++i)
    {
        if (Engine::Animator* a = m_Animators[i].Get())
        {
            // Read before the speed is set to 0 below: an animator at 1.5 stores 1.5, and Play
            // gives it back.
            if (a->GetSpeed() != 0.0f)
                m_FrozenSpeeds[i] = a->GetSpeed();
            a->SetSpeed(0);
        }
    }
    for (auto& a : m_Animations)
        if (a)
            a->Stop();
    for (auto& t : m_TrailRenderers)
        if (t)
            t->Clear();
    for (auto& p : m_ParticleSystems)
        if (p)
            p->Simulate(0, true, true);
    for (auto& w : m_Particle2DWidgets)
    {
        if (Particle2DWidget* widget = w.Get())
        {
            // Cancelled as well as stopped, since a widget still waiting out its delay would
            // otherwise start after this Stop.
            widget->CancelScheduledPlay();
            widget->Stop(false);
        }
    }
}

} // namespace Orvia
