/*
 * Drives the asset system from source files to loaded objects: files are written, packed into
 * bundles, registered through Assets::Initialize and loaded, and then counts, logs and objects are
 * compared. The counting tests share one packed set made in SetUp and use Frames to move time on,
 * because release passes and asynchronous loads finish over several frames. The other tests write
 * or pack their own files. Those that start over with another key or another pack call
 * ResetForTests and AssetBundle::Reset first, so that nothing loaded earlier answers the next
 * load.
 */
#include "tests/assets/AssetsFixture.h"

#include "orvia/assets/AssetTypes.h"
#include "orvia/assets/SpriteBorder.h"
#include "orvia/assets/TemplateObject.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetHandle.h"
#include "platform/engine/AudioClip.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Shader.h"
#include "platform/engine/render/Sprite.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Font.h"
#include "platform/luax/FileCipher.h"
#include "platform/luax/LuaX.h"

#include <fstream>
#include <zlib.h>

namespace AssetsTest
{
namespace
{

using Engine::ObjectTemplate;
using Engine::TextAsset;
using Orvia::AssetBundleReference;
using Orvia::Assets;

// UI and Popup both use Common (through nested templates); Single holds one asset; Scenes one
// scene; Shaders the shared shaders.
class AssetsCountingTest : public AssetsFixture
{
protected:
    void SetUp() override
    {
        // Comes first because it makes the temporary folders that Write fills and starts the
        // engine.
        AssetsFixture::SetUp();
        Write("src/Common/Button.tmpl", "object Button {\n  RectangleTransform {\n    sizeDelta 10 20\n  }\n}\n");
        Write("src/Common/Label.txt", "label");
        // The word after the path names the nested object, which an instance test looks up as its
        // child OK. Dialog below leaves the extension out, so both spellings of a nested template
        // get packed.
        Write("src/UI/Main.tmpl", "object Main {\n  template Common/Button.tmpl OK\n}\n");
        Write("src/UI/Other.tmpl", "object Other {\n}\n");
        Write("src/Popup/Dialog.tmpl", "object Dialog {\n  template Common/Button\n}\n");
        Write("src/Single/Only.txt", "only");
        Write("src/Music/Theme.ogg", "OggS music");
        Write("src/Story/Intro.txt", "intro");
        Write("src/Story/Chapter.txt", "chapter");
        Write("src/Scenes/Story.scene", "object StoryRoot {\n}\nobject Second {\n}\n");
        Write("src/Shaders/Custom.shader", "UI/Default\n");
        // Each folder under src/ becomes a bundle, such as ui.awb for UI. The list holds pairs, a
        // logical name followed by its stored name, and is kept so that tests can initialise again
        // with the same or an edited list.
        m_List = Pack();
        EXPECT_TRUE(Assets::Initialize(m_List));
    }

    static AssetBundleReference& Ref(const std::string& bundle)
    {
        AssetBundleReference* r = Assets::GetBundleReference(bundle);
        EXPECT_NE(r, nullptr) << bundle;
        // Stands in when the bundle is unknown, so the test reports the failed expectation above
        // instead of crashing on a null pointer.
        static AssetBundleReference s_None({}, -1);
        return r ? *r : s_None;
    }

    // The release pass runs as a routine; a few frames finish it.
    static void ReleasePass()
    {
        Assets::UnloadUnusedAssets();
        Frames(3);
    }

