/*
 * Turns stored text fields into the settings of a fade, scale or move, and builds the matching
 * tween on request. The field setters are registered during static initialisation and fill the
 * property, the start and end values, and the duration, delay and ease. The constructor gives the
 * animation a maker that calls Make, which applies the start value, if there is one, and then
 * tweens from the current value to the end value. The tween reads and writes through references,
 * so it leaves a destroyed object alone.
 */
#include "orvia/ui/views/UIViewAnimation.h"

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/tween/Easing.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIViewAnimation)

namespace
{
using Words = std::vector<std::string>;

// Writes out only on success, so a bad field leaves the earlier value in place. A count of 1 fills
// all three axes and a count of 2 leaves z at 0: "0.5" gives (0.5, 0.5, 0.5), and "10 20" gives
// (10, 20, 0). The count must not exceed 3, the size of the local array.
bool ParseFloats(const Words& value, size_t count, Engine::Vector3& out, std::string& error)
{
    float v[3] = {0, 0, 0};
    if (value.size() != count)
    {
        error = "expected " + std::to_string(count) + " number(s)";
        return false;
    }
    for (size_t i = 0; i < count; ++i)
        if (!Engine::StoredFields::ParseFloat(value[i], v[i]))
        {
            error = "expected a number, got " + value[i];
            return false;
        }
    out = count == 1 ? Engine::Vector3(v[0], v[0], v[0]) : Engine::Vector3(v[0], v[1], v[2]);
    return true;
}

// Fade takes one number, Move two and Scale three. A Scale therefore needs "1 1 1"; a single "1"
// is refused with "expected 3 number(s)".
size_t CountFor(UIViewAnimation::Property p)
{
    return p == UIViewAnimation::Property::Fade ? 1 : p == UIViewAnimation::Property::Scale ? 3 : 2;
}

void Field(const char* name, Engine::StoredFields::Setter setter)
{
    Engine::StoredFields::Register(UIViewAnimation::StaticType(), name, std::move(setter));
}

// The cast is unchecked. It relies on Field registering each setter under UIViewAnimation's own
// type.
UIViewAnimation& Self(Engine::Component& c) { return static_cast<UIViewAnimation&>(c); }

// The lambda runs once while statics are initialised, to register the fields; the bool exists only
// to give it something to initialise.
[[maybe_unused]] const bool s_Fields = [] {
    Field("property", [](Engine::Component& c, const Words& value, std::string& error) {
        static const std::pair<const char*, UIViewAnimation::Property> kNames[] = {
            {"Fade", UIViewAnimation::Property::Fade},
            {"Scale", UIViewAnimation::Property::Scale},
            {"Move", UIViewAnimation::Property::Move}};
        for (const auto& entry : kNames)
        {
            const char* word = entry.first;
            UIViewAnimation::Property property = entry.second;
            if (value.size() == 1 && value[0] == word)
            {
                Self(c).property = property;
                return true;
            }
        }
        error = "expected Fade, Scale or Move";
        return false;
    });
    // Read against the property set so far: authors write "property" first.
    Field("from", [](Engine::Component& c, const Words& value, std::string& error) {
        // Parsed into a local first, because from also records whether a start value was given: a
        // failed parse must not make it look set.
        Engine::Vector3 v;
        if (!ParseFloats(value, CountFor(Self(c).property), v, error))
            return false;
        Self(c).from = v;
        return true;
    });
    Field("to", [](Engine::Component& c, const Words& value, std::string& error) {
        // Can parse straight into the member, since ParseFloats leaves it alone on failure. The
        // count follows property here too.
        return ParseFloats(value, CountFor(Self(c).property), Self(c).to, error);
    });
    // Builds one setter for either time field; the pointer to member says which one it writes.
    auto seconds = [](float TweenEngine::TweenAnimationSettings::*member) {
        return [member](Engine::Component& c, const Words& value, std::string& error) {
            float v = 0;
            // Written as !(v >= 0) so that NaN, which fails every comparison, is refused along
            // with negative numbers.
            if (value.size() != 1 || !Engine::StoredFields::ParseFloat(value[0], v) || !(v >= 0))
            {
                error = "expected seconds, 0 or more";
                return false;
            }
            Self(c).Animation().m_Settings.*member = v;
            return true;
        };
    };
    Field("duration", seconds(&TweenEngine::TweenAnimationSettings::duration));
    Field("delay", seconds(&TweenEngine::TweenAnimationSettings::delay));
    Field("ease", [](Engine::Component& c, const Words& value, std::string& error) {
        // The names come from the easing library, so an ease within the first to last range needs
        // no entry here. The match is exact, including case.
        for (int i = TweenEngine::kFirstEase; i <= TweenEngine::kLastEase; ++i)
        {
            auto ease = static_cast<TweenEngine::Ease>(i);
            if (value.size() == 1 && value[0] == TweenEngine::Easing::Name(ease))
            {
                Self(c).Animation().m_Settings.ease = ease;
                return true;
            }
        }
        error = "expected the name of an ease";
        return false;
    });
    return true;
}();
} // namespace

