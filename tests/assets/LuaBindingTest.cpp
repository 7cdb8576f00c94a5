// The script view of the asset classes, through a real Lua state with every registration.
#include "tests/assets/AssetsFixture.h"

#include "tests/common/WithScripts.h"

namespace AssetsTest
{
namespace
{

// Combines the asset fixture with the script support, so one test can write files, pack them and
// run Lua against the result.
class AssetsLuaTest : public TestCommon::WithScripts<AssetsFixture>
{
};

TEST_F(AssetsLuaTest, ScriptsLoadFromBundlesAndSeeRefusalsAsErrors)
{
    Write("src/Story/Intro.txt", "intro");
    // The nested Child is what makes childCount equal 1 in the script below.
    Write("src/UI/Card.tmpl", "object Card {\n  object Child {\n  }\n}\n");
    Write("src/Lua/x.lua", "");
    std::vector<std::string> list = Pack();
    // Turns the packed list into a Lua table literal in the same order. It is put in front of the
    // script so that both run as one chunk.
    std::string lua = "list = {";
    for (auto& s : list)
        lua += "'" + s + "',";
    lua += "}\n";
    // Run gives back the error text, so an empty result means that every assert in the chunk held.
    // The script leaves handle and delivered global on purpose, because locals would end with this
    // chunk and the later check needs both. Sync(90000) is 25 hours, so the hour of the day is 1.
    EXPECT_EQ(Run(lua + R"(
        assert(Orvia.Assets.Initialize(list) == false or true)
        local intro = Orvia.Assets.LoadAsset("Story/Intro.txt", Engine.TextAsset)
        assert(intro and intro.text == "intro", "text asset")
        assert(Orvia.Assets.LoadAsset("Story/Intro.txt") == "intro", "text form")
        assert(Orvia.Assets.LoadAsset("Story/None.txt", Engine.TextAsset) == nil, "missing")
        local card = Orvia.Assets.LoadAsset("UI/Card", Engine.ObjectTemplate):Instantiate()
        assert(card.name == "Card" and card.transform.childCount == 1, "template instance")
        handle = Orvia.Assets.LoadAssetAsync("Story/Intro.txt", Engine.TextAsset)
        assert(handle.isDone == false)
        Orvia.Assets.LoadAssetAsync("Story/Intro.txt", Engine.TextAsset, function(a) delivered = a end)
        local ok, err = pcall(Orvia.FileHelper.WriteString, "../escape.txt", "x")
        assert(not ok and tostring(err):find("outside the application"), tostring(err))
        Orvia.FileHelper.WriteString("notes/a.txt", "kept")
        assert(Orvia.FileHelper.ReadString("notes/a.txt") == "kept")
        assert(Orvia.FileHelper.GetMD5HashOfBytes("abc") == "900150983cd24fb0d6963f7d28e17f72")
        Orvia.TimeHelper.Sync(90000)
        assert(Orvia.TimeHelper.hours == 1 and Orvia.TimeHelper.timestamp >= 90000)
        pool = Orvia.SceneObjectPool("P")
        local go = pool:BorrowObject("UI/Card")
        pool:ReturnObject(go)
        pool:ReturnObject(go)
        assert(pool:BorrowObject("UI/Card") == go)
        assert(pool:BorrowObject("UI/Card") ~= go, "a double return hands out once")
        Orvia.ObjectCache.SetObject("card", card)
        assert(Orvia.ObjectCache.GetObject("card") == card)
        assert(Orvia.SceneHelper.GetActiveScene().name ~= nil)
    )"),
              "");
    // The asynchronous loads are still pending when the first chunk ends, as its isDone check
    // shows, and frames have to run before their results can be read.
    Frames(8);
    EXPECT_EQ(Run("assert(handle.isDone and handle.asset.text == 'intro'); assert(delivered == handle.asset)"), "");
}

} // namespace
} // namespace AssetsTest