    std::vector<std::string> m_List;
};

TEST_F(AssetsCountingTest, PathRulesNameTheSameAsset)
{
    // GetAssetName rewrites the path it is given, so each round needs a string of its own.
    // Everything up to the last OrviaAssets/ is dropped and a missing extension becomes .tmpl,
    // which brings all four spellings to UI/Main.tmpl.
    for (std::string path :
         {"UI/Main", "UI/Main.tmpl", "Assets/OrviaAssets/UI/Main.tmpl", "x/OrviaAssets/y/OrviaAssets/UI/Main"})
    {
        AssetBundleReference* bundle = nullptr;
        EXPECT_EQ(Assets::GetAssetName(path, bundle), "UI/Main.tmpl");
        EXPECT_EQ(path, "UI/Main.tmpl");
        ASSERT_NE(bundle, nullptr);
        EXPECT_EQ(bundle->GetName(), "ui.awb");
    }
    // A path that belongs to no bundle keeps its text and leaves the bundle pointer null.
    std::string builtIn = "Game/Launch/Launcher.lua.bytes";
    AssetBundleReference* bundle = nullptr;
    EXPECT_EQ(Assets::GetAssetName(builtIn, bundle), "Game/Launch/Launcher.lua.bytes");
    EXPECT_EQ(bundle, nullptr);
    // Both spellings must give the very same object, not two copies of one template.
    EXPECT_EQ(Assets::LoadAsset("UI/Main", ObjectTemplate::StaticType()),
              Assets::LoadAsset("Assets/OrviaAssets/UI/Main.tmpl", ObjectTemplate::StaticType()));
}

TEST_F(AssetsCountingTest, TwoAssetsOfABundleCountItOnceAndASharedDependencyTwice)
{
    // The handles keep the two templates in use until they are reset; a plain pointer would not
    // hold them through a release pass.
    Engine::AssetHandle<ObjectTemplate> main(Assets::LoadAsset<ObjectTemplate>("UI/Main"));
    Engine::AssetHandle<ObjectTemplate> other(Assets::LoadAsset<ObjectTemplate>("UI/Other"));
    ASSERT_TRUE(main && other);
    EXPECT_EQ(Ref("ui.awb").referenceCount, 1);
    // m_Used is set on the bundle an asset was asked from, and stays false on common.awb, which
    // came in only as a dependency.
    EXPECT_TRUE(Ref("ui.awb").m_Used);
    EXPECT_EQ(Ref("common.awb").referenceCount, 1);
    EXPECT_FALSE(Ref("common.awb").m_Used);
    EXPECT_TRUE(Ref("common.awb").IsLoaded()) << "dependencies load first";

    Assets::LoadAsset<ObjectTemplate>("Popup/Dialog"); // nobody keeps it
    // One count comes from ui.awb and one from popup.awb, however many assets each of them has
    // loaded.
    EXPECT_EQ(Ref("common.awb").referenceCount, 2);

    ReleasePass();
    EXPECT_FALSE(Ref("popup.awb").IsLoaded());
    EXPECT_EQ(Ref("popup.awb").referenceCount, 0);
    // Closing popup.awb gives back its count on common.awb, 2 - 1 = 1, and that last count keeps
    // the file open.
    EXPECT_EQ(Ref("common.awb").referenceCount, 1);
    EXPECT_TRUE(Ref("common.awb").IsLoaded());
    EXPECT_TRUE(Ref("ui.awb").IsLoaded()) << "its templates are held";

    main.Reset();
    ReleasePass();
    EXPECT_TRUE(Ref("ui.awb").IsLoaded()) << "one template is still held";
    other.Reset();
    ReleasePass();
    // The release runs down the chain: once ui.awb goes, common.awb falls from 1 to 0 and closes
    // as well, without a second ReleasePass.
    EXPECT_FALSE(Ref("ui.awb").IsLoaded());
    EXPECT_EQ(Ref("ui.awb").referenceCount, 0);
    EXPECT_FALSE(Ref("common.awb").IsLoaded());
    EXPECT_EQ(Ref("common.awb").referenceCount, 0);
}

TEST_F(AssetsCountingTest, ATemplateInstanceKeepsItsBundleInUse)
{
    // No handle is taken here, so only the instance made below can keep the bundles in use.
    auto* tmpl = Assets::LoadAsset<ObjectTemplate>("UI/Main");
    ASSERT_NE(tmpl, nullptr);
    Engine::Ref<Engine::SceneObject> instance(tmpl->Instantiate());
    ASSERT_TRUE(instance);
    ASSERT_EQ(instance->GetTransform()->GetChildCount(), 1);
    Engine::SceneObject* button = instance->GetTransform()->GetChild(0)->GetSceneObject();
    EXPECT_EQ(button->GetName(), "OK");
    ASSERT_NE(button->GetRectangleTransform(), nullptr);
    EXPECT_EQ(button->GetRectangleTransform()->GetSizeDelta(), Engine::Vector2(10, 20));
    // The instance carries a component that records the path and points back to the template it
    // was made from.
    auto* marker = instance->GetComponent<Orvia::TemplateObject>();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->path, "UI/Main.tmpl");
    EXPECT_EQ(marker->m_Template.Get(), tmpl);

    ReleasePass();
    EXPECT_TRUE(Ref("ui.awb").IsLoaded());
    EXPECT_TRUE(Ref("common.awb").IsLoaded());

