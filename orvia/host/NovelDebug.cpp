/*
 * Keeps the tagged texts in one static list shared by all overlays. Each change that takes effect
 * rebuilds the whole text and hands it to the current label, if there is one.
 */
#include "orvia/host/NovelDebug.h"

#include <algorithm>

namespace Orvia
{

ENGINE_REGISTER_TYPE(NovelDebug)

namespace
{
// Linear search by exact tag. The iterator must be used before the list changes, since adding or
// erasing can invalidate it.
auto FindTag(std::vector<std::pair<std::string, std::string>>& entries, const std::string& tag)
{
    return std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == tag; });
}
} // namespace

void NovelDebug::SetDebug(const std::string& tag, const std::string& text)
{
    auto it = FindTag(s_Entries, tag);
    if (it != s_Entries.end())
        it->second = text;
    else
        s_Entries.emplace_back(tag, text);
    SetText();
}

void NovelDebug::RemoveDebug(const std::string& tag)
{
    auto it = FindTag(s_Entries, tag);
    if (it == s_Entries.end())
        return;
    s_Entries.erase(it);
    SetText();
}

void NovelDebug::ClearDebug()
{
    s_Entries.clear();
    SetText();
}

std::string NovelDebug::BuildText()
{
    std::string text;
    // Tag "hp" with text "10" gives "[hp] : 10" and a newline, which the last entry gets too.
    for (const auto& [tag, value] : s_Entries)
        text += "[" + tag + "] : " + value + "\n";
    return text;
}

void NovelDebug::SetText()
{
    std::string text = BuildText();
    if (Engine::Text* label = s_Label.Get())
        label->SetText(std::move(text));
}

void NovelDebug::Start()
{
    // An overlay without a label of its own shows nothing, but takes over from the last one.
    s_Label = GetComponent<Engine::Text>();
}

void NovelDebug::ResetForTests()
{
    s_Entries.clear();
    s_Label.Reset();
}

} // namespace Orvia
