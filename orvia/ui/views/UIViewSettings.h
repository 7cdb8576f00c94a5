#pragma once
// What a view's template says about the view, on the template's root object: its default
// style, how it is hidden once closed (when overrideMode is set; otherwise the root decides),
// and its open and close animations (every UIViewOpenAnimation / UIViewCloseAnimation below the
// object, inactive ones included, collected on first use). Playing runs the animations of the
// active objects side by side and calls back when the longest has ended (at once when there are
// none); completing jumps a playing one to its end and calls back now. Destroying the settings
// kills a playing animation without its callback.
//
// Stored fields: "m_Style.popup", "m_Style.topmost", "m_Style.overlapped",
// "m_Style.overrideColor" (BOOL), "m_Style.maskColor" (COLOR), "overrideMode" (BOOL),
// "invisibleMode" (SetActive | SetLayer), "invisibleLayer" (INT 0..31).
// Script name "Orvia.UIViewSettings".

#include "orvia/ui/views/UIStyle.h"
#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/tween/Tween.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace Orvia
{

class UIViewOpenAnimation;
class UIViewCloseAnimation;
class UIViewAnimation;

// How a closed view that stays alive is hidden.
enum class UIInvisibleMode : int32_t
{
    SetActive = 0, // its object is deactivated
    SetLayer = 1,  // its object stays active on an invisible render layer and takes no input
};

class UIViewSettings : public Engine::Component
{
    ENGINE_TYPE(UIViewSettings, Engine::Component, "Orvia.UIViewSettings")

public:
    UIViewSettings();
    ~UIViewSettings() override;

    UIStyle m_Style;
    bool overrideMode = false;
    UIInvisibleMode invisibleMode = UIInvisibleMode::SetActive;
    int32_t invisibleLayer = 0;

    // The runtime copy of m_Style, taken when the component wakes.
    const UIStyle& GetStyle() const { return m_RuntimeStyle; }
    void SetStyle(const UIStyle& style) { m_RuntimeStyle = style; }

    void CompleteActiveAnimations();
    void PlayOpenAnimations(Engine::Action callback);
    void PlayCloseAnimations(Engine::Action callback);
    bool IsAnimating() const { return m_ActiveAnimation.IsValid(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Play(std::vector<Engine::Ref<UIViewAnimation>>& animations, bool& collected, bool open,
              Engine::Action callback);

    UIStyle m_RuntimeStyle;
    TweenEngine::Sequence m_ActiveAnimation;
    std::vector<Engine::Ref<UIViewAnimation>> m_OpenAnimations;
    std::vector<Engine::Ref<UIViewAnimation>> m_CloseAnimations;
    bool m_OpenCollected = false;
    bool m_CloseCollected = false;
};

} // namespace Orvia
