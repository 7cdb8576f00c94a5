/*
 * Shows rendered frames in an SDL window and feeds the window's events to the engine. Run turns
 * events into queued touches, keys and text, runs one engine frame, presents it and sleeps until
 * the next is due. Finished renders arrive by another path: Open hooks Upload to
 * FrameRenderer::frameRendered, which copies the pixels into a streaming texture that Present
 * later draws with the two text panels. All of this shares one State, which outlives the window,
 * and Close must unhook the upload before the SDL objects go.
 */
#include "platform/engine/window/WindowPresenter.h"

#include "platform/engine/Application.h"
#include "platform/engine/Clipboard.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/window/WindowText.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace Engine
{

namespace
{
// The text panels: a red strip for errors, a dark one for the overlay.
constexpr uint32_t kBannerText = 0xFFFFFFFF, kBannerPanel = 0xB01818E6;
constexpr uint32_t kOverlayText = 0xE8F0FFFF, kOverlayPanel = 0x101418C8;
constexpr int kTextPoints = 13;
// Limit for the banner; the overlay is allowed twice as many, 24.
constexpr size_t kMaxPanelLines = 12;
// Share of the display a window sized from the render size takes at most.
constexpr double kDisplayShare = 0.85;

// Gives KeyCode::None for keys with no counterpart, which Run then drops. Both Enter keys map to
// Return, so from here on they count as one key.
KeyCode KeyFromSdl(SDL_Keycode key)
{
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9))
        return static_cast<KeyCode>(key); // both number these as ASCII
    switch (key)
    {
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_DELETE:
        return KeyCode::Delete;
    case SDLK_UP:
        return KeyCode::UpArrow;
    case SDLK_DOWN:
        return KeyCode::DownArrow;
    case SDLK_RIGHT:
        return KeyCode::RightArrow;
    case SDLK_LEFT:
        return KeyCode::LeftArrow;
    case SDLK_HOME:
        return KeyCode::Home;
    case SDLK_END:
        return KeyCode::End;
    case SDLK_PAGEUP:
        return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
        return KeyCode::PageDown;
    case SDLK_RSHIFT:
        return KeyCode::RightShift;
    case SDLK_LSHIFT:
        return KeyCode::LeftShift;
    case SDLK_RCTRL:
        return KeyCode::RightControl;
    case SDLK_LCTRL:
        return KeyCode::LeftControl;
    case SDLK_RALT:
        return KeyCode::RightAlt;
    case SDLK_LALT:
        return KeyCode::LeftAlt;
    default:
        break;
    }
    // Relies on F1 to F12 being consecutive in both enums: SDLK_F5 is SDLK_F1 + 4 and becomes F1 +
    // 4.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    return KeyCode::None;
}

// A variable set to an empty string counts as not set.
bool IsSet(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

// Text lines with the texture they were last drawn into. Laying out text is costly next to a copy,
// so the texture is kept until the lines or the drawable width change. It belongs to the renderer
// and has to be released before the renderer is destroyed.
struct Panel
{
    std::vector<std::string> lines;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool dirty = false;
    int builtFor = 0; // drawable width it was laid out for

    void Release()
    {
        if (texture)
            SDL_DestroyTexture(texture);
        texture = nullptr;
    }
};
} // namespace

// Everything behind the presenter, held by pointer so that the SDL types stay out of its
// interface. It exists from construction on; a null window is what marks the presenter as closed.
struct WindowPresenter::State
{
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* frame = nullptr;
    int frameWidth = 0, frameHeight = 0;
    bool hasFrame = false;
    // Compared with the incoming texture's id, so that a different texture of the same size is
    // still copied.
    int64_t frameSource = 0; // the texture last uploaded
    bool hidden = false;
    bool vsync = false;
    Delegate<void(Texture&)> uploader;
    bool uploading = false;

