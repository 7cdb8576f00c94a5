#include "orvia/host/NovelDebug.h"

#include <algorithm>

namespace Orvia
{

ENGINE_REGISTER_TYPE(NovelDebug)

namespace
{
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
    for (const auto& [tag, value] : s_Entries)
        text += "[" + tag + "] : " + value + "\n";
    return text;
}

void NovelDebug::SetText()
{
    std::string text = BuildText();
    if (NovelDebug* label = s_Label.Get())
        label->m_ShownText = std::move(text);
}

void NovelDebug::Start() { s_Label = this; }

void NovelDebug::ResetForTests()
{
    s_Entries.clear();
    s_Label.Reset();
}

} // namespace Orvia
