#pragma once
// The framework's text label: the canvas text label with a small markup of its own on top of
// the engine's rich-text tags. Authors and scripts write
//
//   <a=PARAM>text</a>     a link: a click on the text raises onLink with PARAM
//   <u>text</u>           an underline in the characters' own colours
//   <u=#f00,#00f>text</u> an underline in one colour or a gradient of two (HTML colours)
//   <img=NAME>            an inline image: onSpriteCreate(NAME) gives its sprite
//
// and the engine's <b> <i> <color=..> <size=..> <material=..> <quad ..> as before. The label
// checks that the tags nest, cuts its own tags out of the text it lays out (an image becomes
// the engine's "<quad />" placeholder) and puts one effect component per span on its object:
// Link, Underline, Emoji. Effects are kept on the object between texts (disabled while not
// needed) and reused. Text whose tags do not nest is shown as it is, tags included, with the
// engine's rich text off.
//
// `text` reads back what was set (with its tags). Stored field "m_Content TEXT" (as "text").
// Script name "Orvia.UIText" (text, onLink, onSpriteCreate).

#include "orvia/core/IResettable.h"

#include "platform/engine/Delegate.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/ui/Text.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Orvia
{

class BaseTextMeshEffect;

class UIText : public Engine::Text, public IResettable
{
    ENGINE_TYPE(UIText, Engine::Text, "Orvia.UIText")

public:
    // Raised with the link's parameter when a link is clicked; listeners run in order.
    using TextLinkEvent = Engine::Event<std::string>;
    using SpriteResolver = Engine::Delegate<Engine::Sprite*(std::string)>;
    class TagParser;

    UIText();
    ~UIText() override;

    // Stores the text with its tags and parses it; an equal text does nothing.
    void SetText(std::string text) override;
    // The text the engine lays out: tags of this label cut out, engine tags kept.
    const std::string& GetProcessedText() const { return m_ProcessedText; }
    // Code point `index` of the processed text (0 outside it).
    uint32_t GetProcessedChar(int index) const
    {
        return index >= 0 && size_t(index) < m_ProcessedCodes.size() ? m_ProcessedCodes[size_t(index)] : 0;
    }

    TextLinkEvent& GetOnLink() { return m_OnLink; }
    void SetOnLink(TextLinkEvent e) { m_OnLink = std::move(e); }
    // The sprite for an image name: onSpriteCreate's answer, or null without a resolver.
    Engine::Sprite* GetSprite(const std::string& spriteName) const;

    const std::vector<Engine::Ref<BaseTextMeshEffect>>& GetUsedEffects() const { return m_UsedEffects; }
    const std::vector<Engine::Ref<BaseTextMeshEffect>>& GetUnusedEffects() const { return m_UnusedEffects; }

    // Pooled labels keep their text.
    void Reset() override {}

    TextLinkEvent m_OnLink;
    SpriteResolver onSpriteCreate;

protected:
    const std::string& GetLayoutText() const override { return m_ProcessedText; }
    void OnPopulateMesh(Engine::VertexHelper& vh) override;

private:
    friend class TagParser;

    void UpdateText();
    // Takes effect components on the object that belong to no list (copies of a label come
    // with its effects) into the unused list.
    void AdoptEffects();
    // An unused effect of exactly that type, or a new one, enabled and set to the span.
    void AddEffect(const Engine::Type& type, int begin, int end, std::string parameter, int priority);

    std::string m_ProcessedText;
    std::vector<uint32_t> m_ProcessedCodes;
    std::vector<Engine::Ref<BaseTextMeshEffect>> m_UsedEffects;
    std::vector<Engine::Ref<BaseTextMeshEffect>> m_UnusedEffects;
    std::vector<BaseTextMeshEffect*> m_Sorted;
};

} // namespace Orvia
