/*
 * Checks how character textures are joined into one atlas, from the block copy up to the drawn
 * frame. Test textures carry their tag and position in every compressed block, so an atlas can be
 * compared block by block with the expected layout. TextureCombiner is tested directly first, then
 * through components that combine when their object becomes active and hand the atlas to the
 * motion player. Failed combines must leave the player's textures as they were.
 */
#include "orvia/character/CharacterCombine.h"
#include "orvia/character/CharacterTextureCombine.h"
#include "orvia/character/TextureCombiner.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Screen.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/render/Screenshot.h"
#include "tests/platform/character/CharacterFixture.h"
#include "tests/platform/engine/render/OwnedAssets.h"

#include <array>
#include <cstring>
#include <filesystem>

using CharacterTest::CharacterFixture;
using Orvia::CharacterCombine;
using Orvia::CharacterCombineBase;
using Orvia::CharacterPlayMotion;
using Orvia::CharacterTextureCombine;
using Orvia::CombineType;
using Orvia::TextureCombiner;
using namespace Engine;

namespace
{
// Blocks along one side of the atlas: 1024 pixels in blocks of 4 x 4 make 256.
constexpr int kBlocks = TextureCombiner::kAtlasBlocks;

// Every block of a test texture says where it came from: texture tag, block column and row.
struct BlockTag
{
    // 0 stands for an empty block, so test textures are tagged from 1.
    uint8_t tag = 0;
    uint16_t col = 0;
    uint16_t row = 0;
    // Compares tag, column and row together, so a block from the right texture but the wrong place
    // still fails.
    bool operator==(const BlockTag&) const = default;
};

// Reads back what Tagged wrote: the tag in byte 0, the column in bytes 1 and 2, the row in bytes 3
// and 4, and the tag again in the rest. In a 256-block row with 8-byte blocks, column 128 of row
// 128 starts at (128 * 256 + 128) * 8 = 263168.
BlockTag ReadTag(std::span<const uint8_t> data, int rowBlocks, int col, int row, int blockBytes)
{
    const uint8_t* p = data.data() + (size_t(row) * size_t(rowBlocks) + size_t(col)) * size_t(blockBytes);
    BlockTag t;
    t.tag = p[0];
    // Copied with memcpy because p + 1 need not be aligned for a 16-bit value.
    std::memcpy(&t.col, p + 1, 2);
    std::memcpy(&t.row, p + 3, 2);
    // The rest of the block is filled with the tag too; a torn copy shows here.
    for (int i = 5; i < blockBytes; ++i)
        if (p[i] != t.tag)
            t.tag = 0xEE;
    // A torn block carries 0xEE, which no test texture uses as its tag, so it matches no expected
    // block.
    return t;
}

class CharacterCombineTest : public CharacterFixture
{
protected:
    void TearDown() override
    {
        // The template test installs a resolver that refers to its own local variables, so it is
        // removed here. The owned textures go last, after the base fixture has torn down the
        // objects that may still use them.
        ObjectTemplate::SetAssetResolver(nullptr);
        CharacterFixture::TearDown();
        RenderTest::DestroyOwned();
    }

