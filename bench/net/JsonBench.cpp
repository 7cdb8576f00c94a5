// JSON parse and stringify of a generated 1 MB document against nlohmann/json and RapidJSON.

#include "bench/net/BenchRatio.h"
#include "orvia/net/JSON.h"

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <random>

using namespace Orvia;

namespace
{

// Records like a game server's lists: objects, arrays, strings with escapes and non-ASCII text,
// integers and fractions.
const std::string& Document()
{
    static const std::string text = []
    {
        // The fixed seed makes the document repeat from run to run of the same build.
        std::mt19937 random(11);
        // The doubled backslashes survive into the JSON text, so "\\n" becomes a backslash and an
        // n that the parser has to unescape. The \x bytes are raw UTF-8 and go in without escapes.
        const char* names[] = {"Mira", "Jun \\\"the bold\\\"", "\xC3\x89lodie", "\xE5\xB0\x8F\xE6\x98\x8E",
                               "Line\\nbreak", "Tab\\there", "Zo\xC3\xAB \xF0\x9F\x8C\x9F"};
        std::string s = "{\"version\":3,\"servers\":[";
        // The size is checked only before a record is added, so the text ends slightly above 1
        // MiB. It is not cut back, as that would break the JSON.
        for (int i = 0; s.size() < (1u << 20); ++i)
        {
            if (i)
                s += ',';
            // Fractions are joined from two integers without padding: 12 and 5 give 12.5, and a
            // ratio draw of 42 gives 0.42. Each combination is a valid JSON number.
            s += "{\"id\":" + std::to_string(100000 + i) + ",\"name\":\"" + names[random() % 7] +
                 "\",\"zone\":\"Zone " + std::to_string(random() % 40) + "\",\"load\":" +
                 std::to_string(random() % 1000) + "." + std::to_string(random() % 100) +
                 ",\"open\":" + (random() % 2 ? "true" : "false") + ",\"tags\":[\"new\",\"hot\",\"r" +
                 std::to_string(random() % 9) + "\"],\"stats\":{\"players\":" + std::to_string(random() % 100000) +
                 ",\"ratio\":0." + std::to_string(random() % 100000) + ",\"notice\":null}}";
        }
        s += "]}";
        return s;
    }();
    return text;
}

void ParseOrvia(benchmark::State& state)
{
    // The parsed value is a temporary that dies at the end of the statement, so its destruction is
    // timed along with the parse.
    for (auto _ : state)
        benchmark::DoNotOptimize(JSON::Parse(Document()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
}

void ParseNlohmann(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(Document()));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
}

void ParseRapid(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A fresh document per iteration includes the setup and release of its memory pool in the
        // time, as the other parsers also build and free their result each time.
        rapidjson::Document d;
        // This overload takes a const pointer and a length, so RapidJSON leaves the shared text
        // unmodified instead of decoding strings in place.
        d.Parse(Document().data(), Document().size());
        benchmark::DoNotOptimize(d.IsObject());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(Document().size()));
}

void StringifyOrvia(benchmark::State& state)
{
    // Parsing stays outside the loop, so only the writing is timed. No byte rate is set here, as
    // the output need not have the length of the input text.
    JsonValue v = JSON::Parse(Document());
    for (auto _ : state)
        benchmark::DoNotOptimize(JSON::Stringify(v));
}

void StringifyNlohmann(benchmark::State& state)
{
    nlohmann::json j = nlohmann::json::parse(Document());
    // dump() without arguments writes compact text with no indentation, as the plain RapidJSON
    // Writer does.
    for (auto _ : state)
        benchmark::DoNotOptimize(j.dump());
}

void StringifyRapid(benchmark::State& state)
{
    rapidjson::Document d;
    d.Parse(Document().data(), Document().size());
    for (auto _ : state)
    {
        // A new buffer each time makes its growth part of the measurement, matching dump(), which
        // returns a new string on every call.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        d.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
}

BENCHMARK(ParseOrvia)->Name("JsonParse1MB/Orvia")->Unit(benchmark::kMillisecond);
BENCHMARK(ParseNlohmann)->Name("JsonParse1MB/nlohmann")->Unit(benchmark::kMillisecond);
BENCHMARK(ParseRapid)->Name("JsonParse1MB/RapidJSON")->Unit(benchmark::kMillisecond);
BENCHMARK(StringifyOrvia)->Name("JsonStringify1MB/Orvia")->Unit(benchmark::kMillisecond);
BENCHMARK(StringifyNlohmann)->Name("JsonStringify1MB/nlohmann")->Unit(benchmark::kMillisecond);
BENCHMARK(StringifyRapid)->Name("JsonStringify1MB/RapidJSON")->Unit(benchmark::kMillisecond);

} // namespace

ORVIA_BENCH_RATIO_MAIN()
