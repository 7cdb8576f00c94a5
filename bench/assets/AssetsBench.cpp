// Asset loading costs against plain baselines in the same run, printed as ratios at the end:
//  - a stored asset out of a bundle against reading the same bytes from a plain file into the
//    same asset type: "cold" opens the bundle, reads its table of contents and the entry and
//    unloads it each time; "open" loads the asset again from a bundle that stays open (how
//    Assets loads once a bundle is in use);
//  - a deflated asset against reading the same deflated bytes from a plain file and inflating
//    them, on a payload that compresses like real text assets;
//  - path lookups through an index of 100,000 assets, with allocations per lookup counted;
//  - orvia-pack over 10,000 small files against copying those files.

#include "apps/pack/Packer.h"
#include "orvia/assets/Assets.h"
#include "orvia/assets/AssetsManifest.h"
#include "orvia/core/OrviaHelper.h"
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetBundleFile.h"
#include "platform/engine/Log.h"
#include "platform/engine/TextAsset.h"

#include "bench/common/AllocationCounter.h"
#include "bench/common/BenchRatio.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <new>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;

// The folder is made on the first call and carries the process id, so two runs at once do not
// share files. Anything left under the same name is removed first.
fs::path Folder()
{
    static fs::path s_Folder = [] {
        fs::path p = fs::temp_directory_path() / ("orvia-assets-bench-" + std::to_string(getpid()));
        fs::remove_all(p);
        fs::create_directories(p);
        return p;
    }();
    return s_Folder;
}

// Made after the folder's name, so removed before it goes.
struct Cleanup
{
    Cleanup() { Folder(); }
    ~Cleanup() { fs::remove_all(Folder()); }
} s_Cleanup;

// Fills the buffer from a linear congruential generator with a fixed seed, so a given size gives
// the same bytes in every run. The top byte of each state is used because the low bits of such a
// generator repeat after short periods.
std::vector<uint8_t> Payload(size_t size)
{
    std::vector<uint8_t> bytes(size);
    uint32_t x = 12345;
    for (auto& b : bytes)
        b = uint8_t((x = x * 1103515245 + 12345) >> 24);
    return bytes;
}

