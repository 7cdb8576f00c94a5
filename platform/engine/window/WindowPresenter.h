#pragma once
// The desktop presenter: one window that shows the frames the engine renders and feeds the
// engine's input from the mouse, touch screen and keyboard. The headless player is the null
// presenter beside it (it shows nothing and reads scripted input).
//
// Frames: each displayed frame is rendered once and uploaded once (not at all when the renderer
// drew nothing again: a still scene costs no copy), then scaled into the window
// with its aspect kept (Letterbox), pixel-doubled when the scale is whole, smoothed otherwise,
// vsynced where the display offers it and paced to the target frame rate. While the window is
// minimised or hidden no frame runs at all and the loop sleeps on the event queue.
//
// Input: the left button is a finger (press, drag and release become touch began, moved and
// ended, so taps, drags, flicks and long presses work as on the phone), touch screens give
// their own fingers, the wheel scrolls at the pointer, keys reach Input as key codes (Escape
// and the mouse's back button are the back key), typed text goes to Input::QueueText. Focus
// lost and gained, minimised and restored raise the application's focus and pause moments;
// the close button asks the application to quit, so the run ends through the normal quit path.
//
// SDL: the presenter owns SDL's video and events (SDL_Init on Open, SDL_Quit on Close). The
// sound output (AudioDevice) takes its own subsystem and may live beside it.

#include "platform/engine/KeyCode.h"
#include "platform/engine/window/Letterbox.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine
{

class Texture;

class WindowPresenter
{
public:
    struct Settings
    {
        std::string title;
        // The window's size in points; 0 x 0 fits the render size into most of the display.
        int width = 0;
        int height = 0;
    };

    WindowPresenter();
    ~WindowPresenter();
    WindowPresenter(const WindowPresenter&) = delete;
    WindowPresenter& operator=(const WindowPresenter&) = delete;

    // Whether the environment names a display at all (a quick check before anything starts);
    // false with `error` when it does not. Open may still find the display unreachable.
    static bool MayHaveDisplay(std::string& error);
    // Opens the window; false with `error` when there is no display to open it on.
    bool Open(const Settings& settings, std::string& error);
    // Closes the window and lets go of SDL. Also done by the destructor.
    void Close();
    bool IsOpen() const;

    // Runs frames until the application quits (the close button included) or `maxFrames`
    // frames ran (0: no limit). Returns the number of frames run.
    int64_t Run(int64_t maxFrames);

    // Keys the desktop keeps for itself (the player's F1, F5, F12): offered every key press
    // first; returning true keeps it from the engine.
    std::function<bool(KeyCode key)> authorKey;
    // Called once per loop turn before a frame runs, and while minimised at least once a
    // second (the player's file watcher).
    std::function<void()> beforeFrame;

    // Text drawn over the window, never into the frame: a banner along the top (errors) and
    // lines along the bottom (the debug overlay). Empty lists hide them.
    void SetBanner(std::vector<std::string> lines);
    void SetOverlay(std::vector<std::string> lines);

    // Uploads `frame` and shows it at once, outside the frame loop (benchmarks, tests).
    void ShowFrame(Texture& frame);

    // Where the frame sits in the window now.
    Letterbox GetLetterbox() const;
    bool IsHidden() const;

private:
    struct State;
    std::unique_ptr<State> m_State;
};

} // namespace Engine