UIViewAnimation::UIViewAnimation()
{
    // Applies unless the "duration" field replaces it.
    Animation().m_Settings.duration = 0.3f;
    // The maker captures this, so it may be called only while the component exists.
    Animation().SetMaker(
        [this](TweenEngine::TweenManager& manager, float duration) { return Make(manager, duration); });
}

// Returns an empty Tweener when there is nothing to animate: no transform, no CanvasGroup to be
// had for a fade, or no rectangle transform for a move.
TweenEngine::Tweener UIViewAnimation::Make(TweenEngine::TweenManager& manager, float duration)
{
    Engine::Ref<Engine::Transform> transform(GetTransform());
    if (!transform)
        return {};
    std::function<bool()> alive = [transform] { return bool(transform); };
    TweenEngine::Tweener tween;
    switch (property)
    {
    case Property::Fade:
    {
        // A fade needs a CanvasGroup to hold the alpha, so one is added to the object if it has
        // none.
        Engine::CanvasGroup* group = GetComponent<Engine::CanvasGroup>();
        if (!group)
            group = GetSceneObject()->AddComponent<Engine::CanvasGroup>();
        if (!group)
            return {};
        Engine::Ref<Engine::CanvasGroup> ref(group);
        // The start value is written as soon as Make runs, before the tween exists. With from 0
        // and to 1 the alpha drops to 0 here and the tween then raises it to 1; without from it
        // starts at the present alpha.
        if (from)
            group->SetAlpha(from->x);
        tween = manager.To<float>([ref] { return ref ? ref->GetAlpha() : 0.0f; },
                                  [ref](float a) {
                                      if (ref)
                                          ref->SetAlpha(a);
                                  },
                                  to.x, duration);
        // A fade depends on the group, which can be removed while the transform lives on, so the
        // check is narrowed to it.
        alive = [ref] { return bool(ref); };
        break;
    }
    case Property::Scale:
        if (from)
            transform->SetLocalScale(*from);
        // The getter and setter test the reference on each call, as the object may be destroyed
        // while the tween still holds them.
        tween = manager.To<Engine::Vector3>(
            [transform] { return transform ? transform->GetLocalScale() : Engine::Vector3(); },
            [transform](Engine::Vector3 s) {
                if (transform)
                    transform->SetLocalScale(s);
            },
            to, duration);
        break;
    case Property::Move:
    {
        Engine::RectangleTransform* rect = GetSceneObject()->GetRectangleTransform();
        if (!rect)
            return {};
        Engine::Ref<Engine::RectangleTransform> r(rect);
        if (from)
            rect->SetAnchoredPosition({from->x, from->y});
        // Tweens the two anchored coordinates only; the z of from and to plays no part.
        tween = manager.To<Engine::Vector2>([r] { return r ? r->GetAnchoredPosition() : Engine::Vector2(); },
                                            [r](Engine::Vector2 p) {
                                                if (r)
                                                    r->SetAnchoredPosition(p);
                                            },
                                            Engine::Vector2(to.x, to.y), duration);
        break;
    }
    }
    // A property outside the three cases leaves the tween empty, and an empty one gets no target.
    if (tween.IsValid())
        tween.SetTarget(this, alive);
    return tween;
}

} // namespace Orvia
