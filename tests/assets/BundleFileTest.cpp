/*
 * Exercises three things: the asset bundle format, the manifest that lists bundles, and the text
 * form of object templates. The bundle tests build bytes with AssetBundleFile::Write, open them
 * from memory or from disk, look entries up by path and read them out. Open judges the header and
 * the table, while damage to a payload shows up only in Read. Bad input has to give a false or
 * null result, and in nearly all cases the error text is compared too, so rewording such a message
 * breaks a test.
 */
#include "orvia/assets/AssetsManifest.h"
#include "platform/engine/AssetBundleFile.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/StoredFields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace AssetsTest
{
namespace
{

using Engine::AssetBundleFile;

// Covers three ways of storing: 5000 equal bytes that shrink, two bytes kept as they are, and one
// byte that asks for Zlib but ends up uncompressed. Payloads follow in this order, so the buffer
// ends in 'h', 'i', 'x', and the tests that flip the byte at size() - 2 hit the 'i'. A new last
// entry would move that.
std::vector<uint8_t> Sample()
{
    std::vector<uint8_t> big(5000, 'a');
    return AssetBundleFile::Write({
        {"UI/Main.tmpl", "ObjectTemplate", AssetBundleFile::Kind::Asset, AssetBundleFile::Compression::Zlib, big},
        {"Texts/A.txt", "TextAsset", AssetBundleFile::Kind::Asset, AssetBundleFile::Compression::None, {'h', 'i'}},
        {"Scenes/S.scene", "Scene", AssetBundleFile::Kind::Scene, AssetBundleFile::Compression::Zlib, {'x'}},
    });
}

TEST(BundleFileTest, ReadsBackWhatWasWrittenAndTheSameInputGivesTheSameBytes)
{
    auto bytes = Sample();
    // A second run on equal input must match byte for byte, so anything like a time stamp in the
    // output would fail here.
    EXPECT_EQ(bytes, Sample());
    AssetBundleFile file;
    std::string error;
    ASSERT_TRUE(file.Open(std::make_shared<std::vector<uint8_t>>(bytes), "x.awb", error)) << error;
    ASSERT_EQ(file.GetEntries().size(), 3u);
    const auto* main = file.Find("UI/Main.tmpl");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->compression, AssetBundleFile::Compression::Zlib);
    EXPECT_LT(main->storedSize, 100u);
    std::vector<uint8_t> out;
    ASSERT_TRUE(file.Read(*main, out, error)) << error;
    EXPECT_EQ(out, std::vector<uint8_t>(5000, 'a'));
    EXPECT_EQ(file.Find("Scenes/S.scene")->compression, AssetBundleFile::Compression::None) << "not worth deflating";
    EXPECT_EQ(file.Find("Nope"), nullptr);
}

TEST(BundleFileTest, DamagedFilesAreErrorsNamingTheFile)
{
    const auto good = Sample();
    struct Case
    {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    // Each case breaks one thing in a fresh copy. A cut at 10 falls inside the header, a cut at 40
    // behind it but inside the table. Dropping the last three bytes leaves the table whole, so
    // that failure has to come from comparing an entry's range with the file size.
    const Case cases[] = {
        {"empty", [](auto& b) { b.clear(); }, "bad magic"},
        {"foreign", [](auto& b) { b[0] = 'P'; }, "bad magic"},
        {"version", [](auto& b) { b[4] = 9; }, "version"},
        {"header cut", [](auto& b) { b.resize(10); }, "truncated header"},
        {"table cut", [](auto& b) { b.resize(40); }, "truncated table"},
        {"huge count", [](auto& b) { b[11] = 0x7f; }, "entries"},
        {"body cut", [](auto& b) { b.resize(b.size() - 3); }, "outside the file"},
    };
    for (const Case& c : cases)
    {
        auto bytes = std::make_shared<std::vector<uint8_t>>(good);
        c.damage(*bytes);
        AssetBundleFile file;
        std::string error;
        EXPECT_FALSE(file.Open(bytes, "dir/x.awb", error)) << c.what;
        // rfind from position 0 can match only at the start, so the error has to begin with the
        // path given to Open.
        EXPECT_EQ(error.rfind("dir/x.awb: ", 0), 0u) << c.what << ": " << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    }
    // Two entries of one name: the writer refuses them, so the second name is patched in the table.
    auto twins = std::make_shared<std::vector<uint8_t>>(AssetBundleFile::Write({
        {"Texts/A.txt", "TextAsset", AssetBundleFile::Kind::Asset, AssetBundleFile::Compression::None, {'a'}},
        {"Texts/B.txt", "TextAsset", AssetBundleFile::Kind::Asset, AssetBundleFile::Compression::None, {'b'}},
    }));
    const std::string second = "Texts/B.txt";
    auto at = std::search(twins->begin(), twins->end(), second.begin(), second.end());
    ASSERT_NE(at, twins->end());
    // "Texts/" fills indexes 0 to 5, so index 6 is the 'B'. The name keeps its length, so nothing
    // behind it in the file moves.
    at[6] = 'A';
    {
        AssetBundleFile file;
        std::string error;
        EXPECT_FALSE(file.Open(twins, "dir/x.awb", error));
        EXPECT_EQ(error, "dir/x.awb: duplicate entry 'Texts/A.txt'");
    }

    // A flipped payload byte: the table reads, the entry does not.
    auto bytes = std::make_shared<std::vector<uint8_t>>(good);
    (*bytes)[bytes->size() - 2] ^= 0xff;
    AssetBundleFile file;
    std::string error;
    // Open still succeeds because it does not compare payload checksums; the damage is found when
    // the entry holding that byte is read.
    ASSERT_TRUE(file.Open(bytes, "x.awb", error));
    std::vector<uint8_t> out;
    EXPECT_FALSE(file.Read(*file.Find("Texts/A.txt"), out, error));
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;
}

// A bundle opened from its file is read on demand: what it reads matches the bytes in memory, a
// file replaced on disk is checked again, and a file cut under an open bundle is an error.
TEST(BundleFileTest, FromAFileEntriesAreReadOnDemandAndCheckedPerFileContent)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("orvia-bundlefile-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path path = dir / "x.awb";
    auto write = [&](const std::vector<uint8_t>& bytes) {
        // As downloads do: a new file renamed over the old one.
        std::ofstream(dir / "tmp", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        // The ofstream above is a temporary that ends with its statement, so the bytes are flushed
        // and the file is closed before the rename.
        fs::rename(dir / "tmp", path);
    };
    const auto good = Sample();
    write(good);
    std::string error, text;
    {
        AssetBundleFile file;
        auto source = AssetBundleFile::FromFile(path.string(), error);
        ASSERT_TRUE(source) << error;
        EXPECT_EQ(source->Data(), nullptr) << "the file is not held in memory";
        ASSERT_TRUE(file.Open(source, path.string(), error)) << error;
        ASSERT_TRUE(file.Read(*file.Find("UI/Main.tmpl"), text, error)) << error;
        EXPECT_EQ(text, std::string(5000, 'a'));
        ASSERT_TRUE(file.Read(*file.Find("Texts/A.txt"), text, error)) << error;
        EXPECT_EQ(text, "hi");
    }
    auto damaged = good;
    damaged[damaged.size() - 2] ^= 0xff; // inside "hi"
    // Path and size stay the same and one payload byte differs, so a check result remembered by
    // path and size alone would let this file through.
    write(damaged);
    {
        AssetBundleFile file;
        ASSERT_TRUE(file.Open(AssetBundleFile::FromFile(path.string(), error), path.string(), error)) << error;
        EXPECT_FALSE(file.Read(*file.Find("Texts/A.txt"), text, error)) << "a replaced file is checked again";
        EXPECT_NE(error.find("checksum"), std::string::npos) << error;
    }
    // The first bytes are read when the file opens; an entry past them is read on demand, so a
    // file cut while open fails that read instead of handing out what is no longer there.
    const auto large = AssetBundleFile::Write({
        {"Texts/A.txt", "TextAsset", AssetBundleFile::Kind::Asset, AssetBundleFile::Compression::None, {'h', 'i'}},
        {"Data/Big.bin", "TextAsset", AssetBundleFile::Kind::Asset, AssetBundleFile::Compression::None,
         std::vector<uint8_t>(20000, 'b')},
    });
    write(large);
    {
        AssetBundleFile file;
        ASSERT_TRUE(file.Open(AssetBundleFile::FromFile(path.string(), error), path.string(), error)) << error;
        // Unlike write, which puts a new file under the name, this shortens the existing one. One
        // byte is enough: the 20000 bytes of Data/Big.bin come last, so only 19999 are left.
        fs::resize_file(path, large.size() - 1); // cut in place while open: the last entry is gone
        EXPECT_FALSE(file.Read(*file.Find("Data/Big.bin"), text, error));
        EXPECT_NE(error.find("cannot read entry 'Data/Big.bin'"), std::string::npos) << error;
        EXPECT_TRUE(file.Read(*file.Find("Texts/A.txt"), text, error)) << error;
        EXPECT_EQ(text, "hi");
    }
    EXPECT_EQ(AssetBundleFile::FromFile((dir / "missing.awb").string(), error), nullptr);
    EXPECT_NE(error.find("missing.awb: cannot open"), std::string::npos) << error;
    // On Linux a folder can be opened for reading and fails only at the read, so this differs from
    // the missing file above.
    EXPECT_EQ(AssetBundleFile::FromFile(dir.string(), error), nullptr) << "a folder is not a bundle";
    fs::remove_all(dir);
}

TEST(BundleFileTest, IndexRecordsRoundTripAndBadOnesAreRefused)
{
    Orvia::AssetsManifest m;
    m.directories = {"Pre/"};
    // The {1} of a.awb is its dependency on b.awb, given as a position in bundles and not as a
    // name.
    m.bundles = {{"a.awb", {{"UI/A.tmpl", 0}, {"UI/B.tmpl", 1}}, {"Story"}, {1}, 0}, {"b.awb", {}, {}, {}, 1}};
    Orvia::AssetsManifest back;
    std::string error;
    ASSERT_TRUE(Orvia::AssetsManifest::Decode(m.Encode(), back, error)) << error;
    EXPECT_EQ(back, m);

    // With two bundles, index 7 points at nothing, and letting b.awb depend on 0 closes the loop
    // 0, 1, 0. With one directory the asset indexes 0 and 1 are valid, so 2 is the first one
    // refused. A bundle that depends on itself counts as a bad dependency, not as a cycle.
    const std::pair<const char*, std::function<void(Orvia::AssetsManifest&)>> bad[] = {
        {"dependency", [](auto& x) { x.bundles[0].depends = {7}; }},
        {"dependency", [](auto& x) { x.bundles[0].depends = {0}; }}, // on itself
        {"cycle", [](auto& x) { x.bundles[1].depends = {0}; }},
        {"directory", [](auto& x) { x.bundles[0].assets[0].index = 2; }},
        {"invalid", [](auto& x) { x.bundles[0].assets[0].path = "../x"; }},
        {"invalid", [](auto& x) { x.bundles[1].name = "/abs.awb"; }},
    };
    for (auto& [what, damage] : bad)
    {
        Orvia::AssetsManifest broken = m;
        damage(broken);
        EXPECT_FALSE(Orvia::AssetsManifest::Decode(broken.Encode(), back, error)) << what;
        EXPECT_NE(error.find(what), std::string::npos) << error;
    }
    auto bytes = m.Encode();
    // Tries each proper prefix, from no bytes to all but the last, so no cut may pass for a
    // shorter manifest.
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(Orvia::AssetsManifest::Decode(std::span(bytes.data(), cut), back, error)) << cut;
}

TEST(TemplateTextTest, ErrorsNameTheFileAndLine)
{
    // Lines count from 1. A block that is never closed is reported with the line that opened it,
    // since the end of the text says little about the cause. A string may not run past its line.
    const std::pair<const char*, const char*> cases[] = {
        {"object A {\n  NoSuchType {\n  }\n}\n", "t.tmpl:2: unknown component type 'NoSuchType'"},
        {"object A {\n  Transform {\n    nope 1\n  }\n}\n", "t.tmpl:3: unknown field 'nope' of Transform"},
        {"object A {\n", "t.tmpl: unexpected end of file inside a block opened at line 1"},
        {"}\n", "t.tmpl:1: '}' without an open block"},
        {"object A {\n  name \"x\n}\n", "t.tmpl:2: unterminated string"},
        {"object A {\n  layer 99\n}\n", "t.tmpl:2: invalid layer '99'"},
        {"Transform {\n}\n", "t.tmpl:1: expected an object block"},
        {"object A B {\n}\n", "t.tmpl:1: expected: object NAME {"},
    };
    for (auto& [text, message] : cases)
    {
        std::vector<Engine::TemplateNode> roots;
        std::string error;
        EXPECT_FALSE(Engine::ObjectTemplate::ParseText(text, "t.tmpl", roots, error)) << text;
        EXPECT_EQ(error.rfind(message, 0), 0u) << "got: " << error;
    }
}

TEST(TemplateTextTest, AHandWrittenTemplate)
{
    // The text starts with a UTF-8 byte-order mark that the parser must skip. A hex escape takes
    // in all hex digits behind it, so the '#' is what ends \xBF here; a letter from a to f would
    // be read into it.
    const char* text = "\xEF\xBB\xBF# a panel\n"
                       "object \"Main Panel\" {\n"
                       "  layer 5\n"
                       "  RectangleTransform {\n"
                       "    sizeDelta 100 50   # width, height\n"
                       "    pivot 0 1\n"
                       "  }\n"
                       "  object Child {\n"
                       "    active false\n"
                       "    Transform {\n"
                       "      localPosition 1 2 3\n"
                       "    }\n"
                       "  }\n"
                       "  template UI/Common/Button.tmpl OK\n"
                       "}\n";
    std::vector<Engine::TemplateNode> roots;
    std::string error;
    ASSERT_TRUE(Engine::ObjectTemplate::ParseText(text, "t.tmpl", roots, error)) << error;
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0].name, "Main Panel");
    EXPECT_EQ(roots[0].layer, 5);
    // The nested object and the template reference share one child list in text order, while
    // RectangleTransform goes into components.
    ASSERT_EQ(roots[0].children.size(), 2u);
    EXPECT_FALSE(roots[0].children[0].active);
    EXPECT_EQ(roots[0].children[1].templatePath, "UI/Common/Button.tmpl");
    EXPECT_EQ(Engine::ObjectTemplate::References(roots), std::vector<std::string>{"UI/Common/Button.tmpl"});
    ASSERT_EQ(roots[0].components.size(), 1u);
    // Values stay strings, split at blanks, and the comment behind them is dropped.
    EXPECT_EQ(roots[0].components[0].fields[0].value, (std::vector<std::string>{"100", "50"}));
}

} // namespace
} // namespace AssetsTest
