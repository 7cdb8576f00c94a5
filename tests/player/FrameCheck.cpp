// frame_check FRAME.png CHECKS: checks a captured frame against a list of expectations, one a
// line ('#' comments), positions in pixels from the bottom-left corner like scripted input:
//
//   at X Y R G B TOL                        the pixel is within TOL of R G B on every channel
//   differs X0 Y0 X1 Y1 R G B TOL MIN       at least MIN pixels of the box [X0,X1) x [Y0,Y1)
//                                           are further than TOL from R G B on some channel
//
// Prints every failed expectation and exits 1 if there was one, 2 when the files are unusable.

#include "platform/engine/render/ImageFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace
{

struct Frame
{
    Engine::DecodedImage image;
    const uint8_t* At(int x, int yFromBottom) const
    {
        int row = image.height - 1 - yFromBottom;
        return &image.rgba[(static_cast<size_t>(row) * image.width + x) * 4];
    }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < image.width && y < image.height; }
};

bool Near(const uint8_t* p, int r, int g, int b, int tol)
{
    return std::abs(p[0] - r) <= tol && std::abs(p[1] - g) <= tol && std::abs(p[2] - b) <= tol;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: frame_check FRAME.png CHECKS\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    Frame frame;
    if (!Engine::ImageFile::ReadFile(argv[1], bytes, error) || !Engine::ImageFile::Decode(bytes, frame.image, error))
    {
        std::fprintf(stderr, "frame_check: %s\n", error.c_str());
        return 2;
    }
    std::ifstream checks(argv[2]);
    if (!checks)
    {
        std::fprintf(stderr, "frame_check: cannot read %s\n", argv[2]);
        return 2;
    }
    int failures = 0, count = 0, lineNumber = 0;
    for (std::string line; std::getline(checks, line);)
    {
        ++lineNumber;
        std::istringstream in(line.substr(0, line.find('#')));
        std::string kind;
        if (!(in >> kind))
            continue;
        ++count;
        if (kind == "at")
        {
            int x, y, r, g, b, tol;
            if (!(in >> x >> y >> r >> g >> b >> tol) || !frame.Inside(x, y))
            {
                std::fprintf(stderr, "frame_check: line %d: bad 'at' check\n", lineNumber);
                return 2;
            }
            const uint8_t* p = frame.At(x, y);
            if (!Near(p, r, g, b, tol))
            {
                std::printf("line %d: pixel (%d, %d) is %d %d %d, expected %d %d %d +- %d\n", lineNumber, x, y, p[0],
                            p[1], p[2], r, g, b, tol);
                ++failures;
            }
        }
        else if (kind == "differs")
        {
            int x0, y0, x1, y1, r, g, b, tol, min;
            if (!(in >> x0 >> y0 >> x1 >> y1 >> r >> g >> b >> tol >> min) || !frame.Inside(x0, y0) ||
                !frame.Inside(x1 - 1, y1 - 1) || x1 <= x0 || y1 <= y0)
            {
                std::fprintf(stderr, "frame_check: line %d: bad 'differs' check\n", lineNumber);
                return 2;
            }
            int differing = 0;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    differing += Near(frame.At(x, y), r, g, b, tol) ? 0 : 1;
            if (differing < min)
            {
                std::printf("line %d: %d pixels of the box differ from %d %d %d, expected at least %d\n", lineNumber,
                            differing, r, g, b, min);
                ++failures;
            }
        }
        else
        {
            std::fprintf(stderr, "frame_check: line %d: unknown check '%s'\n", lineNumber, kind.c_str());
            return 2;
        }
    }
    if (count == 0)
    {
        std::fprintf(stderr, "frame_check: %s has no checks\n", argv[2]);
        return 2;
    }
    std::printf("frame_check: %d of %d checks passed\n", count - failures, count);
    return failures ? 1 : 0;
}