    // Makes a texture whose blocks name their origin. Width and height must be multiples of 4,
    // since the block counts come from plain integer division.
    static Texture* Tagged(uint8_t tag, int width, int height, TextureFormat format = TextureFormat::DXT1)
    {
        auto* t = RenderTest::Own(Object::Create<Texture>(width, height, format, false));
        t->SetName("part" + std::to_string(tag));
        // Uncompressed textures have no blocks to tag. The tests use them for refusals, where the
        // format alone matters.
        if (!Texture::IsCompressed(format))
            return t;
        const int b = Texture::BytesPerUnit(format);
        std::vector<uint8_t> data(Texture::RawSize(width, height, format));
        for (int row = 0; row < height / 4; ++row)
            for (int col = 0; col < width / 4; ++col)
            {
                uint8_t* p = data.data() + (size_t(row) * size_t(width / 4) + size_t(col)) * size_t(b);
                // The fill comes first because the column and row then overwrite bytes 1 to 4.
                std::memset(p, tag, size_t(b));
                uint16_t c = uint16_t(col), r = uint16_t(row);
                std::memcpy(p + 1, &c, 2);
                std::memcpy(p + 3, &r, 2);
            }
        EXPECT_TRUE(t->SetRawData(data));
        return t;
    }
    // One texture for each dress-up slot, tagged 1 to 5 in slot order and sized from the slot
    // table, so the set fits as it stands.
    static std::array<Texture*, 5> DressUpParts(TextureFormat format)
    {
        std::array<Texture*, 5> parts{};
        for (int i = 0; i < 5; ++i)
        {
            const auto& s = TextureCombiner::DressUpSlot(i);
            parts[size_t(i)] = Tagged(uint8_t(i + 1), s.width, s.height, format);
        }
        return parts;
    }

    // Checks every atlas block against the dress-up layout: inside part i's rectangle it must be
    // that part's block at the same offset, elsewhere zero (also for parts left out).
    static void ExpectDressUpLayout(const Texture& atlas, const std::array<bool, 5>& present)
    {
        const int b = Texture::BytesPerUnit(atlas.GetFormat());
        // A failed ASSERT leaves just this helper, but it does so before the loops read past the
        // end of a short atlas.
        ASSERT_EQ(atlas.GetRawData().size(), size_t(b) * kBlocks * kBlocks);
        int wrong = 0;
        for (int row = 0; row < kBlocks; ++row)
            for (int col = 0; col < kBlocks; ++col)
            {
                // Stays all zero when no present part covers the block, which is also what an
                // empty block reads as.
                BlockTag want;
                for (int i = 0; i < 5; ++i)
                {
                    // Slots are in pixels and the loops in blocks, hence the divisions by 4. The
                    // third slot is 256 x 256 and covers columns 128 to 191 and rows 128 to 191,
                    // so atlas block (130, 129) must be block (2, 1) of that part.
                    const auto& s = TextureCombiner::DressUpSlot(i);
                    if (present[size_t(i)] && col >= s.x / 4 && col < (s.x + s.width) / 4 && row >= s.y / 4 &&
                        row < (s.y + s.height) / 4)
                        want = {uint8_t(i + 1), uint16_t(col - s.x / 4), uint16_t(row - s.y / 4)};
                }
                // Each mismatch raises the counter, but just the first five are printed, as a
                // shifted part would otherwise report thousands of blocks.
                if (!(ReadTag(atlas.GetRawData(), kBlocks, col, row, b) == want) && wrong++ < 5)
                    ADD_FAILURE() << "block col " << col << " row " << row;
            }
        EXPECT_EQ(wrong, 0);
    }

    // A motion player with these textures and a combiner of type `type`, added while the object
    // is inactive so that the type is set before the combiner is created (as a template does).
    template <class C> C* Make(const std::vector<Texture*>& textures, CombineType type, bool withPlayer = true)
    {
        SceneObject* o = SceneObject::Create("Hero");
        o->SetActive(false);
        if (withPlayer)
        {
            auto* player = o->AddComponent<CharacterPlayMotion>();
            player->SetMocFile(RenderTest::Own(
                Object::Create<TextAsset>("Characters/Test/hero.model", CharacterTest::ReadHero("hero.model.json"))));
            player->SetTextureFiles(textures);
        }
        // The combiner has no atlas yet at this point, so its type can still be chosen.
        auto* c = o->AddComponent<C>();
        c->SetCombineType(type);
        // Activation runs the combine, so GetAtlas and the player's texture list can be checked as
        // soon as Make returns, before any frame.
        o->SetActive(true);
        return c;
    }
};
} // namespace

