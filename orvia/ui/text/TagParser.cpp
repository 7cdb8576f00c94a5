/*
 * Turns marked-up text into the string the label shows plus the spans that need an effect.
 * ParseText decodes the text into a shared code point buffer, Scan walks it once and records the
 * ranges to cut and the spans, and ParseText then builds the output from those ranges and hands
 * the spans to the label. All working lists are static and are emptied at the start of a parse, so
 * a result lasts only until the next one. The tag table has to be filled before Scan runs.
 */
#include "orvia/ui/text/TagParser.h"

#include "orvia/ui/text/Emoji.h"
#include "orvia/ui/text/Link.h"
#include "orvia/ui/text/Underline.h"

#include "platform/base/Utf8.h"
#include "platform/engine/ui/TextGenerator.h"

namespace Orvia
{

// Keyed by the first character of the name. Spans, open tags and ranges hold pointers into these
// vectors, so the table must not change once it is filled.
std::map<uint32_t, std::vector<UIText::TagParser::Tag>> UIText::TagParser::m_TagDefines;
std::vector<UIText::TagParser::Element> UIText::TagParser::m_TagList;
// Source stretches that the output leaves out, in source order and without overlap.
std::vector<UIText::TagParser::Range> UIText::TagParser::m_TagIndexes;
// Opening tags still waiting for their closing tag, innermost last. The engine's own tags are here
// too, so that nesting is checked across both kinds.
std::vector<UIText::TagParser::Element> UIText::TagParser::m_TagStack;
std::vector<uint32_t> UIText::TagParser::s_Source;

void UIText::TagParser::EnsureTags()
{
    if (!m_TagDefines.empty())
        return;
    auto add = [](std::string name, const Engine::Type* type, bool strict, bool enclosed, std::string replacement) {
        uint32_t key = uint32_t(uint8_t(name[0]));
        m_TagDefines[key].push_back({std::move(name), type, strict, enclosed, std::move(replacement)});
    };
    add("a", &Link::StaticType(), true, true, "");
    add("b", nullptr, false, true, "");
    add("color", nullptr, true, true, "");
    // "img" before "i": both start with the same key.
    add("img", &Emoji::StaticType(), true, false, "<quad />");
    add("i", nullptr, false, true, "");
    add("material", nullptr, true, true, "");
    add("quad", nullptr, true, false, "");
    add("size", nullptr, true, true, "");
    add("u", &Underline::StaticType(), true, true, "");
}

// The first name in table order that fits wins, and what follows the name is not looked at here:
// "<bold>" matches "b", and it is CompleteTag that then refuses the "o".
const UIText::TagParser::Tag* UIText::TagParser::CompareTag(const std::vector<uint32_t>& src, size_t& p)
{
    if (p >= src.size())
        return nullptr;
    auto found = m_TagDefines.find(src[p]);
    if (found == m_TagDefines.end())
        return nullptr;
    for (const Tag& tag : found->second)
    {
        const size_t length = tag.name.size();
        // At least one character has to follow the name.
        if (src.size() - p <= length)
            continue;
        bool match = true;
        for (size_t k = 1; k < length && match; ++k)
            match = src[p + k] == uint32_t(uint8_t(tag.name[k]));
        if (match)
        {
            p += length;
            return &tag;
        }
    }
    return nullptr;
}

bool UIText::TagParser::CompleteTag(const Tag& tag, const std::vector<uint32_t>& src, size_t& p, std::string& param)
{
    param.clear();
    if (p >= src.size())
        return false;
    if (src[p] == '>')
    {
        ++p;
        return true;
    }
    // On both refusals p stays just after the name, so Scan counts "<" and the name as text and
    // goes on reading from there.
    if (src[p] != '=')
        return false;
    // For "<b=5>" the tag is "<b=", the parameter stays empty and "5>" is read as text.
    if (!tag.strict)
    {
        ++p;
        return true;
    }
    size_t close = p + 1;
    while (close < src.size() && src[close] != '>')
        ++close;
    if (close >= src.size())
        return false;
    for (size_t k = p + 1; k < close; ++k)
        Base::Utf8::Append(param, src[k]);
    p = close + 1;
    return true;
}

// Two positions run side by side: i counts source code points, pos counts characters of the
// processed text. Spans use pos, ranges use i. For "<a=x>hi</a>" the ranges are [0, 5) and [7,
// 11), the output is "hi" and the span is 0 to 1 with the parameter "x".
bool UIText::TagParser::Scan(const std::vector<uint32_t>& src)
{
    const size_t n = src.size();
    size_t i = 0;
    int pos = 0;
    std::string param;
    while (i < n)
    {
        if (src[i] != '<')
        {
            ++pos, ++i;
            continue;
        }
        // A "<" at the very end is plain text; pos can stay behind because no span can end after
        // it.
        if (i + 1 >= n)
            break;
        if (src[i + 1] == '/')
        {
            size_t p = i + 2;
            const Tag* tag = CompareTag(src, p);
            if (!tag || p >= n || src[p] != '>')
            {
                // "</", and the name when one was read, are plain text.
                pos += int(p - i);
                i = p;
                continue;
            }
            ++p;
            // A closing tag must match the innermost open one, so "<b><i></b>" fails, and so does
            // a closing tag with nothing open or one for a tag that is not enclosing.
            if (m_TagStack.empty() || m_TagStack.back().tag != tag)
                return false;
            Element open = std::move(m_TagStack.back());
            m_TagStack.pop_back();
            // The engine's own tags stay in the text, so their characters count towards later span
            // positions.
            if (tag->inbuilt())
                pos += int(p - i);
            else
            {
                m_TagIndexes.push_back({int(i), int(p), nullptr});
                // An enclosing tag with nothing visible inside gets no span, as its end would lie
                // before its begin.
                if (open.begin < pos)
                    m_TagList.push_back({tag, open.begin, pos - 1, std::move(open.param)});
            }
            i = p;
            continue;
        }
        size_t p = i + 1;
        const Tag* tag = CompareTag(src, p);
        if (!tag)
        {
            ++pos, ++i;
            continue;
        }
        if (!CompleteTag(*tag, src, p, param))
        {
            pos += int(p - i);
            i = p;
            continue;
        }
        // The end is a placeholder; the span gets its real end when the closing tag is found.
        if (tag->enclosed)
            m_TagStack.push_back({tag, pos, 0, param});
        if (tag->inbuilt())
            pos += int(p - i);
        else
        {
            m_TagIndexes.push_back({int(i), int(p), &tag->replacement});
            // The size in bytes serves as a count of characters, which holds only while
            // replacements are plain ASCII. An "img" at the start of the text becomes "<quad />",
            // 8 characters, with the span 0 to 7.
            int next = pos + int(tag->replacement.size());
            if (!tag->enclosed && !tag->replacement.empty())
                m_TagList.push_back({tag, pos, next - 1, param});
            pos = next;
        }
        i = p;
    }
    // A tag left open makes the whole text fail.
    return m_TagStack.empty();
}

bool UIText::TagParser::ParseText(UIText* richText, std::string_view text, std::string& processed)
{
    EnsureTags();
    m_TagList.clear();
    m_TagIndexes.clear();
    m_TagStack.clear();
    Engine::TextGenerator::DecodeUtf8(text, s_Source);
    const bool ok = Scan(s_Source);
    m_TagStack.clear();
    if (richText)
        richText->SetSupportRichText(ok);
    if (!ok)
    {
        // Scan may have recorded spans and ranges before it met the fault in nesting.
        m_TagList.clear();
        m_TagIndexes.clear();
        processed.assign(text);
        return false;
    }
    // No range means that there was no tag to cut, so the text needs no encoding again.
    if (m_TagIndexes.empty())
        processed.assign(text);
    else
    {
        processed.clear();
        processed.reserve(text.size());
        // Copies what lies between the ranges; at is the source position just after the last range
        // handled.
        size_t at = 0;
        for (const Range& r : m_TagIndexes)
        {
            for (size_t k = at; k < size_t(r.begin); ++k)
                Base::Utf8::Append(processed, s_Source[k]);
            if (r.replacement)
                processed += *r.replacement;
            at = size_t(r.end);
        }
        for (size_t k = at; k < s_Source.size(); ++k)
            Base::Utf8::Append(processed, s_Source[k]);
    }
    if (richText)
    {
        // Held aside while effects are set: a listener of the label's dirty event may parse
        // another label's text meanwhile.
        std::vector<Element> spans;
        spans.swap(m_TagList);
        // Inner spans complete first, so going backwards hands over an enclosing span before those
        // inside it. The type is never null here, as Scan records no span for the engine's own
        // tags.
        for (size_t k = spans.size(); k-- > 0;)
        {
            const Element& e = spans[k];
            richText->AddEffect(*e.tag->type, e.begin, e.end, e.param, int(k));
        }
        // Put back so that GetTagList gives this label's spans even when another parse ran in
        // between.
        m_TagList.swap(spans);
    }
    return true;
}

} // namespace Orvia
