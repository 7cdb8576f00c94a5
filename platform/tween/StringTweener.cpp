/*
 * Drives a text tween by rebuilding the displayed string at each step from the end text plus what
 * is left of the start text, or random characters. Startup, or SetupFrom with the roles of the two
 * texts swapped, reads the getter and calls Prepare, which cuts the texts into units and byte
 * offsets. Advance then turns the eased fraction into a character count, and Compose builds the
 * matching string in m_Buffer for the setter. Prepare has to run before Compose, which reads its
 * tables.
 */
#include "platform/tween/StringTweener.h"

#include "platform/base/Utf8.h"
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace TweenEngine::Detail
{
namespace
{
// Length of the UTF-8 sequence that starts at s[i]; a broken sequence counts as one byte.
uint32_t CharLength(const std::string& s, size_t i)
{
    if (static_cast<unsigned char>(s[i]) < 0x80)
        return 1;
    size_t n = Base::Utf8::SequenceLength(s.data() + i, s.data() + s.size());
    // The result is at least 1, so the loops in Prepare move past malformed bytes instead of
    // staying on one offset.
    return n ? static_cast<uint32_t>(n) : 1;
}

// A markup tag starting at s[i]: '<', a name character or '/', no '<' or line break inside.
uint32_t TagLength(const std::string& s, size_t i)
{
    if (s[i] != '<' || i + 2 >= s.size())
        return 0;
    char first = s[i + 1];
    if (!(std::isalpha(static_cast<unsigned char>(first)) || first == '/' || first == '#'))
        return 0;
    // The search covers 256 bytes at most; a '<' with no end in that range is treated as an
    // ordinary character.
    for (size_t k = i + 1; k < s.size() && k < i + 256; ++k)
    {
        if (s[k] == '>')
            return static_cast<uint32_t>(k - i + 1);
        if (s[k] == '<' || s[k] == '\n')
            return 0;
    }
    return 0;
}

const char* ScrambleSource(ScrambleMode mode)
{
    switch (mode)
    {
    case ScrambleMode::Uppercase:
        return "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    case ScrambleMode::Lowercase:
        return "abcdefghijklmnopqrstuvwxyz";
    case ScrambleMode::Numerals:
        return "0123456789";
    default:
        return "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    }
}
} // namespace

void StringTweener::Init(std::function<std::string()> getter, std::function<void(const std::string&)> setter,
                         std::string end, float duration, bool richText, ScrambleMode scramble,
                         std::string scrambleChars)
{
    m_Getter = std::move(getter);
    m_Setter = std::move(setter);
    m_EndGiven = std::move(end);
    m_Duration = duration;
    m_RichText = richText;
    m_Scramble = scramble;
    m_ScrambleChars = std::move(scrambleChars);
    // Prepare fills the set only when it is empty, so offsets from an earlier use of this object
    // must go here; ReleaseResources leaves them.
    m_ScrambleSet.clear();
    m_Visible = 0;
}

void StringTweener::ReleaseResources()
{
    TweenerObject::ReleaseResources();
    m_Getter = nullptr;
    m_Setter = nullptr;
    // Keep the string capacities: the next text tween reuses them.
    m_EndGiven.clear();
    m_Start.clear();
    m_End.clear();
    m_Buffer.clear();
}

void StringTweener::Prepare(std::string start, std::string end)
{
    m_Start = std::move(start);
    m_End = std::move(end);
    m_EndUnits.clear();
    m_Visible = 0;
    for (size_t i = 0; i < m_End.size();)
    {
        uint32_t tag = m_RichText ? TagLength(m_End, i) : 0;
        uint32_t len = tag ? tag : CharLength(m_End, i);
        m_EndUnits.push_back({static_cast<uint32_t>(i), len, tag != 0});
        if (!tag)
            ++m_Visible;
        i += len;
    }
    m_StartChars.clear();
    for (size_t i = 0; i < m_Start.size(); i += CharLength(m_Start, i))
        m_StartChars.push_back(static_cast<uint32_t>(i));
    // The extra offset makes the list one longer than the character count: "abc" gives 0, 1, 2, 3.
    m_StartChars.push_back(static_cast<uint32_t>(m_Start.size()));
    if (m_Scramble != ScrambleMode::None && m_ScrambleSet.empty())
    {
        const std::string custom = m_Scramble == ScrambleMode::Custom ? m_ScrambleChars : std::string();
        const std::string source = custom.empty() ? std::string(ScrambleSource(m_Scramble)) : custom;
        for (size_t i = 0; i < source.size(); i += CharLength(source, i))
            m_ScrambleSet.push_back(static_cast<uint32_t>(i));
        // The offsets in m_ScrambleSet index this string, so it must hold the source really used,
        // also when an empty custom set fell back to letters and digits.
        m_ScrambleChars = source;
    }
    ApplySpeed(static_cast<float>(m_Visible));
}

bool StringTweener::Startup()
{
    std::string current = m_Getter();
    std::string end = m_IsRelative ? current + m_EndGiven : m_EndGiven;
    Prepare(std::move(current), std::move(end));
    return true;
}

void StringTweener::SetupFrom(bool isRelative)
{
    std::string current = m_Getter();
    std::string start = isRelative ? current + m_EndGiven : m_EndGiven;
    Prepare(std::move(start), std::move(current));
    // The current text is now the end text, so a later Startup would read the wrong values; the
    // flag marks that work as done.
    m_IsFrom = true;
    m_StartupDone = true;
    m_Setter(Compose(0));
}

const std::string& StringTweener::Compose(int revealed)
{
    revealed = std::clamp(revealed, 0, m_Visible);
    m_Buffer.clear();
    int shown = 0;
    for (const Unit& u : m_EndUnits)
    {
        if (!u.tag)
        {
            if (shown == revealed)
                break;
            ++shown;
        }
        else if (shown == revealed && revealed < m_Visible && m_End[u.offset + 1] != '/')
        {
            break; // an opening tag belongs to what is not revealed yet; closing tags stay
        }
        m_Buffer.append(m_End, u.offset, u.length);
    }
    // At the full count the loop has copied the whole end text, trailing tags included. A text
    // without visible characters also returns here.
    if (revealed == m_Visible)
        return m_Buffer;
    if (m_Scramble == ScrambleMode::None)
    {
        // With 3 characters revealed, a start text "abcdefg" adds "defg"; one of 3 characters or
        // fewer adds nothing.
        size_t startChars = m_StartChars.size() - 1;
        if (size_t(revealed) < startChars)
            m_Buffer.append(m_Start, m_StartChars[revealed], std::string::npos);
        return m_Buffer;
    }
    size_t setSize = m_ScrambleSet.size();
    for (int k = revealed; k < m_Visible && setSize > 0; ++k)
    {
        size_t pick = static_cast<size_t>(m_Manager->NextRandom() % setSize);
        size_t from = m_ScrambleSet[pick];
        // The last entry has no successor, so its character ends where the string ends.
        size_t to = pick + 1 < setSize ? m_ScrambleSet[pick + 1] : m_ScrambleChars.size();
        m_Buffer.append(m_ScrambleChars, from, to - from);
    }
    return m_Buffer;
}

void StringTweener::Advance(const Playhead&, const Playhead& to, MoveMode)
{
    // Eases that overshoot are held in 0 to 1. Half of 5 characters is 2.5, which shows 2; the
    // last one appears only at 1.
    float f = std::clamp(EasedFraction(to), 0.0f, 1.0f);
    int revealed = f >= 1.0f ? m_Visible : static_cast<int>(std::floor(f * float(m_Visible)));
    m_Setter(Compose(revealed));
}

} // namespace TweenEngine::Detail
