#pragma once
// The markup reader of UIText. It reads the text once, in code points (the units the text
// generator lays out, so that span positions are character and quad numbers), checks that
// enclosing tags nest, cuts out the label's own tags and records the spans that need an effect.
//
// A tag is "<" NAME ">" or "<" NAME "=" PARAM ">" with NAME from the table below (case
// matters); a closing tag is "</" NAME ">". A strict tag takes everything up to the next ">"
// as its parameter; any other tag written with "=" ends at the "=" and the rest is plain text.
// Anything that does not read as a tag is plain text. Shared buffers: not re-entrant, main
// thread only.

#include "orvia/ui/text/UIText.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Orvia
{

class UIText::TagParser
{
public:
    struct Tag
    {
        std::string name;
        // The effect the span gets; null for the engine's own tags, which stay in the text.
        const Engine::Type* type = nullptr;
        bool strict = false;
        bool enclosed = false;
        // What the processed text gets in place of a tag that has an effect.
        std::string replacement;
        bool inbuilt() const { return type == nullptr; }
    };

    struct Element
    {
        const Tag* tag = nullptr;
        int begin = 0;
        int end = 0; // last character, inclusive
        std::string param;
    };

    // Parses `text` into `processed`; true when the tags nest. On failure `processed` is the
    // text unchanged and no span is recorded. With a label, its rich text is switched on or off
    // to match and the spans' effects are assigned to it.
    static bool ParseText(UIText* richText, std::string_view text, std::string& processed);

    // The spans of the last successful parse, in the order they were completed.
    static const std::vector<Element>& GetTagList() { return m_TagList; }

private:
    struct Range
    {
        int begin = 0; // source code points [begin, end)
        int end = 0;
        const std::string* replacement = nullptr;
    };

    static void EnsureTags();
    // The tag whose name starts at `p`, moving `p` past the name; null when none.
    static const Tag* CompareTag(const std::vector<uint32_t>& src, size_t& p);
    // The rest of an opening tag after its name; false when it does not complete.
    static bool CompleteTag(const Tag& tag, const std::vector<uint32_t>& src, size_t& p, std::string& param);
    static bool Scan(const std::vector<uint32_t>& src);

    static std::map<uint32_t, std::vector<Tag>> m_TagDefines;
    static std::vector<Element> m_TagList;
    static std::vector<Range> m_TagIndexes;
    static std::vector<Element> m_TagStack;
    static std::vector<uint32_t> s_Source;
};

} // namespace Orvia
