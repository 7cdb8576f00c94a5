/*
 * Holds a view's display settings and runs its open and close animations as one tween sequence.
 * Stored fields fill the public members while the component is set up, and Awake then copies
 * m_Style into the runtime style that GetStyle and SetStyle work on. PlayOpenAnimations and
 * PlayCloseAnimations both go through Play, which gathers the animation components once per
 * direction and finishes whatever is still running before it starts a new sequence. Both
 * directions share the single handle m_ActiveAnimation, so opening and closing never overlap, and
 * IsAnimating is simply whether that handle is valid.
 */
#include "orvia/ui/views/UIViewSettings.h"

#include "orvia/runtime/TweenModule.h"
#include "orvia/ui/views/UIViewCloseAnimation.h"
#include "orvia/ui/views/UIViewOpenAnimation.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/tween/TweenManager.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIViewSettings)

namespace
{
using Words = std::vector<std::string>;
// The cast is unchecked. It holds because the setters using it are registered under
// UIViewSettings::StaticType().
UIViewSettings& Self(Engine::Component& c) { return static_cast<UIViewSettings&>(c); }

void Field(const char* name, Engine::StoredFields::Setter setter)
{
    Engine::StoredFields::Register(UIViewSettings::StaticType(), name, std::move(setter));
}

void BoolField(const char* name, bool UIStyle::*member)
{
    // Parsing goes into a local first, so a word that is refused leaves the style as it was.
    Field(name, [member](Engine::Component& c, const Words& value, std::string& error) {
        bool v = false;
        if (value.size() != 1 || !Engine::StoredFields::ParseBool(value[0], v))
        {
            error = "expected true or false";
            return false;
        }
        Self(c).m_Style.*member = v;
        return true;
    });
}

// The lambda runs during static initialization, which registers the setters without an explicit
// call. The bool exists only to give it something to initialize.
[[maybe_unused]] const bool s_Fields = [] {
    BoolField("m_Style.popup", &UIStyle::popup);
    BoolField("m_Style.topmost", &UIStyle::topmost);
    BoolField("m_Style.overlapped", &UIStyle::overlapped);
    BoolField("m_Style.overrideColor", &UIStyle::overrideColor);
    Field("m_Style.maskColor", [](Engine::Component& c, const Words& value, std::string& error) {
        if (!Engine::StoredFields::ParseColor(value, Self(c).m_Style.maskColor))
        {
            error = "expected a colour r g b [a], each 0 to 1";
            return false;
        }
        return true;
    });
    Field("overrideMode", [](Engine::Component& c, const Words& value, std::string& error) {
        if (value.size() != 1 || !Engine::StoredFields::ParseBool(value[0], Self(c).overrideMode))
        {
            error = "expected true or false";
            return false;
        }
        return true;
    });
    Field("invisibleMode", [](Engine::Component& c, const Words& value, std::string& error) {
        // The match is exact and case-sensitive: "setlayer" is refused and the old mode stays.
        if (value.size() == 1 && (value[0] == "SetActive" || value[0] == "SetLayer"))
        {
            Self(c).invisibleMode = value[0] == "SetActive" ? UIInvisibleMode::SetActive : UIInvisibleMode::SetLayer;
            return true;
        }
        error = "expected SetActive or SetLayer";
        return false;
    });
    Field("invisibleLayer", [](Engine::Component& c, const Words& value, std::string& error) {
        int v = 0;
        // The range test relies on v, so it comes after the parse. "31" is accepted, while "32"
        // and "-1" are refused and the old layer stays.
        if (value.size() != 1 || !Engine::StoredFields::ParseInt(value[0], v) || v < 0 || v > 31)
        {
            error = "expected a layer 0 to 31";
            return false;
        }
        Self(c).invisibleLayer = v;
        return true;
    });
    return true;
}();
} // namespace

UIViewSettings::UIViewSettings() { SetReceivesFrameCalls(false); }

UIViewSettings::~UIViewSettings()
{
    // Killed without completion: a view whose settings go mid-animation never calls back.
    if (m_ActiveAnimation.IsValid())
        m_ActiveAnimation.Kill(false);
}

// Later writes to m_Style do not reach GetStyle, and a SetStyle made before this point is
// overwritten here.
void UIViewSettings::Awake() { m_RuntimeStyle = m_Style; }

