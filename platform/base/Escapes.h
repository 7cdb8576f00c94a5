#pragma once
// Backslash escapes of a text format: which characters are written as a backslash and a letter,
// and what each letter reads back as. Every format (settings files, language files, templates,
// JSON, SDK answers) declares its own set, so each keeps its bytes exactly; the writing and
// reading are this one code.
//
//     constexpr Base::Escapes kSettings({{'\\', '\\'}, {'\t', 't'}, {'\n', 'n'}, {'\r', 'r'}});
//     kSettings.Append(out, "a\tb");   // a\tb with a backslash and a 't'

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace Base
{

class Escapes
{
public:
    struct Pair
    {
        char raw;
        char letter;
    };

    // How a control character (below 0x20) without a letter of its own is written.
    enum class Controls
    {
        Raw,     // as it is
        Unicode, // as \u00XX, lower-case digits
    };

    // `alsoRead`: letters that read back as themselves but are never written (JSON's \/).
    constexpr Escapes(std::initializer_list<Pair> pairs, Controls controls = Controls::Raw,
                      std::string_view alsoRead = {})
        : m_Controls(controls)
    {
        m_Letter.fill(0);
        m_Read.fill(-1);
        for (Pair p : pairs)
        {
            m_Letter[static_cast<unsigned char>(p.raw)] = p.letter;
            m_Read[static_cast<unsigned char>(p.letter)] = static_cast<unsigned char>(p.raw);
        }
        for (char c : alsoRead)
            m_Read[static_cast<unsigned char>(c)] = static_cast<unsigned char>(c);
    }

    // The letter c is written with, or 0 when it has none.
    constexpr char Letter(char c) const { return m_Letter[static_cast<unsigned char>(c)]; }
    // Whether Append writes c other than as it is.
    constexpr bool Changes(char c) const
    {
        return Letter(c) != 0 || (m_Controls == Controls::Unicode && static_cast<unsigned char>(c) < 0x20);
    }
    // The character an escape letter stands for, or -1 when the format has no such escape.
    constexpr int Read(char letter) const { return m_Read[static_cast<unsigned char>(letter)]; }

    void Append(std::string& out, std::string_view text) const;
    std::string Escape(std::string_view text) const
    {
        std::string out;
        Append(out, text);
        return out;
    }
    // The text between double quotes, escaped.
    std::string Quote(std::string_view text) const;

    // A whole escaped text back into `out`; false on an unknown escape or a backslash at the end.
    bool Unescape(std::string_view text, std::string& out) const;

    enum class QuotedEnd
    {
        Closed,        // i is past the closing quote
        Unclosed,      // the text ended first (also after a lone backslash)
        UnknownEscape, // text[i - 1] is the letter the format does not know
    };
    // Reads a quoted text's body into `out`; text[i] is the character after the opening quote.
    QuotedEnd ReadQuoted(std::string_view text, size_t& i, std::string& out) const;

private:
    std::array<char, 256> m_Letter{};
    std::array<int16_t, 256> m_Read{};
    Controls m_Controls;
};

// JSON's short escapes; \/ is read but never written. Other control characters are \u escapes.
inline constexpr Escapes
    JsonEscapes({{'"', '"'}, {'\\', '\\'}, {'\b', 'b'}, {'\f', 'f'}, {'\n', 'n'}, {'\r', 'r'}, {'\t', 't'}},
                Escapes::Controls::Unicode, "/");

} // namespace Base
