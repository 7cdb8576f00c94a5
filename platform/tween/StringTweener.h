#pragma once
// A text revealed character by character: at each step the first n characters of the end text
// are shown, followed by the rest of the start text (or, when scrambling, random characters in
// place of the part not yet revealed). Characters are UTF-8 code points. With rich text, markup
// tags (<b>, <color=#f00>, </b> ...) are copied whole and count as no character.

#include "platform/tween/TweenerObject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace TweenEngine::Detail
{

class StringTweener final : public TweenerObject
{
public:
    std::function<std::string()> m_Getter;
    std::function<void(const std::string&)> m_Setter;
    std::string m_EndGiven;
    bool m_RichText = true;
    ScrambleMode m_Scramble = ScrambleMode::None;
    std::string m_ScrambleChars;

    void Init(std::function<std::string()> getter, std::function<void(const std::string&)> setter, std::string end,
              float duration, bool richText, ScrambleMode scramble, std::string scrambleChars);
    void SetupFrom(bool isRelative) override;
    void ReleaseResources() override;

    // What the text shows after `revealed` characters of the end text (exposed for tests).
    const std::string& Compose(int revealed);
    int VisibleCount() const { return m_Visible; }

protected:
    bool Startup() override;
    void Advance(const Playhead& from, const Playhead& to, MoveMode mode) override;

private:
    struct Unit
    {
        uint32_t offset;
        uint32_t length;
        bool tag;
    };
    void Prepare(std::string start, std::string end);

    std::string m_Start, m_End, m_Buffer;
    std::vector<Unit> m_EndUnits;
    std::vector<uint32_t> m_StartChars; // byte offset of each start character, plus the end
    std::vector<uint32_t> m_ScrambleSet;
    int m_Visible = 0;
};

} // namespace TweenEngine::Detail
