// window_probe: what the window tests ask the X server about a window, as a user's eyes and
// hands would. xdotool sends the mouse and keys; this reads back and closes.
//   window_probe grab WID OUT.png           the window's pixels as they are on the screen
//   window_probe compare WID FRAME.png      0 when the window shows exactly FRAME's colours
//   window_probe differ WID BEFORE.png      0 when the window differs from BEFORE somewhere
//   window_probe close WID                  the window manager's close button (WM_DELETE_WINDOW)
//   window_probe clipboard WID TEXT         0 when the desktop's clipboard holds TEXT (its owner
//                                           answers within two seconds)
// Exit status 0 for yes, 1 for no, 2 for a usage or X error.

#include "platform/engine/Object.h"
#include "platform/engine/render/Texture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <time.h>
#include <vector>

namespace
{

// The common form for a window's pixels and a decoded file. Both fill it with three bytes per
// pixel and no row padding, so pixel (x, y) starts at (y * width + x) * 3 and two images can be
// compared byte by byte.
struct Rgb
{
    int width = 0, height = 0;
    std::vector<uint8_t> pixels; // RGB rows top to bottom
};

// Copies the window's whole area at its current size. On failure it returns false before touching
// out.
bool Grab(Display* display, Window window, Rgb& out)
{
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    XImage* image = XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    out.width = attributes.width;
    out.height = attributes.height;
    // The size_t cast comes first so that the product is computed in size_t rather than int.
    out.pixels.resize(size_t(out.width) * out.height * 3);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
        {
            unsigned long p = XGetPixel(image, x, y);
            uint8_t* o = &out.pixels[(size_t(y) * out.width + x) * 3];
            // The image's own masks tell where each channel sits, so no byte order is assumed.
            // With a red mask of 0xff0000 there are 16 trailing zero bits, and a pixel 0x123456
            // gives red 0x12.
            o[0] = uint8_t((p & image->red_mask) >> __builtin_ctzl(image->red_mask));
            o[1] = uint8_t((p & image->green_mask) >> __builtin_ctzl(image->green_mask));
            o[2] = uint8_t((p & image->blue_mask) >> __builtin_ctzl(image->blue_mask));
        }
    XDestroyImage(image);
    return true;
}

// Decodes through the engine's own Texture and drops the alpha, since a grabbed window has none to
// compare with. When it returns false, out is unchanged and the reason has gone to stderr.
bool ReadPng(const char* path, Rgb& out)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 2 by 2 size is only a starting value; the real size is read back after LoadImage has
    // succeeded.
    Engine::Texture* texture = Engine::Object::Create<Engine::Texture>(2, 2);
    std::string error;
    // A file that cannot be opened yields no bytes, so it is refused here without reaching the
    // decoder, and the message then ends with an empty reason.
    bool ok = !bytes.empty() && texture->LoadImage(bytes, &error);
    if (ok)
    {
        std::vector<uint8_t> rgba;
        texture->CopyToImageRows(rgba);
        out.width = texture->GetWidth();
        out.height = texture->GetHeight();
        out.pixels.resize(size_t(out.width) * out.height * 3);
        for (size_t i = 0, n = size_t(out.width) * out.height; i < n; ++i)
            std::memcpy(&out.pixels[i * 3], &rgba[i * 4], 3);
    }
    else
        std::fprintf(stderr, "window_probe: cannot read %s: %s\n", path, error.c_str());
    // Reached on success and on failure alike, because this function owns the texture it created.
    Engine::Object::DestroyImmediate(texture);
    return ok;
}

// The reverse of ReadPng: fills a texture, encodes it and writes the file. It reports failure for
// an empty encoding as well as for a stream error.
bool WritePng(const Rgb& image, const char* path)
{
    Engine::Texture* texture = Engine::Object::Create<Engine::Texture>(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint8_t* p = &image.pixels[(size_t(y) * image.width + x) * 3];
            // Texture rows count from the bottom while Rgb rows count from the top, hence the
            // flip: in an image 100 high, row 0 goes to texture row 99. Alpha is fixed at 255 so
            // the file is opaque.
            texture->SetPixel32(x, image.height - 1 - y, Engine::Color32(p[0], p[1], p[2], 255));
        }
    std::vector<uint8_t> png = texture->EncodeToPNG();
    Engine::Object::DestroyImmediate(texture);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return !png.empty() && bool(out);
}

