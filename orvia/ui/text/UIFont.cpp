/*
 * Loads a font description from its stored fields and answers which font and size a text should
 * use. The font and its fallbacks arrive separately, and ApplyFallbacks joins them as soon as both
 * are known. The getters for use by texts look at the replacement first, while the stored data
 * stays unchanged underneath.
 */
#include "orvia/ui/text/UIFont.h"

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/StoredFields.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIFont)

namespace
{
[[maybe_unused]] const bool s_Fields = [] {
    using Engine::StoredFields;
    StoredFields::Register(UIFont::StaticType(), "m_Font",
                           [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
                               if (value.size() != 1 || value[0].size() < 2 || value[0][0] != '&')
                               {
                                   error = "expected a font reference &PATH";
                                   return false;
                               }
                               // A well-formed reference that yields no font still counts as read
                               // and sets the font to null.
                               auto* font =
                                   Engine::ObjectTemplate::ResolveAsset(value[0].substr(1), Engine::Font::StaticType());
                               bool isFont = font && font->GetType().IsA(Engine::Font::StaticType());
                               static_cast<UIFont&>(c).SetOwnFont(isFont ? static_cast<Engine::Font*>(font) : nullptr);
                               return true;
                           });
    StoredFields::Register(UIFont::StaticType(), "m_Fallbacks",
                           [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
                               // Gathered aside, so a refused word leaves the earlier fallbacks in
                               // place; the error text is then ParseAsset's.
                               std::vector<Engine::Font*> fonts;
                               for (const std::string& word : value)
                               {
                                   Engine::Asset* asset = nullptr;
                                   if (!StoredFields::ParseAsset({word}, Engine::Font::StaticType(), asset, error))
                                       return false;
                                   fonts.push_back(static_cast<Engine::Font*>(asset));
                               }
                               static_cast<UIFont&>(c).SetFallbacks(std::move(fonts));
                               return true;
                           });
    // Without this field the size stays 0.
    StoredFields::Register(UIFont::StaticType(), "m_FontSize",
                           [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
                               int size = 0;
                               if (value.size() != 1 || !StoredFields::ParseInt(value[0], size))
                               {
                                   error = "expected an integer size";
                                   return false;
                               }
                               static_cast<UIFont&>(c).SetOwnFontSize(size);
                               return true;
                           });
    return true;
}();
} // namespace

// Fallbacks live on the engine font, so a newly set font has to be given them again.
void UIFont::SetOwnFont(Engine::Font* font)
{
    m_Font = font;
    ApplyFallbacks();
}

void UIFont::SetFallbacks(std::vector<Engine::Font*> fonts)
{
    m_Fallbacks.assign(fonts.begin(), fonts.end());
    // Tells an empty list from one never set: an empty list is passed to the font, while without
    // one the font's own fallbacks are left alone.
    m_HasFallbacks = true;
    ApplyFallbacks();
}

void UIFont::ApplyFallbacks()
{
    // Fields are read in any order: whichever of the font and its fallbacks comes second does it.
    Engine::Font* font = m_Font.Get();
    if (!font || !m_HasFallbacks)
        return;
    // References that hold no font are skipped, so the font gets no null entries.
    std::vector<Engine::Font*> list;
    for (const auto& f : m_Fallbacks)
        if (f)
            list.push_back(f.Get());
    // This changes the engine font itself, so other users of the same font object are affected
    // too.
    font->SetFallbacks(list);
}

// Reads the replacement's field and not its GetFont, which keeps to one step and cannot loop even
// if two descriptions replace each other. A replacement without a font gives null, not this
// description's font.
Engine::Font* UIFont::GetFont() const
{
    if (UIFont* r = replacement.Get())
        return r->m_Font.Get();
    return m_Font.Get();
}

// Chooses by the same test as GetFont, so font and size come from the same description. A
// replacement's size counts even when it is 0.
int UIFont::GetFontSize() const
{
    if (UIFont* r = replacement.Get())
        return r->m_FontSize;
    return m_FontSize;
}

} // namespace Orvia
