// frame_check FRAME.png CHECKS: checks a captured frame against a list of expectations, one a
// line ('#' comments), positions in pixels from the bottom-left corner like scripted input:
//
//   at X Y R G B TOL                        the pixel is within TOL of R G B on every channel
//   differs X0 Y0 X1 Y1 R G B TOL MIN       at least MIN pixels of the box [X0,X1) x [Y0,Y1)
//                                           are further than TOL from R G B on some channel
//   like GOLDEN.png SCALE TOL PERCENT       the frame shrunk by SCALE (each SCALE x SCALE block
//                                           averaged) matches the small golden picture (a path
//                                           beside the checks file): at most PERCENT % of its
//                                           pixels further than TOL on some channel
//
// Prints every failed expectation and exits 1 if there was one, 2 when the files are unusable.
// `frame_check --shrink FRAME.png SCALE OUT.png` writes the shrunk frame, to make a golden from a
// frame that was looked at and found right.

#include "platform/engine/render/ImageFile.h"

#include <algorithm>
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

bool Load(const std::string& path, Engine::DecodedImage& image, std::string& error)
{
    std::vector<uint8_t> bytes;
    return Engine::ImageFile::ReadFile(path, bytes, error) && Engine::ImageFile::Decode(bytes, image, error);
}

// Box-averages each scale x scale block; a partial block at the right or top edge is dropped, so a
// golden keeps its size whatever the frame's remainder.
Engine::DecodedImage Shrink(const Engine::DecodedImage& image, int scale)
{
    Engine::DecodedImage small;
    small.width = image.width / scale;
    small.height = image.height / scale;
    small.rgba.assign(static_cast<size_t>(small.width) * small.height * 4, 0);
    for (int y = 0; y < small.height; ++y)
        for (int x = 0; x < small.width; ++x)
            for (int c = 0; c < 4; ++c)
            {
                int sum = 0;
                for (int dy = 0; dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                        sum +=
                            image.rgba[((static_cast<size_t>(y) * scale + dy) * image.width + x * scale + dx) * 4 + c];
                small.rgba[(static_cast<size_t>(y) * small.width + x) * 4 + c] =
                    static_cast<uint8_t>((sum + scale * scale / 2) / (scale * scale));
            }
    return small;
}

int WriteShrunk(const char* framePath, const char* scaleText, const char* outPath)
{
    Engine::DecodedImage image;
    std::string error;
    int scale = std::atoi(scaleText);
    if (scale < 1 || !Load(framePath, image, error))
    {
        std::fprintf(stderr, "frame_check: %s\n", scale < 1 ? "bad scale" : error.c_str());
        return 2;
    }
    Engine::DecodedImage small = Shrink(image, scale);
    std::vector<uint8_t> png;
    if (!Engine::ImageFile::EncodePng(small.width, small.height, small.rgba.data(), png, error) ||
        !Engine::ImageFile::WriteFileAtomic(outPath, png, error))
    {
        std::fprintf(stderr, "frame_check: %s\n", error.c_str());
        return 2;
    }
    return 0;
}

std::string Beside(const std::string& checksPath, const std::string& name)
{
    size_t slash = checksPath.rfind('/');
    return slash == std::string::npos ? name : checksPath.substr(0, slash + 1) + name;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc == 5 && std::string(argv[1]) == "--shrink")
        return WriteShrunk(argv[2], argv[3], argv[4]);
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: frame_check FRAME.png CHECKS | --shrink FRAME.png SCALE OUT.png\n");
        return 2;
    }
    std::string error;
    Frame frame;
    if (!Load(argv[1], frame.image, error))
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
        else if (kind == "like")
        {
            std::string name;
            int scale, tol;
            double percent;
            Engine::DecodedImage golden;
            if (!(in >> name >> scale >> tol >> percent) || scale < 1 || !Load(Beside(argv[2], name), golden, error))
            {
                std::fprintf(stderr, "frame_check: line %d: bad 'like' check %s\n", lineNumber, error.c_str());
                return 2;
            }
            Engine::DecodedImage small = Shrink(frame.image, scale);
            if (small.width != golden.width || small.height != golden.height)
            {
                std::printf("line %d: the frame shrunk by %d is %dx%d, %s is %dx%d\n", lineNumber, scale, small.width,
                            small.height, name.c_str(), golden.width, golden.height);
                ++failures;
                continue;
            }
            int differing = 0, worst = 0, worstX = 0, worstY = 0;
            for (int y = 0; y < small.height; ++y)
                for (int x = 0; x < small.width; ++x)
                {
                    const uint8_t* a = &small.rgba[(static_cast<size_t>(y) * small.width + x) * 4];
                    const uint8_t* b = &golden.rgba[(static_cast<size_t>(y) * small.width + x) * 4];
                    int most = std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
                    differing += most > tol ? 1 : 0;
                    if (most > worst)
                        worst = most, worstX = x, worstY = small.height - 1 - y;
                }
            double shown = 100.0 * differing / (static_cast<double>(small.width) * small.height);
            if (shown > percent)
            {
                std::printf("line %d: %.2f%% of the pixels differ from %s by more than %d (at most %.2f%% allowed; "
                            "worst %d at (%d, %d) of the small frame)\n",
                            lineNumber, shown, name.c_str(), tol, percent, worst, worstX, worstY);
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