// Counts pixels rather than bytes: a pixel whose three channels all differ adds one. Images of
// different sizes give size_t(-1), which main tells apart from a real count, and the early return
// also keeps the loop from indexing past the smaller image.
size_t Differences(const Rgb& a, const Rgb& b)
{
    if (a.width != b.width || a.height != b.height)
        return size_t(-1);
    size_t count = 0;
    for (size_t i = 0; i < a.pixels.size(); i += 3)
        count += std::memcmp(&a.pixels[i], &b.pixels[i], 3) != 0;
    return count;
}

// The text of the CLIPBOARD selection as its owner converts it to UTF-8 for a window of ours.
bool ReadClipboard(Display* display, std::string& text)
{
    // The selection's owner delivers its answer as a property on a window of the requester, so one
    // is needed even though it is never mapped.
    Window own = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    Atom property = XInternAtom(display, "WINDOW_PROBE_CLIP", False);
    XConvertSelection(display, clipboard, utf8, property, own, CurrentTime);
    XFlush(display);
    bool answered = false, refused = false;
    // 200 rounds with a pause of 10 ms make up the two seconds. The check does not block, so an
    // owner that never answers cannot hang the probe.
    for (int i = 0; i < 200 && !answered && !refused; ++i)
    {
        XEvent event;
        if (XCheckTypedWindowEvent(display, own, SelectionNotify, &event))
        {
            // A refused conversion arrives with the property set to None, which ends the wait at
            // once instead of using up the two seconds.
            answered = event.xselection.property == property;
            refused = !answered; // nobody owns it, or not as text
        }
        else
        {
            struct timespec pause
            {
                0, 10'000'000
            };
            nanosleep(&pause, nullptr);
        }
    }
    bool read = false;
    if (answered)
    {
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        // The length is given in units of four bytes, so 1 << 20 asks for up to 4 MiB. Xlib
        // allocates data, and it must be released with XFree.
        if (XGetWindowProperty(display, own, property, 0, 1 << 20, False, AnyPropertyType, &type, &format, &count,
                               &after, &data) == Success &&
            data)
        {
            text.assign(reinterpret_cast<char*>(data), count);
            read = true;
        }
        if (data)
            XFree(data);
    }
    XDestroyWindow(display, own);
    return read;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
    {
        std::fprintf(stderr, "usage: window_probe grab|compare|differ|close|clipboard WID [FILE|TEXT]\n");
        return 2;
    }
    std::string command = argv[1];
    // Base 0 accepts the window id in decimal or with a 0x prefix.
    Window window = std::strtoul(argv[2], nullptr, 0);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "window_probe: no display\n");
        return 2;
    }
    // Stays 2 when the window cannot be grabbed or the file cannot be decoded, which keeps those
    // cases apart from a "no" answer.
    int status = 2;
    if (command == "close")
    {
        // A close button does not destroy the window; it sends this client message and leaves the
        // program to react. Format 32 means the payload is read as longs, the first being the
        // protocol atom and the second a timestamp.
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
        event.xclient.data.l[1] = CurrentTime;
        status = XSendEvent(display, window, False, NoEventMask, &event) ? 0 : 2;
        // Waits until the server has processed the event before the connection is closed.
        XSync(display, False);
    }
    else if (command == "clipboard" && argc >= 4)
    {
        std::string text;
        if (ReadClipboard(display, text))
            std::printf("the clipboard holds '%s'\n", text.c_str());
        status = text == argv[3] ? 0 : 1;
    }
    else if (argc >= 4)
    {
        Rgb shown, file;
        if (!Grab(display, window, shown))
            std::fprintf(stderr, "window_probe: cannot read window %s\n", argv[2]);
        else if (command == "grab")
            status = WritePng(shown, argv[3]) ? 0 : 2;
        else if (ReadPng(argv[3], file))
        {
            size_t differ = Differences(shown, file);
            if (differ == size_t(-1))
                std::printf("window %dx%d, file %dx%d\n", shown.width, shown.height, file.width, file.height);
            else
                std::printf("%zu of %zu pixels differ\n", differ, size_t(shown.width) * shown.height);
            // Differing sizes arrive here as size_t(-1), so they count as not the same: compare
            // answers 1 and differ answers 0.
            bool same = differ == 0;
            status = command == "compare" ? (same ? 0 : 1) : (same ? 1 : 0);
        }
    }
    XCloseDisplay(display);
    return status;
}