    // Fingers: the mouse's left button and each touch-screen finger, by engine finger id.
    struct Finger
    {
        int64_t source; // kMouse, or the touch screen's finger id
        int id;
        Vector2 last;
    };
    static constexpr int64_t kMouse = -1;
    std::vector<Finger> fingers;
    // Events of a finger that began in this turn wait for the next frame: the engine sees one
    // phase per finger per frame, so a quick click must not lose its press to its release.
    struct Pending
    {
        int id;
        TouchPhase phase;
        Vector2 position;
    };
    // Two lists, because replaying the waiting events may add to deferred while flushing is being
    // walked.
    std::vector<Pending> deferred, flushing;
    // Ids whose Began was queued since the last StartTurn; their later events have to wait.
    std::vector<int> begunThisTurn;
    std::vector<KeyCode> heldKeys;

    WindowText text;
    Panel banner, overlay;

    // Worked out afresh on each call, so a resize needs no event of its own. Output size is in
    // pixels and window size in points, and Fit needs both to get the density. Until a frame has
    // been uploaded, the engine's screen size stands in for the frame's.
    Letterbox Box() const
    {
        int dw = 0, dh = 0, ww = 0, wh = 0;
        SDL_GetRendererOutputSize(renderer, &dw, &dh);
        SDL_GetWindowSize(window, &ww, &wh);
        int fw = hasFrame ? frameWidth : Screen::GetWidth();
        int fh = hasFrame ? frameHeight : Screen::GetHeight();
        return Letterbox::Fit(fw, fh, dw, dh, ww, wh);
    }

    // --- input ---

