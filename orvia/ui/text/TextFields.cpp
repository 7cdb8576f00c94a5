/*
 * Reads the words of a stored field into a typed value, with the overload chosen by the type of
 * the output. Each overload leaves the conversion to the engine's StoredFields and, when that
 * fails, returns false with a message saying what was expected; on success the error text is not
 * touched.
 */
#include "orvia/ui/text/TextFields.h"

#include "platform/engine/Color.h"
#include "platform/engine/Vector2.h"

namespace Orvia
{

// Row by row from the top, so a name's index is 3 * row + column: "MiddleRight" is 3 * 1 + 2 = 5.
const std::vector<std::string>& TextFields::AlignmentNames()
{
    static const std::vector<std::string> names = {"UpperLeft",  "UpperCenter",  "UpperRight",
                                                   "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                   "LowerLeft",  "LowerCenter",  "LowerRight"};
    return names;
}

// The count is tested first, so an empty list never reaches value[0].
bool TextFields::Parse(const Words& value, bool& out, std::string& error)
{
    if (value.size() == 1 && Engine::StoredFields::ParseBool(value[0], out))
        return true;
    error = "expected true or false";
    return false;
}

bool TextFields::Parse(const Words& value, int& out, std::string& error)
{
    if (value.size() == 1 && Engine::StoredFields::ParseInt(value[0], out))
        return true;
    error = "expected a whole number";
    return false;
}

bool TextFields::Parse(const Words& value, float& out, std::string& error)
{
    if (value.size() == 1 && Engine::StoredFields::ParseFloat(value[0], out))
        return true;
    error = "expected a number";
    return false;
}

// An empty list succeeds and leaves out as the caller had it.
bool TextFields::Parse(const Words& value, std::string& out, std::string& error)
{
    if (value.empty() || Engine::StoredFields::ParseString(value, out))
        return true;
    error = "expected one word (a text with spaces goes in double quotes)";
    return false;
}

// All words are passed on, since the fourth number may be absent.
bool TextFields::Parse(const Words& value, Engine::Color& out, std::string& error)
{
    if (Engine::StoredFields::ParseColor(value, out))
        return true;
    error = "expected a colour: r g b [a], each 0 to 1";
    return false;
}

bool TextFields::Parse(const Words& value, Engine::Vector2& out, std::string& error)
{
    if (Engine::StoredFields::ParseVector2(value, out))
        return true;
    error = "expected two numbers";
    return false;
}

} // namespace Orvia