// Makes missing parent folders first. The stream is a temporary, so the file is flushed and closed
// when the statement ends and can be read as soon as this returns.
void WriteFile(const fs::path& p, const std::vector<uint8_t>& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Text shaped like the assets games ship (dialogue, templates, language files): words from a
// vocabulary with numbers between, which deflate to about a third, as such files do.
std::vector<uint8_t> AssetText(size_t size)
{
    static const char* words[] = {"the",     "door",  "opened", "slowly", "and",  "Mira",  "said",
                                  "nothing", "for",   "a",      "long",   "time", "label", "text",
                                  "anchor",  "color", "sprite", "button", "=",    "\n"};
    std::vector<uint8_t> text;
    // The loop stops at the first word that reaches the size. The longest word is 7 characters
    // plus a separator, so the text runs over by at most 7 bytes, and the spare 16 avoid a
    // reallocation before the cut at the end.
    text.reserve(size + 16);
    uint32_t x = 977;
    while (text.size() < size)
    {
        x = x * 1103515245 + 12345;
        // About one word in nine is a number below 10000. The 20 must match the length of the word
        // list, or the index would run past its end or miss words.
        std::string word = (x >> 16) % 9 == 0 ? std::to_string((x >> 8) % 10000) : words[(x >> 16) % 20];
        text.insert(text.end(), word.begin(), word.end());
        text.push_back((x >> 12) % 11 == 0 ? '\n' : ' ');
    }
    text.resize(size);
    return text;
}

// Returns the path of the bundle for this mode and size, writing it on the first call together
// with the two files the baselines read. The text depends on the size alone, so when the other
// mode writes the baseline files again they get the same contents.
std::string BundlePath(Engine::AssetBundleFile::Compression mode, size_t size)
{
    std::string p = (Folder() / ((mode == Engine::AssetBundleFile::Compression::None ? "stored" : "deflated") +
                                 std::to_string(size) + ".awb"))
                        .string();
    if (!fs::exists(p))
    {
        std::vector<uint8_t> text = AssetText(size);
        WriteFile(p, Engine::AssetBundleFile::Write(
                         {{"Texts/Big.txt", "TextAsset", Engine::AssetBundleFile::Kind::Asset, mode, text},
                          {"Texts/Small.txt", "TextAsset", Engine::AssetBundleFile::Kind::Asset, mode, {'x'}}}));
        WriteFile(Folder() / ("plain" + std::to_string(size) + ".txt"), text);
        // The same deflated bytes the bundle stores, for the read-and-inflate baseline.
        uLongf length = compressBound(uLong(text.size()));
        // compressBound gives the largest size the output could need. compress2 then sets the
        // length to what it really used, and the buffer is cut to that, so the file holds no
        // trailing zeros.
        std::vector<uint8_t> deflated(length);
        compress2(deflated.data(), &length, text.data(), uLong(text.size()), 9);
        deflated.resize(length);
        WriteFile(Folder() / ("plain" + std::to_string(size) + ".z"), deflated);
    }
    return p;
}

// The cold case: opening the bundle, loading the asset and unloading are all inside the timed
// loop.
void BundleLoad(benchmark::State& state, Engine::AssetBundleFile::Compression mode)
{
    Engine::Log::SetHook([](Engine::LogLevel, std::string_view) { return true; });
    Orvia::Assets::EnsureSetUp();
    Engine::AssetBundle::SetFileOpener({}); // plain files, as the baseline reads them
    // The files are written here, before the loop, so making them is not part of the measured
    // time.
    const std::string path = BundlePath(mode, size_t(state.range(0)));
    std::string error;
    for (auto _ : state)
    {
        Engine::AssetBundle* bundle = Engine::AssetBundle::LoadFromFile(path, error);
        auto* text = bundle->LoadAsset<Engine::TextAsset>("Texts/Big.txt", error);
        benchmark::DoNotOptimize(text->GetBytes().data());
        // Unloading in each pass makes the next one open the file and read its table of contents
        // again.
        bundle->Unload(true);
    }
}

// The open case: the bundle is opened once before the loop and unloaded after it, so a pass
// measures only the loading and destroying of the asset.
void BundleLoadOpen(benchmark::State& state, Engine::AssetBundleFile::Compression mode)
{
    Engine::Log::SetHook([](Engine::LogLevel, std::string_view) { return true; });
    Orvia::Assets::EnsureSetUp();
    Engine::AssetBundle::SetFileOpener({});
    std::string error;
    Engine::AssetBundle* bundle = Engine::AssetBundle::LoadFromFile(BundlePath(mode, size_t(state.range(0))), error);
    for (auto _ : state)
    {
        auto* text = bundle->LoadAsset<Engine::TextAsset>("Texts/Big.txt", error);
        benchmark::DoNotOptimize(text->GetBytes().data());
        Engine::Object::DestroyImmediate(text); // the next pass reads the entry again
    }
    bundle->Unload(true);
}

// A registered benchmark takes only the state, so these four wrappers fix the compression mode for
// the two shared bodies.
void BM_BundleLoad_Stored(benchmark::State& state) { BundleLoad(state, Engine::AssetBundleFile::Compression::None); }
void BM_BundleLoad_Deflated(benchmark::State& state) { BundleLoad(state, Engine::AssetBundleFile::Compression::Zlib); }
void BM_BundleLoadOpen_Stored(benchmark::State& state)
{
    BundleLoadOpen(state, Engine::AssetBundleFile::Compression::None);
}
void BM_BundleLoadOpen_Deflated(benchmark::State& state)
{
    BundleLoadOpen(state, Engine::AssetBundleFile::Compression::Zlib);
}

// Finds the size by seeking to the end, then reads everything with one allocation and one read,
// which keeps the baseline as cheap as a plain read can be. The file must exist; callers have
// BundlePath write it first.
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    in.seekg(0, std::ios::end);
    std::string bytes(size_t(in.tellg()), '\0');
    in.seekg(0);
    in.read(bytes.data(), std::streamsize(bytes.size()));
    return bytes;
}