    int FreeFingerId() const
    {
        // Takes the lowest free id. An id with events still in deferred counts as used: after a
        // click pressed and released within one turn, finger 0 is gone but its Ended is waiting,
        // so a second press in that turn gets id 1 and the two cannot mix.
        for (int id = 0;; ++id)
        {
            bool used = std::any_of(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.id == id; }) ||
                        std::any_of(deferred.begin(), deferred.end(), [&](const Pending& p) { return p.id == id; });
            if (!used)
                return id;
        }
    }

    // Queues a touch event now, or holds it for the next turn. For a click within one turn, Began
    // goes out at once and Ended waits, so the engine has a frame in which the finger is down.
    void Touch(int id, TouchPhase phase, Vector2 position)
    {
        // The second test keeps a finger's events in order: once one of them waits, the ones after
        // it must not overtake it.
        bool waits = std::find(begunThisTurn.begin(), begunThisTurn.end(), id) != begunThisTurn.end() ||
                     std::any_of(deferred.begin(), deferred.end(), [&](const Pending& p) { return p.id == id; });
        if (waits)
        {
            deferred.push_back({id, phase, position});
            return;
        }
        if (phase == TouchPhase::Began)
            begunThisTurn.push_back(id);
        Input::QueueTouch(id, phase, position);
    }

    void StartTurn()
    {
        // Cleared before the replay; otherwise the waiting events would find their id still listed
        // and be put off again, turn after turn.
        begunThisTurn.clear();
        // Empties deferred before Touch looks at it. Were the events left there, each would count
        // as waiting on itself, and adding to the list during the loop would invalidate its
        // iterators.
        flushing.swap(deferred);
        for (const Pending& p : flushing)
            Touch(p.id, p.phase, p.position);
        flushing.clear();
    }

    Finger* FindFinger(int64_t source)
    {
        for (Finger& f : fingers)
            if (f.source == source)
                return &f;
        return nullptr;
    }

    // Starts a finger for a source that has none yet. Only the press has to land on the frame;
    // later moves are clamped to its edge.
    void FingerDown(int64_t source, Vector2 point)
    {
        Letterbox box = Box();
        if (FindFinger(source) || !box.Contains(point))
            return; // a press on a bar touches nothing
        Finger f{source, FreeFingerId(), box.ToRender(point)};
        fingers.push_back(f);
        Touch(f.id, TouchPhase::Began, f.last);
    }

    // Reports a move only when the position on the frame changes. Dragging further left across the
    // left bar keeps x at 0, so nothing is queued until y changes or the pointer comes back.
    void FingerMove(int64_t source, Vector2 point)
    {
        Finger* f = FindFinger(source);
        if (!f)
            return;
        Vector2 at = Box().ToRender(point);
        if (at == f->last)
            return;
        f->last = at;
        Touch(f->id, TouchPhase::Moved, at);
    }

    void FingerUp(int64_t source, Vector2 point, TouchPhase phase)
    {
        Finger* f = FindFinger(source);
        if (!f)
            return;
        // A cancelled finger ends where it was last seen, because ReleaseEverything has no pointer
        // position and passes a zero point.
        Vector2 at = phase == TouchPhase::Ended ? Box().ToRender(point) : f->last;
        // Copied out first, since f points into the vector that the next line erases from.
        int id = f->id;
        std::erase_if(fingers, [&](const Finger& x) { return x.source == source; });
        Touch(id, phase, at);
    }

    // Focus gone: nothing may stay pressed while another window has the keyboard and mouse.
    void ReleaseEverything()
    {
        // Ends because FingerUp removes the finger whose source it is given, here the first one
        // each time.
        while (!fingers.empty())
            FingerUp(fingers.front().source, {}, TouchPhase::Canceled);
        for (KeyCode key : heldKeys)
            Input::QueueKeyUp(key);
        heldKeys.clear();
        SDL_CaptureMouse(SDL_FALSE);
    }

    void KeyDown(KeyCode key, bool repeat)
    {
        // Held keys repeat as text editing only (an input field deletes while Backspace is held).
        if (key == KeyCode::Backspace)
            Input::QueueText("\b");
        else if (key == KeyCode::Return)
            Input::QueueText("\n");
        // A key reaches the engine as down once until it is released. The text above is queued
        // before this check, so holding Backspace for five events gives five deletions but a
        // single QueueKeyDown.
        if (repeat || std::find(heldKeys.begin(), heldKeys.end(), key) != heldKeys.end())
            return;
        heldKeys.push_back(key);
        Input::QueueKeyDown(key);
    }

    void KeyUp(KeyCode key)
    {
        // A release counts only if its press was passed on. A key that authorKey took, or that
        // ReleaseEverything already let go, is not in the list and is ignored.
        auto it = std::find(heldKeys.begin(), heldKeys.end(), key);
        if (it == heldKeys.end())
            return;
        heldKeys.erase(it);
        Input::QueueKeyUp(key);
    }

    // --- drawing ---

    // `always`: even when the renderer says it drew nothing again (benchmarks show a frame
    // that no render made).
    void Upload(Texture& source, bool always)
    {
        int w = source.GetWidth(), h = source.GetHeight();
        // The copy below assumes four bytes per pixel, so another format or an empty texture
        // leaves the previous picture in place.
        if (source.GetFormat() != TextureFormat::RGBA32 || w < 1 || h < 1)
            return;
        // A still frame: the renderer drew nothing again, so the window's copy already holds it.
        if (!always && hasFrame && w == frameWidth && h == frameHeight && source.GetInstanceId() == frameSource &&
            FrameRenderer::GetLastRedrawnPixels() == 0)
            return;
        frameSource = source.GetInstanceId();
        // The streaming texture is reused while the size holds and made again only when it
        // changes.
        if (!frame || w != frameWidth || h != frameHeight)
        {
            if (frame)
                SDL_DestroyTexture(frame);
            frame = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
            if (!frame)
            {
                Log::Error(std::string("window: cannot make the frame texture: ") + SDL_GetError());
                hasFrame = false;
                return;
            }
            // The frame's alpha is not the window's: it shows as rendered, like its capture.
            SDL_SetTextureBlendMode(frame, SDL_BLENDMODE_NONE);
            frameWidth = w;
            frameHeight = h;
        }
        // The one copy of the frame: rows turned top first on the way, so the draw needs no flip
        // (a flipped draw is a slow path for some renderers).
        void* pixels = nullptr;
        int pitch = 0;
        if (SDL_LockTexture(frame, nullptr, &pixels, &pitch) != 0)
            return;
        const uint8_t* from = source.GetRawData().data();
        size_t row = static_cast<size_t>(w) * 4;
        // With three rows, y = 0 takes source row 2 and y = 2 takes row 0. The target advances by
        // SDL's pitch, which may be larger than w * 4, while the source rows are tightly packed.
        for (int y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(pixels) + static_cast<size_t>(y) * pitch,
                        from + static_cast<size_t>(h - 1 - y) * row, row);
        SDL_UnlockTexture(frame);
        hasFrame = true;
    }

    void BuildPanel(Panel& panel, int drawableWidth, float density, uint32_t fg, uint32_t bg)
    {
        if (!panel.dirty && panel.builtFor == drawableWidth)
            return;
        panel.Release();
        // Marked as built before drawing, so a panel that yields no image or no texture is not
        // laid out again on every frame.
        panel.dirty = false;
        panel.builtFor = drawableWidth;
        // Points to pixels, rounded: at density 2 the size is 26, at 1.25 it is 16 (16.75 cut
        // down). Never below 8.
        int size = std::max(8, static_cast<int>(kTextPoints * density + 0.5f));
        WindowText::Image image = text.Draw(panel.lines, size, drawableWidth, fg, bg);
        // The texture stays null, and Present then skips this panel.
        if (image.rgba.empty())
            return;
        panel.texture =
            SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
        if (!panel.texture)
            return;
        SDL_UpdateTexture(panel.texture, nullptr, image.rgba.data(), image.width * 4);
        SDL_SetTextureBlendMode(panel.texture, SDL_BLENDMODE_BLEND);
        panel.width = image.width;
        panel.height = image.height;
    }

    // Draws back to front: black for the bars, the frame, the overlay, and the banner last so that
    // errors cover the overlay where a low window makes them meet. The whole window is redrawn
    // each time, because SDL does not promise to keep the back buffer after a present.
    void Present()
    {
        Letterbox box = Box();
        int dw = 0, dh = 0;
        SDL_GetRendererOutputSize(renderer, &dw, &dh);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        if (hasFrame && !box.IsEmpty())
        {
            // A 640x360 frame shown at 1280x720 has scale 2 and keeps hard pixel edges; at
            // 1000x563 the scale is 0 and the picture is smoothed.
            SDL_SetTextureScaleMode(frame, box.IntegerScale() > 0 ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
            SDL_Rect to{box.x, box.y, box.width, box.height};
            SDL_RenderCopy(renderer, frame, nullptr, &to);
        }
        if (dw > 0 && dh > 0)
        {
            BuildPanel(banner, dw, box.densityY, kBannerText, kBannerPanel);
            BuildPanel(overlay, dw, box.densityY, kOverlayText, kOverlayPanel);
            if (overlay.texture)
            {
                // Sits on the bottom edge. If it is too tall its upper rows are cut: 300 rows in a
                // drawable 200 high start at source row 100, so the last lines stay visible.
                SDL_Rect to{0, std::max(0, dh - overlay.height), overlay.width, std::min(overlay.height, dh)};
                SDL_Rect from{0, overlay.height - to.h, overlay.width, to.h};
                SDL_RenderCopy(renderer, overlay.texture, &from, &to);
            }
            if (banner.texture)
            {
                // Sits on the top edge and loses its lower rows instead, so the first lines stay
                // visible.
                SDL_Rect to{0, 0, banner.width, std::min(banner.height, dh)};
                SDL_Rect from{0, 0, banner.width, to.h};
                SDL_RenderCopy(renderer, banner.texture, &from, &to);
            }
        }
        SDL_RenderPresent(renderer);
    }
};

