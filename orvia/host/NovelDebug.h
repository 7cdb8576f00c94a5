#pragma once
// A debug text overlay that scripts write to by tag. The entries are static, so scripts can
// set them before any overlay exists; the overlay that started last shows them, one line
// "[tag] : text" per entry in the order the tags were first set.
//
// The overlay shows the text on the text label of its own object. The label is held by a weak
// handle: once it is destroyed, refreshing only rebuilds the text.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

#include <string>
#include <utility>
#include <vector>

namespace Orvia
{

class NovelDebug : public Engine::Component
{
    ENGINE_TYPE(NovelDebug, Engine::Component, "NovelDebug")

public:
    NovelDebug() { SetReceivesFrameCalls(false); }

    // Stores or replaces the text under the tag (a replaced tag keeps its place), then refreshes.
    static void SetDebug(const std::string& tag, const std::string& text);
    // Removes the tag and refreshes; a tag that is not present changes nothing.
    static void RemoveDebug(const std::string& tag);
    static void ClearDebug();

    // The text built from the entries, and the label that shows it (null if none or destroyed).
    static std::string BuildText();
    static Engine::Text* GetLabel() { return s_Label.Get(); }

    // Tests: no entries, no overlay.
    static void ResetForTests();

protected:
    void Start() override;

private:
    static void SetText();

    static inline std::vector<std::pair<std::string, std::string>> s_Entries;
    static inline Engine::Ref<Engine::Text> s_Label;
};

} // namespace Orvia
