/*
 * Moves one counter, m_Index, with a tween and hides every quad from that counter on. SetText
 * resets the counter and decodes the text into m_Codes, BeginTyping picks where the part stops and
 * starts the tween, and each step dirties the vertices so that OnPopulateMesh runs again. The
 * tween is found by TweenKey, so the other methods need no handle to it.
 */
#include "orvia/ui/text/UITyperText.h"

#include "orvia/runtime/TweenModule.h"

#include "platform/engine/ui/TextGenerator.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UITyperText)

Engine::UIVertex UITyperText::s_TempVert;

namespace
{
// For creating a tween; the other methods only address existing ones and go to the manager
// directly.
TweenEngine::TweenManager& Tweens()
{
    TweenModule::Ensure();
    return TweenEngine::TweenManager::Default();
}
} // namespace

UITyperText::~UITyperText() = default;

void UITyperText::KillTweens() { TweenEngine::TweenManager::Default().Kill(TweenEngine::TweenId(TweenKey()), false); }

void UITyperText::SetText(std::string text)
{
    m_Index = m_Total = m_EndIndex = 0;
    KillTweens();
    // The killed part never completes, so nothing else would clear the flag, and a later
    // BeginTyping would be refused for good.
    m_Typing = false;
    // One code point for another, so characters and quads still match. Made first: the label
    // may be measured as soon as its text is set.
    m_LayoutText.clear();
    for (char c : text)
    {
        // Comparing bytes is enough: in UTF-8 every byte of a multi-byte character is 0x80 or
        // above, so none can equal the mark.
        if (c == char(kPartMark))
            m_LayoutText += "\xE2\x80\x8B"; // U+200B
        else
            m_LayoutText += c;
    }
    Text::SetText(std::move(text));
    Engine::TextGenerator::DecodeUtf8(m_Text, m_Codes);
    // Provisional: the next mesh replaces it with the real quad count.
    m_Total = int32_t(m_Codes.size());
    // An unchanged text is hidden again too.
    SetVerticesDirty();
}

void UITyperText::BeginTyping(float duration)
{
    if (!std::isfinite(duration))
        throw std::invalid_argument("BeginTyping: the duration must be a finite number of seconds");
    if (m_Typing)
        return;
    m_Typing = true;
    // The search starts at m_Index, past a mark already revealed. With codes a, b, mark, c, d the
    // first part ends at 3, and the second finds no mark and ends at the total, 5.
    auto mark =
        std::find(m_Codes.begin() + std::min<ptrdiff_t>(m_Index, ptrdiff_t(m_Codes.size())), m_Codes.end(), kPartMark);
    m_EndIndex = mark != m_Codes.end() ? int32_t(mark - m_Codes.begin()) + 1 : m_Total;
    // The callbacks hold a Ref, not a bare pointer, because the tween can outlive the label.
    Engine::Ref<UITyperText> self(this);
    Tweens()
        .To<int>([self]() { return self ? self->m_Index : 0; },
                 [self](int v) {
                     if (UITyperText* t = self.Get())
                     {
                         t->m_Index = v;
                         t->SetVerticesDirty();
                     }
                 },
                 m_EndIndex, std::max(duration, 0.0f))
        .SetTarget(TweenKey(), [self] { return bool(self); })
        .OnComplete([self] {
            if (UITyperText* t = self.Get())
                t->EndTyping();
        });
}

void UITyperText::EndTyping()
{
    if (m_Typing)
    {
        // Killed before the jump to the end, so no later step can write m_Index back.
        KillTweens();
        if (m_Index < m_EndIndex)
        {
            m_Index = m_EndIndex;
            SetVerticesDirty();
        }
        m_Typing = false;
    }
    // Raised after m_Typing is cleared, so the callback may itself call BeginTyping for the next
    // part.
    if (onTypingComplete)
        onTypingComplete();
}

void UITyperText::OnPopulateMesh(Engine::VertexHelper& vh)
{
    Text::OnPopulateMesh(vh);
    if (!GetFont())
        return;
    m_Total = vh.GetCurrentVertCount() / 4;
    // A font without a zero-width space draws its missing-glyph box there: fold it away.
    for (int q = 0; q < m_Total && size_t(q) < m_Codes.size(); ++q)
        if (m_Codes[size_t(q)] == kPartMark)
            for (int k = 0; k < 3; ++k)
            {
                // Moving corners 0 to 2 onto corner 3 leaves a quad without area, while the quad
                // count stays the same.
                vh.PopulateUIVertex(s_TempVert, q * 4 + k);
                s_TempVert.position = vh.GetVertex(q * 4 + 3).position;
                vh.SetUIVertex(s_TempVert, q * 4 + k);
            }
    // With m_Index 2 and 5 quads, vertices 8 to 19 become transparent.
    for (int q = std::max(m_Index, 0); q < m_Total; ++q)
        for (int k = 0; k < 4; ++k)
        {
            vh.PopulateUIVertex(s_TempVert, q * 4 + k);
            s_TempVert.color = Engine::Color32(0, 0, 0, 0);
            vh.SetUIVertex(s_TempVert, q * 4 + k);
        }
}

void UITyperText::OnEnable()
{
    Text::OnEnable();
    auto& tweens = TweenEngine::TweenManager::Default();
    // OnDisable cleared the flag, so a surviving tween is the sign that a part was interrupted.
    if (tweens.IsTweening(TweenEngine::TweenId(TweenKey()), false))
    {
        m_Typing = true;
        tweens.Play(TweenEngine::TweenId(TweenKey()));
    }
}

void UITyperText::OnDisable()
{
    if (m_Typing)
    {
        m_Typing = false;
        TweenEngine::TweenManager::Default().Pause(TweenEngine::TweenId(TweenKey()));
    }
    Text::OnDisable();
}

void UITyperText::OnDestroy()
{
    KillTweens();
    Text::OnDestroy();
}

} // namespace Orvia