TEST_F(CharacterCombineTest, TexturesModeJoinsTheLeftHalfOfTheFirstWithTheRightHalfOfTheSecond)
{
    // One format with 8-byte blocks and one with 16-byte blocks, so a copy with a fixed block size
    // would fail.
    for (TextureFormat format : {TextureFormat::DXT1, TextureFormat::ASTC_RGBA_4x4})
    {
        std::array<Texture*, 2> pair = {Tagged(1, 1024, 1024, format), Tagged(2, 1024, 1024, format)};
        Texture* atlas = RenderTest::Own(TextureCombiner::Combine(CombineType::Textures, pair, false));
        ASSERT_TRUE(atlas);
        const int b = Texture::BytesPerUnit(format);
        EXPECT_EQ(atlas->GetFormat(), format);
        EXPECT_EQ(atlas->GetWidth(), 1024);
        EXPECT_EQ(atlas->GetHeight(), 1024);
        EXPECT_FALSE(atlas->HasMipChain());
        // 256 * 256 blocks of 8 bytes are 524288, and of 16 bytes 1048576.
        ASSERT_EQ(atlas->GetRawData().size(), format == TextureFormat::DXT1 ? 524288u : 1048576u);
        int wrong = 0;
        for (int row = 0; row < kBlocks; ++row)
            for (int col = 0; col < kBlocks; ++col)
            {
                // The split is at block column 128, pixel 512. The expected column is not reduced
                // by 128: the right half keeps the place it had in the second texture.
                BlockTag want{uint8_t(col < 128 ? 1 : 2), uint16_t(col), uint16_t(row)};
                wrong += !(ReadTag(atlas->GetRawData(), kBlocks, col, row, b) == want);
            }
        EXPECT_EQ(wrong, 0) << int(format);
    }
}

TEST_F(CharacterCombineTest, DressUpModePlacesEachPartAtItsRectangle)
{
    for (TextureFormat format : {TextureFormat::ETC2_RGBA8, TextureFormat::ETC_RGB4, TextureFormat::DXT5})
    {
        auto parts = DressUpParts(format);
        Texture* atlas = RenderTest::Own(TextureCombiner::Combine(CombineType::DressUp, parts, false));
        ASSERT_TRUE(atlas);
        EXPECT_EQ(atlas->GetFormat(), format);
        // Atlas block row 128, column 128 is the first block of the third part.
        EXPECT_EQ(ReadTag(atlas->GetRawData(), kBlocks, 128, 128, Texture::BytesPerUnit(format)), (BlockTag{3, 0, 0}));
        // This takes its rectangles from the same slot table as the combiner and could not notice
        // a moved slot by itself. The fixed block checked above ties the third part to a known
        // place.
        ExpectDressUpLayout(*atlas, {true, true, true, true, true});
    }
}

