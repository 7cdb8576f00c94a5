// Script names "Engine.InputField", its event class "Engine.InputFieldEvent" (onValueChanged,
// onEndEdit, onSubmit), "Engine.InputFieldContentType" and "Engine.InputFieldLineType".

#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/lua/ComponentEvent.h"
#include "platform/lua/LuaRegistry.h"

#include <string>

namespace Engine
{
namespace
{

using Content = InputField::ContentType;
using Line = InputField::LineType;

// Registers the two enum tables, then the component, and last its three events, which are added to
// the builder kept from the class registration.
LUABIND_REGISTER(RegisterInputField)
{
    // Gives names to the numbers used by the contentType property. As with lineType below, each
    // entry is cast from its enumerator, so a new C++ value stays without a script name until it
    // is listed here.
    r.Enum<int>("Engine.InputFieldContentType", {{"Standard", int(Content::Standard)},
                                                 {"IntegerNumber", int(Content::IntegerNumber)},
                                                 {"DecimalNumber", int(Content::DecimalNumber)},
                                                 {"Alphanumeric", int(Content::Alphanumeric)},
                                                 {"Name", int(Content::Name)},
                                                 {"EmailAddress", int(Content::EmailAddress)},
                                                 {"Password", int(Content::Password)},
                                                 {"Pin", int(Content::Pin)}});
    // MultiLineSubmit and MultiLineNewline are separate values, so a script chooses between them
    // by setting lineType once and not through a second flag.
    r.Enum<int>("Engine.InputFieldLineType", {{"SingleLine", int(Line::SingleLine)},
                                              {"MultiLineSubmit", int(Line::MultiLineSubmit)},
                                              {"MultiLineNewline", int(Line::MultiLineNewline)}});
    // The builder is stored because the events are attached to it afterwards. The string setters
    // are lambdas that take the text by value and hand it to the component. isFocused has no
    // setter, while the caret and both ends of the selection can be read and written.
    auto field =
        r.Class<InputField>("Engine.InputField")
            .Base<Selectable>()
            .Property("text", &InputField::GetText, [](InputField& f, std::string text) { f.SetText(text); })
            .Property("textComponent", &InputField::GetTextComponent, &InputField::SetTextComponent)
            .Property("placeholder", &InputField::GetPlaceholder, &InputField::SetPlaceholder)
            .Property("characterLimit", &InputField::GetCharacterLimit, &InputField::SetCharacterLimit)
            .Property("contentType", &InputField::GetContentType, &InputField::SetContentType)
            .Property("lineType", &InputField::GetLineType, &InputField::SetLineType)
            .Property("readOnly", &InputField::GetReadOnly, &InputField::SetReadOnly)
            .Property("caretBlinkRate", &InputField::GetCaretBlinkRate, &InputField::SetCaretBlinkRate)
            .Property("caretWidth", &InputField::GetCaretWidth, &InputField::SetCaretWidth)
            .Property("caretColor", &InputField::GetCaretColor, &InputField::SetCaretColor)
            .Property("selectionColor", &InputField::GetSelectionColor, &InputField::SetSelectionColor)
            .Property("asteriskChar", &InputField::GetAsteriskChar,
                      [](InputField& f, std::string c) { f.SetAsteriskChar(c); })
            .Property("isFocused", &InputField::IsFocused)
            .Property("caretPosition", &InputField::GetCaretPosition, &InputField::SetCaretPosition)
            .Property("selectionAnchorPosition", &InputField::GetSelectionAnchorPosition,
                      &InputField::SetSelectionAnchorPosition)
            .Property("selectionFocusPosition", &InputField::GetSelectionFocusPosition,
                      &InputField::SetSelectionFocusPosition)
            .Method("SetTextWithoutNotify", [](InputField& f, std::string text) { f.SetTextWithoutNotify(text); })
            .Method("ActivateInputField", &InputField::ActivateInputField)
            .Method("DeactivateInputField", &InputField::DeactivateInputField)
            .Method("MoveTextStart", &InputField::MoveTextStart)
            .Method("MoveTextEnd", &InputField::MoveTextEnd);
    using Event = ComponentEvent<InputField, std::string>;
    // Registers the script class and adds the onValueChanged property in one call. It is made once
    // only, since the class name must not be registered again for the other events. Inside this
    // function the alias Event hides the engine's template of that name.
    Event::Register(r, field, "Engine.InputFieldEvent", "onValueChanged", &InputField::onValueChanged);
    // The same event class serves the other two.
    field.Property("onEndEdit",
                   [](InputField& f) { return std::make_shared<Event>(&f, &InputField::onEndEdit, "onEndEdit"); });
    // Every read builds a new wrapper around the same member, so listeners added through one are
    // seen through the next: they are stored in the component, not in the wrapper. The wrapper
    // keeps only the pointer to the name, which is why a string literal is passed; it appears in
    // the error for a destroyed component.
    field.Property("onSubmit",
                   [](InputField& f) { return std::make_shared<Event>(&f, &InputField::onSubmit, "onSubmit"); });
}

} // namespace
} // namespace Engine
