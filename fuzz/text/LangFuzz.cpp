// The readers of language files over the same input: key=value text and the language asset's
// text form (whose records must read back unchanged from the text written for them), then the
// input as a format string with arguments of every kind, as a translator's text would meet them.

#include "orvia/ui/text/CompositeFormat.h"
#include "orvia/ui/text/LanguageText.h"
#include "orvia/ui/text/Localizable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);

    Orvia::StringTable table;
    Orvia::LanguageText::Parse(text, table);

    std::vector<Orvia::Localizable::KeyValue> records;
    std::string error;
    if (Orvia::Localizable::Parse(text, "fuzz.lang.asset", records, error))
    {
        std::vector<Orvia::Localizable::KeyValue> back;
        if (!Orvia::Localizable::Parse(Orvia::Localizable::ToText(records), "again", back, error) ||
            back.size() != records.size())
            std::abort();
        for (size_t i = 0; i < records.size(); ++i)
            if (back[i].key != records[i].key || back[i].value != records[i].value)
                std::abort();
    }

    const std::vector<Orvia::FormatArgument> args = {
        Orvia::FormatArgument::Of(int64_t(-1234567)),
        Orvia::FormatArgument::Of(0.125),
        Orvia::FormatArgument::Of("text"),
        Orvia::FormatArgument::Of(true),
        Orvia::FormatArgument::Nil(),
        Orvia::FormatArgument::Of(-1e300),
    };
    // Wide alignments are legal; keep each run's output small by trying a prefix of the text.
    std::string_view format = text.substr(0, 256);
    std::string out;
    for (size_t count : {size_t(0), size_t(2), args.size()})
    {
        out.clear();
        Orvia::CompositeFormat::Format(format, std::span(args.data(), count), out, error);
    }
    return 0;
}