    // Destroys the instance at once, so the pass that follows no longer finds it.
    Engine::Object::DestroyImmediate(instance.Get());
    ReleasePass();
    EXPECT_FALSE(Ref("ui.awb").IsLoaded());
    EXPECT_FALSE(Ref("common.awb").IsLoaded());
}

TEST_F(AssetsCountingTest, ALoadedSceneKeepsItsBundleUntilItIsUnloaded)
{
    // This opens the bundle that holds the scene; the scene itself is loaded afterwards through
    // SceneManager by its short name. The order matters, since the scene comes out of the open
    // bundle.
    Assets::LoadScene("Scenes/Story.scene");
    ASSERT_TRUE(Ref("scenes.awb").IsLoaded());
    Engine::Scene story = Engine::SceneManager::LoadScene("Story", Engine::LoadSceneMode::Additive);
    ASSERT_TRUE(story.IsValid());
    // One root for each of the two objects in the scene source.
    EXPECT_EQ(story.GetRootCount(), 2);
    EXPECT_EQ(Engine::SceneManager::GetScenePath(story), "Scenes/Story.scene");

    ReleasePass();
    EXPECT_TRUE(Ref("scenes.awb").IsLoaded());

    ASSERT_TRUE(Engine::SceneManager::UnloadScene("Story"));
    Frames(3); // the automatic release pass after a scene unload
    // UnloadUnusedAssets is not called in this step, so the closed file and the count of 0 come
    // from the scene unload alone.
    EXPECT_FALSE(Ref("scenes.awb").IsLoaded());
    EXPECT_EQ(Ref("scenes.awb").referenceCount, 0);
}

TEST_F(AssetsCountingTest, ASingleAssetBundleIsClosedRightAfterItsAssetLoads)
{
    Engine::AssetHandle<TextAsset> only(Assets::LoadAsset<TextAsset>("Single/Only.txt"));
    ASSERT_TRUE(only);
    EXPECT_EQ(only->GetText(), "only");
    // Loaded and counted are separate states: the file is already closed, yet the count stays at 1
    // because the asset is in use. Code that takes a closed file for an unused bundle would be
    // wrong here.
    EXPECT_FALSE(Ref("single.awb").IsLoaded());
    EXPECT_EQ(Ref("single.awb").referenceCount, 1);
    ReleasePass();
    EXPECT_TRUE(only) << "the asset outlives its bundle file while it is held";
    EXPECT_EQ(Ref("single.awb").referenceCount, 1);
}

TEST_F(AssetsCountingTest, AStreamedClipKeepsItsSingleAssetBundleOpen)
{
    auto* clip = Assets::LoadAsset<Engine::AudioClip>("Music/Theme.ogg");
    ASSERT_NE(clip, nullptr);
    // Music holds a single asset just as Single does, but a streaming clip is exempt from the
    // early close.
    EXPECT_EQ(clip->GetLoadType(), Engine::AudioClipLoadType::Streaming);
    EXPECT_TRUE(Ref("music.awb").IsLoaded()) << "it reads from its bundle while it plays";
}

TEST_F(AssetsCountingTest, TheSharedShadersStayLoaded)
{
    EXPECT_NE(Assets::LoadAsset<Engine::Shader>("Shaders/Custom.shader"), nullptr);
    auto& shaders = Ref("OrviaEngineShaders.awb");
    EXPECT_EQ(shaders.referenceCount, 2) << "use plus the pin";
    ReleasePass();
    EXPECT_TRUE(shaders.IsLoaded());
    EXPECT_EQ(shaders.referenceCount, 2) << "its shaders are kept, so it stays used";
    EXPECT_NE(Engine::Shader::Find("UI/Default"), nullptr);
    // A release pass leaves the pinned bundle open, whereas UnloadAllAssets closes it in spite of
    // the pin.
    Assets::UnloadAllAssets();
    EXPECT_FALSE(shaders.IsLoaded());
    EXPECT_NE(Engine::Shader::Find("UI/Default"), nullptr) << "shared shaders are not the bundle's to destroy";
}

TEST_F(AssetsCountingTest, InitializeKeepsOrRebuilds)
{
    Engine::AssetHandle<TextAsset> intro(Assets::LoadAsset<TextAsset>("Story/Intro.txt"));
    ASSERT_TRUE(Ref("story.awb").IsLoaded());
    // Initialize returns false when it keeps what is loaded and true when it rebuilds. The
    // unchanged count and the same Intro object below show that the cache survived as well.
    EXPECT_FALSE(Assets::Initialize(m_List)) << "same stored names: kept";
    EXPECT_TRUE(Ref("story.awb").IsLoaded());
    EXPECT_EQ(Ref("story.awb").referenceCount, 1);
    EXPECT_EQ(Assets::LoadAsset<TextAsset>("Story/Intro.txt"), intro.Get());

    // A downloaded copy of one bundle under another stored name: everything goes.
    std::filesystem::create_directories(Data() + "/assets");
    std::filesystem::copy_file(Static() + "/story.awb", Data() + "/assets/story-2.awb");
    std::vector<std::string> changed = m_List;
    // Logical names sit at the even positions and each stored name right after its own, hence the
    // step of 2 and the write to i + 1.
    for (size_t i = 0; i < changed.size(); i += 2)
        if (changed[i] == "story.awb")
            changed[i + 1] = "story-2.awb";
    EXPECT_TRUE(Assets::Initialize(changed));
    // Looked up after the rebuild, since a reference taken earlier could belong to the old set.
    AssetBundleReference& story = Ref("story.awb");
    EXPECT_FALSE(story.IsLoaded());
    EXPECT_EQ(story.referenceCount, 0);
    // A stored name without a leading slash is found in the data assets folder; one with a slash,
    // such as /ui.awb, is found in the shipped StaticAssets folder.
    EXPECT_EQ(Assets::GetAssetFullPath("story.awb"), Data() + "/assets/story-2.awb");
    auto* again = Assets::LoadAsset<TextAsset>("Story/Intro.txt");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetText(), "intro");
}

TEST_F(AssetsCountingTest, TwoAsynchronousLoadsInOneFrameShareOneRequest)
{
    // The request counter is not reset for the test, so only the difference is compared at the
    // end.
    int64_t before = Engine::AssetBundle::GetAssetRequestCount();
    std::vector<Engine::Object*> got;
    Assets::LoadAssetAsync("Story/Chapter.txt", TextAsset::StaticType(), [&](Engine::Object* o) { got.push_back(o); });
    auto handle = Assets::LoadAssetAsync<TextAsset>("Story/Chapter.txt");
    EXPECT_FALSE(handle->isDone());
    // Stops as soon as both loads are done and gives up after 20 frames, so a load that never
    // finishes fails the assertions below instead of hanging the test.
    for (int i = 0; i < 20 && (got.empty() || !handle->isDone()); ++i)
        Frames(1);
    ASSERT_EQ(got.size(), 1u);
    ASSERT_TRUE(handle->isDone());
    ASSERT_NE(got[0], nullptr);
    EXPECT_EQ(got[0], handle->asset());
    EXPECT_EQ(handle->asset()->GetText(), "chapter");
    // Two loads were started, one with a callback and one with a handle, and a single request
    // served both.
    EXPECT_EQ(Engine::AssetBundle::GetAssetRequestCount() - before, 1);
    EXPECT_EQ(Ref("story.awb").referenceCount, 1) << "the temporary holds are gone";
}

