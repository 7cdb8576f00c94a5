/*
 * Turns the text of a bank file into a checked list of events and finds events by name. Parsing
 * goes line by line: a line is cut into words, the header fixes the version, and the version
 * decides how the words of later lines are judged. The helpers work on views into the caller's
 * text; an event copies what it keeps. The first bad line ends the parse and drops the events
 * gathered so far, so a caller gets a whole bank or none.
 */
#include "platform/audio/SoundBank.h"

#include <cmath>
#include <cstdlib>
#include <unordered_set>

namespace Tarvo
{

namespace
{

// Writes a limit for an error message. std::to_string gives six decimals, so 0.05 arrives as
// "0.050000" and leaves as "0.05"; 60 becomes "60." and then "60", its own zero kept because the
// search stops at the point.
std::string ParseRange(double v)
{
    std::string s = std::to_string(v);
    s.erase(s.find_last_not_of('0') + 1);
    if (s.back() == '.')
        s.pop_back();
    return s;
}

// The words are views into `line`, so the text behind it must outlive them. Blanks at the end add
// no empty word.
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
        if (i > start)
            words.push_back(line.substr(start, i - start));
    }
    return words;
}

bool ValidName(std::string_view name)
{
    if (name.empty() || name.size() > SoundBank::kMaxNameLength)
        return false;
    // Read as unsigned, so the bytes of a multi-byte UTF-8 character, all 0x80 or more, do not
    // turn negative and fail the control character test.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f)
            return false;
    return true;
}

// A plain decimal number: digits with at most one '.', no sign, exponent or hex.
bool ParseDecimal(std::string_view word, double& value)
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
    if (dots > 1 || word == ".")
        return false;
    // strtod needs a terminated string, which a view does not promise, hence the copy.
    value = std::strtod(std::string(word).c_str(), nullptr);
    return std::isfinite(value);
}

bool ParseSeconds(std::string_view word, double& seconds)
{
    // No lower limit is tested because ParseDecimal takes no sign.
    return ParseDecimal(word, seconds) && seconds <= SoundBank::kMaxSeconds;
}

// A NAME=VALUE setting of a version 2 event; false with `error` for a bad value. Words that
// are not settings are left to be media names.
bool IsSetting(std::string_view word)
{
    // Only the four known keys count: "a=b.ogg" stays a media name.
    size_t eq = word.find('=');
    if (eq == std::string_view::npos)
        return false;
    std::string_view key = word.substr(0, eq);
    return key == "volume" || key == "pitch" || key == "bus" || key == "fade";
}

// Expects a word that IsSetting accepted, so a key that is none of the three numeric ones must be
// the bus. When a key is repeated, the last value wins.
bool ApplySetting(std::string_view word, SoundBank::Event& e, std::string& error)
{
    size_t eq = word.find('=');
    std::string_view key = word.substr(0, eq), value = word.substr(eq + 1);
    double number = 0;
    auto ranged = [&](double lo, double hi, float& field) {
        if (!ParseDecimal(value, number) || number < lo || number > hi)
        {
            error = std::string(key) + " of '" + e.name + "' is not a number from " + ParseRange(lo) + " to " +
                    ParseRange(hi);
            return false;
        }
        field = float(number);
        return true;
    };
    if (key == "volume")
        return ranged(0.0, 4.0, e.volume);
    if (key == "pitch")
        return ranged(0.05, 8.0, e.pitch);
    if (key == "fade")
        return ranged(0.0, 60.0, e.fade);
    if (value == "music")
        e.bus = SoundBank::Bus::Music;
    else if (value == "sfx")
        e.bus = SoundBank::Bus::Sfx;
    else if (value == "voice")
        e.bus = SoundBank::Bus::Voice;
    else
    {
        error = "bus of '" + e.name + "' is not music, sfx or voice";
        return false;
    }
    return true;
}

} // namespace

bool SoundBank::Parse(std::string_view text, SoundBank& out, std::string& error)
{
    out.m_Events.clear();
    out.m_Version = 1;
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
    // Holds views into the caller's buffer, which stay valid while `text` itself is shortened.
    std::unordered_set<std::string_view> seen;
    while (!text.empty())
    {
        ++lineNumber;
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::vector<std::string_view> words = Words(line);
        // '#' starts a comment only as the first character of a line's first word; further along
        // it belongs to an ordinary word.
        if (words.empty() || words[0][0] == '#')
            continue;
        if (!header)
        {
            if (words.size() != 2 || words[0] != "tarvobank" || (words[1] != "1" && words[1] != "2"))
                return fail(lineNumber, "a bank file starts with \"tarvobank 1\" or \"tarvobank 2\"");
            out.m_Version = words[1] == "2" ? 2 : 1;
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
        bool v2 = out.m_Version == 2;
        // In a version 1 bank "auto" falls through to ParseSeconds and is refused as a number.
        if (words[2] == "loop")
            e.loop = true;
        else if (v2 && words[2] == "auto")
            e.autoLength = true;
        else if (!ParseSeconds(words[2], e.seconds))
            return fail(lineNumber, "the length of '" + e.name +
                                        "' is not a number of seconds from 0 to 86400 or \"loop\"" +
                                        (v2 ? " or \"auto\"" : ""));
        for (size_t i = 3; i < words.size(); ++i)
        {
            if (v2 && IsSetting(words[i]))
            {
                // Takes the bare message, to which fail then adds the line number.
                std::string error;
                if (!ApplySetting(words[i], e, error))
                    return fail(lineNumber, error);
                continue;
            }
            if (!ValidName(words[i]))
                return fail(lineNumber, "bad media file name in '" + e.name + "'");
            e.media.emplace_back(words[i]);
        }
        // Can be tested only after the loop, since the media follow the length.
        if (e.autoLength && e.media.empty())
            return fail(lineNumber, "'" + e.name + "' takes its length from media it does not name");
        if (!seen.insert(words[1]).second)
            return fail(lineNumber, "event '" + e.name + "' is listed twice");
        if (out.m_Events.size() >= kMaxEvents)
            return fail(lineNumber, "a bank holds at most 10000 events");
        out.m_Events.push_back(std::move(e));
    }
    // Reached without a header when the text is empty or holds just blank lines and comments.
    if (!header)
        return fail(lineNumber, "a bank file starts with \"tarvobank 1\" or \"tarvobank 2\"");
    return true;
}

// Compares names exactly, one event after another. The pointer leads into the bank's own list, so
// it must not be kept past a new Parse into this bank or the bank's end.
const SoundBank::Event* SoundBank::Find(std::string_view name) const
{
    for (const Event& e : m_Events)
        if (e.name == name)
            return &e;
    return nullptr;
}

} // namespace Tarvo
