#pragma once
// A sound bank of the stand-in audio library: the events it holds, how long each plays and the
// media files it streams. A bank file (NAME.bnk) is UTF-8 text, one statement per line; words
// are separated by spaces or tabs, blank lines and lines starting with '#' are skipped:
//
//     tarvobank 1
//     # event NAME LENGTH [MEDIA...]
//     event Play_Title_Music loop 123.wem
//     event Play_UI_Click 0.25
//
// The first statement is the header "tarvobank 1". LENGTH is the play time in seconds (0 to
// 86400) or "loop" (plays until stopped). MEDIA are file names the library's file map must
// know when the event is posted; they play together. Names are at most 255 bytes without
// control characters; an event name appears once per bank; a file holds at most 1 MiB and
// 10000 events.
//
// A bank with the header "tarvobank 2" may also give LENGTH as "auto" (as long as its longest
// media file plays) and, after LENGTH, settings written NAME=VALUE among the media:
//
//     tarvobank 2
//     event Play_Title_Music loop title.ogg bus=music fade=1.5
//     event Play_UI_Click auto click.wav volume=0.8 pitch=1.2
//
// volume 0 to 4 (1), pitch 0.05 to 8 (1), bus music, sfx or voice (sfx), fade: seconds 0 to 60
// of fading in when it starts and out when it is stopped (0). In a "tarvobank 1" file every
// word after LENGTH is a media name, as it always was.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Tarvo
{

class SoundBank
{
public:
    static constexpr size_t kMaxFileSize = 1 << 20;
    static constexpr size_t kMaxEvents = 10000;
    static constexpr size_t kMaxNameLength = 255;
    static constexpr double kMaxSeconds = 86400.0;

    enum class Bus
    {
        Music,
        Sfx,
        Voice,
    };

    struct Event
    {
        std::string name;
        double seconds = 0.0; // unused when looping or `autoLength`
        bool loop = false;
        bool autoLength = false;
        std::vector<std::string> media;
        float volume = 1.0f;
        float pitch = 1.0f;
        Bus bus = Bus::Sfx;
        float fade = 0.0f;
    };

    // False with "LINE: message" in `error` when the text is not a bank; `out` is then empty.
    static bool Parse(std::string_view text, SoundBank& out, std::string& error);

    const std::vector<Event>& GetEvents() const { return m_Events; }
    int GetVersion() const { return m_Version; }
    // Null when the bank has no such event.
    const Event* Find(std::string_view name) const;

private:
    std::vector<Event> m_Events;
    int m_Version = 1;
};

} // namespace Tarvo
