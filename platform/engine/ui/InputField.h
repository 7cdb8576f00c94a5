#pragma once
// A one- or many-line text entry. Selecting it (a tap, or navigation then submit) gives it the
// focus: typed text (Input's text of the frame) goes in at the caret, replacing the selection
// ('\b' in it deletes backwards and '\n' is Return, as the desktop window sends those keys);
// Backspace and Delete remove, the arrows, Home and End move the caret (with Shift they extend
// the selection), Ctrl+A selects everything; Return submits a single-line field (a newline in
// a MultiLineNewline one) and Escape cancels, bringing back the text it had when it got the
// focus; Ctrl+C, Ctrl+X and Ctrl+V copy, cut and paste through the Clipboard (a password is not
// copied out). A single line too long for its rectangle scrolls sideways to keep the caret
// in view. A press places the caret, a drag selects. Losing the focus, submitting and cancelling
// raise onEndEdit; submitting then raises onSubmit; every change of the text raises
// onValueChanged.
//
// What may be typed depends on the content type (digits only for IntegerNumber and Pin, a
// number for DecimalNumber, letters and digits for Alphanumeric, capitalised words for Name,
// address characters for EmailAddress); characterLimit above 0 bounds the length in characters.
// Password and Pin show one asteriskChar per character. The text is drawn by textComponent
// (with rich text off, so that what is typed shows as typed); the placeholder graphic shows
// while the text is empty; the caret and the selection are drawn by a graphic of their own,
// placed under the text.

#include "platform/engine/Color.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/MaskableGraphic.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/TextGenerator.h"

#include <string>
#include <string_view>

