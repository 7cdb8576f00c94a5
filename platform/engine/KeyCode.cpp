/*
 * Maps key codes to names and back through one table indexed by key code, filled on first use.
 * Both lookups read that table, and None stands for whatever has no match.
 */
#include "platform/engine/KeyCode.h"

#include <cctype>
#include <string>
#include <utility>

namespace Engine
{

namespace
{
struct Named
{
    KeyCode key;
    const char* name;
};
const Named s_Names[] = {
    {KeyCode::None, "None"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Return, "Return"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Space, "Space"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::Home, "Home"},
    {KeyCode::End, "End"},
    {KeyCode::PageUp, "PageUp"},
    {KeyCode::PageDown, "PageDown"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::Mouse0, "Mouse0"},
    {KeyCode::Mouse1, "Mouse1"},
    {KeyCode::Mouse2, "Mouse2"},
};

// Letters, digits and function keys are generated: "A".."Z", "Alpha0".."Alpha9", "F1".."F12".
const std::string* GeneratedNames()
{
    // Slots that no step below fills stay empty, which both lookups take as "no name".
    static std::string names[static_cast<int>(KeyCode::Last)];
    static bool made = false;
    if (!made)
    {
        // Relies on letter keys having the values of lowercase ASCII: 'a' is 97, so names[97]
        // becomes "A".
        for (int c = 'a'; c <= 'z'; ++c)
            names[c] = std::string(1, static_cast<char>(std::toupper(c)));
        // Needs Alpha0 to Alpha9, and F1 to F12 below, to be consecutive codes.
        for (int d = 0; d <= 9; ++d)
            names[static_cast<int>(KeyCode::Alpha0) + d] = "Alpha" + std::to_string(d);
        for (int f = 0; f < 12; ++f)
            names[static_cast<int>(KeyCode::F1) + f] = "F" + std::to_string(f + 1);
        for (const Named& n : s_Names)
            names[static_cast<int>(n.key)] = n.name;
        made = true;
    }
    return names;
}

// Compares byte by byte. The casts matter because std::tolower is undefined for negative char
// values.
bool EqualNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
} // namespace

// The pointer refers to the static table, which is not changed once filled, so callers may keep
// it.
const char* KeyCodeName(KeyCode key)
{
    int i = static_cast<int>(key);
    if (i < 0 || i >= static_cast<int>(KeyCode::Last) || GeneratedNames()[i].empty())
        return "None";
    return GeneratedNames()[i].c_str();
}

// "alpha3" finds Alpha3, while "3" finds nothing and gives None, the same answer as for "None"
// itself. Skipping empty slots keeps an empty name from matching the first unnamed code.
KeyCode KeyCodeFromName(std::string_view name)
{
    const std::string* names = GeneratedNames();
    for (int i = 0; i < static_cast<int>(KeyCode::Last); ++i)
        if (!names[i].empty() && EqualNoCase(names[i], name))
            return static_cast<KeyCode>(i);
    return KeyCode::None;
}

} // namespace Engine
