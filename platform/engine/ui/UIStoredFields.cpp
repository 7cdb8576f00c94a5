/*
 * Teaches StoredFields to read the UI components and the camera from a template: each field is a
 * name under a component type, with a function that turns the stored words into a setter call. The
 * helpers build on one another: Field registers, ParsedField and NumberField add parsing and error
 * texts, and BoolField, FloatField, ColorField and the like fix the value type. The functions
 * named after groups of components are lists of calls to these helpers. They run once, during this
 * file's static initialisation or at an earlier call of UIStoredFields::Register.
 */
#include "platform/engine/ui/UIStoredFields.h"

#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/SortingLayers.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScreenScaler.h"
#include "platform/engine/ui/ContentSizeFitter.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Font.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/LayoutElement.h"
#include "platform/engine/ui/LinearLayoutGroup.h"
#include "platform/engine/ui/Mask.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectangleMask.h"
#include "platform/engine/ui/Scrollbar.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/ToggleGroup.h"

#include <functional>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine
{

namespace
{

using Words = std::vector<std::string>;

// Every field here ends up in this function. `parseAndSet` returns true once the setter has run;
// on false it has filled `error` and called no setter. It is captured by value because the
// registered function outlives this call. The cast to T rests on the registry passing a component
// of type T or of a type derived from it.
template <class T, class F> void Field(const char* name, F parseAndSet)
{
    StoredFields::Register(T::StaticType(), name, [parseAndSet](Component& c, const Words& value, std::string& error) {
        return parseAndSet(static_cast<T&>(c), value, error);
    });
}

// Formats a limit for an error message. std::to_string gives six decimals, so 0.001 comes as
// "0.001000" and loses its last three zeros; 5 comes as "5.000000", shrinks to "5." and then loses
// the point. The zeros of 100 stay, since the point stops the search before them.
std::string Number(float v)
{
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (!s.empty() && s.back() == '.')
        s.pop_back();
    return s;
}

// Exactly `n` finite numbers.
bool ParseFloats(const Words& value, float* out, size_t n)
{
    // The count goes first because it keeps value[i] and out[i] inside their bounds. When a later
    // word fails, `out` is already partly written, so callers may use it only after true.
    if (value.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if (!StoredFields::ParseFloat(value[i], out[i]))
            return false;
    return true;
}

// A field whose words one parser turns into the value for `set`.
template <class T, class V, class S, class P> void ParsedField(const char* name, P parse, const char* expected, S set)
{
    // `expected` is captured as a pointer and read when a value is refused, so it has to live as
    // long as the registered field, as a string literal does.
    Field<T>(name, [parse, expected, set](T& c, const Words& value, std::string& error) {
        V v{};
        if (!parse(value, v))
        {
            error = expected;
            return false;
        }
        // std::invoke takes a member function pointer as well as a lambda with the component as
        // its first parameter, so both kinds of setter work. v is not needed again and can be
        // moved.
        std::invoke(set, c, std::move(v));
        return true;
    });
}

template <class T, class S> void BoolField(const char* name, S set)
{
    // The size is tested before value[0] is read, so a field without words gives the error text
    // instead of reading past the end.
    ParsedField<T, bool>(
        name, [](const Words& value, bool& b) { return value.size() == 1 && StoredFields::ParseBool(value[0], b); },
        "expected true or false", set);
}

// The overloads of Number and ParseNumber have to stay above NumberField: for plain float and int
// arguments a template finds only what is declared before it. Further down, this one would be
// missed and int limits would be formatted as floats.
std::string Number(int v) { return std::to_string(v); }

bool ParseNumber(const std::string& word, float& out) { return StoredFields::ParseFloat(word, out); }
bool ParseNumber(const std::string& word, int& out) { return StoredFields::ParseInt(word, out); }

// Values outside [lo, hi] are refused rather than left to the setter's clamping, so that a typo
// in a template shows instead of turning silently into another value.
template <class T, class N, class S>
void NumberField(const char* name, S set, N lo = std::numeric_limits<N>::lowest(), N hi = std::numeric_limits<N>::max())
{
    // Without limits given, lo and hi are lowest() and max(), which shut out no finite value.
    // lowest() matters for float, where min() is the smallest positive normal number and would
    // refuse zero and negatives.
    const std::string kind = std::is_integral_v<N> ? "a whole number" : "a number";
    Field<T>(name, [set, lo, hi, kind](T& c, const Words& value, std::string& error) {
        N n;
        if (value.size() != 1 || !ParseNumber(value[0], n))
        {
            error = "expected " + kind;
            return false;
        }
        // The limits themselves are allowed. With 1 and 5 as limits, 7 gives "expected a number
        // from 1 to 5, not 7"; with just a lower limit of 0.001, 0 gives "expected a number of at
        // least 0.001, not 0".
        if (n < lo || n > hi)
        {
            error = "expected " + kind +
                    (hi == std::numeric_limits<N>::max() ? " of at least " + Number(lo)
                                                         : " from " + Number(lo) + " to " + Number(hi)) +
                    ", not " + value[0];
            return false;
        }
        std::invoke(set, c, n);
        return true;
    });
}

// `range` holds no limit, the lowest value, or the lowest and the highest; what is left out falls
// back to NumberField's defaults. The conversion lets callers write 0 and 1 for 0.0f and 1.0f.
template <class T, class S, class... R> void FloatField(const char* name, S set, R... range)
{
    NumberField<T, float>(name, set, float(range)...);
}

template <class T, class S, class... R> void IntField(const char* name, S set, R... range)
{
    NumberField<T, int>(name, set, int(range)...);
}

template <class T, class S> void ColorField(const char* name, S set)
{
    ParsedField<T, Color>(name, &StoredFields::ParseColor, "expected a colour: r g b [a], each 0 to 1", set);
}

template <class T, class S> void StringField(const char* name, S set)
{
    ParsedField<T, std::string>(name, &StoredFields::ParseString,
                                "expected one word (a text with spaces goes in double quotes)", set);
}

// A vector of pairs keeps the order in which the words are written, and the error message lists
// them in that order.
template <class E> using EnumWords = std::vector<std::pair<std::string, E>>;

// Words have to match exactly, case included: for Canvas's renderMode, "worldspace" gives "unknown
// value 'worldspace' (one of: ScreenSpaceOverlay ScreenSpaceCamera WorldSpace)". Callers name E
// themselves, since it cannot be deduced from a braced list.
template <class T, class E, class S> void EnumField(const char* name, S set, EnumWords<E> words)
{
    Field<T>(name, [set, words = std::move(words)](T& c, const Words& value, std::string& error) {
        if (value.size() == 1)
            for (auto& [word, e] : words)
                if (word == value[0])
                {
                    std::invoke(set, c, e);
                    return true;
                }
        error =
            (value.size() == 1 ? "unknown value '" + value[0] + "'" : std::string("expected one word")) + " (one of:";
        for (auto& [word, e] : words)
            error += " " + word;
        error += ")";
        return false;
    });
}

template <class T, class A, class S> void AssetField(const char* name, S set)
{
    Field<T>(name, [set](T& c, const Words& value, std::string& error) {
        Asset* asset = nullptr;
        // ParseAsset is told the wanted type and writes its own error. The cast below relies on it
        // returning true only for an asset of that type.
        if (!StoredFields::ParseAsset(value, A::StaticType(), asset, error))
            return false;
        std::invoke(set, c, static_cast<A*>(asset));
        return true;
    });
}

// A component of type C on another object of the same template (the first one it has).
template <class T, class C, class S> void ReferenceField(const char* name, S set)
{
    // The words name the object; finding the component and calling the setter happen in the
    // callback. It captures no reference to c, value or error and works on the `self` and `err` it
    // is handed, so it does not depend on this call still being active.
    Field<T>(name, [set](T& c, const Words& value, std::string& error) {
        return StoredFields::SetReference(
            c, value,
            [set](Component& self, SceneObject& target, std::string& err) {
                // A target without the component is an error and skips the setter, so no null
                // reference is stored from here.
                Component* found = target.GetComponent(C::StaticType());
                if (!found)
                {
                    err = "the object " + target.GetName() + " has no " + C::StaticType().GetName();
                    return false;
                }
                std::invoke(set, static_cast<T&>(self), static_cast<C*>(found));
                return true;
            },
            error);
    });
}

// Shared by Text's alignment and LayoutGroup's childAlignment. Statics of a file are initialised
// in the order they are written, and s_Registered copies this table, so it has to stay above that
// constant; below it, the table would still be empty when copied.
const EnumWords<TextAlignment> kAlignments = {
    {"UpperLeft", TextAlignment::UpperLeft},       {"UpperCenter", TextAlignment::UpperCenter},
    {"UpperRight", TextAlignment::UpperRight},     {"MiddleLeft", TextAlignment::MiddleLeft},
    {"MiddleCenter", TextAlignment::MiddleCenter}, {"MiddleRight", TextAlignment::MiddleRight},
    {"LowerLeft", TextAlignment::LowerLeft},       {"LowerCenter", TextAlignment::LowerCenter},
    {"LowerRight", TextAlignment::LowerRight},
};

void RegisterCanvas()
{
    EnumField<Canvas, Canvas::RenderMode>("renderMode", &Canvas::SetRenderMode,
                                          {{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
                                           {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera},
                                           {"WorldSpace", Canvas::RenderMode::WorldSpace}});
    ReferenceField<Canvas, Camera>("worldCamera", &Canvas::SetWorldCamera);
    FloatField<Canvas>("planeDistance", &Canvas::SetPlaneDistance);
    IntField<Canvas>("sortingOrder", &Canvas::SetSortingOrder);
    // The stored layer name is turned into an id here because the setter takes the id.
    // ParseStoredName supplies the error for a name it refuses.
    Field<Canvas>("sortingLayerName", [](Canvas& c, const Words& value, std::string& error) {
        int id;
        if (!SortingLayers::ParseStoredName(value, id, error))
            return false;
        c.SetSortingLayerId(id);
        return true;
    });
    BoolField<Canvas>("overrideSorting", &Canvas::SetOverrideSorting);
    // The lowest value lies just above 0, so zero and negative scales are refused with a message
    // before they reach the setter.
    FloatField<Canvas>("scaleFactor", &Canvas::SetScaleFactor, 0.001f);
    FloatField<Canvas>("referencePixelsPerUnit", &Canvas::SetReferencePixelsPerUnit, 0.001f);

    EnumField<CanvasScreenScaler, CanvasScreenScaler::ScaleMode>(
        "scaleMode", &CanvasScreenScaler::SetScaleMode,
        {{"ConstantPixelSize", CanvasScreenScaler::ScaleMode::ConstantPixelSize},
         {"ScaleWithScreenSize", CanvasScreenScaler::ScaleMode::ScaleWithScreenSize}});
    FloatField<CanvasScreenScaler>("scaleFactor", &CanvasScreenScaler::SetScaleFactor, 0.001f);
    Field<CanvasScreenScaler>("referenceResolution", [](CanvasScreenScaler& c, const Words& value, std::string& error) {
        Vector2 v;
        // Written as !(x > 0) rather than x <= 0, which would let NaN through. Both numbers must
        // pass: "1280 0" is an error.
        if (!StoredFields::ParseVector2(value, v) || !(v.x > 0) || !(v.y > 0))
        {
            error = "expected a width and a height above 0";
            return false;
        }
        c.SetReferenceResolution(v);
        return true;
    });
    FloatField<CanvasScreenScaler>("matchWidthOrHeight", &CanvasScreenScaler::SetMatchWidthOrHeight, 0, 1);

    FloatField<CanvasGroup>("alpha", &CanvasGroup::SetAlpha, 0, 1);
    BoolField<CanvasGroup>("interactable", &CanvasGroup::SetInteractable);
    BoolField<CanvasGroup>("blocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
    BoolField<CanvasGroup>("ignoreParentGroups", &CanvasGroup::SetIgnoreParentGroups);
}

void RegisterGraphics()
{
    ColorField<Graphic>("color", &Graphic::SetColor);
    AssetField<Graphic, Material>("material", &Graphic::SetMaterial);
    BoolField<Graphic>("raycastTarget", &Graphic::SetRaycastTarget);
    BoolField<MaskableGraphic>("maskable", &MaskableGraphic::SetMaskable);

    AssetField<Image, Sprite>("sprite", &Image::SetSprite);
    EnumField<Image, Image::Type>("type", &Image::SetImageType,
                                  {{"Simple", Image::Type::Simple},
                                   {"Sliced", Image::Type::Sliced},
                                   {"Tiled", Image::Type::Tiled},
                                   {"Filled", Image::Type::Filled}});
    BoolField<Image>("preserveAspect", &Image::SetPreserveAspect);
    BoolField<Image>("fillCenter", &Image::SetFillCenter);
    EnumField<Image, Image::FillMethod>("fillMethod", &Image::SetFillMethod,
                                        {{"Horizontal", Image::FillMethod::Horizontal},
                                         {"Vertical", Image::FillMethod::Vertical},
                                         {"Radial90", Image::FillMethod::Radial90},
                                         {"Radial180", Image::FillMethod::Radial180},
                                         {"Radial360", Image::FillMethod::Radial360}});
    FloatField<Image>("fillAmount", &Image::SetFillAmount, 0, 1);
    BoolField<Image>("fillClockwise", &Image::SetFillClockwise);
    // Checked without regard to fillMethod: a field sees its own words, and the method may be
    // stored before or after it. So 0 to 3 is the range for all methods.
    IntField<Image>("fillOrigin", &Image::SetFillOrigin, 0, 3);
    FloatField<Image>("pixelsPerUnitMultiplier", &Image::SetPixelsPerUnitMultiplier, 0.01f);

    AssetField<RawImage, Texture>("texture", &RawImage::SetTexture);
    Field<RawImage>("uvRect", [](RawImage& c, const Words& value, std::string& error) {
        float f[4];
        if (!ParseFloats(value, f, 4))
        {
            error = "expected four numbers: x y width height";
            return false;
        }
        c.SetUVRect(Rect(f[0], f[1], f[2], f[3]));
        return true;
    });

    StringField<Text>("text", &Text::SetText);
    AssetField<Text, Font>("font", &Text::SetFont);
    // The fallbacks of the label's font, before or after "font".
    Field<Text>("fontFallbacks", [](Text& c, const Words& value, std::string& error) {
        // The list is built completely before it is set, so one bad word leaves the label's
        // fallbacks as they were. Each word is handed to ParseAsset as a list of its own and
        // stands for one font. The order of the words is kept, and a field with no words sets an
        // empty list.
        std::vector<Font*> fonts;
        for (const std::string& word : value)
        {
            Asset* asset = nullptr;
            if (!StoredFields::ParseAsset({word}, Font::StaticType(), asset, error))
                return false;
            fonts.push_back(static_cast<Font*>(asset));
        }
        c.SetFontFallbacks(fonts);
        return true;
    });
    IntField<Text>("fontSize", &Text::SetFontSize, 0, 500);
    EnumField<Text, FontStyle>("fontStyle", &Text::SetFontStyle,
                               {{"Normal", FontStyle::Normal},
                                {"Bold", FontStyle::Bold},
                                {"Italic", FontStyle::Italic},
                                {"BoldAndItalic", FontStyle::BoldAndItalic}});
    FloatField<Text>("lineSpacing", &Text::SetLineSpacing);
    BoolField<Text>("supportRichText", &Text::SetSupportRichText);
    EnumField<Text, TextAlignment>("alignment", &Text::SetAlignment, kAlignments);
    BoolField<Text>("alignByGeometry", &Text::SetAlignByGeometry);
    EnumField<Text, HorizontalWrapMode>(
        "horizontalOverflow", &Text::SetHorizontalOverflow,
        {{"Wrap", HorizontalWrapMode::Wrap}, {"Overflow", HorizontalWrapMode::Overflow}});
    EnumField<Text, VerticalWrapMode>(
        "verticalOverflow", &Text::SetVerticalOverflow,
        {{"Truncate", VerticalWrapMode::Truncate}, {"Overflow", VerticalWrapMode::Overflow}});
    BoolField<Text>("resizeTextForBestFit", &Text::SetResizeTextForBestFit);
    // Each size is checked by itself; the minimum is not compared with the maximum here.
    IntField<Text>("resizeTextMinSize", &Text::SetResizeTextMinSize, 0, 500);
    IntField<Text>("resizeTextMaxSize", &Text::SetResizeTextMaxSize, 0, 500);
}

// One colour of the selectable's colour block.
template <Color Selectable::ColorBlock::*member> void BlockColor(const char* name)
{
    // The setter takes the whole block, so one colour is changed in a copy and the copy written
    // back. The other colours and the multiplier keep their values, which lets the fields of the
    // block be stored in any order. The member is a template argument, so the lambda needs no
    // capture.
    ColorField<Selectable>(name, [](Selectable& s, Color c) {
        Selectable::ColorBlock block = s.GetColors();
        block.*member = c;
        s.SetColors(block);
    });
}

// One sprite of the sprite-swap transition.
template <Ref<Sprite> Selectable::SpriteState::*member> void BlockSprite(const char* name)
{
    // Changes one sprite in a copy of the state, as BlockColor does with colours, so the other
    // sprites stay.
    AssetField<Selectable, Sprite>(name, [](Selectable& s, Sprite* sprite) {
        Selectable::SpriteState state = s.GetSpriteState();
        state.*member = sprite;
        s.SetSpriteState(state);
    });
}

void RegisterControls()
{
    BoolField<Selectable>("interactable", &Selectable::SetInteractable);
    EnumField<Selectable, Selectable::Transition>("transition", &Selectable::SetTransition,
                                                  {{"None", Selectable::Transition::None},
                                                   {"ColorTint", Selectable::Transition::ColorTint},
                                                   {"SpriteSwap", Selectable::Transition::SpriteSwap}});
    ReferenceField<Selectable, Graphic>("targetGraphic", &Selectable::SetTargetGraphic);
    BlockColor<&Selectable::ColorBlock::normalColor>("normalColor");
    BlockColor<&Selectable::ColorBlock::highlightedColor>("highlightedColor");
    BlockColor<&Selectable::ColorBlock::pressedColor>("pressedColor");
    BlockColor<&Selectable::ColorBlock::selectedColor>("selectedColor");
    BlockColor<&Selectable::ColorBlock::disabledColor>("disabledColor");
    // The multiplier is part of the same block as the colours, so it too is changed in a copy and
    // written back with them.
    FloatField<Selectable>(
        "colorMultiplier",
        [](Selectable& s, float f) {
            Selectable::ColorBlock block = s.GetColors();
            block.colorMultiplier = f;
            s.SetColors(block);
        },
        1, 5);

    IntField<EventSystem>("pixelDragThreshold", &EventSystem::SetPixelDragThreshold, 0);
    BoolField<EventSystem>("sendNavigationEvents", &EventSystem::SetSendNavigationEvents);

    BlockSprite<&Selectable::SpriteState::highlightedSprite>("highlightedSprite");
    BlockSprite<&Selectable::SpriteState::pressedSprite>("pressedSprite");
    BlockSprite<&Selectable::SpriteState::selectedSprite>("selectedSprite");
    BlockSprite<&Selectable::SpriteState::disabledSprite>("disabledSprite");

    // Set without notifying: nobody listens before the instance exists.
    BoolField<Toggle>("isOn", &Toggle::SetIsOnWithoutNotify);
    ReferenceField<Toggle, Graphic>("graphic", &Toggle::SetGraphic);
    ReferenceField<Toggle, ToggleGroup>("group", &Toggle::SetGroup);
    BoolField<ToggleGroup>("allowSwitchOff", &ToggleGroup::SetAllowSwitchOff);
}

// Used by Slider and Scrollbar. Like kAlignments, it has to stay above s_Registered, which copies
// it during static initialisation.
const EnumWords<ControlDirection> kDirections = {{"LeftToRight", ControlDirection::LeftToRight},
                                                 {"RightToLeft", ControlDirection::RightToLeft},
                                                 {"BottomToTop", ControlDirection::BottomToTop},
                                                 {"TopToBottom", ControlDirection::TopToBottom}};

// The option list of a dropdown: one text per word ("Sound off" in quotes), added in order.
bool ParseOptions(const Words& value, std::vector<std::string>& out)
{
    // Words are taken over as they are, empty ones and duplicates included; only a field with no
    // words at all is refused.
    out = value;
    return !value.empty();
}

void RegisterValueControls()
{
    FloatField<Slider>("minValue", &Slider::SetMinValue);
    FloatField<Slider>("maxValue", &Slider::SetMaxValue);
    BoolField<Slider>("wholeNumbers", &Slider::SetWholeNumbers);
    // No limits are given here, since the range depends on the slider's own minValue and maxValue
    // and is no constant.
    FloatField<Slider>("value", &Slider::SetStoredValue);
    EnumField<Slider, ControlDirection>("direction", &Slider::SetDirection, kDirections);
    ReferenceField<Slider, RectangleTransform>("fillRect", &Slider::SetFillRect);
    ReferenceField<Slider, RectangleTransform>("handleRect", &Slider::SetHandleRect);

    // Set without notifying, for the same reason as Toggle's isOn.
    FloatField<Scrollbar>("value", &Scrollbar::SetValueWithoutNotify, 0, 1);
    FloatField<Scrollbar>("size", &Scrollbar::SetSize, 0, 1);
    IntField<Scrollbar>("numberOfSteps", &Scrollbar::SetNumberOfSteps, 0, 11);
    EnumField<Scrollbar, ControlDirection>("direction", &Scrollbar::SetDirection, kDirections);
    ReferenceField<Scrollbar, RectangleTransform>("handleRect", &Scrollbar::SetHandleRect);

    ParsedField<Dropdown, std::vector<std::string>>("options", &ParseOptions,
                                                    "expected the option texts (a text with spaces in double quotes)",
                                                    &Dropdown::AddOptions);
    // The highest valid index depends on the number of options, so only negative values are
    // refused here.
    IntField<Dropdown>("value", &Dropdown::SetStoredValue, 0);
    ReferenceField<Dropdown, RectangleTransform>("template", &Dropdown::SetTemplate);
    ReferenceField<Dropdown, Text>("captionText", &Dropdown::SetCaptionText);
    ReferenceField<Dropdown, Image>("captionImage", &Dropdown::SetCaptionImage);
    ReferenceField<Dropdown, Text>("itemText", &Dropdown::SetItemText);
    ReferenceField<Dropdown, Image>("itemImage", &Dropdown::SetItemImage);

    ReferenceField<InputField, Text>("textComponent", &InputField::SetTextComponent);
    ReferenceField<InputField, Graphic>("placeholder", &InputField::SetPlaceholder);
    StringField<InputField>("text", [](InputField& f, std::string t) { f.SetTextWithoutNotify(t); });
    IntField<InputField>("characterLimit", &InputField::SetCharacterLimit, 0);
    EnumField<InputField, InputField::ContentType>("contentType", &InputField::SetContentType,
                                                   {{"Standard", InputField::ContentType::Standard},
                                                    {"IntegerNumber", InputField::ContentType::IntegerNumber},
                                                    {"DecimalNumber", InputField::ContentType::DecimalNumber},
                                                    {"Alphanumeric", InputField::ContentType::Alphanumeric},
                                                    {"Name", InputField::ContentType::Name},
                                                    {"EmailAddress", InputField::ContentType::EmailAddress},
                                                    {"Password", InputField::ContentType::Password},
                                                    {"Pin", InputField::ContentType::Pin}});
    EnumField<InputField, InputField::LineType>("lineType", &InputField::SetLineType,
                                                {{"SingleLine", InputField::LineType::SingleLine},
                                                 {"MultiLineSubmit", InputField::LineType::MultiLineSubmit},
                                                 {"MultiLineNewline", InputField::LineType::MultiLineNewline}});
    BoolField<InputField>("readOnly", &InputField::SetReadOnly);
    FloatField<InputField>("caretBlinkRate", &InputField::SetCaretBlinkRate, 0, 4);
    IntField<InputField>("caretWidth", &InputField::SetCaretWidth, 1, 5);
    ColorField<InputField>("caretColor", &InputField::SetCaretColor);
    ColorField<InputField>("selectionColor", &InputField::SetSelectionColor);
    // Read as a string because one character can take several bytes in UTF-8: the bullet U+2022
    // takes three.
    StringField<InputField>("asteriskChar", [](InputField& f, std::string c) { f.SetAsteriskChar(c); });
}

void RegisterLayout()
{
    // The order is left, right, top, bottom, unlike the padding of RectangleMask below, which is
    // left, bottom, right, top. "10 20 5 0" means 10 left, 20 right, 5 at the top and 0 at the
    // bottom.
    Field<LayoutGroup>("padding", [](LayoutGroup& g, const Words& value, std::string& error) {
        int p[4];
        // The count is tested first, so value[3] exists by the time it is parsed. The setter runs
        // after all four have parsed, so a bad last word changes nothing.
        if (value.size() != 4 || !StoredFields::ParseInt(value[0], p[0]) || !StoredFields::ParseInt(value[1], p[1]) ||
            !StoredFields::ParseInt(value[2], p[2]) || !StoredFields::ParseInt(value[3], p[3]))
        {
            error = "expected four whole numbers: left right top bottom";
            return false;
        }
        g.SetPadding({p[0], p[1], p[2], p[3]});
        return true;
    });
    EnumField<LayoutGroup, TextAlignment>("childAlignment", &LayoutGroup::SetChildAlignment, kAlignments);
    FloatField<LinearLayoutGroup>("spacing", &LinearLayoutGroup::SetSpacing);
    BoolField<LinearLayoutGroup>("childForceExpandWidth", &LinearLayoutGroup::SetChildForceExpandWidth);
    BoolField<LinearLayoutGroup>("childForceExpandHeight", &LinearLayoutGroup::SetChildForceExpandHeight);
    BoolField<LinearLayoutGroup>("childControlWidth", &LinearLayoutGroup::SetChildControlWidth);
    BoolField<LinearLayoutGroup>("childControlHeight", &LinearLayoutGroup::SetChildControlHeight);
    BoolField<LinearLayoutGroup>("childScaleWidth", &LinearLayoutGroup::SetChildScaleWidth);
    BoolField<LinearLayoutGroup>("childScaleHeight", &LinearLayoutGroup::SetChildScaleHeight);
    BoolField<LinearLayoutGroup>("reverseArrangement", &LinearLayoutGroup::SetReverseArrangement);

    // -1 stands for "no opinion"; other sizes below 0 mean nothing.
    for (auto entry :
         {std::pair{"minWidth", &LayoutElement::SetMinWidth}, std::pair{"minHeight", &LayoutElement::SetMinHeight},
          std::pair{"preferredWidth", &LayoutElement::SetPreferredWidth},
          std::pair{"preferredHeight", &LayoutElement::SetPreferredHeight},
          std::pair{"flexibleWidth", &LayoutElement::SetFlexibleWidth},
          std::pair{"flexibleHeight", &LayoutElement::SetFlexibleHeight}})
    {
        // A plain copy: lambdas cannot capture structured bindings in every compiler we build with.
        auto set = entry.second;
        // `set` is copied into the lambda because `entry` ends with each turn of the loop. The
        // pairs need one common type for the braced list to compile, so a setter with another
        // signature cannot join it and needs a field of its own.
        Field<LayoutElement>(entry.first, [set](LayoutElement& e, const Words& value, std::string& error) {
            float f;
            // -1 is exact in a float, so comparing with it directly is reliable: 0 and -1 pass,
            // -0.5 is refused.
            if (value.size() != 1 || !StoredFields::ParseFloat(value[0], f) || (f < 0 && f != -1))
            {
                error = "expected a size of 0 or more, or -1 for none";
                return false;
            }
            (e.*set)(f);
            return true;
        });
    }
    IntField<LayoutElement>("layoutPriority", &LayoutElement::SetLayoutPriority);
    BoolField<LayoutElement>("ignoreLayout", &LayoutElement::SetIgnoreLayout);

    // EnumField takes its words by value, so each of the two fields gets its own copy and this
    // table can be a local one, with no need for a place among the file's statics.
    EnumWords<ContentSizeFitter::FitMode> fits = {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                                                  {"MinSize", ContentSizeFitter::FitMode::MinSize},
                                                  {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}};
    EnumField<ContentSizeFitter, ContentSizeFitter::FitMode>("horizontalFit", &ContentSizeFitter::SetHorizontalFit,
                                                             fits);
    EnumField<ContentSizeFitter, ContentSizeFitter::FitMode>("verticalFit", &ContentSizeFitter::SetVerticalFit, fits);
}

void RegisterMasks()
{
    BoolField<Mask>("showMaskGraphic", &Mask::SetShowMaskGraphic);
    // Decimal numbers are accepted here, where the padding of LayoutGroup takes whole ones, and
    // the order differs too: "10 20 5 0" means 10 left, 20 at the bottom, 5 right and 0 at the
    // top.
    Field<RectangleMask>("padding", [](RectangleMask& m, const Words& value, std::string& error) {
        float f[4];
        if (!ParseFloats(value, f, 4))
        {
            error = "expected four numbers: left bottom right top";
            return false;
        }
        m.SetPadding({f[0], f[1], f[2], f[3]});
        return true;
    });
}

// The cameras canvases draw through (a sharing frame's own camera, say).
void RegisterCamera()
{
    BoolField<Camera>("orthographic", &Camera::SetOrthographic);
    // Zero, which would give a view without height, and negative sizes are refused; the message
    // shows the limit as 0.0001.
    FloatField<Camera>("orthographicSize", &Camera::SetOrthographicSize, 0.0001f);
    FloatField<Camera>("depth", &Camera::SetDepth);
    ColorField<Camera>("backgroundColor", &Camera::SetBackgroundColor);
    EnumField<Camera, Camera::ClearFlags>(
        "clearFlags", &Camera::SetClearFlags,
        {{"SolidColor", Camera::ClearFlags::SolidColor}, {"Nothing", Camera::ClearFlags::Nothing}});
    // A bit per render layer, as a number.
    IntField<Camera>("cullingMask", &Camera::SetCullingMask);
}

// Initialising this constant registers the fields before main in an ordinary program, with no call
// needed elsewhere. The comma expression turns the void call into a value for it. It has to come
// after the word tables above, which the registration copies.
[[maybe_unused]] const bool s_Registered = (UIStoredFields::Register(), true);

} // namespace

// May be called again at no cost: only the first call registers. When this file is linked from a
// static library, a call from outside also makes the linker take it in, which s_Registered by
// itself would not.
void UIStoredFields::Register()
{
    // Initialised with a constant, so it is already false when a call arrives during static
    // initialisation.
    static bool s_Done = false;
    if (s_Done)
        return;
    s_Done = true;
    // No pair of type and name occurs twice in these lists, so none of the calls registers a field
    // that another has registered.
    RegisterCanvas();
    RegisterGraphics();
    RegisterControls();
    RegisterValueControls();
    RegisterLayout();
    RegisterMasks();
    RegisterCamera();
}

} // namespace Engine