WindowPresenter::WindowPresenter() : m_State(std::make_unique<State>()) {}

WindowPresenter::~WindowPresenter() { Close(); }

bool WindowPresenter::IsOpen() const { return m_State->window != nullptr; }
bool WindowPresenter::IsHidden() const { return m_State->hidden; }
// Without a window there is nothing to measure, so the caller gets an empty box, which contains no
// point.
Letterbox WindowPresenter::GetLetterbox() const { return IsOpen() ? m_State->Box() : Letterbox(); }

// Looks only at the environment and does not touch SDL, so a yes means a display is configured,
// not that it answers; Open finds that out. A driver named in SDL_VIDEODRIVER is enough by itself,
// since it may need no display.
bool WindowPresenter::MayHaveDisplay(std::string& error)
{
    if (IsSet("SDL_VIDEODRIVER") || IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY"))
        return true;
    error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
}

// Closes any earlier window first, then builds up in order: SDL, window, renderer, clipboard,
// upload hook. Each failure puts the reason in error and undoes what was done so far.
bool WindowPresenter::Open(const Settings& settings, std::string& error)
{
    Close();
    State& s = *m_State;
    // Ctrl-C in the terminal arrives as a quit event, so it ends the run the normal way too.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!MayHaveDisplay(error))
        return false;
    bool chosen = IsSet("SDL_VIDEODRIVER");
    // An X display without a Wayland one: asking Wayland first only prints its complaints.
    if (!chosen && !IsSet("WAYLAND_DISPLAY"))
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        error = std::string("cannot open a window on the display: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    // SDL falls back to drawing nowhere when no display answers; nobody would see that window.
    std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    // The drawing-nowhere drivers are refused only when SDL picked them itself; naming one in
    // SDL_VIDEODRIVER is a deliberate choice and goes through.
    if (!chosen && (driver == "offscreen" || driver == "dummy"))
    {
        error = "no display answers to open a window on";
        SDL_Quit();
        return false;
    }
    int width = settings.width, height = settings.height;
    // With no size given, the window follows the render size and shrinks to fit the display but
    // never grows. A 1080x1920 render on a usable area of 1920x1040 is scaled by 0.85 * 1040 /
    // 1920, about 0.46, to roughly 497x884.
    if (width < 1 || height < 1)
    {
        width = std::max(1, Screen::GetWidth());
        height = std::max(1, Screen::GetHeight());
        SDL_Rect usable{0, 0, 0, 0};
        if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.w > 0 && usable.h > 0)
        {
            double scale = std::min({1.0, kDisplayShare * usable.w / width, kDisplayShare * usable.h / height});
            width = std::max(1, static_cast<int>(width * scale));
            height = std::max(1, static_cast<int>(height * scale));
        }
    }
    s.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!s.window)
    {
        // Shuts SDL down directly, because Close returns early while there is no window.
        error = std::string("cannot open a window: ") + SDL_GetError();
        SDL_Quit();
        return false;
    }
    SDL_SetWindowMinimumSize(s.window, 1, 1);
    s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Second try without any demands, which also accepts a software renderer.
    if (!s.renderer)
        s.renderer = SDL_CreateRenderer(s.window, -1, 0);
    if (!s.renderer)
    {
        // The error text is read before Close, whose SDL calls could replace it. Close does the
        // cleaning up here because the window already exists.
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        Close();
        return false;
    }
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(s.renderer, &info) == 0)
        s.vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    SDL_StartTextInput();
    // Copy and paste in input fields reach the desktop's clipboard while the window is open.
    Clipboard::SetBackend({[] {
                               std::string text;
                               // SDL hands over memory that the caller must free with SDL_free, so
                               // the text is copied first.
                               if (char* clip = SDL_GetClipboardText())
                               {
                                   text = clip;
                                   SDL_free(clip);
                               }
                               return text;
                           },
                           [](const std::string& text) { SDL_SetClipboardText(text.c_str()); }});

    // Captures the State by reference, so the hook must be gone before the State is; the
    // destructor sees to that through Close. The delegate is kept in the State because Remove
    // needs the same one again.
    s.uploader = [&s](Texture& frame) { s.Upload(frame, false); };
    FrameRenderer::frameRendered.Add(s.uploader);
    s.uploading = true;
    FrameRenderer::EnsureInstalled();
    return true;
}