namespace Engine
{

class InputField;

// The caret and selection of an input field (made by the field; draws nothing on its own).
class InputFieldCaret : public MaskableGraphic
{
    ENGINE_TYPE(InputFieldCaret, MaskableGraphic, "InputFieldCaret")

public:
    InputFieldCaret();
    InputField* GetOwner() const { return m_Owner.Get(); }
    void SetOwner(InputField* owner);

protected:
    void OnPopulateMesh(VertexHelper& vh) override;

private:
    Ref<InputField> m_Owner;
};

class InputField : public Selectable,
                   public IPointerClickHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IUpdateSelectedHandler,
                   public ISubmitHandler
{
    ENGINE_TYPE(InputField, Selectable, "InputField")

public:
    enum class ContentType
    {
        Standard,
        IntegerNumber,
        DecimalNumber,
        Alphanumeric,
        Name,
        EmailAddress,
        Password,
        Pin,
    };
    enum class LineType
    {
        SingleLine,
        MultiLineSubmit,
        MultiLineNewline,
    };

    Event<std::string> onValueChanged;
    Event<std::string> onEndEdit;
    Event<std::string> onSubmit;

    const std::string& GetText() const { return m_Text; }
    // Kept to what the content type, the line type and the limit allow.
    void SetText(std::string_view text) { Assign(text, true); }
    void SetTextWithoutNotify(std::string_view text) { Assign(text, false); }
    Text* GetTextComponent() const { return m_TextComponent.Get(); }
    void SetTextComponent(Text* text);
    Graphic* GetPlaceholder() const { return m_Placeholder.Get(); }
    void SetPlaceholder(Graphic* g);
    int GetCharacterLimit() const { return m_CharacterLimit; }
    void SetCharacterLimit(int limit);
    ContentType GetContentType() const { return m_ContentType; }
    void SetContentType(ContentType t);
    LineType GetLineType() const { return m_LineType; }
    void SetLineType(LineType t);
    bool GetReadOnly() const { return m_ReadOnly; }
    void SetReadOnly(bool v) { m_ReadOnly = v; }
    // Blinks per second (0: always shown while focused).
    float GetCaretBlinkRate() const { return m_BlinkRate; }
    void SetCaretBlinkRate(float rate) { m_BlinkRate = rate > 0 ? rate : 0; }
    int GetCaretWidth() const { return m_CaretWidth; }
    void SetCaretWidth(int w) { m_CaretWidth = w < 1 ? 1 : (w > 5 ? 5 : w); }
    Color GetCaretColor() const { return m_CaretColor; }
    void SetCaretColor(Color c) { m_CaretColor = c; }
    Color GetSelectionColor() const { return m_SelectionColor; }
    void SetSelectionColor(Color c) { m_SelectionColor = c; }
    // One character (a code point) shown for each character of a password or a pin.
    const std::string& GetAsteriskChar() const { return m_Asterisk; }
    void SetAsteriskChar(std::string_view c);

    bool IsFocused() const { return m_Focused; }
    // Positions count characters from the start; the selection runs between anchor and focus.
    int GetCaretPosition() const { return m_Focus; }
    void SetCaretPosition(int p);
    int GetSelectionAnchorPosition() const { return m_Anchor; }
    void SetSelectionAnchorPosition(int p);
    int GetSelectionFocusPosition() const { return m_Focus; }
    void SetSelectionFocusPosition(int p);
    void ActivateInputField();
    void DeactivateInputField();
    void MoveTextStart(bool shift);
    void MoveTextEnd(bool shift);
    // Types `utf8` at the caret as a keyboard would (focused only; a read-only field takes only
    // its '\n' submit): '\b' deletes backwards and '\n' (or '\r') is Return.
    void ProcessTyped(std::string_view utf8);

    // What the text component shows (asterisks for passwords), and whether the caret is in
    // its visible phase: for the caret graphic.
    const std::u32string& GetDisplayChars() const { return m_Display; }
    // A single line longer than the text's rectangle shows the part of it around the caret: the
    // characters from GetDrawStart() up to GetDrawEnd() (a multi-line field shows all).
    int GetDrawStart() const { return m_DrawStart; }
    int GetDrawEnd() const { return m_DrawEnd; }
    bool IsCaretVisible() const;
    // The character position nearest to a screen point, through the text's layout.
    int PositionAt(Vector2 screenPoint, Camera* camera);
    // The shown text laid out as the text component lays it out (null without one).
    const TextGenerator* LayOut();

    void OnSelect(BaseEventData& e) override;
    void OnDeselect(BaseEventData& e) override;
    void OnPointerDown(PointerEventData& e) override;
    void OnPointerClick(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnUpdateSelected(BaseEventData& e) override;
    void OnSubmit(BaseEventData& e) override;
    void OnMove(AxisEventData& e) override;

    void CopyStateFrom(const Component& original, const ObjectMap& mapObject) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    void Assign(std::string_view text, bool notify);
    // Whether `c` may go in at `pos` of `chars`; may change its case (names).
    bool Accept(char32_t& c, size_t pos, const std::u32string& chars) const;
    // Puts `chars` in place of the selection, keeping what the rules accept.
    void Insert(std::u32string_view chars);
    void DeleteSelection();
    bool HasSelection() const { return m_Anchor != m_Focus; }
    void Changed(bool notify);
    void UpdateLabel();
    // Moves the shown part of a long single line so that the caret stays inside the rectangle.
    void ScrollToCaret();
    void EnsureCaret();
    void SyncCaretRect();
    void Submit();
    void Cancel();
    void Backspace();
    // Submits, or adds a line to a MultiLineNewline field.
    void Return();
    void Clamp();
    // Ctrl+C, Ctrl+X and Ctrl+V through the clipboard (hidden texts are never copied out).
    void Copy();
    void Cut();
    void Paste();

    std::string m_Text;
    std::u32string m_Chars;
    std::u32string m_Display;
    std::u32string m_Original;
    Ref<Text> m_TextComponent;
    Ref<Graphic> m_Placeholder;
    Ref<InputFieldCaret> m_Caret;
    int m_CharacterLimit = 0;
    ContentType m_ContentType = ContentType::Standard;
    LineType m_LineType = LineType::SingleLine;
    bool m_ReadOnly = false;
    float m_BlinkRate = 0.85f;
    int m_CaretWidth = 1;
    Color m_CaretColor{0.196f, 0.196f, 0.196f, 1};
    Color m_SelectionColor{0.659f, 0.808f, 1.0f, 0.753f};
    std::string m_Asterisk = "*";
    bool m_Focused = false;
    int m_Anchor = 0;
    int m_Focus = 0;
    double m_BlinkStart = 0;
    bool m_CaretShown = false;
    int64_t m_EndedFrame = -1; // the frame a Return ended editing: its submit event must not refocus
    TextGenerator m_Layout;    // for pointer positions
    int m_DrawStart = 0;
    int m_DrawEnd = 0;
    float m_ScrollWidth = -1; // the text's width the shown part was chosen for
};

} // namespace Engine