TEST_F(CharacterCombineTest, InputsThatDoNotFitAreRefusedBeforeAnythingIsCopied)
{
    const auto D = TextureFormat::DXT1;
    struct Case
    {
        const char* what;
        CombineType type;
        std::vector<Texture*> textures;
        bool allowMissing;
        // A part of the expected message, found anywhere in it.
        std::string error;
    };
    auto parts = DressUpParts(D);
    // Copies the fitting set and swaps one part, so each case has a single fault.
    auto with = [&](int i, Texture* t) {
        std::vector<Texture*> v(parts.begin(), parts.end());
        v[size_t(i)] = t;
        return v;
    };
    // Messages count textures from 1, so index 3 is reported as texture 4. Allowing missing parts
    // does not excuse everything: Textures mode still needs both, dress-up still needs a list of
    // five entries, and five empty entries are refused too.
    const Case cases[] = {
        {"uncompressed",
         CombineType::Textures,
         {Tagged(1, 1024, 1024, TextureFormat::RGBA32), Tagged(2, 1024, 1024)},
         false,
         "Not supported."},
        {"1-bit alpha", CombineType::DressUp, with(0, Tagged(1, 512, 1024, TextureFormat::ETC2_RGBA1)), false,
         "Not supported."},
        {"format mix",
         CombineType::Textures,
         {Tagged(1, 1024, 1024), Tagged(2, 1024, 1024, TextureFormat::DXT5)},
         false,
         "another format"},
        {"too large", CombineType::DressUp, with(2, Tagged(3, 1024, 1024)), false, "must be 256 x 256"},
        {"too small", CombineType::DressUp, with(4, Tagged(5, 256, 256)), false, "must be 256 x 512"},
        {"half size",
         CombineType::Textures,
         {Tagged(1, 1024, 1024), Tagged(2, 512, 1024)},
         false,
         "must be 1024 x 1024"},
        {"missing part", CombineType::DressUp, with(3, nullptr), false, "texture 4 is missing"},
        {"missing in Textures", CombineType::Textures, {Tagged(1, 1024, 1024), nullptr}, true, "texture 2 is missing"},
        {"too few", CombineType::DressUp, {parts[0], parts[1]}, true, "5 textures are needed"},
        {"none at all", CombineType::DressUp, {nullptr, nullptr, nullptr, nullptr, nullptr}, true, "no texture"},
        {"bad type", CombineType(7), {parts.begin(), parts.end()}, true, "unknown combine type"},
    };
    for (const Case& c : cases)
    {
        // Values a refused call could disturb. The atlas must still hold the single 42 afterwards.
        std::vector<uint8_t> atlas = {42};
        TextureFormat format = TextureFormat::RGBA32;
        std::string error;
        EXPECT_FALSE(TextureCombiner::CombineBlocks(c.type, c.textures, c.allowMissing, atlas, format, error))
            << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        EXPECT_EQ(atlas, std::vector<uint8_t>{42}) << c.what;
    }
}

TEST_F(CharacterCombineTest, CreationCombinesThePlayersTexturesByType)
{
    const auto D = TextureFormat::DXT1;
    {
        Texture* a = Tagged(1, 1024, 1024, D);
        Texture* b = Tagged(2, 1024, 1024, D);
        // The third texture does not fit anything, but it lies beyond the two this type uses and
        // must be ignored.
        auto* c = Make<CharacterCombine>({a, b, Tagged(3, 16, 16, D)}, CombineType::Textures);
        ASSERT_TRUE(c->GetAtlas());
        // Both model slots share the one atlas.
        EXPECT_EQ(c->GetCharacterPlayMotion()->GetTextureFiles(),
                  (std::vector<Texture*>{c->GetAtlas(), c->GetAtlas()}));
        // The player builds its model during the frame. Before that, just its list of texture
        // files can be checked.
        FrameLoop::RunFrame();
        auto model = c->GetCharacterPlayMotion()->GetCharacterModel();
        ASSERT_TRUE(model);
        EXPECT_EQ(model->GetTexture(0), c->GetAtlas());
        EXPECT_EQ(model->GetTexture(1), c->GetAtlas());
    }
    {
        auto parts = DressUpParts(TextureFormat::ETC2_RGB);
        std::vector<Texture*> six(parts.begin(), parts.end());
        // A sixth texture beyond the five used. Dress-up leaves the player with a single entry,
        // where Textures mode fills two.
        six.push_back(Tagged(6, 8, 8, TextureFormat::ETC2_RGB));
        auto* c = Make<CharacterCombine>(six, CombineType::DressUp);
        ASSERT_TRUE(c->GetAtlas());
        EXPECT_EQ(c->GetCharacterPlayMotion()->GetTextureFiles(), std::vector<Texture*>{c->GetAtlas()});
        ExpectDressUpLayout(*c->GetAtlas(), {true, true, true, true, true});
    }
    // Too few textures for the type: left as they are.
    for (auto [type, count] : {std::pair{CombineType::Textures, 1}, std::pair{CombineType::DressUp, 4}})
    {
        std::vector<Texture*> textures;
        for (int i = 0; i < count; ++i)
            textures.push_back(Tagged(uint8_t(i + 1), 1024, 1024, D));
        // One texture fewer than the type needs: 1 of 2, then 4 of 5. The combiner steps aside
        // without an atlas and keeps the list.
        auto* c = Make<CharacterCombine>(textures, type);
        EXPECT_FALSE(c->GetAtlas());
        EXPECT_EQ(c->GetCharacterPlayMotion()->GetTextureFiles(), textures);
    }
    // Without a motion player nothing happens (and nothing fails).
    auto* alone = Make<CharacterCombine>({}, CombineType::Textures, false);
    EXPECT_FALSE(alone->GetCharacterPlayMotion());
    // The empty text matches every message, so this covers all the cases above, including the ones
    // with too few textures.
    EXPECT_EQ(CountLog(LogLevel::Error, ""), 0);
}

