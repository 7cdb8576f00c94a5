#pragma once
// A debug text overlay that scripts write to by tag. The entries are static, so scripts can
// set them before any overlay exists; the overlay that started last shows them, one line
// "[tag] : text" per entry in the order the tags were first set.
//
// The overlay is held by a weak handle: once it is destroyed, refreshing only rebuilds the
// text. The engine has no text label yet, so the overlay component keeps the shown text itself
// (GetShownText); it moves onto the label of its object when the canvas has one.

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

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

    // The text built from the entries, and the overlay that shows it (null if none or destroyed).
    static std::string BuildText();
    static NovelDebug* GetOverlay() { return s_Label.Get(); }
    // What this overlay shows.
    const std::string& GetShownText() const { return m_ShownText; }

    // Tests: no entries, no overlay.
    static void ResetForTests();

protected:
    void Start() override;

private:
    static void SetText();

    static inline std::vector<std::pair<std::string, std::string>> s_Entries;
    static inline Engine::Ref<NovelDebug> s_Label;
    std::string m_ShownText;
};

} // namespace Orvia
