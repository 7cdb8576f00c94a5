/*
 * Turns a label's marked-up text into the text to lay out plus a set of mesh effects, then runs
 * those effects over the finished mesh. SetText stores the source and calls UpdateText, which puts
 * the effects into the unused list, has the text parsed and switches off what is left there.
 * AddEffect moves an effect from the unused list to the used one, or creates it. OnPopulateMesh
 * works from the used list alone, in sorted order.
 */
#include "orvia/ui/text/UIText.h"

#include "orvia/ui/text/BaseTextMeshEffect.h"
#include "orvia/ui/text/Line.h"
#include "orvia/ui/text/TagParser.h"

#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"

#include <algorithm>
#include <exception>

namespace Orvia
{

ENGINE_REGISTER_TYPE(UIText)

namespace
{
[[maybe_unused]] const bool s_Fields = [] {
    Engine::StoredFields::Register(UIText::StaticType(), "m_Content",
                                   [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
                                       std::string text;
                                       // An empty value list skips the parse and sets an empty
                                       // text, so a field without a value is no error.
                                       if (!value.empty() && !Engine::StoredFields::ParseString(value, text))
                                       {
                                           error = "expected one word (a text with spaces goes in double quotes)";
                                           return false;
                                       }
                                       static_cast<UIText&>(c).SetText(std::move(text));
                                       return true;
                                   });
    return true;
}();
} // namespace

// Constructor and destructor are defined here, where BaseTextMeshEffect is a complete type; the
// header only declares it.
UIText::UIText() = default;
UIText::~UIText() = default;

void UIText::SetText(std::string text)
{
    if (text.empty())
    {
        if (m_Text.empty())
            return;
        Text::SetText(std::string());
    }
    else
    {
        if (text == m_Text)
            return;
        Text::SetText(std::move(text));
    }
    UpdateText();
}

Engine::Sprite* UIText::GetSprite(const std::string& spriteName) const
{
    return onSpriteCreate ? onSpriteCreate(spriteName) : nullptr;
}

void UIText::AdoptEffects()
{
    Engine::SceneObject* so = GetSceneObject();
    if (!so)
        return;
    // Looks in both lists, so calling AdoptEffects again adds no effect twice.
    auto listed = [this](BaseTextMeshEffect* e) {
        auto same = [e](const Engine::Ref<BaseTextMeshEffect>& r) { return r.Get() == e; };
        return std::any_of(m_UsedEffects.begin(), m_UsedEffects.end(), same) ||
               std::any_of(m_UnusedEffects.begin(), m_UnusedEffects.end(), same);
    };
    for (Engine::Component* c : so->GetComponents())
        if (c->GetType().IsA(BaseTextMeshEffect::StaticType()) && !c->IsBeingDestroyed())
            if (auto* e = static_cast<BaseTextMeshEffect*>(c); !listed(e))
                m_UnusedEffects.emplace_back(e);
}

void UIText::UpdateText()
{
    // Effects destroyed from outside drop out of the lists.
    auto gone = [](const Engine::Ref<BaseTextMeshEffect>& r) { return !r || r->IsBeingDestroyed(); };
    // Has to come first: AddEffect and the loop at the end of UpdateText dereference the entries
    // without a null test.
    std::erase_if(m_UsedEffects, gone);
    std::erase_if(m_UnusedEffects, gone);
    AdoptEffects();
    // Used effects go behind the unused ones and AddEffect searches from the back, so the last
    // text's effects are taken first: unused [A] and used [B, C] become [A, B, C], tried from C
    // down.
    for (auto& e : m_UsedEffects)
        m_UnusedEffects.push_back(std::move(e));
    m_UsedEffects.clear();
    if (m_Text.empty())
        m_ProcessedText.clear();
    else
        TagParser::ParseText(this, m_Text, m_ProcessedText);
    Engine::TextGenerator::DecodeUtf8(m_ProcessedText, m_ProcessedCodes);
    // Waits until the parse is over, so an effect that is used again stays enabled and is not
    // switched off and on.
    for (auto& e : m_UnusedEffects)
        if (e->IsEnabled())
            e->SetEnabled(false);
}

void UIText::AddEffect(const Engine::Type& type, int begin, int end, std::string parameter, int priority)
{
    BaseTextMeshEffect* effect = nullptr;
    for (size_t k = m_UnusedEffects.size(); k-- > 0;)
    {
        if (&m_UnusedEffects[k]->GetType() != &type)
            continue;
        effect = m_UnusedEffects[k].Get();
        m_UnusedEffects.erase(m_UnusedEffects.begin() + long(k));
        effect->SetEnabled(true);
        break;
    }
    // The type must derive from BaseTextMeshEffect, since the new component is cast without a
    // check.
    if (!effect)
        effect = static_cast<BaseTextMeshEffect*>(GetSceneObject()->AddComponent(type));
    effect->Set(begin, end, std::move(parameter), priority);
    m_UsedEffects.emplace_back(effect);
}

void UIText::OnPopulateMesh(Engine::VertexHelper& vh)
{
    // Lines draw from the underscore glyph. Asked for before the layout: a request made after
    // it could rebuild the font's atlas under the glyphs just laid out.
    Engine::Font* font = GetFont();
    if (font && std::any_of(m_UsedEffects.begin(), m_UsedEffects.end(),
                            [](const auto& e) { return e && e->GetType().IsA(Line::StaticType()); }))
        font->RequestCharacters(&Line::kGlyphCharacter, 1, Line::kGlyphSize, Engine::FontStyle::Normal);
    Text::OnPopulateMesh(vh);
    if (!GetFont() || m_UsedEffects.empty())
        return;
    m_Sorted.clear();
    // The raw pointers serve this pass only and are collected afresh each time. An effect may have
    // gone since the last UpdateText, hence the null test.
    for (auto& e : m_UsedEffects)
        if (e)
            m_Sorted.push_back(e.Get());
    // Stable, so effects that compare equal run in the order in which AddEffect listed them.
    std::stable_sort(m_Sorted.begin(), m_Sorted.end(),
                     [](const BaseTextMeshEffect* a, const BaseTextMeshEffect* b) { return a->CompareTo(*b) < 0; });
    // An effect that throws ends the pass: those after it are skipped, what was already changed in
    // the mesh stays, and the error is logged instead of reaching the caller.
    try
    {
        for (BaseTextMeshEffect* e : m_Sorted)
            e->ModifyMesh(vh);
    }
    catch (const std::exception& ex)
    {
        Engine::Log::Error(std::string("Text effects of '") + GetName() + "': " + ex.what());
    }
}

} // namespace Orvia
