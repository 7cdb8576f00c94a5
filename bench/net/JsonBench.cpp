// JSON parse and stringify of generated 1 MB documents (a server list, a catalogue of nested
// objects with short keys, number-heavy arrays, non-ASCII text) against nlohmann/json and RapidJSON.

#include "bench/common/BenchRatio.h"
#include "orvia/net/JSON.h"

#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <charconv>
#include <random>

using namespace Orvia;

namespace
{

// Records like a game server's lists: objects, arrays, strings with escapes and non-ASCII text,
// integers and fractions.
const std::string& Document()
{
    // The text is built on the first call and kept for the life of the program. The fixed seed
    // gives repeated runs of one binary the same document.
    static const std::string text = [] {
        std::mt19937 random(11);
        // These are pasted between quotes as they stand, so they must already be valid JSON string
        // content: the doubled backslashes leave escapes such as \n in the document. The index
        // below, random() % 7, must match the number of entries.
        const char* names[] = {
            "Mira",       "Jun \\\"the bold\\\"",       "\xC3\x89lodie", "\xE5\xB0\x8F\xE6\x98\x8E", "Line\\nbreak",
            "Tab\\there", "Zo\xC3\xAB \xF0\x9F\x8C\x9F"};
        std::string s = "{\"version\":3,\"servers\":[";
        // The size is tested only between records, so the text ends with a whole record and runs
        // slightly past 1,048,576 bytes.
        for (int i = 0; s.size() < (1u << 20); ++i)
        {
            if (i)
                s += ',';
            s += "{\"id\":" + std::to_string(100000 + i) + ",\"name\":\"" + names[random() % 7] +
                 "\",\"zone\":\"Zone " + std::to_string(random() % 40) +
                 "\",\"load\":" + std::to_string(random() % 1000) + "." + std::to_string(random() % 100) +
                 ",\"open\":" + (random() % 2 ? "true" : "false") + ",\"tags\":[\"new\",\"hot\",\"r" +
                 std::to_string(random() % 9) + "\"],\"stats\":{\"players\":" + std::to_string(random() % 100000) +
                 ",\"ratio\":0." + std::to_string(random() % 100000) + ",\"notice\":null}}";
        }
        s += "]}";
        return s;
    }();
    return text;
}

// A shop catalogue: objects nested five deep with many short keys, the shape of most game data.
const std::string& Catalogue()
{
    static const std::string text = [] {
        std::mt19937 random(23);
        std::string s = "{\"v\":1,\"shop\":{\"id\":\"main\",\"cats\":[";
        for (int c = 0; s.size() < (1u << 20); ++c)
        {
            if (c)
                s += ',';
            // Opens a category and its item array; both are closed after the twelve items.
            s += "{\"id\":" + std::to_string(c) + ",\"nm\":\"Cat" + std::to_string(c) +
                 "\",\"ord\":" + std::to_string(random() % 50) + ",\"items\":[";
            for (int i = 0; i < 12; ++i)
            {
                if (i)
                    s += ',';
                // Ids stay unique across categories because i is below 100: item 5 of category 3
                // gets 305. The closing "}}}" ends fx, ui and the item, in that order.
                s += "{\"id\":" + std::to_string(c * 100 + i) + ",\"sku\":\"S" + std::to_string(random() % 99999) +
                     "\",\"q\":" + std::to_string(random() % 99) + ",\"on\":" + (random() % 2 ? "true" : "false") +
                     ",\"px\":{\"c\":\"gem\",\"a\":" + std::to_string(random() % 5000) +
                     ",\"d\":" + std::to_string(random() % 30) + "},\"lim\":{\"d\":" + std::to_string(random() % 9) +
                     ",\"w\":" + std::to_string(random() % 30) + ",\"t\":" + std::to_string(random() % 99) +
                     "},\"ui\":{\"ic\":\"i" + std::to_string(random() % 300) +
                     "\",\"bg\":" + std::to_string(random() % 8) +
                     ",\"fx\":{\"k\":\"glow\",\"s\":" + std::to_string(random() % 3) + "}}}";
            }
            s += "]}";
        }
        // Closes the cats array, then shop, then the root object.
        s += "]}}";
        return s;
    }();
    return text;
}

// Replays and curves: arrays of full-precision fractions and integers.
const std::string& Numbers()
{
    static const std::string text = [] {
        // The 64-bit generator is needed for the ids below, whose range of ten billion is more
        // than a 32-bit result can cover.
        std::mt19937_64 random(5);
        std::uniform_real_distribution<double> real(-1000.0, 1000.0);
        std::string s = "{\"frames\":[";
        // The shortest form of a double takes at most 24 characters, so 32 is enough and the
        // to_chars result needs no check.
        char buffer[32];
        for (int f = 0; s.size() < (1u << 20); ++f)
        {
            if (f)
                s += ',';
            s += "{\"t\":" + std::to_string(f * 16) + ",\"xy\":[";
            for (int i = 0; i < 16; ++i)
            {
                // Writes the shortest digits that read back as the same double. to_chars adds no
                // terminating zero, so the append below takes its end from r.ptr.
                auto r = std::to_chars(buffer, buffer + sizeof buffer, real(random));
                if (i)
                    s += ',';
                s.append(buffer, r.ptr);
            }
            s += "],\"ids\":[";
            // Ids run from -5,000,000,000 to 4,999,999,999, so many do not fit in 32 bits and a
            // parser must keep them as 64-bit integers.
            for (int i = 0; i < 8; ++i)
                s += (i ? "," : "") + std::to_string(static_cast<int64_t>(random() % 10000000000ull) - 5000000000ll);
            s += "]}";
        }
        s += "]}";
        return s;
    }();
    return text;
}

// Story text in several scripts: long strings that are mostly not ASCII.
const std::string& Texts()
{
    static const std::string text = [] {
        std::mt19937 random(7);
        // Whole words as raw UTF-8 bytes, so a line can never be cut inside a character. The index
        // below, random() % 10, must match the number of entries.
        const char* words[] = {"\xE5\xA4\x9C\xE3\x81\xAE",
                               "\xE9\x9B\xA8\xE3\x81\x8C",
                               "\xD0\xBD\xD0\xBE\xD1\x87\xD1\x8C",
                               "\xD0\xB4\xD0\xBE\xD0\xB6\xD0\xB4\xD1\x8C",
                               "caf\xC3\xA9",
                               "na\xC3\xAFve",
                               "\xD9\x84\xD9\x8A\xD9\x84",
                               "\xF0\x9F\x8C\x99",
                               "the",
                               "rain"};
        std::string s = "{\"lines\":[";
        for (int i = 0; s.size() < (1u << 20); ++i)
        {
            if (i)
                s += ',';
            s += "{\"k\":\"line" + std::to_string(i) + "\",\"who\":\"\xE5\xB0\x8F\xE6\x98\x8E\",\"text\":\"";
            // Each line joins fourteen words with single spaces, which makes strings much longer
            // than those in the other documents.
            for (int w = 0; w < 14; ++w)
            {
                if (w)
                    s += ' ';
                s += words[random() % 10];
            }
            s += "\"}";
        }
        s += "]}";
        return s;
    }();
    return text;
}

using DocumentFn = const std::string& (*)();
// The position here is the benchmark's argument, so argument 2 selects Numbers. A new entry also
// needs the range in ORVIA_JSON_BENCH widened, and the order must agree with the list of arguments
// there.
const DocumentFn kDocuments[] = {Document, Catalogue, Numbers, Texts};
const std::string& DocumentOf(benchmark::State& state) { return kDocuments[state.range(0)](); }

void ParseOrvia(benchmark::State& state)
{
    // Fetched before the loop, so building the text on first use is not timed.
    const std::string& doc = DocumentOf(state);
    // The parsed value is a temporary that dies within the iteration, so the time includes freeing
    // the tree as well as building it.
    for (auto _ : state)
        benchmark::DoNotOptimize(JSON::Parse(doc));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}

void ParseNlohmann(benchmark::State& state)
{
    const std::string& doc = DocumentOf(state);
    for (auto _ : state)
        benchmark::DoNotOptimize(nlohmann::json::parse(doc));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}

// The same work as ours: every fraction read to the nearest double, and text checked to be UTF-8
// (ours repairs ill-formed text, so it reads every byte of it).
constexpr unsigned kRapidFlags = rapidjson::kParseFullPrecisionFlag | rapidjson::kParseValidateEncodingFlag;

void ParseRapid(benchmark::State& state)
{
    const std::string& doc = DocumentOf(state);
    for (auto _ : state)
    {
        // A new document for each iteration starts with an empty memory pool and is destroyed
        // inside the loop, so allocating and freeing are timed here as for the other parsers.
        rapidjson::Document d;
        d.Parse<kRapidFlags>(doc.data(), doc.size());
        // Using a result of the parse keeps the compiler from dropping the work.
        benchmark::DoNotOptimize(d.IsObject());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(doc.size()));
}

// Every writer makes the same text: ours writes plain ASCII with \u escapes, so the rivals are
// asked for ASCII output too.
void StringifyOrvia(benchmark::State& state)
{
    // Parsed once outside the loop; only the writing is timed.
    JsonValue v = JSON::Parse(DocumentOf(state));
    for (auto _ : state)
        benchmark::DoNotOptimize(JSON::Stringify(v));
}

void StringifyNlohmann(benchmark::State& state)
{
    nlohmann::json j = nlohmann::json::parse(DocumentOf(state));
    // -1 means no line breaks or indentation, and the last argument turns on ASCII-only output.
    for (auto _ : state)
        benchmark::DoNotOptimize(j.dump(-1, ' ', true));
}

void StringifyRapid(benchmark::State& state)
{
    const std::string& doc = DocumentOf(state);
    rapidjson::Document d;
    d.Parse<kRapidFlags>(doc.data(), doc.size());
    for (auto _ : state)
    {
        // A new buffer each time makes its growth part of the cost, as it is for a writer that
        // returns a new string.
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer, rapidjson::UTF8<>, rapidjson::ASCII<>> writer(buffer);
        d.Accept(writer);
        benchmark::DoNotOptimize(buffer.GetString());
    }
}

// Arguments: 0 server list, 1 catalogue, 2 numbers, 3 texts (1 MB each).
#define ORVIA_JSON_BENCH(fn, name) BENCHMARK(fn)->Name(name)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)
// Each of these lines registers four benchmarks, one for each document.
ORVIA_JSON_BENCH(ParseOrvia, "JsonParse1MB/Orvia");
ORVIA_JSON_BENCH(ParseNlohmann, "JsonParse1MB/nlohmann");
ORVIA_JSON_BENCH(ParseRapid, "JsonParse1MB/RapidJSON");
ORVIA_JSON_BENCH(StringifyOrvia, "JsonStringify1MB/Orvia");
ORVIA_JSON_BENCH(StringifyNlohmann, "JsonStringify1MB/nlohmann");
ORVIA_JSON_BENCH(StringifyRapid, "JsonStringify1MB/RapidJSON");

} // namespace

ORVIA_BENCH_RATIO_MAIN()
