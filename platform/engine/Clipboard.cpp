/*
 * Routes clipboard text through the installed backend's functions, or to a string shared by the
 * whole process where none is set.
 */
#include "platform/engine/Clipboard.h"

#include <utility>

namespace Engine
{

namespace
{
struct ClipboardState
{
    std::string text;
    Clipboard::Backend backend;
};

ClipboardState& S()
{
    // Built on first use, so it is ready even during static initialisation.
    static ClipboardState s_State;
    return s_State;
}
} // namespace

std::string Clipboard::GetText() { return S().backend.get ? S().backend.get() : S().text; }

void Clipboard::SetText(std::string_view text)
{
    if (S().backend.set)
        S().backend.set(std::string(text));
    else
        S().text.assign(text);
}

void Clipboard::SetBackend(Backend backend) { S().backend = std::move(backend); }

} // namespace Engine