TEST_F(AssetsCountingTest, AWrongTypeGivesNothing)
{
    EXPECT_EQ(Assets::LoadAsset<Engine::Shader>("Story/Intro.txt"), nullptr);
    // A template asked for a component it does not have.
    EXPECT_EQ(Assets::LoadAsset("UI/Other", Engine::RectangleTransform::StaticType()), nullptr);

    // An asynchronous load that finds an object of another type in the cache delivers nothing.
    Assets::LoadAsset<TextAsset>("Story/Intro.txt");
    bool called = false;
    // A non-null marker that is compared but never dereferenced. A null found in it later must
    // therefore have come from a callback.
    Engine::Object* delivered = reinterpret_cast<Engine::Object*>(1);
    Assets::LoadAssetAsync("Story/Intro.txt", Engine::Asset::StaticType(), [&](Engine::Object* o) {
        called = true;
        delivered = o;
    });
    Frames(6);
    ASSERT_TRUE(called);
    EXPECT_NE(delivered, nullptr) << "a TextAsset is an Asset";

    // Only the flag is cleared. delivered still holds the text asset from the first load, so the
    // null expected below has to be written by the second callback.
    called = false;
    Assets::LoadAssetAsync<Engine::Shader>("Story/Intro.txt", [&](Engine::Shader* s) {
        called = true;
        delivered = s;
    });
    Frames(6);
    ASSERT_TRUE(called);
    EXPECT_EQ(delivered, nullptr);
}

TEST_F(AssetsCountingTest, ASynchronousLoadFinishesAPendingFileLoad)
{
    // Draws out asynchronous bundle loads, so that the loop below can catch one while its create
    // request is still set.
    Engine::AssetBundle::SetAsyncFrames(5);
    Engine::Object* late = nullptr;
    Assets::LoadAssetAsync("Story/Intro.txt", TextAsset::StaticType(), [&](Engine::Object* o) { late = o; });
    // The request does not have to exist right after the call, so the loop waits for it, for ten
    // frames at most.
    for (int i = 0; i < 10 && !Ref("story.awb").m_AssetBundleCreateRequest; ++i)
        Frames(1);
    ASSERT_NE(Ref("story.awb").m_AssetBundleCreateRequest, nullptr) << "the file load is pending";
    auto* now = Assets::LoadAsset<TextAsset>("Story/Intro.txt");
    ASSERT_NE(now, nullptr);
    // The synchronous load takes over from the pending one and clears the request, leaving one
    // open bundle.
    EXPECT_EQ(Ref("story.awb").m_AssetBundleCreateRequest, nullptr);
    EXPECT_EQ(Engine::AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
    // Leaves enough frames for the earlier asynchronous load to come to its end. Its callback
    // still runs and receives the object that the synchronous load returned.
    Frames(15);
    EXPECT_EQ(late, now);
    EXPECT_EQ(Engine::AssetBundle::GetAllLoadedAssetBundles().size(), 1u) << "the abandoned load opened nothing";
}

TEST_F(AssetsCountingTest, UnloadAllAssetsEndsPendingLoadsWithoutDelivering)
{
    bool called = false;
    Assets::LoadAssetAsync("Story/Intro.txt", TextAsset::StaticType(), [&](Engine::Object*) { called = true; });
    Assets::LoadAsset<TextAsset>("Story/Chapter.txt");
    Assets::UnloadAllAssets();
    // Ten more frames give a late delivery the chance to show up. The count is back at 0 although
    // one asset had been loaded and another was still pending.
    Frames(10);
    EXPECT_FALSE(called);
    EXPECT_FALSE(Ref("story.awb").IsLoaded());
    EXPECT_EQ(Ref("story.awb").referenceCount, 0);
}

TEST_F(AssetsCountingTest, AMissingBundleFileIsNamed)
{
    std::vector<std::string> without;
    for (size_t i = 0; i < m_List.size(); i += 2)
        if (m_List[i] != "common.awb")
            without.insert(without.end(), {m_List[i], m_List[i + 1]});
    EXPECT_FALSE(Assets::Initialize(without)) << "stored names unchanged: kept, with the old reference";
    // Leaving out an entry does not count as a change, but an empty list does and drops the kept
    // references. Only then does the shortened list take effect, without common.awb.
    EXPECT_TRUE(Assets::Initialize({}));
    EXPECT_TRUE(Assets::Initialize(without));
    EXPECT_EQ(Assets::GetBundleReference("common.awb"), nullptr);
    try
    {
        // The asset's own bundle, ui.awb, is present; the exception names the dependency that is
        // absent.
        Assets::LoadAsset<ObjectTemplate>("UI/Main");
        FAIL() << "no error";
    }
    catch (const Orvia::AssetBundleNotFound& e)
    {
        EXPECT_STREQ(e.what(), "Can't Find AssetBundle By Bundle. [common.awb]");
    }
}

TEST_F(AssetsCountingTest, StoredNamesThatLeaveTheirFolderAreRefused)
{
    std::vector<std::string> list = m_List;
    for (const char* bad : {"../evil.awb", "a/../../b", "/../x", "", "x\\y"})
        list.insert(list.end(), {"evil.awb", bad});
    list.insert(list.end(), {"../logical.awb", "/ui.awb"});
    // The explicit length of 8 keeps the zero character and what follows it in the name: 3 + 1 +
    // 4.
    list.insert(list.end(), {std::string("nul\0name", 8), "/ui.awb"});
    Assets::Initialize(list);
    EXPECT_EQ(Assets::GetStoredAssets().count("evil.awb"), 0u);
    EXPECT_EQ(Assets::GetStoredAssets().count("../logical.awb"), 0u);
    // Five stored names under evil.awb, one logical name that climbs out of its folder and one
    // with a zero character: 5 + 1 + 1 = 7. Each bad pair is dropped with its own error, and the
    // good entries remain.
    EXPECT_EQ(CountLog(Engine::LogLevel::Error, "names must stay inside their folder"), 7);
    EXPECT_EQ(Assets::GetStoredAssets().count("ui.awb"), 1u);
}

TEST_F(AssetsCountingTest, LoadBytesMapsLogicalNamesToStoredFiles)
{
    // A file exists under the logical name as well as under the stored one, so reading "new"
    // proves that the list was consulted and the path was not simply opened.
    Write("data/assets/v2/Intro.lua", "new");
    Write("data/assets/Lua/Intro.lua", "old");
    std::vector<std::string> list = m_List;
    list.insert(list.end(), {"Lua/Intro.lua", "v2/Intro.lua"});
    Assets::Initialize(list);
    auto bytes = Assets::LoadBytes(Data() + "/assets/Lua/Intro.lua").bytes;
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "new");
}