// Does the least a loader could do: read the bytes and make the same asset type from them, so the
// difference from the bundle benchmarks is the bundle's own cost.
void BM_PlainRead(benchmark::State& state)
{
    // Called for the plain file it writes; the bundle path it returns is not needed.
    BundlePath(Engine::AssetBundleFile::Compression::None, size_t(state.range(0)));
    std::string path = (Folder() / ("plain" + std::to_string(state.range(0)) + ".txt")).string();
    for (auto _ : state)
    {
        auto* text = Engine::Object::Create<Engine::TextAsset>("Texts/Big.txt", ReadWhole(path));
        benchmark::DoNotOptimize(text->GetBytes().data());
        Engine::Object::DestroyImmediate(text);
    }
}

void BM_PlainReadInflate(benchmark::State& state)
{
    size_t size = size_t(state.range(0));
    BundlePath(Engine::AssetBundleFile::Compression::Zlib, size);
    std::string path = (Folder() / ("plain" + std::to_string(size) + ".z")).string();
    for (auto _ : state)
    {
        std::string deflated = ReadWhole(path);
        // The zlib format does not record the inflated size, so the buffer is made from the known
        // text size. The length passed in is the room available, and uncompress sets it to the
        // bytes written.
        std::string bytes(size, '\0');
        uLongf length = uLongf(size);
        if (uncompress(reinterpret_cast<Bytef*>(bytes.data()), &length, reinterpret_cast<const Bytef*>(deflated.data()),
                       uLong(deflated.size())) != Z_OK)
            state.SkipWithError("inflate failed");
        auto* text = Engine::Object::Create<Engine::TextAsset>("Texts/Big.txt", std::move(bytes));
        benchmark::DoNotOptimize(text->GetBytes().data());
        Engine::Object::DestroyImmediate(text);
    }
}

void BM_IndexLookup(benchmark::State& state)
{
    // The benchmark library may call this function several times while it looks for an iteration
    // count. The static keeps the costly set-up, writing and loading an index of 100,000 entries,
    // to the first call.
    static std::vector<std::string> paths = [] {
        fs::path game = Folder() / "game";
        Engine::Application::SetGamePath(game.string());
        Engine::Application::SetPersistentDataPath((Folder() / "data").string());
        Orvia::AssetsManifest m;
        m.bundles.push_back({"all.awb", {}, {}, {}, 0});
        std::vector<std::string> out;
        for (int i = 0; i < 100000; ++i)
        {
            // The paths spread over 97 folders and share long beginnings: number 100 is
            // "UI/Folder3/View100.tmpl".
            out.push_back("UI/Folder" + std::to_string(i % 97) + "/View" + std::to_string(i) + ".tmpl");
            m.bundles[0].assets.push_back({out.back(), 0});
        }
        auto index = Engine::AssetBundleFile::Write(
            {{"OrviaAssetIndex.awb", Orvia::AssetsManifest::kTypeName, Engine::AssetBundleFile::Kind::Asset,
              Engine::AssetBundleFile::Compression::Zlib, m.Encode()}});
        WriteFile(game / "StaticAssets" / "OrviaAssetIndex.awb", index);
        // The bundle the index names is written without entries, since the lookups only ask the
        // index and no asset is loaded.
        WriteFile(game / "StaticAssets" / "all.awb", Engine::AssetBundleFile::Write({}));
        Orvia::Assets::Initialize({"OrviaAssetIndex.awb", "/OrviaAssetIndex.awb", "all.awb", "/all.awb"});
        return out;
    }();
    size_t i = 0, found = 0;
    // Read after the set-up above, so that its allocations are not charged to the lookups.
    int64_t before = int64_t(OrviaBench::AllocationCount());
    for (auto _ : state)
    {
        const auto* hit = Orvia::Assets::FindIndexedAsset(paths[i]);
        found += hit != nullptr;
        benchmark::DoNotOptimize(hit);
        // Steps through the paths out of order, so that neighbouring entries are not asked for in
        // turn. 7919 shares no factor with 100,000, so each path comes up once before one repeats:
        // 0, 7919, 15838 and so on, wrapping to 2947 at the thirteenth step.
        i = (i + 7919) % paths.size();
    }
    // kAvgIterations divides the total by the number of iterations, which gives allocations per
    // lookup.
    state.counters["allocs/lookup"] =
        benchmark::Counter(double(int64_t(OrviaBench::AllocationCount()) - before), benchmark::Counter::kAvgIterations);
    // Comes to 1 when every lookup hits; a lower value means the timing includes misses.
    state.counters["found"] = double(found) / double(state.iterations());
}