void UIViewSettings::OnDestroy()
{
    // The member is emptied before the kill, so the OnKill handler set in Play finds no match and
    // has nothing left to clear.
    TweenEngine::Sequence active = m_ActiveAnimation;
    m_ActiveAnimation = {};
    if (active.IsValid())
        active.Kill(false);
}

void UIViewSettings::CompleteActiveAnimations()
{
    // Kill(true) runs the completion callback inside this call. With the member already empty,
    // that callback sees IsAnimating() as false, and a sequence it starts is not wiped afterwards.
    TweenEngine::Sequence active = m_ActiveAnimation;
    m_ActiveAnimation = {};
    if (active.IsValid())
        active.Kill(true);
}

void UIViewSettings::PlayOpenAnimations(Engine::Action callback)
{
    Play(m_OpenAnimations, m_OpenCollected, true, std::move(callback));
}

void UIViewSettings::PlayCloseAnimations(Engine::Action callback)
{
    Play(m_CloseAnimations, m_CloseCollected, false, std::move(callback));
}

// Shared by both directions. The open flag only picks which component type is searched for; the
// list and its collected flag come from the caller, so each direction is gathered separately.
void UIViewSettings::Play(std::vector<Engine::Ref<UIViewAnimation>>& animations, bool& collected, bool open,
                          Engine::Action callback)
{
    // Without a scene object the flag stays false and a later call tries again. Once it is set,
    // animations added below the object afterwards are not picked up.
    if (!collected && GetSceneObject())
    {
        collected = true;
        std::vector<Engine::Component*> found;
        GetSceneObject()->GetComponentsInChildren(
            open ? UIViewOpenAnimation::StaticType() : UIViewCloseAnimation::StaticType(), found, true);
        for (Engine::Component* c : found)
            animations.emplace_back(static_cast<UIViewAnimation*>(c));
    }
    // Finishing the previous sequence comes before the list is pruned, so animations its callback
    // destroys are dropped too.
    CompleteActiveAnimations();
    // Animations destroyed since they were collected count as absent.
    std::erase_if(animations, [](const Engine::Ref<UIViewAnimation>& a) { return !a; });
    if (animations.empty())
    {
        if (callback)
            callback();
        return;
    }
    TweenModule::Ensure();
    TweenEngine::Sequence sequence = TweenEngine::TweenManager::Default().CreateSequence();
    for (const Engine::Ref<UIViewAnimation>& ref : animations)
    {
        UIViewAnimation* animation = ref.Get();
        // Activity is tested at each play rather than when collecting, so an object activated
        // later joins the next run.
        if (!animation->GetSceneObject()->IsActiveInHierarchy())
            continue;
        TweenEngine::Tweener tween = animation->Animation().CreateTween();
        if (!tween.IsValid())
            continue;
        tween.Rewind(true);
        tween.SetAutoKill(true);
        const TweenEngine::TweenAnimationSettings& s = animation->Animation().m_Settings;
        // Only a tween with neither duration nor delay is finished on the spot and left out of the
        // sequence. One with duration 0 and delay 0.1 still goes in.
        if (s.duration == 0.0f && s.delay == 0.0f)
        {
            tween.Complete();
            continue;
        }
        tween.Play();
        // Inserting at 0 makes the tweens run side by side: with lengths of 0.2 and 0.5 seconds
        // the sequence lasts 0.5, not 0.7.
        if (tween.IsValid())
            sequence.Insert(0.0f, tween);
    }
    if (callback)
        sequence.OnComplete(callback);
    Engine::Ref<UIViewSettings> self(this);
    TweenEngine::Sequence handle = sequence;
    // The weak reference covers settings destroyed before the kill, and the handle comparison
    // keeps an old sequence from clearing a newer one.
    sequence.SetAutoKill(true).OnKill([self, handle] {
        if (UIViewSettings* settings = self.Get(); settings && settings->m_ActiveAnimation == handle)
            settings->m_ActiveAnimation = {};
    });
    // Stored before Play, so the OnKill handler can match the handle even if the sequence ends
    // straight away.
    m_ActiveAnimation = sequence;
    sequence.Play();
}

} // namespace Orvia