// Bundles packed enciphered load through the runtime's key; under another key nothing loads and
// the error names the file.
TEST_F(AssetsFixture, EncipheredBundlesLoadWithTheirKeyOnly)
{
    Write("src/UI/Panel.tmpl", "object Panel {\n  RectangleTransform {\n    sizeDelta 30 40\n  }\n}\n");
    Write("src/Story/Intro.txt", "once upon a time");
    Orvia::Packer::Options options;
    options.encipher = true;
    options.key = Orvia::Packer::Key{LuaX::FileCipher::kModeAesGcm, 20261223};
    auto list = Pack(options);
    // Makes sure that the check can say no: four plain letters do not count as enciphered, which
    // gives the next expectation its meaning.
    EXPECT_FALSE(LuaX::FileCipher::IsEnciphered(std::vector<uint8_t>{'O', 'A', 'W', 'B'}));
    std::string ui = Read("game/StaticAssets/ui.awb");
    EXPECT_TRUE(LuaX::FileCipher::IsEnciphered(std::vector<uint8_t>(ui.begin(), ui.end()))) << "stored enciphered";

    // Mode and number must both equal those given to the packer, and the key has to be set before
    // Initialize, which needs the index.
    luaX_initKey(LuaX::FileCipher::kModeAesGcm, 20261223);
    ASSERT_TRUE(Assets::Initialize(list));
    auto* text = Assets::LoadAsset<TextAsset>("Story/Intro.txt");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), "once upon a time");
    auto* panel = Assets::LoadAsset<ObjectTemplate>("UI/Panel");
    ASSERT_NE(panel, nullptr);
    auto* instance = panel->Instantiate();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetComponent<Engine::RectangleTransform>()->GetSizeDelta(), Engine::Vector2(30, 40));
    Engine::Object::DestroyImmediate(instance);

    // Without this reset the text and the template loaded under the right key could still be
    // served from memory.
    Orvia::Assets::ResetForTests();
    Engine::AssetBundle::Reset();
    luaX_initKey(LuaX::FileCipher::kModeAesGcm, 1);
    // Initialize returns true even though the index cannot be read; the failure shows in the log
    // and in the null asset.
    ASSERT_TRUE(Assets::Initialize(list));
    EXPECT_EQ(Assets::LoadAsset<TextAsset>("Story/Intro.txt"), nullptr);
    EXPECT_GE(CountLog(Engine::LogLevel::Error, "OrviaAssetIndex.awb: cannot read the file"), 1)
        << "the index comes first";
    // The key is not part of the fixture, so it is set again here to keep the wrong one from
    // reaching later tests.
    luaX_initKey(0, 0);
}