// Writes the source tree once, and both the pack and the copy benchmark use it. There are 50
// folders of 200 files, each of 200 to 499 bytes: file 1234 goes to "Texts34/T1234.txt" with 234
// bytes.
fs::path SmallFiles()
{
    static fs::path src = [] {
        fs::path p = Folder() / "src";
        for (int i = 0; i < 10000; ++i)
            WriteFile(p / ("Texts" + std::to_string(i % 50)) / ("T" + std::to_string(i) + ".txt"),
                      Payload(200 + size_t(i % 300)));
        return p;
    }();
    return src;
}

void BM_Pack10000Files(benchmark::State& state)
{
    // Fetched before the loop, so whichever benchmark runs first does not count writing the 10,000
    // files.
    fs::path src = SmallFiles();
    for (auto _ : state)
    {
        Orvia::Packer::Result result;
        std::string error;
        if (!Orvia::Packer::Pack(src.string(), (Folder() / "packed").string(), {}, result, error))
            state.SkipWithError(error.c_str());
    }
    // The rate multiplies the 10,000 files by the iterations and divides by the measured time:
    // three passes in 6 seconds show as 5000 files/s.
    state.counters["files/s"] = benchmark::Counter(10000.0, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Copy10000Files(benchmark::State& state)
{
    fs::path src = SmallFiles();
    for (auto _ : state)
    {
        // fs::copy throws when a target file already exists, so the copy of the previous pass has
        // to go first.
        fs::remove_all(Folder() / "copied");
        fs::copy(src, Folder() / "copied", fs::copy_options::recursive);
    }
    state.counters["files/s"] = benchmark::Counter(10000.0, benchmark::Counter::kIsIterationInvariantRate);
}

} // namespace

// Names are "Group/Who/size": the ratio lines compare Orvia with each baseline of its group.
#define ORVIA_LOAD_BENCH(fn, name) BENCHMARK(fn)->Name(name)->Arg(4096)->Arg(256 * 1024)
// Each line registers sizes of 4 KiB and 256 KiB. The part before the first slash is the group, so
// it must be spelled the same for a benchmark and its baseline.
ORVIA_LOAD_BENCH(BM_BundleLoad_Stored, "StoredLoadCold/Orvia");
ORVIA_LOAD_BENCH(BM_PlainRead, "StoredLoadCold/PlainRead");
// The plain read is registered again under this group's name, because a ratio is formed within a
// group.
ORVIA_LOAD_BENCH(BM_BundleLoadOpen_Stored, "StoredLoadOpen/Orvia");
ORVIA_LOAD_BENCH(BM_PlainRead, "StoredLoadOpen/PlainRead");
// The deflated groups are measured against reading and inflating, so both sides pay for zlib and
// the ratio shows what the bundle adds.
ORVIA_LOAD_BENCH(BM_BundleLoad_Deflated, "DeflatedLoadCold/Orvia");
ORVIA_LOAD_BENCH(BM_PlainReadInflate, "DeflatedLoadCold/PlainReadInflate");
ORVIA_LOAD_BENCH(BM_BundleLoadOpen_Deflated, "DeflatedLoadOpen/Orvia");
ORVIA_LOAD_BENCH(BM_PlainReadInflate, "DeflatedLoadOpen/PlainReadInflate");
// Has no baseline and so no group name; its result is the time and the two counters.
BENCHMARK(BM_IndexLookup);
// The iteration count is fixed at three for both, since one pass already handles 10,000 files and
// the two sides should do the same amount of work.
BENCHMARK(BM_Pack10000Files)->Name("Pack10000Files/Orvia")->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Copy10000Files)->Name("Pack10000Files/Copy")->Unit(benchmark::kMillisecond)->Iterations(3);

ORVIA_BENCH_RATIO_MAIN()
