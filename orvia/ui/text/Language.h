/*
 * Gathers the language codes as compile-time strings, along with a list of them and a membership
 * test. LanguageLua.cpp walks All() and publishes each pair it returns as a script constant, so a
 * language missing from that list does not reach scripts, even if it has a constant here. Locale
 * takes any string as a language and does not check it against these codes.
 */
#pragma once
// The language codes scripts pass to Locale and LocalizationController. They are the codes of
// the machine-translation tables the games' texts came from, which is why some are unusual:
// "iw" for Hebrew, "jw" for Javanese, "tl" for Filipino and "ma" for Punjabi. Script name
// "Orvia.Language", one string constant per language.

#include <string_view>
#include <utility>
#include <vector>

namespace Orvia
{

// Locale uses a code as the exact key of its tables of strings, so case and hyphen count: strings
// installed under "zh-cn" are not found for "zh-CN". Changing a value here therefore cuts the
// language off from strings still installed under the old code.
class Language
{
public:
    // These are plain character pointers, so == between two of them compares addresses, not text.
    // Compare through std::string_view or std::string, as Locale does by holding the current
    // language in a string.
    static constexpr const char* Afrikaans = "af";
    static constexpr const char* Albanian = "sq";
    static constexpr const char* Arabic = "ar";
    static constexpr const char* Armenian = "hy";
    static constexpr const char* Azerbaijani = "az";
    static constexpr const char* Basque = "eu";
    static constexpr const char* Belarusian = "be";
    static constexpr const char* Bengali = "bn";
    static constexpr const char* Bosnian = "bs";
    static constexpr const char* Bulgarian = "bg";
    static constexpr const char* Catalan = "ca";
    // Three letters long, like Hmong below, so code that handles these values must not assume a
    // length of two.
    static constexpr const char* Cebuano = "ceb";
    static constexpr const char* Chichewa = "ny";
    // The two Chinese entries differ only after the hyphen. Cutting a code down to its first two
    // letters would merge them into "zh".
    static constexpr const char* ChineseSimplified = "zh-CN";
    static constexpr const char* ChineseTraditional = "zh-TW";
    static constexpr const char* Croatian = "hr";
    static constexpr const char* Czech = "cs";
    static constexpr const char* Danish = "da";
    static constexpr const char* Dutch = "nl";
    static constexpr const char* English = "en";
    static constexpr const char* Esperanto = "eo";
    static constexpr const char* Estonian = "et";
    static constexpr const char* Filipino = "tl";
    static constexpr const char* Finnish = "fi";
    static constexpr const char* French = "fr";
    static constexpr const char* Galician = "gl";
    static constexpr const char* Georgian = "ka";
    static constexpr const char* German = "de";
    static constexpr const char* Greek = "el";
    static constexpr const char* Gujarati = "gu";
    static constexpr const char* HaitianCreole = "ht";
    static constexpr const char* Hausa = "ha";
    // Strings installed under "he" would form a separate table that selecting this constant does
    // not reach.
    static constexpr const char* Hebrew = "iw";
    static constexpr const char* Hindi = "hi";
    static constexpr const char* Hmong = "hmn";
    static constexpr const char* Hungarian = "hu";
    static constexpr const char* Icelandic = "is";
    static constexpr const char* Igbo = "ig";
    static constexpr const char* Indonesian = "id";
    static constexpr const char* Irish = "ga";
    static constexpr const char* Italian = "it";
    static constexpr const char* Japanese = "ja";
    static constexpr const char* Javanese = "jw";
    static constexpr const char* Kannada = "kn";
    static constexpr const char* Kazakh = "kk";
    static constexpr const char* Khmer = "km";
    static constexpr const char* Korean = "ko";
    static constexpr const char* Lao = "lo";
    static constexpr const char* Latin = "la";
    static constexpr const char* Latvian = "lv";
    static constexpr const char* Lithuanian = "lt";
    static constexpr const char* Macedonian = "mk";
    static constexpr const char* Malagasy = "mg";
    // Easily mixed up with "my", which is Myanmar below.
    static constexpr const char* Malay = "ms";
    static constexpr const char* Malayalam = "ml";
    static constexpr const char* Maltese = "mt";
    static constexpr const char* Maori = "mi";
    static constexpr const char* Marathi = "mr";
    static constexpr const char* Mongolian = "mn";
    static constexpr const char* Myanmar = "my";
    static constexpr const char* Nepali = "ne";
    static constexpr const char* Norwegian = "no";
    static constexpr const char* Persian = "fa";
    static constexpr const char* Polish = "pl";
    static constexpr const char* Portuguese = "pt";
    // Close to Marathi "mr" and Maori "mi", so check the constant's name rather than guess from
    // the letters.
    static constexpr const char* Punjabi = "ma";
    static constexpr const char* Romanian = "ro";
    static constexpr const char* Russian = "ru";
    static constexpr const char* Serbian = "sr";
    static constexpr const char* Sesotho = "st";
    static constexpr const char* Sinhala = "si";
    static constexpr const char* Slovak = "sk";
    static constexpr const char* Slovenian = "sl";
    static constexpr const char* Somali = "so";
    static constexpr const char* Spanish = "es";
    static constexpr const char* Sudanese = "su";
    static constexpr const char* Swahili = "sw";
    static constexpr const char* Swedish = "sv";
    static constexpr const char* Tajik = "tg";
    static constexpr const char* Tamil = "ta";
    static constexpr const char* Telugu = "te";
    static constexpr const char* Thai = "th";
    static constexpr const char* Turkish = "tr";
    static constexpr const char* Ukrainian = "uk";
    static constexpr const char* Urdu = "ur";
    static constexpr const char* Uzbek = "uz";
    static constexpr const char* Vietnamese = "vi";
    static constexpr const char* Welsh = "cy";
    static constexpr const char* Yiddish = "yi";
    static constexpr const char* Yoruba = "yo";
    // A new language needs its constant here and its pair in All(), placed by name to keep the
    // order promised below.
    static constexpr const char* Zulu = "zu";

    // Every (constant name, code) pair, in the order of the names.
    static const std::vector<std::pair<const char*, const char*>>& All();
    // Whether `code` is one of the codes above.
    static bool IsKnown(std::string_view code);
};

} // namespace Orvia