// Opening a bundle file gives the bundle or an error text naming the file, and logs nothing: the
// caller decides what a failure means.
TEST_F(AssetsFixture, OpeningABundleFileGivesTheErrorToTheCaller)
{
    // Bundles are opened directly here, without Assets::Initialize, so the test registers the
    // asset types itself.
    Orvia::AssetTypes::Register();
    using File = Engine::AssetBundleFile;
    const std::string good = (m_Root / "good.awb").string(), damaged = (m_Root / "damaged.awb").string();
    // The second entry has a type nobody registered. The file still opens, and only loading that
    // entry fails.
    std::vector<uint8_t> bytes =
        File::Write({{"Texts/A.txt", "TextAsset", File::Kind::Asset, File::Compression::None, {'h', 'i'}},
                     {"Texts/B.txt", "NoSuchType", File::Kind::Asset, File::Compression::None, {'h', 'o'}}});
    std::ofstream(good, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::ofstream(damaged, std::ios::binary) << "not a bundle";
    m_Log.clear();

    // Starts with old text, so the empty string expected below shows that a successful open clears
    // it.
    std::string error = "stale";
    Engine::AssetBundle* bundle = Engine::AssetBundle::LoadFromFile(good, error);
    ASSERT_NE(bundle, nullptr) << error;
    EXPECT_EQ(error, "");
    struct Case
    {
        // The first case relies on the bundle opened above still being open: the same file a
        // second time is an error, not a second bundle.
        std::string path, says;
    } cases[] = {
        {good, "already open"},
        {(m_Root / "missing.awb").string(), "missing.awb"},
        {damaged, "damaged.awb"},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Engine::AssetBundle::LoadFromFile(c.path, error), nullptr) << c.path;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    auto request = Engine::AssetBundle::LoadFromFileAsync(damaged);
    Frames(2);
    // The asynchronous form has no error argument. A failed request still counts as done, with a
    // null bundle and the text in GetError.
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(request->GetAssetBundle(), nullptr);
    EXPECT_NE(request->GetError().find("damaged.awb"), std::string::npos) << request->GetError();
    // Out of the open bundle: found, quietly absent, or an error naming the bundle and the entry.
    EXPECT_NE(bundle->LoadAsset<Engine::TextAsset>("Texts/A.txt", error), nullptr) << error;
    EXPECT_EQ(bundle->LoadAsset<Engine::TextAsset>("Texts/None.txt", error), nullptr);
    // An entry that is not there gives null and an empty error, so callers have to look at the
    // text to tell absence from a failure such as Texts/B.txt.
    EXPECT_EQ(error, "");
    EXPECT_EQ(bundle->LoadAsset<Engine::TextAsset>("Texts/B.txt", error), nullptr);
    EXPECT_NE(error.find("good.awb: entry 'Texts/B.txt' has the unknown type NoSuchType"), std::string::npos) << error;
    EXPECT_TRUE(m_Log.empty()) << m_Log.front().second;
    bundle->Unload(true);
}

// File names pick the stored type; the longer, more specific endings win.
TEST(AssetTypesTest, FileNamesPickTheirType)
{
    // Sky.PNG shows that letter case does not matter, and Star.sprite.png that the longer ending
    // is tried before .png. An .asset file has a type only in the two special cases; Other.asset
    // gives an empty name.
    const std::pair<const char*, const char*> cases[] = {
        {"Art/Star.sprite.png", "Sprite"},
        {"Art/Sky.PNG", "Texture"},
        {"Lang/en.lang.asset", "Localizable"},
        {"SoundAssets/SoundBanksInfo.asset", "SoundBanksInfoAsset"},
        {"Data/Other.asset", ""},
        {"UI/Main.tmpl", "ObjectTemplate"},
        {"Story/Intro.lua.bytes", "TextAsset"},
        {"Music/Theme.ogg", "AudioClip"},
        {"Fx/Glow.clip", "AnimationClip"},
    };
    for (auto& [file, type] : cases)
        EXPECT_EQ(Orvia::AssetTypes::TypeNameFor(file), type) << file;
}

// A picture loaded as a sprite brings its own texture, which goes when the sprite goes.
TEST_F(AssetsFixture, ASpriteFromABundleTakesItsTextureAlong)
{
    // The engine encodes the picture itself, so the test needs no image file.
    auto* picture = Engine::Object::Create<Engine::Texture>(4, 2, Engine::TextureFormat::RGBA32);
    auto png = picture->EncodeToPNG();
    Engine::Object::DestroyImmediate(picture);
    Write("src/Art/Star.sprite.png", std::string(png.begin(), png.end()));
    ASSERT_TRUE(Assets::Initialize(Pack()));
    auto* sprite = Assets::LoadAsset<Engine::Sprite>("Art/Star.sprite.png");
    ASSERT_NE(sprite, nullptr);
    // A Ref turns false once its object is destroyed, so it can be asked after the sprite is gone,
    // when a plain pointer would dangle.
    Engine::Ref<Engine::Texture> texture(sprite->GetTexture());
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->GetWidth(), 4);
    Engine::Object::DestroyImmediate(sprite);
    EXPECT_FALSE(texture) << "the texture went with its sprite";
}

// A 4x2 picture, with a text chunk after its header when `border` is given.
std::string PictureWithBorder(const char* border)
{
    auto* picture = Engine::Object::Create<Engine::Texture>(4, 2, Engine::TextureFormat::RGBA32);
    auto png = picture->EncodeToPNG();
    Engine::Object::DestroyImmediate(picture);
    std::string file(png.begin(), png.end());
    if (!border)
        return file;
    // A chunk body as PNG wants it: four letters of type, then the keyword, a zero byte and the
    // text. The checksum covers all of this, while the length field leaves out the type, hence
    // size - 4.
    std::string body = std::string("tEXt") + Orvia::SpriteBorder::kKeyword + '\0' + border;
    auto be = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
    uint32_t crc = uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size())));
    // 33 is 8 bytes of signature plus 25 of IHDR: length 4, type 4, data 13 and checksum 4.
    file.insert(33, be(uint32_t(body.size() - 4)) + body + be(crc)); // after the 8-byte signature and IHDR
    return file;
}

// A sliced sprite's border rides in its picture; a value that cannot be a border stops the packer.
TEST_F(AssetsFixture, ASpritePictureCarriesItsBorder)
{
    // The first and third numbers share the width of 4, the second and fourth the height of 2. So
    // 1 + 2 = 3 fits across, 3 + 2 = 5 does not, and 1 + 1 = 2 just fits upwards. Extra spaces are
    // accepted; a wrong count, a negative number or a fraction is not.
    struct Case
    {
        const char* border;
        bool packs;
        Engine::Vector4 expected;
    } cases[] = {
        {nullptr, true, {}},      {"1 0 2 1", true, {1, 0, 2, 1}}, {" 0 1  0 1 ", true, {0, 1, 0, 1}},
        {"3 0 2 0", false, {}}, // left + right wider than the picture
        {"0 2 0 1", false, {}}, // taller than it
        {"1 1 1", false, {}},     {"1 1 1 1 1", false, {}},        {"1 -1 1 1", false, {}},
        {"1.5 1 1 0", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.border ? c.border : "no border");
        // Removes the picture of the round before, so each round packs only its own.
        std::filesystem::remove_all(m_Root / "src");
        Write("src/UI/Box.sprite.png", PictureWithBorder(c.border));
        Orvia::Packer::Result result;
        std::string error;
        // Calls the packer itself because the fixture's Pack expects success, and some of these
        // cases must fail.
        bool packed = Orvia::Packer::Pack((m_Root / "src").string(), Static(), {}, result, error);
        EXPECT_EQ(packed, c.packs) << error;
        if (!c.packs)
        {
            EXPECT_NE(error.find("Box.sprite.png: sprite:border:"), std::string::npos) << error;
            continue;
        }
        std::vector<std::string> flat;
        for (auto& [logical, stored] : result.storedFiles)
            flat.insert(flat.end(), {logical, stored});
        // The stored names can be the same in each round, and Initialize would then keep the
        // bundles of the round before.
        Orvia::Assets::ResetForTests();
        Engine::AssetBundle::Reset();
        ASSERT_TRUE(Assets::Initialize(flat));
        auto* sprite = Assets::LoadAsset<Engine::Sprite>("UI/Box.sprite.png");
        ASSERT_NE(sprite, nullptr);
        Engine::Vector4 b = sprite->GetBorder();
        EXPECT_EQ(b.x, c.expected.x);
        EXPECT_EQ(b.y, c.expected.y);
        EXPECT_EQ(b.z, c.expected.z);
        EXPECT_EQ(b.w, c.expected.w);
        EXPECT_EQ(sprite->GetTexture()->GetWidth(), 4) << "the chunk leaves the pixels alone";
        Engine::Object::DestroyImmediate(sprite);
    }
}