// Takes things down in reverse order of dependence. The hook goes first, so no render can upload
// into a texture being destroyed; textures go before their renderer and the renderer before its
// window. The clipboard backend calls SDL, so it is replaced before SDL quits. With nothing open
// this does nothing.
void WindowPresenter::Close()
{
    State& s = *m_State;
    if (s.uploading)
        FrameRenderer::frameRendered.Remove(s.uploader);
    s.uploading = false;
    if (!s.window)
        return;
    s.banner.Release();
    s.overlay.Release();
    if (s.frame)
        SDL_DestroyTexture(s.frame);
    s.frame = nullptr;
    s.hasFrame = false;
    if (s.renderer)
        SDL_DestroyRenderer(s.renderer);
    s.renderer = nullptr;
    SDL_DestroyWindow(s.window);
    s.window = nullptr;
    Clipboard::SetBackend({});
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    SDL_Quit();
}

// Shows one given frame at once, outside Run. It passes true so that the still-frame shortcut does
// not skip the copy.
void WindowPresenter::ShowFrame(Texture& frame)
{
    if (!m_State->window)
        return;
    m_State->Upload(frame, true);
    m_State->Present();
}

void WindowPresenter::SetBanner(std::vector<std::string> lines)
{
    // Cut before the comparison, since the stored lines were cut too. Passing the same 20 lines
    // twice compares 12 with 12 the second time and costs no new layout.
    if (lines.size() > kMaxPanelLines)
        lines.resize(kMaxPanelLines);
    if (lines == m_State->banner.lines)
        return;
    m_State->banner.lines = std::move(lines);
    m_State->banner.dirty = true;
}

