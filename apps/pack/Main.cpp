// orvia-pack SRC OUT [--encipher]: packs the source assets in SRC into OUT (docs/formats.md).
// A progress bar on a terminal, one line per file otherwise; exit status 1 with the file at
// fault on bad input, 2 on wrong usage.

#include "apps/pack/Packer.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    std::string source, output;
    Orvia::Packer::Options options;
    options.checkComponents = true;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--encipher") == 0)
            options.encipher = true;
        else if (source.empty())
            source = argv[i];
        else if (output.empty())
            output = argv[i];
        else
            source.clear(), output.clear(), i = argc;
    }
    if (source.empty() || output.empty())
    {
        std::fprintf(stderr, "usage: orvia-pack SRC OUT [--encipher]\n");
        return 2;
    }
    const bool terminal = isatty(fileno(stdout));
    options.progress = [terminal](size_t done, size_t total, const std::string& file) {
        if (!terminal)
        {
            std::printf("packed %s\n", file.c_str());
            return;
        }
        constexpr int width = 30;
        int filled = total ? int(done * width / total) : width;
        std::printf("\r[%.*s%*s] %zu/%zu", filled, "##############################", width - filled, "", done, total);
        if (done == total)
            std::printf("\n");
        std::fflush(stdout);
    };
    Orvia::Packer::Result result;
    std::string error;
    bool ok = Orvia::Packer::Pack(source, output, options, result, error);
    for (const std::string& w : result.warnings)
        std::fprintf(stderr, "orvia-pack: warning: %s\n", w.c_str());
    if (!ok)
    {
        if (terminal)
            std::printf("\n");
        std::fprintf(stderr, "orvia-pack: %s\n", error.c_str());
        return 1;
    }
    std::printf("orvia-pack: %zu files into %zu bundles in %s\n", result.files, result.bundles.size(), output.c_str());
    return 0;
}
