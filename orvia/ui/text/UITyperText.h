#pragma once
// A text label that reveals its text character by character. A tween advances the count of
// revealed characters over the duration given to BeginTyping; every character past the count is
// drawn fully transparent in place, so the lines never move while they are typed. The
// backspace character U+0008 cuts a text into parts: each BeginTyping reveals up to and
// including the next mark, so a script can type a line in steps. Characters are the text
// generator's: one quad per code point, markup and marks included; a mark draws nothing.
//
// Setting `text` hides the new text entirely and stops a part being typed without raising
// onTypingComplete (the label is then ready for BeginTyping). EndTyping finishes the current
// part at once; onTypingComplete is raised when a part ends, by itself or by EndTyping, and by
// every EndTyping call, typing or not. Disabling pauses a part, enabling resumes it.
// The tween uses the tween engine's default ease and update. Script name "Orvia.UITyperText".

#include "platform/engine/Delegate.h"
#include "platform/engine/ui/Text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvia
{

class UITyperText : public Engine::Text
{
    ENGINE_TYPE(UITyperText, Engine::Text, "Orvia.UITyperText")

public:
    static constexpr uint32_t kPartMark = 0x08;

    ~UITyperText() override;

    void SetText(std::string text) override;
    // Types the next part over `duration` seconds (negative counts as 0). Ignored while a part is
    // being typed. std::invalid_argument for a duration that is not a finite number.
    void BeginTyping(float duration);
    void EndTyping();

    bool IsTyping() const { return m_Typing; }
    // Everything is revealed.
    bool IsEnding() const { return m_Index >= m_Total; }
    int GetIndex() const { return m_Index; }
    int GetTotal() const { return m_Total; }
    int GetEndIndex() const { return m_EndIndex; }

    Engine::Action onTypingComplete;

protected:
    // The marks are laid out as zero-width spaces: fonts draw a missing-glyph box for U+0008.
    const std::string& GetLayoutText() const override { return m_LayoutText; }
    void OnPopulateMesh(Engine::VertexHelper& vh) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    const void* TweenKey() const { return static_cast<const Engine::Object*>(this); }
    void KillTweens();

    int32_t m_Index = 0;
    int32_t m_Total = 0;
    int32_t m_EndIndex = 0;
    bool m_Typing = false;
    std::vector<uint32_t> m_Codes;
    std::string m_LayoutText;
    static Engine::UIVertex s_TempVert;
};

} // namespace Orvia