TEST_F(AssetsFixture, BuiltInResourcesAndADamagedIndex)
{
    Write("game/Resources/Texts/Hello.txt", "hello");
    Write("game/Resources/UI/Panel.tmpl", "object Panel {\n  RectangleTransform {\n  }\n}\n");
    Write("game/StaticAssets/OrviaAssetIndex.awb", "OAWB garbage");
    // A damaged index is logged but does not stop Initialize, and the built-in resources below
    // still load.
    EXPECT_TRUE(Assets::Initialize({"OrviaAssetIndex.awb", "/OrviaAssetIndex.awb"}));
    EXPECT_GE(CountLog(Engine::LogLevel::Error, "OrviaAssetIndex.awb"), 1);
    // Everything up to and including Resources/ is dropped, which leaves Texts/Hello.txt.
    auto* hello = Assets::LoadAsset<TextAsset>("Some/Resources/Texts/Hello.txt");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->GetText(), "hello");
    EXPECT_EQ(Assets::LoadAsset<TextAsset>("Texts/Hello"), nullptr) << "no extension means a template";
    auto* panel = Assets::LoadAsset<Engine::RectangleTransform>("UI/Panel");
    ASSERT_NE(panel, nullptr) << "a component type from a built-in template";
    // Instantiating a component copies the object it sits on and gives back the matching component
    // of the copy, here already active.
    auto* copy = static_cast<Engine::RectangleTransform*>(ObjectTemplate::InstantiateObject(panel));
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, panel);
    EXPECT_TRUE(copy->GetSceneObject()->IsActiveInHierarchy());
    EXPECT_EQ(Assets::LoadAsset<TextAsset>("Texts/Missing.txt"), nullptr);
}

TEST_F(AssetsFixture, DirectoryPrefixesOfAssetNames)
{
    Engine::AssetBundleFile::Source text{"Prefix/UI/A.txt",
                                         "TextAsset",
                                         Engine::AssetBundleFile::Kind::Asset,
                                         Engine::AssetBundleFile::Compression::Zlib,
                                         {'a', 'b'}};
    auto bundle = Engine::AssetBundleFile::Write({text});
    Write("game/StaticAssets/dir.awb", std::string(bundle.begin(), bundle.end()));
    Orvia::AssetsManifest part;
    part.directories = {"Other/", "Prefix/"};
    // The index counts from 1, so 2 stands for Prefix/ in this part's list. The bundle stores the
    // entry under its full name, Prefix/UI/A.txt, while the manifest lists only UI/A.txt.
    part.bundles.push_back({"dir.awb", {{"UI/A.txt", 2}}, {}, {}, 0});
    Orvia::AssetsManifestProxy proxy;
    proxy.directories = {"Prefix/"};
    // Prefix/ is already in the proxy and is reused; only Other/ is appended. That moves Prefix/
    // from second place to first, and the asset's index from 2 to 1.
    proxy.CopyFrom(part);
    EXPECT_EQ(proxy.directories, (std::vector<std::string>{"Prefix/", "Other/"}));
    ASSERT_EQ(proxy.bundles.size(), 1u);
    EXPECT_EQ(proxy.bundles[0].assets[0].index, 1) << "renumbered to the merged list";
    // The packer is not used in this test, so the index bundle is written by hand from the merged
    // manifest.
    Engine::AssetBundleFile::Source index{"OrviaAssetIndex.awb", Orvia::AssetsManifest::kTypeName,
                                          Engine::AssetBundleFile::Kind::Asset,
                                          Engine::AssetBundleFile::Compression::None, proxy.ToManifest().Encode()};
    auto indexBytes = Engine::AssetBundleFile::Write({index});
    Write("game/StaticAssets/OrviaAssetIndex.awb", std::string(indexBytes.begin(), indexBytes.end()));
    Assets::Initialize({"OrviaAssetIndex.awb", "/OrviaAssetIndex.awb", "dir.awb", "/dir.awb"});
    std::string path = "UI/A.txt";
    AssetBundleReference* ref = nullptr;
    EXPECT_EQ(Assets::GetAssetName(path, ref), "Prefix/UI/A.txt");
    auto* a = Assets::LoadAsset<TextAsset>("UI/A.txt");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetText(), "ab");
}

} // namespace
} // namespace AssetsTest

