#pragma once
// A text label: its text laid out by the text generator in its rectangle and drawn from its
// font's glyph atlas. Rich-text tags are read when supportRichText is on and drawn literally
// when it is off. The mesh is rebuilt only when the text, a setting, the rectangle or the
// font's atlas changes; the generator keeps its buffers, so unchanged frames allocate nothing.
// It is a layout element: preferred width is the unwrapped width, preferred height the height
// wrapped at its current width.

#include "platform/engine/ui/LayoutInterfaces.h"
#include "platform/engine/ui/MaskableGraphic.h"
#include "platform/engine/ui/TextGenerator.h"

#include <string>
#include <vector>

namespace Engine
{

class Text : public MaskableGraphic, public ILayoutElement
{
    ENGINE_TYPE(Text, MaskableGraphic, "Text")

public:
    Text();
    ~Text() override;

    const std::string& GetText() const { return m_Text; }
    virtual void SetText(std::string text);
    // The font set, or the default font when none is.
    Font* GetFont() const;
    void SetFont(Font* font);
    // Fallbacks for the label's font, as a template gives them (its fontFallbacks field): set on
    // the font the label has, whether its font comes before or after them; with no font of its
    // own, on the default font when the label is first laid out.
    void SetFontFallbacks(const std::vector<Font*>& fonts);
    int GetFontSize() const { return m_FontSize; }
    void SetFontSize(int size);
    FontStyle GetFontStyle() const { return m_FontStyle; }
    void SetFontStyle(FontStyle style);
    float GetLineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    bool GetSupportRichText() const { return m_RichText; }
    void SetSupportRichText(bool on);
    TextAlignment GetAlignment() const { return m_Alignment; }
    void SetAlignment(TextAlignment anchor);
    bool GetAlignByGeometry() const { return m_AlignByGeometry; }
    void SetAlignByGeometry(bool v);
    HorizontalWrapMode GetHorizontalOverflow() const { return m_HorizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode m);
    VerticalWrapMode GetVerticalOverflow() const { return m_VerticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode m);
    bool GetResizeTextForBestFit() const { return m_BestFit; }
    void SetResizeTextForBestFit(bool v);
    int GetResizeTextMinSize() const { return m_MinSize; }
    void SetResizeTextMinSize(int v);
    int GetResizeTextMaxSize() const { return m_MaxSize; }
    void SetResizeTextMaxSize(int v);
    // Canvas pixels per unit of this label (the canvas scale factor).
    float GetPixelsPerUnit() const;

    // The settings the label lays its text out with, for a box of `extents`.
    TextGenerationSettings GetGenerationSettings(Vector2 extents) const;
    // The generator of the last mesh build (its characters and lines describe the mesh).
    const TextGenerator& GetCachedTextGenerator() const { return m_Generator; }
    TextGenerator& GetCachedTextGeneratorForLayout() { return m_LayoutGenerator; }

    Texture* GetMainTexture() const override;

    float GetMinWidth() const override { return 0; }
    float GetPreferredWidth() const override;
    float GetFlexibleWidth() const override { return -1; }
    float GetMinHeight() const override { return 0; }
    float GetPreferredHeight() const override;
    float GetFlexibleHeight() const override { return -1; }
    int GetLayoutPriority() const override { return 0; }

    // Copies keep the run-time look (ObjectTemplate::InstantiateObject).
    void CopyStateFrom(const Component& original, const ObjectMap& mapObject) override;

protected:
    // The text the generator lays out (labels with their own markup override it).
    virtual const std::string& GetLayoutText() const { return m_Text; }
    void OnPopulateMesh(VertexHelper& vh) override;
    void OnEnable() override;
    void OnDisable() override;

    std::string m_Text;

private:
    void Changed();
    void OnFontRebuilt(Font* font);

    // Gives the pending template fallbacks to the font the label has.
    void ApplyFontFallbacks() const;

    Ref<Font> m_Font;
    std::vector<Ref<Font>> m_FontFallbacks;
    mutable bool m_FallbacksPending = false;
    int m_FontSize = 14;
    FontStyle m_FontStyle = FontStyle::Normal;
    float m_LineSpacing = 1.0f;
    bool m_RichText = true;
    TextAlignment m_Alignment = TextAlignment::UpperLeft;
    bool m_AlignByGeometry = false;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
    bool m_BestFit = false;
    int m_MinSize = 10;
    int m_MaxSize = 40;
    bool m_LoggedNoFont = false;
    TextGenerator m_Generator;
    mutable TextGenerator m_LayoutGenerator;
    Delegate<void(Font*)> m_RebuiltListener;
};

} // namespace Engine