TEST_F(CharacterCombineTest, AFailedCombineKeepsTheCharactersOwnTextures)
{
    // The test character's own picture is uncompressed.
    std::vector<Texture*> own = {Tagged(1, 1024, 1024, TextureFormat::RGBA32),
                                 Tagged(2, 1024, 1024, TextureFormat::RGBA32)};
    auto* c = Make<CharacterCombine>(own, CombineType::Textures);
    // The unsupported format is logged as a warning, while the wrong size further down is logged
    // as an error.
    EXPECT_EQ(CountLog(LogLevel::Warning, "Not supported."), 1);
    EXPECT_FALSE(c->GetAtlas());
    EXPECT_EQ(c->GetCharacterPlayMotion()->GetTextureFiles(), own);

    // A dress-up that does not fit leaves the previous atlas in place.
    c->SetCombineType(CombineType::DressUp);
    auto parts = DressUpParts(TextureFormat::DXT1);
    c->CombinDressUp(parts[0], parts[1], parts[2], parts[3], parts[4]);
    Texture* first = c->GetAtlas();
    ASSERT_TRUE(first);
    // The third part is 512 x 512 where the slot takes 256 x 256.
    c->CombinDressUp(parts[0], parts[1], Tagged(9, 512, 512), parts[3], parts[4]);
    EXPECT_EQ(CountLog(LogLevel::Error, "must be 256 x 256"), 1);
    // The old atlas must stay alive until a new one has been made, since the player still draws
    // with it.
    EXPECT_EQ(c->GetAtlas(), first);
    EXPECT_EQ(c->GetCharacterPlayMotion()->GetTextureFiles(), std::vector<Texture*>{first});
}

TEST_F(CharacterCombineTest, CombinDressUpReplacesThePlayersTexturesOnlyForDressUp)
{
    auto parts = DressUpParts(TextureFormat::ASTC_RGB_4x4);
    std::vector<Texture*> own = {Tagged(7, 64, 64, TextureFormat::ASTC_RGB_4x4)};
    // One texture is too few for this type, so creation makes no atlas and the player keeps its
    // own.
    auto* textures = Make<CharacterTextureCombine>(own, CombineType::Textures);
    // Lets the player build its model, so that the later calls act on a running character.
    FrameLoop::RunFrame();
    // Has no effect while the type is Textures, even with five fitting parts.
    textures->CombinDressUp(parts[0], parts[1], parts[2], parts[3], parts[4]);
    EXPECT_FALSE(textures->GetAtlas());
    EXPECT_EQ(textures->GetCharacterPlayMotion()->GetTextureFiles(), own);

    // The texture-only combiner accepts a missing part: its rectangle stays empty.
    textures->SetCombineType(CombineType::DressUp);
    textures->CombinDressUp(parts[0], parts[1], nullptr, parts[3], parts[4]);
    Texture* atlas = textures->GetAtlas();
    ASSERT_TRUE(atlas);
    // The rectangle of the third part must read as zeros.
    ExpectDressUpLayout(*atlas, {true, true, false, true, true});
    EXPECT_EQ(textures->GetCharacterPlayMotion()->GetTextureFiles(), std::vector<Texture*>{atlas});
    // The atlas has to reach the running model as well as the list of files, which is read when
    // the model is built.
    EXPECT_EQ(textures->GetCharacterPlayMotion()->GetCharacterModel()->GetTexture(0), atlas);

    // A new dress-up replaces (and frees) the previous atlas; the component frees its last one.
    Ref<Texture> previous = atlas;
    textures->CombinDressUp(parts[0], parts[1], parts[2], parts[3], parts[4]);
    // A Ref turns false once its object is destroyed. The plain pointer in atlas must not be used
    // from here on.
    EXPECT_FALSE(previous);
    Ref<Texture> last = textures->GetAtlas();
    ASSERT_TRUE(last);
    Object::DestroyImmediate(textures->GetSceneObject());
    EXPECT_FALSE(last);

    // The character combiner needs all five.
    auto* all = Make<CharacterCombine>(own, CombineType::DressUp);
    // The refusal leaves the player with the texture it was created with, and no partial atlas.
    all->CombinDressUp(parts[0], parts[1], nullptr, parts[3], parts[4]);
    EXPECT_FALSE(all->GetAtlas());
    EXPECT_EQ(all->GetCharacterPlayMotion()->GetTextureFiles(), own);
}