namespace AssetsTest
{
namespace
{

// A game may ship an asset in a bundle or as a built-in resource: the same file under the same
// path loads as the same kind of asset either way, for every kind the packer bundles (shaders
// aside: they are the engine's, found by name once a bundle registered them).
TEST_F(AssetsFixture, BuiltInResourcesLoadEveryKindOfAssetThatBundlesLoad)
{
    auto* picture = Engine::Object::Create<Engine::Texture>(4, 2, Engine::TextureFormat::RGBA32);
    auto pngBytes = picture->EncodeToPNG();
    Engine::Object::DestroyImmediate(picture);
    std::string png(pngBytes.begin(), pngBytes.end());
    std::ifstream fontFile("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
    std::string font((std::istreambuf_iterator<char>(fontFile)), std::istreambuf_iterator<char>());
    // The font comes from the machine that runs the test; stopping here makes a missing font
    // plain, before it looks like a loading error.
    ASSERT_FALSE(font.empty());
    // 4 frames of 16-bit mono silence at 8 kHz.
    std::string wav("RIFF\x2c\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x40\x1f\0\0\x80\x3e\0\0\x02\0\x10\0data\x08\0\0\0"
                    "\0\0\0\0\0\0\0\0",
                    52);
    struct Case
    {
        const char* path;
        std::string content;
        const Engine::Type& type;
    };
    const std::vector<Case> cases = {
        {"Texts/Story.txt", "once", TextAsset::StaticType()},
        {"Texts/Strings.lang", "title=Hello", TextAsset::StaticType()},
        {"Art/Sky.png", png, Engine::Texture::StaticType()},
        {"Art/Star.sprite.png", PictureWithBorder("1 0 2 1"), Engine::Sprite::StaticType()},
        {"UI/Panel.tmpl", "object Panel {\n  RectangleTransform { }\n}\n", ObjectTemplate::StaticType()},
        {"Fx/Glow.clip", "clip Glow {\n  length 2\n}\n", Engine::AnimationClip::StaticType()},
        {"Materials/Plain.mat", "shader UI/Default\n", Engine::Material::StaticType()},
        {"Fonts/Sans.ttf", font, Engine::Font::StaticType()},
        {"Sound/Tick.wav", wav, Engine::AudioClip::StaticType()},
    };
    // The same bytes go to both places: src/ feeds the packer, and game/Resources/ is read
    // directly as built-in resources.
    for (const Case& c : cases)
    {
        Write(std::string("src/") + c.path, c.content);
        Write(std::string("game/Resources/") + c.path, c.content);
    }
    // Gives the type's name or "nothing" rather than a pointer, so results from both sources can
    // be compared and a mismatch reads clearly.
    auto load = [&](const Case& c) -> std::string {
        Engine::Object* o = Assets::LoadAsset(c.path, c.type);
        return o ? o->GetType().GetName() : "nothing";
    };
    std::vector<std::string> fromBundles;
    ASSERT_TRUE(Assets::Initialize(Pack()));
    for (const Case& c : cases)
        fromBundles.push_back(load(c));
    Assets::ResetForTests();
    Engine::AssetBundle::Reset();
    // An empty list registers no bundles, so the second round of loads can only be answered by the
    // built-in resources.
    Assets::Initialize(std::vector<std::string>{});
    for (size_t i = 0; i < cases.size(); ++i)
    {
        EXPECT_EQ(fromBundles[i], cases[i].type.GetName()) << cases[i].path << " from its bundle";
        EXPECT_EQ(load(cases[i]), fromBundles[i]) << cases[i].path << " from the built-in resources";
    }
    // A picture is a sprite when asked for one, from its bundle too.
    Assets::ResetForTests();
    Engine::AssetBundle::Reset();
    ASSERT_TRUE(Assets::Initialize(Pack()));
    auto* skyTexture = Assets::LoadAsset<Engine::Texture>("Art/Sky.png");
    // One path asked for as two types gives two objects, each kept under its own type: asking
    // again returns the same pointers, and a type the file cannot supply gives null.
    auto* skySprite = Assets::LoadAsset<Engine::Sprite>("Art/Sky.png");
    ASSERT_NE(skyTexture, nullptr);
    ASSERT_NE(skySprite, nullptr);
    EXPECT_EQ(skySprite->GetRect(), Engine::Rect(0, 0, 4, 2));
    EXPECT_EQ(Assets::LoadAsset<Engine::Texture>("Art/Sky.png"), skyTexture) << "each keeps its own place";
    EXPECT_EQ(Assets::LoadAsset<Engine::Sprite>("Art/Sky.png"), skySprite);
    EXPECT_EQ(Assets::LoadAsset<Engine::Font>("Art/Sky.png"), nullptr);
    // The sprite belongs to the bundle as the texture does: both go when it is dropped.
    Engine::Ref<Engine::Sprite> keptSprite(skySprite);
    Engine::Ref<Engine::Texture> keptTexture(skyTexture);
    Assets::ResetForTests();
    Engine::AssetBundle::Reset();
    EXPECT_FALSE(keptTexture);
    EXPECT_FALSE(keptSprite);
    Assets::ResetForTests();
    Engine::AssetBundle::Reset();
    Assets::Initialize(std::vector<std::string>{});
    // The sprite keeps the border its picture carries, and one that does not fit loads nothing.
    auto* star = Assets::LoadAsset<Engine::Sprite>("Art/Star.sprite.png");
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->GetBorder(), Engine::Vector4(1, 0, 2, 1));
    // Written after Initialize and still looked up, since built-in resources are read when they
    // are asked for. The border needs 3 + 2 = 5 of a width of 4, so the load gives null and logs
    // an error naming the file.
    Write("game/Resources/Art/Wide.sprite.png", PictureWithBorder("3 0 2 0"));
    EXPECT_EQ(Assets::LoadAsset<Engine::Sprite>("Art/Wide.sprite.png"), nullptr);
    EXPECT_GE(CountLog(Engine::LogLevel::Error, "Wide.sprite.png: sprite:border"), 1);
}

} // namespace
} // namespace AssetsTest
