#pragma once
// The text clipboard that input fields copy to and paste from. Headless it is a text of this
// process (tests and scripts put text in and read it back); the desktop window swaps in the
// system's clipboard while it is open.

#include <functional>
#include <string>
#include <string_view>

namespace Engine
{

class Clipboard
{
public:
    static std::string GetText();
    static void SetText(std::string_view text);

    // Where the text really lives; an empty backend is the process's own clipboard again.
    struct Backend
    {
        std::function<std::string()> get;
        std::function<void(const std::string&)> set;
    };
    static void SetBackend(Backend backend);
};

} // namespace Engine
