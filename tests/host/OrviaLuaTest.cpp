/*
 * Exercises OrviaLua, which finds script files, runs a main module between callbacks and lets C++
 * create and call Lua objects. A Run calls its preload at once and finishes over later frames, so
 * the tests record the callbacks in a journal and step frames before they look at the result. Runs
 * within one test share a single Lua state, and the globals that the scripts leave there show how
 * often and in what order they ran.
 */
#include "tests/host/HostFixture.h"

#include "orvia/assets/Assets.h"
#include "platform/lua/LuaException.h"
#include "platform/luax/LuaX.h"

#include <stdexcept>

namespace HostTest
{
namespace
{

using Orvia::OrviaLua;

class OrviaLuaTest : public HostFixture
{
protected:
    // Runs `main` and enough frames for the classes to be registered and the module to run.
    void RunToCompletion(const std::string& main, std::vector<std::string>& journal)
    {
        // The callbacks hold a reference to the journal and some of them run only in later frames,
        // so the journal must outlive those frames.
        OrviaLua::Run(main, Engine::Action([&] { journal.push_back("preload"); }),
                      Engine::Delegate<void(int)>([&](int p) { journal.push_back("progress " + std::to_string(p)); }),
                      Engine::Action([&] { journal.push_back("prerun"); }),
                      Engine::Action([&] { journal.push_back("postrun"); }));
        Frames(10);
    }
    static std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
};

TEST_F(OrviaLuaTest, PackagePathsAndRoot)
{
    EXPECT_EQ(OrviaLua::rootPath(), Data() + "/assets/Lua");
    OrviaLua::AddPackagePath("Game");
    OrviaLua::AddPackagePath("");
    OrviaLua::AddPackagePath("Extra");
    OrviaLua::AddPackagePath("Game");
    // The empty path and the second Game are dropped; a repeated path keeps its first place in the
    // search order.
    EXPECT_EQ(OrviaLua::GetPackagePaths(), (std::vector<std::string>{"Game", "Extra"}));
    OrviaLua::setRootPath(Data() + "/assets/Other");
    EXPECT_EQ(OrviaLua::rootPath(), Data() + "/assets/Other");
}

// Each package folder in order (stored file, then built-in text asset), then the root; the first
// file found is the module, an empty one too (an empty chunk).
TEST_F(OrviaLuaTest, LoadFileResolutionOrder)
{
    OrviaLua::AddPackagePath("Game");
    OrviaLua::AddPackagePath("Extra");
    Write("data/assets/Lua/Game/A/B.lua", "game-stored");
    Write("game/Resources/Game/A/B.lua.bytes", "game-builtin");
    Write("game/Resources/Game/C.lua.bytes", "game-builtin");
    Write("data/assets/Lua/C.lua", "root-stored");
    Write("data/assets/Lua/Extra/D.lua", "extra-stored");
    Write("data/assets/Lua/D.lua", "root-stored");
    Write("game/Resources/E.lua.bytes", "root-builtin");
    Write("data/assets/Lua/Game/Empty.lua", "");
    Write("data/assets/Lua/Empty.lua", "root-stored");

    // A.B becomes A/B.lua and exists twice in Game, where the stored file wins. C shows that a
    // built-in asset in a package folder beats a stored file in the root. D is not in Game and is
    // found in Extra before the root is tried. Empty must yield no bytes rather than fall through
    // to root-stored.
    const std::pair<const char*, const char*> cases[] = {
        {"A.B", "game-stored"}, {"C", "game-builtin"}, {"D", "extra-stored"}, {"E", "root-builtin"}, {"Empty", ""},
    };
    for (const auto& [module, expected] : cases)
        EXPECT_EQ(Text(OrviaLua::LoadFile(module)), expected) << module;

    try
    {
        OrviaLua::LoadFile("Launch.Preload");
        FAIL() << "a missing module loaded";
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "Can't find Launch/Preload.lua");
    }
}

TEST_F(OrviaLuaTest, RunOrderAndSecondRunReplaysOnTheSameState)
{
    Write("game/Resources/Boot.lua.bytes", "MainRuns = (MainRuns or 0) + 1");
    std::vector<std::string> journal;
    OrviaLua::Run(
        "Boot", Engine::Action([&] {
            // The host's globals are set before the preload.
            EXPECT_EQ(OrviaLua::G().Get<bool>("__ANDROID"), true);
            EXPECT_EQ(OrviaLua::G().Get<bool>("__USE_LUA_SCHEDULER"), true);
            EXPECT_EQ(OrviaLua::G().Get<std::string>("__ENGINE_VERSION"), Engine::Application::GetEngineVersion());
            EXPECT_EQ(OrviaLua::G().doString("return type(__orvia_reload_global)").AsString(), "table");
            journal.push_back("preload");
        }),
        Engine::Delegate<void(int)>([&](int p) { journal.push_back("progress " + std::to_string(p)); }),
        Engine::Action([&] { journal.push_back("prerun"); }), Engine::Action([&] { journal.push_back("postrun"); }));
    // No frame has run yet: the preload and the first progress report happen inside Run, the rest
    // in later frames.
    EXPECT_EQ(journal.back(), "progress 0");
    Frames(10);
    // The progress steps between 0 and 100 are left open, so the end of the journal is checked by
    // counting back; the size check keeps those indexes in range.
    ASSERT_GE(journal.size(), 5u);
    EXPECT_EQ(journal.front(), "preload");
    EXPECT_EQ(journal[journal.size() - 3], "progress 100");
    EXPECT_EQ(journal[journal.size() - 2], "prerun");
    EXPECT_EQ(journal.back(), "postrun");
    EXPECT_EQ(OrviaLua::G().Get<int>("MainRuns"), 1);

    lua_State* before = OrviaLua::G().L();
    OrviaLua::G().Set("Marker", 7);
    journal.clear();
    RunToCompletion("Boot", journal);
    // The classes are already registered on this state, so the second run goes straight to 100
    // with no progress 0.
    EXPECT_EQ(journal, (std::vector<std::string>{"preload", "progress 100", "prerun", "postrun"}));
    EXPECT_EQ(OrviaLua::G().L(), before);
    EXPECT_EQ(OrviaLua::G().Get<int>("Marker"), 7);
    EXPECT_EQ(OrviaLua::G().Get<int>("MainRuns"), 2);
}

// A second Run while the classes are still being registered waits for the registration, so
// that its main module sees them too.
TEST_F(OrviaLuaTest, SecondRunDuringRegistrationWaits)
{
    Write("game/Resources/Boot.lua.bytes", "Order = (Order or '') .. 'm'");
    std::vector<std::string> first, second;
    OrviaLua::Run("Boot", {}, {}, {}, Engine::Action([&] { first.push_back("postrun"); }));
    OrviaLua::Run("Boot", Engine::Action([&] { second.push_back("preload"); }),
                  Engine::Delegate<void(int)>([&](int p) { second.push_back("progress " + std::to_string(p)); }), {},
                  Engine::Action([&] { second.push_back("postrun"); }));
    // The pending registration does not hold back the preload, only the progress report and what
    // follows it.
    EXPECT_EQ(second, (std::vector<std::string>{"preload"}));
    Frames(10);
    EXPECT_EQ(first, (std::vector<std::string>{"postrun"}));
    EXPECT_EQ(second, (std::vector<std::string>{"preload", "progress 100", "postrun"}));
    // Each run appends one m, so mm means that the waiting run was neither lost nor merged with
    // the first.
    EXPECT_EQ(OrviaLua::G().Get<std::string>("Order"), "mm");
}

TEST_F(OrviaLuaTest, CreateInstanceAndCallMethodKeepTheStack)
{
    // Both classes are tables called through __call, one returning an instance and the other
    // raising an error, so that both ways out of CreateInstance can be checked.
    Write("game/Resources/Boot.lua.bytes", R"lua(
        local Good = setmetatable({}, { __call = function(cls) return { name = "made", Greet = function(self, who) return "hi " .. who end } end })
        local Bad = setmetatable({}, { __call = function() error("constructor failed") end })
        Classes = { Good = Good, Bad = Bad }
    )lua");
    std::vector<std::string> journal;
    RunToCompletion("Boot", journal);
    const LuaBind::LuaState& G = OrviaLua::G();
    lua_State* L = G.L();
    lua_pushinteger(L, 42); // a caller's value that must survive
    // The calls below must bring the stack back to this height whether they return or throw; a
    // leaked slot would shift what the caller finds on top.
    int top = lua_gettop(L);

    LuaBind::LuaTable classes = G.Get<LuaBind::LuaTable>("Classes");
    LuaBind::LuaTable instance = OrviaLua::CreateInstance(classes.Get<LuaBind::LuaTable>("Good"));
    EXPECT_EQ(instance.Get<std::string>("name"), "made");
    EXPECT_EQ(lua_gettop(L), top);

    try
    {
        OrviaLua::CreateInstance(classes.Get<LuaBind::LuaTable>("Bad"));
        FAIL() << "the constructor error did not arrive";
    }
    catch (const LuaBind::LuaException& e)
    {
        EXPECT_EQ(std::string(e.what()).rfind("unprotected error in call to Lua API (", 0), 0u) << e.what();
        EXPECT_NE(std::string(e.what()).find("constructor failed"), std::string::npos) << e.what();
    }
    EXPECT_EQ(lua_gettop(L), top);

    // The instance goes in explicitly as the first argument, because CallMethod does not add self;
    // without it, self would be the string and who would be nil.
    const LuaBind::LuaValue args[] = {LuaBind::LuaValue(instance), LuaBind::LuaValue("you")};
    EXPECT_EQ(OrviaLua::CallMethod(instance, "Greet", args).AsString(), "hi you");
    EXPECT_EQ(lua_gettop(L), top);
    // A missing field and a field that cannot be called fail differently: Missing is nil, while
    // name holds the string made.
    EXPECT_THROW(OrviaLua::CallMethod(instance, "Missing", {}), LuaBind::EmptyReferenceError);
    EXPECT_THROW(OrviaLua::CallMethod(instance, "name", {}), LuaBind::InvalidCastError);
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(lua_tointeger(L, top), 42);
    lua_pop(L, 1);
    instance.Dispose();
}

// An enciphered script reads as its plain text under the right key and is an error naming the
// file under another.
TEST_F(OrviaLuaTest, EncipheredScriptsNeedTheirKey)
{
    const std::string script = "return 'secret module'";
    luaX_initKey(1, 24680);
    int32_t length = 0;
    uint8_t* sealed = luaX_encrypt(reinterpret_cast<const uint8_t*>(script.data()), int32_t(script.size()), 0, &length);
    // Building the string below from a null pointer would be undefined, so the test stops here on
    // failure.
    ASSERT_NE(sealed, nullptr);
    // The length is passed because enciphered bytes may contain zeros, at which a plain C string
    // would end.
    Write("data/assets/Lua/Game/Secret.lua", std::string(reinterpret_cast<char*>(sealed), size_t(length)));
    luaX_freeMemory(sealed);

    Orvia::OrviaLua::AddPackagePath("Game");
    std::vector<uint8_t> bytes = Orvia::OrviaLua::LoadFile("Secret");
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), script);

    // The file on disk stays as it was and only the key changes, so this load has to decipher it
    // again.
    luaX_initKey(1, 13579);
    try
    {
        Orvia::OrviaLua::LoadFile("Secret");
        ADD_FAILURE() << "read under the wrong key";
    }
    catch (const Orvia::AssetReadError& e)
    {
        EXPECT_NE(std::string(e.what()).find("Game/Secret.lua"), std::string::npos) << e.what();
    }
    // luaX keeps its key between calls, so the one set above is replaced before the test ends.
    luaX_initKey(0, 0);
}

} // namespace
} // namespace HostTest
