/*
 * Pans a scenery's far, middle and near layers, each at its own horizontal rate, and runs one
 * callback on arrival. Awake puts the layer roots at 0, caches the pan limit and collects the
 * particle systems, so MoveTo relies on Awake having run. MoveTo clamps its target to the cached
 * limit, then starts a tween per layer or places the layers directly when the time is 0. Arrivals
 * go to Completed with the number of their pan, which tells current tweens from outdated ones.
 * ResetPos and OnDestroy cancel the layer tweens.
 */
#include "orvia/effects/SceneryController.h"

#include "orvia/runtime/OrviaTween.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace Orvia
{

ENGINE_REGISTER_TYPE(SceneryController)

namespace
{
bool HasChildren(const SceneryController::View& v) { return v.m_Root && v.m_Root->GetChildCount() > 0; }

using Setter = std::function<bool(SceneryController&, const std::vector<std::string>&, std::string&)>;

// Adapts a setter to the registry's generic signature. The cast holds because the setter is
// registered under SceneryController's own type, and the lambda keeps a copy of the setter because
// it outlives this call.
void Field(const char* name, Setter set)
{
    Engine::StoredFields::Register(
        SceneryController::StaticType(), name,
        [set](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
            return set(static_cast<SceneryController&>(c), value, error);
        });
}

bool Number(const std::vector<std::string>& value, float& out, std::string& error)
{
    if (value.size() == 1 && Engine::StoredFields::ParseFloat(value[0], out))
        return true;
    error = "expected one number";
    return false;
}

// "@PATH" to an object of the template that has a component of type T.
template <class T>
bool ComponentReference(Engine::Component& c, const std::vector<std::string>& value,
                        std::function<void(SceneryController&, T*)> store, std::string& error)
{
    // SetReference finds the target object; the lambda then picks the component from it, and a
    // target without one is an error that leaves the field as it was.
    return Engine::StoredFields::SetReference(
        c, value,
        [store](Engine::Component& self, Engine::SceneObject& target, std::string& err) {
            T* component = target.GetComponent<T>();
            if (!component)
            {
                err = "'" + target.GetName() + "' has no " + T::StaticType().GetName();
                return false;
            }
            store(static_cast<SceneryController&>(self), component);
            return true;
        },
        error);
}

// The bool exists only so that its initialiser runs the registrations during static
// initialisation.
const bool s_Fields = [] {
    Field("m_ViewSize", [](SceneryController& s, const auto& v, std::string& e) { return Number(v, s.m_ViewSize, e); });
    Field("m_Camera", [](SceneryController& s, const auto& v, std::string& e) {
        return ComponentReference<Engine::Camera>(
            s, v, [](SceneryController& self, Engine::Camera* cam) { self.m_Camera = cam; }, e);
    });
    // Pointers to members let one loop register both fields of each view, under dotted names such
    // as "m_FarView.m_MoveRate".
    const std::pair<const char*, SceneryController::View SceneryController::*> views[] = {
        {"m_FarView", &SceneryController::m_FarView},
        {"m_MiddleView", &SceneryController::m_MiddleView},
        {"m_NearView", &SceneryController::m_NearView},
    };
    for (const auto& entry : views)
    {
        // Plain copies: lambdas cannot capture structured bindings in every compiler we build with.
        const char* name = entry.first;
        auto view = entry.second;
        Field((std::string(name) + ".m_MoveRate").c_str(), [view](SceneryController& s, const auto& v, std::string& e) {
            return Number(v, (s.*view).m_MoveRate, e);
        });
        Field((std::string(name) + ".m_Root").c_str(), [view](SceneryController& s, const auto& v, std::string& e) {
            return ComponentReference<Engine::RectangleTransform>(
                s, v, [view](SceneryController& self, Engine::RectangleTransform* r) { (self.*view).m_Root = r; }, e);
        });
    }
    return true;
}();
} // namespace

// Index 0 is far, 1 middle, 2 near. There is no range check, so callers must stay within 0 to 2.
SceneryController::View* SceneryController::Layers(int i)
{
    View* layers[] = {&m_FarView, &m_MiddleView, &m_NearView};
    return layers[i];
}

float SceneryController::scenetyMaxMove() const
{
    // Written as a negated comparison so that a NaN width also gives 0, meaning no pan.
    if (!(m_ViewSize > kReferenceWidth))
        return 0.0f;
    // The reference layer is the first with children in the order middle, near, far. With a view
    // of 1280 and a middle rate of 0.5 the limit is (1280 - 1024) * 0.5 / 0.5 = 256, at which the
    // middle layer itself has moved 128, half the extra width.
    float rate = 0.0f;
    if (HasChildren(m_MiddleView))
        rate = std::max(0.0f, m_MiddleView.m_MoveRate);
    else if (HasChildren(m_NearView))
        rate = m_NearView.m_MoveRate; // a negative near rate means no pan
    else if (HasChildren(m_FarView))
        rate = std::max(0.0f, m_FarView.m_MoveRate);
    // Reached when no layer has children or the reference rate is 0, and it also avoids dividing
    // by zero.
    if (rate == 0.0f)
        return std::numeric_limits<float>::infinity();
    return (m_ViewSize - kReferenceWidth) * 0.5f / rate;
}

Engine::RectangleTransform* SceneryController::selfRect()
{
    // The flag remembers a failed lookup too, so the search is done once; without a scene object
    // it stays unset and a later call tries again.
    if (!m_SelfRectLooked && GetSceneObject())
    {
        m_SelfRectLooked = true;
        m_SelfRect = GetSceneObject()->GetComponent<Engine::RectangleTransform>();
    }
    return m_SelfRect.Get();
}

void SceneryController::Awake()
{
    for (int i = 0; i < 3; ++i)
        if (Engine::RectangleTransform* root = Layers(i)->m_Root.Get())
            root->SetAnchoredPosition({0, 0});
    // MoveTo uses this stored value, so later changes to the view size, rates or children do not
    // alter its limit.
    m_CacheScenetyMaxMove = scenetyMaxMove();
    // Top-level systems only: nested ones are played and stopped by their parents.
    std::vector<Engine::ParticleSystem*> all;
    GetSceneObject()->GetComponentsInChildren(all, true);
    for (Engine::ParticleSystem* p : all)
    {
        Engine::Transform* parent = p->GetTransform()->GetParent();
        // Only the direct parent is examined, and a system without a parent is left out.
        if (parent && !parent->GetSceneObject()->GetComponent<Engine::ParticleSystem>())
            m_ParticleSystems.emplace_back(p);
    }
}

void SceneryController::OnDestroy() { KillLayerTweens(); }

void SceneryController::KillLayerTweens()
{
    // The id is the address of the root's Engine::Object base. Casting to that base before void*
    // matters, because with several bases the address could otherwise differ from the one meant.
    for (int i = 0; i < 3; ++i)
        if (Engine::RectangleTransform* root = Layers(i)->m_Root.Get())
            OrviaTween::Kill(OrviaTween::TweenId(static_cast<const void*>(static_cast<const Engine::Object*>(root))),
                             false);
}

void SceneryController::MoveTo(float x, float y, float time, Engine::Action callback)
{
    m_IsMoving = true;
    m_MoveToCallback = std::move(callback);
    const float limit = m_CacheScenetyMaxMove;
    // A limit of 0, below 0 or NaN sends the layers to x = 0 without a tween, as does an x that is
    // not finite; y is still applied. The initial limit of -1 has the same effect before Awake.
    if (!(limit > 0) || !std::isfinite(x))
    {
        time = 0;
        x = 0;
    }
    else
    {
        x = std::clamp(x, -limit, limit);
    }
    if (!std::isfinite(y))
        y = 0;
    if (!std::isfinite(time) || time < 0)
        time = 0;
    // Tweens of an earlier pan would otherwise keep writing and run this pan's callback early.
    KillLayerTweens();
    // Numbered after the old tweens are gone; the completions below capture this value, so they
    // can be matched to this pan.
    const unsigned pan = ++m_Pan;
    bool tweening = false;
    for (int i = 0; i < 3; ++i)
    {
        View* layer = Layers(i);
        Engine::RectangleTransform* root = layer->m_Root.Get();
        if (!root)
            continue;
        // Only x is scaled: for x = 256 a layer with rate 0.5 goes to 128 and one with rate 1.5 to
        // 384, while both get the same y.
        Engine::Vector2 to(x * layer->m_MoveRate, y);
        if (time > 0)
        {
            Engine::Ref<SceneryController> self(this);
            OrviaTween::DOAnchorPos(*root, to, time)->OnComplete([self, pan] {
                if (SceneryController* s = self.Get())
                    s->Completed(pan);
            });
            tweening = true;
        }
        else
        {
            root->SetAnchoredPosition(to);
            Completed(pan);
        }
    }
    // Nothing to move: the pan is over at once.
    if (!tweening)
        Completed(pan);
}

void SceneryController::Completed(unsigned pan)
{
    // The first arrival takes the callback, so the other layers of the same pan stop here, as does
    // an arrival from an older pan.
    if (pan != m_Pan || !m_MoveToCallback)
        return;
    m_IsMoving = false;
    // Taken out and cleared before the call, so that a callback which starts another pan can store
    // a new one without it being wiped afterwards.
    Engine::Action callback = std::move(m_MoveToCallback);
    m_MoveToCallback.Reset();
    try
    {
        callback();
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error(std::string("SceneryController: the pan's callback failed: ") + e.what());
    }
}

void SceneryController::ResetPos()
{
    m_IsMoving = false;
    m_MoveToCallback.Reset();
    // A new number makes completions of the stopped pan fail the check in Completed.
    ++m_Pan;
    KillLayerTweens();
    for (int i = 0; i < 3; ++i)
        if (Engine::RectangleTransform* root = Layers(i)->m_Root.Get())
            root->SetAnchoredPosition({0, 0});
}

void SceneryController::SetParticleSystemsActive(bool active)
{
    for (auto& p : m_ParticleSystems)
        if (p)
            p->GetSceneObject()->SetActive(active);
}

} // namespace Orvia