TEST_F(CharacterCombineTest, CombineTypeFromTemplatesAndCallersIsChecked)
{
    auto* c = Make<CharacterTextureCombine>({}, CombineType::Textures, false);
    struct Case
    {
        std::vector<std::string> words;
        bool ok;
        // The type after the step. A refused value keeps the one before it, so the cases depend on
        // their order.
        CombineType result;
    };
    // After 2 has set DressUp, 0 and 3 are refused and DressUp stays. Names are case-sensitive, so
    // dressup is refused and leaves Textures. Two words or none are refused as well.
    const Case cases[] = {
        {{"DressUp"}, true, CombineType::DressUp},   {{"1"}, true, CombineType::Textures},
        {{"2"}, true, CombineType::DressUp},         {{"0"}, false, CombineType::DressUp},
        {{"3"}, false, CombineType::DressUp},        {{"Textures"}, true, CombineType::Textures},
        {{"dressup"}, false, CombineType::Textures}, {{"1", "2"}, false, CombineType::Textures},
        {{}, false, CombineType::Textures},
    };
    // Finds the setter by the field name a template would use, so the cases take the same path as
    // template text.
    const auto* setter = StoredFields::Find(CharacterTextureCombine::StaticType(), "combineType");
    ASSERT_TRUE(setter);
    for (const Case& k : cases)
    {
        std::string error;
        EXPECT_EQ((*setter)(*c, k.words, error), k.ok) << (k.words.empty() ? "" : k.words[0]);
        EXPECT_EQ(c->GetCombineType(), k.result) << (k.words.empty() ? "" : k.words[0]);
    }
    // Callers can pass a plain number, which is checked in the same way.
    EXPECT_FALSE(c->SetCombineType(-1));
    EXPECT_EQ(c->GetCombineType(), CombineType::Textures);
}

TEST_F(CharacterCombineTest, ATemplatedCharacterIsCombinedBeforeItsPlayerStarts)
{
    std::map<std::string, Asset*> assets;
    assets["Hero/hero.model"] = RenderTest::Own(
        Object::Create<TextAsset>("Characters/Test/hero.model", CharacterTest::ReadHero("hero.model.json")));
    auto parts = DressUpParts(TextureFormat::DXT5);
    for (int i = 0; i < 5; ++i)
        assets["Hero/part" + std::to_string(i + 1)] = parts[size_t(i)];
    // Stands in for the asset store and returns null for an unknown path. It refers to the local
    // map, so it must not be called after this test ends.
    ObjectTemplate::SetAssetResolver([&](const std::string& path, const Type&) -> Asset* {
        auto it = assets.find(path);
        return it == assets.end() ? nullptr : it->second;
    });
    std::string error;
    ObjectTemplate* tmpl = RenderTest::Own(ObjectTemplate::FromText(R"(
object Hero {
  CharacterCombine {
    combineType DressUp
  }
  CharacterPlayMotion {
    mocFile &Hero/hero.model
    textureFiles &Hero/part1 &Hero/part2 &Hero/part3 &Hero/part4 &Hero/part5
  }
}
)",
                                                                    "hero.tmpl", error));
    ASSERT_TRUE(tmpl) << error;
    // The template names the combiner before the player, so combining has to wait until both exist
    // with their fields set.
    SceneObject* hero = tmpl->Instantiate();
    ASSERT_TRUE(hero);
    auto* c = hero->GetComponent<CharacterCombine>();
    // No frame has run yet, so the atlas was made during Instantiate.
    ASSERT_TRUE(c && c->GetAtlas());
    EXPECT_EQ(c->GetCharacterPlayMotion()->GetTextureFiles(), std::vector<Texture*>{c->GetAtlas()});
    FrameLoop::RunFrame();
    EXPECT_EQ(c->GetCharacterPlayMotion()->GetCharacterModel()->GetTexture(0), c->GetAtlas());
    ExpectDressUpLayout(*c->GetAtlas(), {true, true, true, true, true});
}