// Works as SetBanner does, so it can be called every frame: unchanged lines keep the existing
// texture.
void WindowPresenter::SetOverlay(std::vector<std::string> lines)
{
    if (lines.size() > kMaxPanelLines * 2)
        lines.resize(kMaxPanelLines * 2);
    if (lines == m_State->overlay.lines)
        return;
    m_State->overlay.lines = std::move(lines);
    m_State->overlay.dirty = true;
}

// Runs until quit, until RunFrame says stop, or until maxFrames frames are done; zero or less
// means no limit. Returns the number of frames run, which leaves out turns spent hidden.
int64_t WindowPresenter::Run(int64_t maxFrames)
{
    State& s = *m_State;
    if (!s.window)
        return 0;
    int64_t frames = 0;
    auto next = std::chrono::steady_clock::now();
    auto point = [](int x, int y) { return Vector2(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f); };

    // Shared by the polling loop and by the wait while hidden, so an event is treated alike in
    // both.
    auto handle = [&](const SDL_Event& e) {
        switch (e.type)
        {
        case SDL_QUIT:
            Application::Quit();
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event)
            {
            case SDL_WINDOWEVENT_CLOSE:
                Application::Quit();
                break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                Application::SimulateFocus(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                s.ReleaseEverything();
                Application::SimulateFocus(false);
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
                // Minimising can bring both events; the flag makes them one pause, and the
                // matching branch below makes one resume.
                if (!s.hidden)
                {
                    s.hidden = true;
                    s.ReleaseEverything();
                    Application::SimulatePause(true);
                }
                break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
                if (s.hidden)
                {
                    s.hidden = false;
                    Application::SimulatePause(false);
                }
                break;
            default:
                break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        {
            if (e.button.which == SDL_TOUCH_MOUSEID)
                break; // the touch screen's own events carry it
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            Vector2 at = point(e.button.x, e.button.y);
            if (e.button.button == SDL_BUTTON_LEFT)
            {
                if (down)
                {
                    s.FingerDown(State::kMouse, at);
                    SDL_CaptureMouse(SDL_TRUE); // a drag that leaves the window goes on
                }
                else
                {
                    s.FingerUp(State::kMouse, at, TouchPhase::Ended);
                    SDL_CaptureMouse(SDL_FALSE);
                }
            }
            else if (e.button.button == SDL_BUTTON_RIGHT || e.button.button == SDL_BUTTON_MIDDLE)
            {
                // The pointer position goes first, so the button event applies to the place that
                // was clicked. A click on a bar lands on the frame's nearest edge.
                Input::QueueMouseMove(s.Box().ToRender(at));
                Input::QueueMouseButton(e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, down);
            }
            else if (e.button.button == SDL_BUTTON_X1 && down)
            {
                Input::QueueKeyPress(KeyCode::Escape); // the mouse's back button is the back key
            }
            break;
        }
        case SDL_MOUSEMOTION:
        {
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                break;
            Vector2 at = point(e.motion.x, e.motion.y);
            // While the left button holds a finger, motion is a drag and may leave the frame.
            // Otherwise it is a hover, reported only over the frame and only when no touch finger
            // is down.
            if (s.FindFinger(State::kMouse))
                s.FingerMove(State::kMouse, at);
            else if (s.fingers.empty() && s.Box().Contains(at))
                Input::QueueMouseMove(s.Box().ToRender(at));
            break;
        }
        case SDL_MOUSEWHEEL:
        {
            if (e.wheel.which == SDL_TOUCH_MOUSEID)
                break;
            int mx = 0, my = 0;
            SDL_GetMouseState(&mx, &my);
            // SDL reports a flipped wheel with opposite signs, and this turns them back.
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            if (s.fingers.empty())
                Input::QueueMouseMove(s.Box().ToRender(point(mx, my)));
            Input::QueueScroll(Vector2(e.wheel.preciseX * flip, e.wheel.preciseY * flip));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
        {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(s.window, &ww, &wh);
            // SDL gives finger positions as fractions of the window: 0.5 in a window 800 points
            // wide is 400. They are continuous already, so no half point is added.
            Vector2 at(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
            // Finger ids are unique per touch device only.
            int64_t source = (static_cast<int64_t>(e.tfinger.touchId) << 16) ^ static_cast<int64_t>(e.tfinger.fingerId);
            // Clears the sign bit, so a touch source can never equal kMouse, which is -1.
            source &= INT64_MAX;
            if (e.type == SDL_FINGERDOWN)
                s.FingerDown(source, at);
            else if (e.type == SDL_FINGERMOTION)
                s.FingerMove(source, at);
            else
                s.FingerUp(source, at, TouchPhase::Ended);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP:
        {
            KeyCode key = KeyFromSdl(e.key.keysym.sym);
            if (key == KeyCode::None)
                break;
            if (e.type == SDL_KEYDOWN)
            {
                // authorKey sees a fresh press first and may keep it. Such a press never enters
                // heldKeys, so its release is dropped in KeyUp as well.
                if (!e.key.repeat && authorKey && authorKey(key))
                    break;
                s.KeyDown(key, e.key.repeat != 0);
            }
            else
            {
                s.KeyUp(key);
            }
            break;
        }
        case SDL_TEXTINPUT:
            Input::QueueText(e.text.text);
            break;
        default:
            break;
        }
    };

    while (maxFrames <= 0 || frames < maxFrames)
    {
        // Before polling, so that events held over from the last turn are queued ahead of new
        // ones.
        s.StartTurn();
        SDL_Event e;
        while (SDL_PollEvent(&e))
            handle(e);
        if (Application::IsQuitRequested())
            break;
        if (s.hidden)
        {
            // Minimised: no frame, no render, no upload; sleep until something happens.
            if (beforeFrame)
                beforeFrame();
            // The wait takes the event off the queue, so it has to be handled here. The one-second
            // limit keeps beforeFrame running now and then while nothing happens.
            if (SDL_WaitEventTimeout(&e, 1000))
                handle(e);
            next = std::chrono::steady_clock::now();
            continue;
        }
        if (beforeFrame)
            beforeFrame();
        FrameLoop::RequestRender();
        // A render made in here reaches Upload through the hook, so the Present below shows this
        // frame and not the one before. The last frame is still counted and shown when the result
        // is false.
        bool goOn = FrameLoop::RunFrame();
        ++frames;
        s.Present();
        if (!goOn)
            break;
        int fps = Application::GetTargetFrameRate();
        // With no target rate set, the loop follows the display's refresh rate, or 60 where that
        // is unknown.
        if (fps <= 0)
        {
            SDL_DisplayMode mode{};
            int display = SDL_GetWindowDisplayIndex(s.window);
            fps = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                      ? mode.refresh_rate
                      : 60;
        }
        // Steps from the previous deadline, not from the current time, so small oversleeps do not
        // add up. At 60 frames a second the step is 16666666 ns.
        next += std::chrono::nanoseconds(1000000000LL / fps);
        auto now = std::chrono::steady_clock::now();
        if (next > now)
            std::this_thread::sleep_until(next);
        else
            next = now; // behind: no burst of frames to catch up
    }
    // The loop can end with a key or button still down, and the State lives on after it, so the
    // held lists are emptied and the mouse capture is let go.
    s.ReleaseEverything();
    return frames;
}

} // namespace Engine
