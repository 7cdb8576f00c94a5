/*
 * Strips the leading '&' from a stored reference; a lone "&" is kept.
 */
#include "orvia/ui/text/LocalizeFields.h"

namespace Orvia
{

std::string LocalizeFields::PathOf(const std::string& word)
{
    return word.size() > 1 && word[0] == '&' ? word.substr(1) : word;
}

} // namespace Orvia