TEST_F(CharacterCombineTest, ACharacterWhoseTexturesDoNotCombineDrawsAsBefore)
{
    FrameRenderer::EnsureInstalled(true);
    Screen::SetNative(100, 100);
    SceneObject* cam = SceneObject::Create("Main Camera");
    auto* camera = cam->AddComponent<Camera>();
    camera->SetOrthographicSize(1);
    camera->SetBackgroundColor(Color(0, 0, 0, 1));
    cam->GetTransform()->SetPosition({0, 0, -10});
    Texture* own = RenderTest::Own(Texture::FromFile(CharacterTest::HeroPath("hero.png")));
    ASSERT_TRUE(own);
    own->SetFilterMode(FilterMode::Point);

    // The hero's own uncompressed picture in both slots, with or without a combiner.
    auto render = [&](bool combined) {
        SceneObject* o = SceneObject::Create("Hero");
        o->SetActive(false);
        // The player goes in before the combiner, and both while the object is inactive, so the
        // combiner finds the textures in place on activation.
        auto* player = o->AddComponent<CharacterPlayMotion>();
        player->SetMocFile(RenderTest::Own(
            Object::Create<TextAsset>("Characters/Test/hero.model", CharacterTest::ReadHero("hero.model.json"))));
        player->SetTextureFiles({own, own});
        if (combined)
            o->AddComponent<CharacterCombine>();
        o->SetActive(true);
        // The first frame starts the character; the requested render is then drawn in the second.
        FrameLoop::RunFrame();
        FrameLoop::RequestRender();
        FrameLoop::RunFrame();
        Texture* frame = FrameRenderer::GetLastFrame();
        EXPECT_TRUE(frame);
        // The pixels are copied out here because the next render replaces the frame.
        std::vector<Color32> pixels = frame ? frame->GetPixels32() : std::vector<Color32>{};
        if (frame && combined)
        {
            // The picture is kept for a person to look at. No check reads it.
            std::filesystem::create_directories("character-frames");
            Screenshot::Save(*frame, "character-frames/combine-kept.png");
        }
        // Removed at once, or the first hero would also appear in the second picture.
        Object::DestroyImmediate(o);
        return pixels;
    };
    const std::vector<Color32> plain = render(false);
    const std::vector<Color32> combined = render(true);
    // Exactly one warning shows that the combiner did run and fail in the second render, so the
    // equal pictures are not due to it being idle.
    EXPECT_EQ(CountLog(LogLevel::Warning, "Not supported."), 1);
    int drawn = 0;
    for (const Color32& p : plain)
        drawn += p != Color32(0, 0, 0, 255);
    // Two blank frames would also be equal, so at least a tenth of the 100 x 100 pixels must
    // differ from the background.
    EXPECT_GT(drawn, 1000); // the character is there
    EXPECT_TRUE(plain == combined);
    FrameRenderer::ReleaseSharedAssets();
}
