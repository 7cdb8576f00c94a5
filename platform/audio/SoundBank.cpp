/*
 * Turns the text of a bank file into a list of events and looks events up by name. Parse walks the
 * text line by line, splits each line into words that are views into the caller's text, and copies
 * names into an Event only as it builds one. The small helpers check single words and know nothing
 * of lines, so Parse alone attaches line numbers to errors. Any failure leaves the output bank
 * empty, so a caller does not see a half-read one.
 */
#include "platform/audio/SoundBank.h"

#include <cmath>
#include <cstdlib>
#include <unordered_set>

namespace Tarvo
{

namespace
{

std::vector<std::string_view> Words(std::string_view line)
{
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size())
    {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t')
            ++i;
        // Trailing blanks end the scan with start equal to i; without this test they would add an
        // empty word, and Parse reads words[0][0].
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ValidName(std::string_view name)
{
    if (name.empty() || name.size() > SoundBank::kMaxNameLength)
        return false;
    // The byte is taken as unsigned so that UTF-8 bytes from 0x80 up pass; as a signed char they
    // would be negative and fail the 0x20 test.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

// A plain decimal number: digits with at most one '.', no sign, exponent or hex.
bool ParseSeconds(std::string_view word, double& seconds)
{
    if (word.empty() || word.size() > 32)
        return false;
    int dots = 0;
    for (char c : word)
    {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    // ".5" and "5." pass, while "." and "1.2.3" are refused.
    if (dots > 1 || word == ".")
        return false;
    // A string_view has no terminating NUL, which strtod needs, hence the copy.
    seconds = std::strtod(std::string(word).c_str(), nullptr);
    return std::isfinite(seconds) && seconds <= SoundBank::kMaxSeconds;
}

} // namespace

bool SoundBank::Parse(std::string_view text, SoundBank& out, std::string& error)
{
    out.m_Events.clear();
    auto fail = [&](size_t line, const std::string& message) {
        error = std::to_string(line) + ": " + message;
        out.m_Events.clear();
        return false;
    };
    if (text.size() > kMaxFileSize)
        return fail(0, "a bank file holds at most 1 MiB");
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    bool header = false;
    size_t lineNumber = 0;
    // The views stay valid for the whole call because remove_prefix moves only the view, not the
    // characters.
    std::unordered_set<std::string_view> seen;
    while (!text.empty())
    {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline consumes the rest; otherwise the newline goes too, so
        // every pass shortens the text and the loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::vector<std::string_view> words = Words(line);
        if (words.empty() || words[0][0] == '#')
            continue;
        if (!header)
        {
            if (words.size() != 2 || words[0] != "tarvobank" || words[1] != "1")
                return fail(lineNumber, "a bank file starts with \"tarvobank 1\"");
            header = true;
            continue;
        }
        if (words[0] != "event")
            return fail(lineNumber, "unknown statement '" + std::string(words[0].substr(0, 64)) + "'");
        if (words.size() < 3)
            return fail(lineNumber, "an event has a name and a length");
        if (!ValidName(words[1]))
            return fail(lineNumber, "bad event name");
        Event e;
        e.name = std::string(words[1]);
        if (words[2] == "loop")
            e.loop = true;
        else if (!ParseSeconds(words[2], e.seconds))
            return fail(lineNumber, "the length of '" + e.name + "' is not a number of seconds from 0 to 86400 or \"loop\"");
        for (size_t i = 3; i < words.size(); ++i)
        {
            if (!ValidName(words[i]))
                return fail(lineNumber, "bad media file name in '" + e.name + "'");
            e.media.emplace_back(words[i]);
        }
        if (!seen.insert(words[1]).second)
            return fail(lineNumber, "event '" + e.name + "' is listed twice");
        // Tested before the push, so event 10000 is accepted and the next one fails.
        if (out.m_Events.size() >= kMaxEvents)
            return fail(lineNumber, "a bank holds at most 10000 events");
        out.m_Events.push_back(std::move(e));
    }
    // Reached without a header when the text is empty or holds only blank lines and comments.
    if (!header)
        return fail(lineNumber, "a bank file starts with \"tarvobank 1\"");
    return true;
}

const SoundBank::Event* SoundBank::Find(std::string_view name) const
{
    // The result points into m_Events, so parsing into this bank again invalidates it.
    for (const Event& e : m_Events)
        if (e.name == name)
            return &e;
    return nullptr;
}

} // namespace Tarvo
