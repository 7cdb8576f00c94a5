// Text look-ups against a plain std::unordered_map<std::string, std::string> in the same run:
//  - Lookup: a key of the current language (one probe of the language table);
//  - LookupMissing: a key in neither table (both probes, and the key itself as the answer);
//  - GetText: the look-up with its string copied out, as texts receive it;
//  - Format: a text with two arguments against snprintf of the same sentence.
// The ratios printed after the table compare each pair.

#include "bench/common/BenchRatio.h"

#include "orvia/ui/text/Locale.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

namespace
{

constexpr int kKeys = 2000;

struct Fixture
{
    std::vector<std::string> keys;
    std::vector<std::string> missing;
    std::unordered_map<std::string, std::string> plain;

    Fixture()
    {
        Orvia::Locale::Table table;
        for (int i = 0; i < kKeys; ++i)
        {
            std::string key = "ui.screen" + std::to_string(i % 40) + ".label" + std::to_string(i);
            std::string value = "The text of label number " + std::to_string(i);
            table.emplace(key, value);
            plain.emplace(key, value);
            keys.push_back(key);
            missing.push_back(key + ".absent");
        }
        table.emplace("score", "Hi, {0}! You have {1} points.");
        Orvia::Locale::Set("en", std::move(table));
        Orvia::Locale::SetLanguage("en");
    }
};

Fixture& F()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

// Runs `look` over the keys in turn, one key per iteration.
template <class Look> void OverKeys(benchmark::State& state, const std::vector<std::string>& keys, Look look)
{
    size_t i = 0;
    for (auto _ : state)
    {
        look(keys[i]);
        i = (i + 1) % keys.size();
    }
}

void Lookup_Orvia(benchmark::State& state)
{
    OverKeys(state, F().keys, [](const std::string& k) { benchmark::DoNotOptimize(Orvia::Locale::Find(k)); });
}

void Lookup_Plain(benchmark::State& state)
{
    auto& plain = F().plain;
    OverKeys(state, F().keys, [&](const std::string& k) { benchmark::DoNotOptimize(plain.find(k)); });
}

void LookupMissing_Orvia(benchmark::State& state)
{
    OverKeys(state, F().missing, [](const std::string& k) { benchmark::DoNotOptimize(Orvia::Locale::Find(k)); });
}

void LookupMissing_Plain(benchmark::State& state)
{
    auto& plain = F().plain;
    OverKeys(state, F().missing, [&](const std::string& k) { benchmark::DoNotOptimize(plain.find(k)); });
}

void GetText_Orvia(benchmark::State& state)
{
    OverKeys(state, F().keys, [](const std::string& k) {
        std::string text = Orvia::Locale::GetText(k);
        benchmark::DoNotOptimize(text.data());
    });
}

void GetText_Plain(benchmark::State& state)
{
    auto& plain = F().plain;
    OverKeys(state, F().keys, [&](const std::string& k) {
        auto it = plain.find(k);
        std::string text = it != plain.end() ? it->second : k;
        benchmark::DoNotOptimize(text.data());
    });
}

void Format_Orvia(benchmark::State& state)
{
    F();
    const std::vector<Orvia::FormatArgument> args = {Orvia::FormatArgument::Of("Ann"), Orvia::FormatArgument::Of(1234)};
    for (auto _ : state)
    {
        std::string text = Orvia::Locale::GetText("score", args);
        benchmark::DoNotOptimize(text.data());
    }
}

void Format_snprintf(benchmark::State& state)
{
    char buffer[128];
    for (auto _ : state)
    {
        int n = std::snprintf(buffer, sizeof buffer, "Hi, %s! You have %d points.", "Ann", 1234);
        std::string text(buffer, size_t(n));
        benchmark::DoNotOptimize(text.data());
    }
}

} // namespace

BENCHMARK(Lookup_Orvia)->Name("Lookup/Orvia");
BENCHMARK(Lookup_Plain)->Name("Lookup/unordered_map");
BENCHMARK(LookupMissing_Orvia)->Name("LookupMissing/Orvia");
BENCHMARK(LookupMissing_Plain)->Name("LookupMissing/unordered_map");
BENCHMARK(GetText_Orvia)->Name("GetText/Orvia");
BENCHMARK(GetText_Plain)->Name("GetText/unordered_map");
BENCHMARK(Format_Orvia)->Name("Format/Orvia");
BENCHMARK(Format_snprintf)->Name("Format/snprintf");

ORVIA_BENCH_RATIO_MAIN();
