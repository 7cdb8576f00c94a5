/*
 * Edits the text shown by a Text component and draws its caret and selection through a separate
 * graphic. The text is held twice: as code points in m_Chars, which the caret positions index, and
 * as UTF-8 in m_Text, which listeners receive; an edit changes the first and must re-encode the
 * second before it calls Changed. Input arrives in OnUpdateSelected, passes Accept character by
 * character and ends in UpdateLabel, which masks the text, chooses the part to show and refreshes
 * the caret. Activation remembers the text for Cancel, and deactivation ends the edit with
 * onEndEdit.
 */
#include "platform/engine/ui/InputField.h"

#include "platform/base/Utf8.h"
#include "platform/engine/Clipboard.h"
#include "platform/engine/Input.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/EventData.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectangleUtility.h"
#include "platform/engine/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine
{

ENGINE_REGISTER_TYPE(InputFieldCaret)
ENGINE_REGISTER_TYPE(InputField)

namespace
{
const char* const kCaretName = "InputField Caret";

std::u32string Decode(std::string_view utf8)
{
    // Kept between calls to reuse its memory. The result is copied out before returning, but the
    // shared buffer means only one thread may decode at a time.
    static std::vector<uint32_t> s_Codes;
    Base::Utf8::DecodeAll(utf8, s_Codes);
    return std::u32string(s_Codes.begin(), s_Codes.end());
}

std::string Encode(std::u32string_view chars) { return Base::Utf8::Encode(chars); }

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Letters beyond ASCII count as letters: names and words in every script.
bool IsLetter(char32_t c) { return IsAsciiLetter(c) || c >= 0xC0; }
// Only ASCII letters change case; a letter such as é is taken by a Name field and stays as typed.
char32_t Upper(char32_t c) { return c >= 'a' && c <= 'z' ? c - 32 : c; }
char32_t Lower(char32_t c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; }
} // namespace

// --- the caret graphic ----------------------------------------------------------------------

InputFieldCaret::InputFieldCaret() { m_RaycastTarget = false; }

void InputFieldCaret::SetOwner(InputField* owner)
{
    m_Owner = owner;
    SetVerticesDirty();
}

void InputFieldCaret::OnPopulateMesh(VertexHelper& vh)
{
    // Clearing first wipes the old caret or selection when the owner is gone or has lost focus.
    vh.Clear();
    InputField* field = m_Owner.Get();
    if (!field || !field->IsFocused())
        return;
    // Laid out afresh into the field's own generator, so the references taken below hold only
    // until the field lays out its text again.
    const TextGenerator* layout = field->LayOut();
    if (!layout || layout->GetLines().empty())
        return;
    const auto& chars = layout->GetCharacters();
    const auto& lines = layout->GetLines();
    int count = int(chars.size());
    if (count == 0)
        return;
    auto lineOf = [&](int index) {
        int line = 0;
        while (line + 1 < int(lines.size()) && lines[size_t(line + 1)].startCharIdx <= index)
            ++line;
        return line;
    };
    auto quad = [&](float x0, float x1, float top, float bottom, Color color) {
        Color32 c(color);
        int start = vh.GetCurrentVertCount();
        vh.AddVert({x0, top, 0}, c, {0, 1});
        vh.AddVert({x1, top, 0}, c, {1, 1});
        vh.AddVert({x1, bottom, 0}, c, {1, 0});
        vh.AddVert({x0, bottom, 0}, c, {0, 0});
        vh.AddTriangle(start, start + 1, start + 2);
        vh.AddTriangle(start + 2, start + 3, start);
    };
    // Positions count in the whole text; the layout holds the shown part of a long line.
    int a = std::min(field->GetSelectionAnchorPosition(), field->GetSelectionFocusPosition()) - field->GetDrawStart();
    int b = std::max(field->GetSelectionAnchorPosition(), field->GetSelectionFocusPosition()) - field->GetDrawStart();
    // With the shown part starting at 10, a selection of 5..14 becomes -5..4 and is cut to 0..4.
    // The last entry of the layout serves as the position after the final character.
    a = std::clamp(a, 0, count - 1);
    b = std::clamp(b, 0, count - 1);
    if (a == b)
    {
        // Blinking hides the caret only; a selection stays visible throughout.
        if (!field->IsCaretVisible())
            return;
        const UILineInfo& line = lines[size_t(lineOf(a))];
        float x = chars[size_t(a)].cursorPos.x;
        quad(x, x + float(field->GetCaretWidth()), line.topY, line.topY - float(line.height), field->GetCaretColor());
        return;
    }
    // One box per line the selection crosses.
    for (int l = lineOf(a); l <= lineOf(b); ++l)
    {
        const UILineInfo& line = lines[size_t(l)];
        // A line ends at the character before the next line's start. With lines starting at 0 and
        // 6, a selection of 2..8 covers 2..5 on the first and 6..8 on the second.
        int lineEnd = l + 1 < int(lines.size()) ? lines[size_t(l + 1)].startCharIdx - 1 : count - 1;
        int from = std::max(a, line.startCharIdx), to = std::min(b, lineEnd);
        float x0 = chars[size_t(from)].cursorPos.x;
        // The selection's end is exclusive: a line it runs past is filled to the right edge of its
        // last character, while the line it ends on stops at the left edge of the character at
        // `b`.
        float x1 = to < b ? chars[size_t(to)].cursorPos.x + chars[size_t(to)].charWidth : chars[size_t(to)].cursorPos.x;
        if (x1 > x0)
            quad(x0, x1, line.topY, line.topY - float(line.height), field->GetSelectionColor());
    }
}

// --- the field -------------------------------------------------------------------------------

void InputField::SetTextComponent(Text* text)
{
    m_TextComponent = text;
    // Positions count the typed characters, so the text must not read some of them as markup and
    // lay out fewer.
    if (text)
        text->SetSupportRichText(false);
    if (IsActiveAndEnabled())
        EnsureCaret();
    UpdateLabel();
}

void InputField::SetPlaceholder(Graphic* g)
{
    m_Placeholder = g;
    UpdateLabel();
}

void InputField::SetCharacterLimit(int limit)
{
    m_CharacterLimit = limit < 0 ? 0 : limit;
    // Assigning the present text again cuts it to the new limit, and listeners hear of it only if
    // something was lost. A limit of 0 means none.
    Assign(m_Text, true);
}

void InputField::SetContentType(ContentType t)
{
    m_ContentType = t;
    // These types switch the field to a single line; Standard and Password keep the line type they
    // had.
    if (t == ContentType::IntegerNumber || t == ContentType::DecimalNumber || t == ContentType::Alphanumeric ||
        t == ContentType::Name || t == ContentType::EmailAddress || t == ContentType::Pin)
        m_LineType = LineType::SingleLine;
    // Runs the present text through the new rules: "a12b" becomes "12" as an integer.
    Assign(m_Text, true);
}

void InputField::SetLineType(LineType t)
{
    m_LineType = t;
    // Leaving the multi-line type with newlines drops the line breaks already in the text.
    Assign(m_Text, true);
}

void InputField::SetAsteriskChar(std::string_view c)
{
    std::u32string chars = Decode(c);
    // UpdateLabel reads the first character of the mask without a test, so an empty one must not
    // get in.
    if (chars.empty())
        return;
    m_Asterisk = Encode(chars.substr(0, 1));
    UpdateLabel();
}

void InputField::Clamp()
{
    // Positions lie between characters, so n itself, after the last one, is valid.
    int n = int(m_Chars.size());
    m_Anchor = std::clamp(m_Anchor, 0, n);
    m_Focus = std::clamp(m_Focus, 0, n);
}

void InputField::SetCaretPosition(int p)
{
    m_Anchor = m_Focus = p;
    Clamp();
    UpdateLabel();
}

void InputField::SetSelectionAnchorPosition(int p)
{
    m_Anchor = p;
    Clamp();
    UpdateLabel();
}

void InputField::SetSelectionFocusPosition(int p)
{
    m_Focus = p;
    Clamp();
    UpdateLabel();
}

// Decides whether `c` may stand at `pos` in `chars`, and may change `c` on the way. Assign passes
// the text kept so far with its end as the position; Insert passes the whole text and the caret.
bool InputField::Accept(char32_t& c, size_t pos, const std::u32string& chars) const
{
    // The line type alone decides about line breaks, so this comes before the control characters
    // are refused.
    if (c == '\n')
        return m_LineType == LineType::MultiLineNewline;
    if (c < 0x20 || c == 0x7F)
        return false;
    char32_t before = pos > 0 ? chars[pos - 1] : 0;
    auto has = [&](char32_t x) { return chars.find(x) != std::u32string::npos; };
    switch (m_ContentType)
    {
    case ContentType::Standard:
    case ContentType::Password:
        return true;
    case ContentType::Pin:
        return IsDigit(c);
    case ContentType::IntegerNumber:
        // Nothing may come before a leading minus: in "-5" with the caret at 0, a 3 is refused, as
        // it would make "3-5". The minus itself fits only at the front, and once.
        return IsDigit(c) ? !(pos == 0 && has('-')) : (c == '-' && pos == 0 && !has('-'));
    case ContentType::DecimalNumber:
        if (IsDigit(c))
            return !(pos == 0 && has('-'));
        // One point for the whole number, and like a digit it may not go before the minus.
        if (c == '.')
            return !has('.') && !(pos == 0 && has('-'));
        return c == '-' && pos == 0 && !has('-');
    case ContentType::Alphanumeric:
        return IsDigit(c) || IsAsciiLetter(c);
    case ContentType::Name:
        if (IsLetter(c))
        {
            // A letter is capital at the start and after a space, else small: "o'NEIL smith"
            // becomes "O'neil Smith".
            c = (pos == 0 || before == ' ') ? Upper(c) : Lower(c);
            return true;
        }
        // A space needs a character before it and no space on either side, so inserting in the
        // middle cannot make a double one.
        if (c == ' ')
            return pos > 0 && before != ' ' && (pos >= chars.size() || chars[pos] != ' ');
        return c == '\'' && before != '\'' && before != 0;
    case ContentType::EmailAddress:
        if (IsDigit(c) || IsAsciiLetter(c))
            return true;
        if (c == '@')
            return !has('@');
        // Both neighbours are checked, because a dot can also be inserted just in front of
        // another.
        if (c == '.')
            return before != '.' && before != 0 && (pos >= chars.size() || chars[pos] != '.');
        return std::u32string_view(U"!#$%&'*+-/=?^_`{|}~").find(c) != std::u32string_view::npos;
    }
    return false;
}

void InputField::Assign(std::string_view text, bool notify)
{
    std::u32string incoming = Decode(text);
    std::u32string kept;
    for (char32_t c : incoming)
    {
        // Refused characters do not use up the limit: with 3, "1a2b3" still gives "123" in a
        // number field.
        if (m_CharacterLimit > 0 && int(kept.size()) >= m_CharacterLimit)
            break;
        if (Accept(c, kept.size(), kept))
            kept += c;
    }
    bool changed = kept != m_Chars;
    m_Chars = std::move(kept);
    m_Text = Encode(m_Chars);
    Clamp();
    // The label is refreshed even when the text is the same, since a new content type may change
    // whether it is masked.
    if (changed)
        Changed(notify);
    else
        UpdateLabel();
}

void InputField::DeleteSelection()
{
    // Changes the characters and positions only. The caller must re-encode m_Text and report the
    // change; without a selection nothing is erased.
    int a = std::min(m_Anchor, m_Focus), b = std::max(m_Anchor, m_Focus);
    m_Chars.erase(size_t(a), size_t(b - a));
    m_Anchor = m_Focus = a;
}

void InputField::Insert(std::u32string_view chars)
{
    // Compared with the result at the end, so that typing "a" over a selected "a" is not reported
    // as a change.
    std::u32string before = m_Chars;
    // The selection goes first, so the characters being replaced count neither towards the limit
    // nor in the checks of Accept.
    if (HasSelection())
        DeleteSelection();
    for (char32_t c : chars)
    {
        if (m_CharacterLimit > 0 && int(m_Chars.size()) >= m_CharacterLimit)
            break;
        if (!Accept(c, size_t(m_Focus), m_Chars))
            continue;
        // The caret moves on with each character, so the next one is judged against the text that
        // already holds this one.
        m_Chars.insert(m_Chars.begin() + m_Focus, c);
        m_Anchor = ++m_Focus;
    }
    if (m_Chars != before)
    {
        m_Text = Encode(m_Chars);
        Changed(true);
    }
    else
        UpdateLabel();
}

void InputField::Changed(bool notify)
{
    // The label is brought up to date before listeners run, so they see the field as it now is.
    UpdateLabel();
    if (notify)
        onValueChanged.Invoke(m_Text);
}

void InputField::UpdateLabel()
{
    bool hidden = m_ContentType == ContentType::Password || m_ContentType == ContentType::Pin;
    // One mask character for each typed character keeps the positions the same in the masked and
    // the real text.
    if (hidden)
        m_Display.assign(m_Chars.size(), Decode(m_Asterisk)[0]);
    else
        m_Display = m_Chars;
    // Must come before the text is set, as it decides which part of m_Display is shown.
    ScrollToCaret();
    if (Text* text = m_TextComponent.Get())
    {
        if (m_DrawStart == 0 && m_DrawEnd == int(m_Display.size()))
            text->SetText(hidden ? Encode(m_Display) : m_Text);
        else
            text->SetText(
                Encode(std::u32string_view(m_Display).substr(size_t(m_DrawStart), size_t(m_DrawEnd - m_DrawStart))));
    }
    if (Graphic* placeholder = m_Placeholder.Get())
        placeholder->SetEnabled(m_Chars.empty());
    // Starting the blink afresh keeps the caret visible right after an edit or a move.
    m_BlinkStart = Time::GetUnscaledTime();
    if (InputFieldCaret* caret = m_Caret.Get())
        caret->SetVerticesDirty();
}

void InputField::ScrollToCaret()
{
    int n = int(m_Display.size());
    Text* text = m_TextComponent.Get();
    Rect r = text ? text->GetPixelAdjustedRect() : Rect();
    // Noted before the early returns, since LateUpdate compares against it and would otherwise
    // refresh the label each frame.
    m_ScrollWidth = r.width;
    int start = m_DrawStart; // where the shown part began before
    // The whole text is the default, and the early returns below leave it so.
    m_DrawStart = 0;
    m_DrawEnd = n;
    if (m_LineType != LineType::SingleLine || !text || !text->GetFont() || !(r.width > 0) || n == 0)
        return;
    // The caret positions of the whole line laid out without wrapping.
    TextGenerationSettings settings = text->GetGenerationSettings(r.Size());
    settings.horizontalOverflow = HorizontalWrapMode::Overflow;
    m_Layout.Populate(Encode(m_Display), settings);
    const auto& chars = m_Layout.GetCharacters();
    // The position after the last character is needed too, hence n + 1 entries.
    if (int(chars.size()) < n + 1)
        return;
    auto x = [&](int i) { return chars[size_t(i)].cursorPos.x; };
    float width = r.width;
    if (x(n) - x(0) <= width)
        return;
    int caret = std::clamp(m_Focus, 0, n);
    start = std::clamp(start, 0, caret);
    // Scrolls just far enough to bring the caret in. With characters 10 wide, a width of 50, 12
    // characters and the caret at 9, a start of 0 moves to 4, and the end found below is 9.
    while (start < caret && x(caret) - x(start) > width)
        ++start;
    // No room left empty at the end while characters are hidden before the start.
    while (start > 0 && x(n) - x(start - 1) <= width)
        --start;
    int end = start;
    while (end < n && x(end + 1) - x(start) <= width)
        ++end;
    m_DrawStart = start;
    m_DrawEnd = end;
}

bool InputField::IsCaretVisible() const
{
    if (!m_Focused)
        return false;
    if (m_BlinkRate <= 0)
        return true;
    // The rate counts blinks per second, each visible for its first half: a rate of 2 shows the
    // caret for 0.25 seconds and hides it for 0.25.
    double period = 1.0 / m_BlinkRate;
    return std::fmod(Time::GetUnscaledTime() - m_BlinkStart, period) < period * 0.5;
}

const TextGenerator* InputField::LayOut()
{
    Text* text = m_TextComponent.Get();
    if (!text || !text->GetFont())
        return nullptr;
    Rect r = text->GetPixelAdjustedRect();
    static std::string s_Shown;
    // Only the shown part is laid out, with the text's own settings, so the results count from
    // m_DrawStart and not from the start of the text.
    s_Shown = Encode(std::u32string_view(m_Display).substr(size_t(m_DrawStart), size_t(m_DrawEnd - m_DrawStart)));
    m_Layout.Populate(s_Shown, text->GetGenerationSettings(r.Size()));
    return &m_Layout;
}

int InputField::PositionAt(Vector2 screenPoint, Camera* camera)
{
    Text* text = m_TextComponent.Get();
    const TextGenerator* layout = LayOut();
    Vector2 local;
    // Where no position can be worked out, the caret stays put.
    if (!text || !layout || layout->GetLines().empty() ||
        !RectangleUtility::ScreenPointToLocalPointInRectangle(*text->GetRectangleTransform(), screenPoint, camera,
                                                              local))
        return m_Focus;
    const auto& chars = layout->GetCharacters();
    const auto& lines = layout->GetLines();
    size_t line = 0;
    // Goes down while the point is below the line's bottom edge, so a point above the text gets
    // the first line and one beneath it the last.
    while (line + 1 < lines.size() && local.y < lines[line].topY - float(lines[line].height))
        ++line;
    int start = lines[line].startCharIdx;
    // Stops before the next line's first position, so a click to the right of a line keeps the
    // caret on that line.
    int end = line + 1 < lines.size() ? lines[line + 1].startCharIdx - 1 : int(chars.size()) - 1;
    int at = end;
    // The nearer side of a character wins: for one 10 wide at x = 20, a click at 24 lands before
    // it and one at 26 after it.
    for (int i = start; i < end; ++i)
        if (local.x < chars[size_t(i)].cursorPos.x + chars[size_t(i)].charWidth * 0.5f)
        {
            at = i;
            break;
        }
    // Adding the hidden part in front turns a position in the shown text into one in the whole
    // text.
    return std::clamp(at + m_DrawStart, 0, int(m_Chars.size()));
}

void InputField::EnsureCaret()
{
    Text* text = m_TextComponent.Get();
    if (m_Caret || !text || !text->GetTransform()->GetParent())
        return;
    Transform* parent = text->GetTransform()->GetParent();
    // A copied field finds the caret its original made (copies come without an owner); a caret
    // of another field beside the same text stays that field's.
    for (Transform* child : parent->GetChildren())
        if (auto* caret = child->GetSceneObject()->GetComponent<InputFieldCaret>();
            caret && (!caret->GetOwner() || caret->GetOwner() == this))
        {
            m_Caret = caret;
            caret->SetOwner(this);
            return;
        }
    SceneObject* so = SceneObject::CreateWithRectangle(kCaretName, parent);
    // The caret takes the text's place among the siblings and the text moves behind it in the
    // order, so that the selection box lies under the letters.
    so->GetTransform()->SetSiblingIndex(text->GetTransform()->GetSiblingIndex());
    so->SetLayer(text->GetSceneObject()->GetLayer());
    m_Caret = so->AddComponent<InputFieldCaret>();
    m_Caret->SetOwner(this);
    SyncCaretRect();
}

void InputField::SyncCaretRect()
{
    InputFieldCaret* caret = m_Caret.Get();
    Text* text = m_TextComponent.Get();
    if (!caret || !text)
        return;
    RectangleTransform* from = text->GetRectangleTransform();
    RectangleTransform* to = caret->GetRectangleTransform();
    if (!from || !to)
        return;
    // The caret draws with positions measured in the text's rectangle, so both must match. Values
    // are written only when they differ, because this runs in each LateUpdate while focused.
    if (to->GetAnchorMin() != from->GetAnchorMin())
        to->SetAnchorMin(from->GetAnchorMin());
    if (to->GetAnchorMax() != from->GetAnchorMax())
        to->SetAnchorMax(from->GetAnchorMax());
    if (to->GetPivot() != from->GetPivot())
        to->SetPivot(from->GetPivot());
    if (to->GetSizeDelta() != from->GetSizeDelta())
        to->SetSizeDelta(from->GetSizeDelta());
    if (to->GetAnchoredPosition() != from->GetAnchoredPosition())
        to->SetAnchoredPosition(from->GetAnchoredPosition());
}

void InputField::ActivateInputField()
{
    if (m_Focused || !IsActiveAndEnabled() || !IsInteractable() || !m_TextComponent)
        return;
    // Set before Select below: should that lead back here through OnSelect, the check at the top
    // ends the second call.
    m_Focused = true;
    // Cancel goes back to this text.
    m_Original = m_Chars;
    // Everything starts out selected, so the first typed character replaces the old text.
    m_Anchor = 0;
    m_Focus = int(m_Chars.size());
    EnsureCaret();
    UpdateLabel();
    // Typed text reaches the selected object only.
    if (EventSystem* es = EventSystem::GetCurrent(); es && es->GetCurrentSelected() != GetSceneObject())
        Select();
}

void InputField::DeactivateInputField()
{
    if (!m_Focused)
        return;
    // Cleared before onEndEdit, so a listener that deactivates the field again does not raise the
    // event twice.
    m_Focused = false;
    m_Anchor = m_Focus;
    UpdateLabel();
    onEndEdit.Invoke(m_Text);
}

void InputField::Submit()
{
    // OnSubmit checks this frame number: the same key press may also arrive there, and would open
    // the field again at once.
    m_EndedFrame = Time::GetFrameCount();
    // Listeners get onEndEdit first, then onSubmit.
    DeactivateInputField();
    onSubmit.Invoke(m_Text);
}

void InputField::Cancel()
{
    m_EndedFrame = Time::GetFrameCount();
    if (m_Chars != m_Original)
    {
        // Put back without passing Accept. Listeners hear of the restored text through
        // onValueChanged before onEndEdit follows.
        m_Chars = m_Original;
        m_Text = Encode(m_Chars);
        Clamp();
        Changed(true);
    }
    DeactivateInputField();
}

void InputField::MoveTextStart(bool shift)
{
    m_Focus = 0;
    // With Shift the anchor stays, so the selection reaches from it to the start.
    if (!shift)
        m_Anchor = 0;
    UpdateLabel();
}

void InputField::MoveTextEnd(bool shift)
{
    m_Focus = int(m_Chars.size());
    if (!shift)
        m_Anchor = m_Focus;
    UpdateLabel();
}

void InputField::ProcessTyped(std::string_view utf8)
{
    if (!m_Focused || utf8.empty())
        return;
    std::u32string chars = Decode(utf8);
    // The keyboard's editing keys come inside the text ('\b' Backspace, '\n' Return), so that
    // a held key repeats: each one edits at its place among the characters.
    size_t from = 0;
    // Runs one step past the end to insert the last stretch of plain characters. "ab\bc" inserts
    // "ab", removes the b and inserts "c", leaving "ac". A Return that submits ends the focus and
    // with it the loop, so what follows is not typed.
    for (size_t i = 0; i <= chars.size() && m_Focused; ++i)
    {
        bool end = i == chars.size();
        if (!end && chars[i] != U'\b' && chars[i] != U'\n' && chars[i] != U'\r')
            continue;
        if (i > from && !m_ReadOnly)
            Insert(std::u32string_view(chars).substr(from, i - from));
        from = i + 1;
        if (end)
            break;
        if (chars[i] == U'\b')
            Backspace();
        else
            Return();
    }
}

void InputField::Backspace()
{
    if (m_ReadOnly)
        return;
    std::u32string before = m_Chars;
    if (HasSelection())
        DeleteSelection();
    else if (m_Focus > 0)
    {
        m_Chars.erase(size_t(m_Focus - 1), 1);
        m_Anchor = --m_Focus;
    }
    // At the start of the text with nothing selected there is nothing to erase, and listeners are
    // not called.
    if (m_Chars != before)
    {
        m_Text = Encode(m_Chars);
        Changed(true);
    }
}

void InputField::Copy()
{
    bool hidden = m_ContentType == ContentType::Password || m_ContentType == ContentType::Pin;
    // Copying from a masked field would put its plain text on the clipboard.
    if (hidden || !HasSelection())
        return;
    int a = std::min(m_Anchor, m_Focus), b = std::max(m_Anchor, m_Focus);
    Clipboard::SetText(Encode(std::u32string_view(m_Chars).substr(size_t(a), size_t(b - a))));
}

void InputField::Cut()
{
    bool hidden = m_ContentType == ContentType::Password || m_ContentType == ContentType::Pin;
    if (hidden || !HasSelection())
        return;
    // Copied first, as deleting removes the selection it reads. A read-only field stops after the
    // copy.
    Copy();
    if (m_ReadOnly)
        return;
    DeleteSelection();
    m_Text = Encode(m_Chars);
    Changed(true);
}

void InputField::Paste()
{
    if (m_ReadOnly)
        return;
    std::string text = Clipboard::GetText();
    if (!text.empty())
        Insert(Decode(text)); // what the field does not take (line breaks in a single line) is left out
}

void InputField::Return()
{
    // Submitting works in a read-only field too; only inserting a line break is held back.
    if (m_LineType != LineType::MultiLineNewline)
        Submit();
    else if (!m_ReadOnly)
        Insert(U"\n");
}

void InputField::OnUpdateSelected(BaseEventData& e)
{
    if (!m_Focused)
        return;
    const std::string& typed = Input::GetInputString();
    ProcessTyped(typed);
    // A Return inside the typed text may have ended the edit; the key checks below must not act on
    // a closed field.
    if (!m_Focused)
    {
        e.Use();
        return;
    }
    // A window sends Backspace and Return both as keys and inside the text; only one counts.
    bool typedBackspace = typed.find('\b') != std::string::npos;
    bool typedReturn = typed.find('\n') != std::string::npos;
    bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    bool ctrl = Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    auto moved = [&] {
        if (!shift)
            m_Anchor = m_Focus;
        UpdateLabel();
    };
    if (Input::GetKeyDown(KeyCode::Backspace) && !typedBackspace)
        Backspace();
    if (Input::GetKeyDown(KeyCode::Delete) && !m_ReadOnly)
    {
        // Removes the character after the caret, which therefore stays where it is. At the end of
        // the text nothing changes and nothing is reported.
        std::u32string before = m_Chars;
        if (HasSelection())
            DeleteSelection();
        else if (m_Focus < int(m_Chars.size()))
            m_Chars.erase(size_t(m_Focus), 1);
        if (m_Chars != before)
        {
            m_Text = Encode(m_Chars);
            Changed(true);
        }
    }
    if (Input::GetKeyDown(KeyCode::LeftArrow))
    {
        // Without Shift an arrow first closes a selection at its own side: from 2..5, Left goes to
        // 2 and Right to 5. With Shift only the focus moves and the anchor holds the other end.
        m_Focus = !shift && HasSelection() ? std::min(m_Anchor, m_Focus) : std::max(0, m_Focus - 1);
        moved();
    }
    if (Input::GetKeyDown(KeyCode::RightArrow))
    {
        m_Focus = !shift && HasSelection() ? std::max(m_Anchor, m_Focus) : std::min(int(m_Chars.size()), m_Focus + 1);
        moved();
    }
    // A single line has no line above or below, so Up and Down act as Home and End.
    if (Input::GetKeyDown(KeyCode::Home) || (m_LineType == LineType::SingleLine && Input::GetKeyDown(KeyCode::UpArrow)))
        MoveTextStart(shift);
    if (Input::GetKeyDown(KeyCode::End) ||
        (m_LineType == LineType::SingleLine && Input::GetKeyDown(KeyCode::DownArrow)))
        MoveTextEnd(shift);
    if (ctrl && Input::GetKeyDown(KeyCode::A))
    {
        m_Anchor = 0;
        m_Focus = int(m_Chars.size());
        UpdateLabel();
    }
    if (ctrl && Input::GetKeyDown(KeyCode::C))
        Copy();
    if (ctrl && Input::GetKeyDown(KeyCode::X))
        Cut();
    if (ctrl && Input::GetKeyDown(KeyCode::V))
        Paste();
    if (Input::GetKeyDown(KeyCode::Return) && !typedReturn)
        Return();
    else if (Input::GetKeyDown(KeyCode::Escape))
        Cancel();
    e.Use();
}

void InputField::OnSelect(BaseEventData& e)
{
    Selectable::OnSelect(e);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& e)
{
    // The edit ends first, so onEndEdit comes before the base class handles the deselection.
    DeactivateInputField();
    Selectable::OnDeselect(e);
}

void InputField::OnPointerDown(PointerEventData& e)
{
    if (e.button != PointerEventData::InputButton::Left)
        return;
    Selectable::OnPointerDown(e);
    if (!m_Focused)
        ActivateInputField();
    // Activation can be refused, for instance when the field is not interactable.
    if (!m_Focused)
        return;
    bool shift = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    // The click that opens the field has just selected everything; placing the caret here undoes
    // that. With Shift the anchor is kept and the selection reaches to the click.
    m_Focus = PositionAt(e.position, e.pressEventCamera());
    if (!shift)
        m_Anchor = m_Focus;
    UpdateLabel();
}

void InputField::OnPointerClick(PointerEventData&) {}

void InputField::OnBeginDrag(PointerEventData& e) { OnDrag(e); }

void InputField::OnDrag(PointerEventData& e)
{
    if (!m_Focused || e.button != PointerEventData::InputButton::Left)
        return;
    // The anchor is left alone, so the selection grows from where the press set it.
    m_Focus = PositionAt(e.position, e.pressEventCamera());
    // Dragged past an end of a long line's shown part, the selection goes on into what is hidden
    // there: a character a move, so that the line scrolls as the pointer is held out.
    Text* text = m_TextComponent.Get();
    Vector2 local;
    if (text && m_LineType == LineType::SingleLine &&
        RectangleUtility::ScreenPointToLocalPointInRectangle(*text->GetRectangleTransform(), e.position,
                                                             e.pressEventCamera(), local))
    {
        Rect r = text->GetRectangleTransform()->GetRect();
        // With 4..9 shown, holding the pointer to the left sets the caret to 3 and to the right
        // sets it to 10; UpdateLabel then scrolls it into view.
        if (local.x < r.x && m_DrawStart > 0)
            m_Focus = m_DrawStart - 1;
        else if (local.x > r.x + r.width && m_DrawEnd < int(m_Chars.size()))
            m_Focus = m_DrawEnd + 1;
    }
    UpdateLabel();
}

void InputField::OnEndDrag(PointerEventData&) {}

void InputField::OnSubmit(BaseEventData&)
{
    if (!m_Focused && m_EndedFrame != Time::GetFrameCount())
        ActivateInputField();
}

void InputField::OnMove(AxisEventData& e)
{
    // The arrows move the caret while editing.
    if (!m_Focused)
        Selectable::OnMove(e);
}

void InputField::LateUpdate()
{
    // Laid out anew (a layout group, a resized screen): the shown part of a long line again.
    if (Text* text = m_TextComponent.Get(); text && text->GetPixelAdjustedRect().width != m_ScrollWidth)
        UpdateLabel();
    if (!m_Focused)
        return;
    SyncCaretRect();
    bool shown = IsCaretVisible();
    // The caret's mesh is rebuilt only when the blink flips, not in every frame.
    if (shown != m_CaretShown)
    {
        m_CaretShown = shown;
        if (InputFieldCaret* caret = m_Caret.Get())
            caret->SetVerticesDirty();
    }
}

void InputField::OnEnable()
{
    Selectable::OnEnable();
    // CopyStateFrom sets the text reference directly, so what SetTextComponent would have done is
    // made up for here.
    if (Text* text = m_TextComponent.Get())
        text->SetSupportRichText(false);
    EnsureCaret();
    UpdateLabel();
}

void InputField::OnDisable()
{
    // Disabling a field in the middle of an edit still ends that edit properly, with onEndEdit.
    DeactivateInputField();
    Selectable::OnDisable();
}

void InputField::CopyStateFrom(const Component& original, const ObjectMap& mapObject)
{
    Selectable::CopyStateFrom(original, mapObject);
    const auto& o = static_cast<const InputField&>(original);
    // Copied field by field, without filtering or events. Focus and selection are not carried
    // over, and the label and caret are brought up to date in OnEnable.
    m_Text = o.m_Text;
    m_Chars = o.m_Chars;
    m_CharacterLimit = o.m_CharacterLimit;
    m_ContentType = o.m_ContentType;
    m_LineType = o.m_LineType;
    m_ReadOnly = o.m_ReadOnly;
    m_BlinkRate = o.m_BlinkRate;
    m_CaretWidth = o.m_CaretWidth;
    m_CaretColor = o.m_CaretColor;
    m_SelectionColor = o.m_SelectionColor;
    m_Asterisk = o.m_Asterisk;
    // References go through the object map, so that a copied field can point at the text copied
    // along with it.
    m_TextComponent = MapCopy(o.m_TextComponent, mapObject);
    m_Placeholder = MapCopy(o.m_Placeholder, mapObject);
}

} // namespace Engine
