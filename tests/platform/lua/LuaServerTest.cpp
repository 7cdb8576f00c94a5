// The server and the state: script functions, the loader, chunk rules, registration over
// frames, and the host's instance and method helpers.

#include "LuaTestFixture.h"

using namespace LuaBind;

namespace
{

using LuaServerTest = LuaTestFixture;

// Shares the namespace Ns.Sub with RegisterB, so a later registration has to extend the existing
// table and not replace it.
void RegisterA(LuaRegistrar& r)
{
    r.Function("Ns.Sub.a", [] { return 1; });
}
void RegisterB(LuaRegistrar& r)
{
    r.Function("Ns.Sub.b", [] { return 2; });
}
// Depends on RegisterA having run first: a function already sits where this path needs a table,
// which makes the registration fail.
void RegisterBroken(LuaRegistrar& r)
{
    r.Function("Ns.Sub.a.x", [] { return 3; });
} // Ns.Sub.a is a function
void RegisterC(LuaRegistrar& r)
{
    r.Function("Ns.c", [] { return 3; });
}

TEST_F(LuaServerTest, RegistrationIsSpreadOverTicksWithProgressUpTo100)
{
    std::vector<int> progress;
    int completed = 0;
    // Five registrations at two per tick take three ticks: 2 of 5 is 40, 4 of 5 is 80, and the
    // last one brings 100. RegisterA comes twice, and its repeat must not add an error.
    m_Server->SetRegistrations({&RegisterA, &RegisterB, &RegisterBroken, &RegisterC, &RegisterA});
    m_Server->SetClassesPerTick(2);
    m_Server->Init([&](int p) { progress.push_back(p); }, [&] { ++completed; });
    // Init reports 0 at once; the registrations themselves wait for Tick.
    EXPECT_EQ(progress, std::vector<int>{0});
    m_Server->Tick(0.0f);
    EXPECT_EQ(completed, 0);
    // The first tick covered RegisterA and RegisterB, so Ns.c is still nil.
    EXPECT_TRUE(Run("return Ns.Sub.a() == 1 and Ns.c == nil").AsBool());
    m_Server->Tick(0.0f);
    EXPECT_EQ(completed, 0);
    // The failed registration counted towards the 80, so one broken entry cannot hold back
    // completion.
    m_Server->Tick(0.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(progress, (std::vector<int>{0, 40, 80, 100}));
    // A further tick must not call the completion callback a second time.
    m_Server->Tick(0.0f);
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(m_Server->IsReady());
    // The broken registration is logged and the others went on.
    auto errors = Messages(Engine::LogLevel::Error);
    // An ASSERT, since the next check reads errors[0] and must not run on an empty list.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_CONTAINS(errors[0], "registering script classes: ");
    EXPECT_EQ(Run("return Ns.c()").AsInteger(), 3);
}

// The macro supplies the parameter r and adds this function to the registry, so no test has to
// list it.
LUABIND_REGISTER(RegisterFromEntry)
{
    r.Function("Entry.Answer", [] { return 42; });
}

// Uses a server of its own on which SetRegistrations is not called. One tick at the default batch
// size has to finish everything, and the empty progress callback must be tolerated.
TEST_F(LuaServerTest, ByDefaultTheEngineClassesAndEveryRegistryEntryAreRegistered)
{
    LuaServer server;
    bool done = false;
    server.Init({}, [&] { done = true; });
    server.Tick(0);
    ASSERT_TRUE(done);
    EXPECT_TRUE(server.State()
                    .doString("return Entry.Answer() == 42 and Engine.Vector3(1, 2, 3).z == 3 and "
                              "ByteArray ~= nil")
                    .AsBool());
}

TEST_F(LuaServerTest, PrintFunctionsGoToTheLogAtTheirLevels)
{
    // Arguments are joined by tabs, and a nil in the middle is printed and does not end the list.
    Run("print('a', 1, nil, true) printerror('bad') warn('careful', 2.5)");
    EXPECT_EQ(Messages(Engine::LogLevel::Info), std::vector<std::string>{"a\t1\tnil\ttrue"});
    EXPECT_EQ(Messages(Engine::LogLevel::Error), std::vector<std::string>{"bad"});
    EXPECT_EQ(Messages(Engine::LogLevel::Warning), std::vector<std::string>{"careful\t2.5"});
}

// The replacement calls the original through the local plain; calling tostring by its global name
// would recurse without end.
TEST_F(LuaServerTest, PrintShowsEachArgumentThroughTheGlobalTostring)
{
    // A game's own tostring is the one print uses; one that gives no string is an error.
    Run("local plain = tostring "
        "tostring = function(v) return type(v) == 'table' and 'T' or plain(v) end "
        "print({}, 1) warn({}) tostring = plain");
    EXPECT_EQ(Messages(Engine::LogLevel::Info), std::vector<std::string>{"T\t1"});
    EXPECT_EQ(Messages(Engine::LogLevel::Warning), std::vector<std::string>{"T"});
    // pcall catches the failure so that the global can be put back first; error(e) then raises it
    // again for Fail to read.
    EXPECT_CONTAINS(Fail("local plain = tostring tostring = function() return nil end "
                         "local ok, e = pcall(print, 1) tostring = plain error(e)"),
                    "'tostring' must return a string to 'print'");
}

// Lua refuses a yield across a C call that has no continuation, so dofile must be able to resume.
// The first co() runs up to the yield with step at 1. co(7) makes 7 the result of the yield, and
// 'done' travels back out through dofile.
TEST_F(LuaServerTest, AChunkRunByDofileMayYield)
{
    // A chapter that waits inside a coroutine, as a story waits for a tap.
    m_Files["Story.Chapter1"] = "step = 1 local tap = coroutine.yield('wait') step = tap return 'done'";
    EXPECT_EQ(Run("co = coroutine.wrap(function() return dofile('Story.Chapter1') end) return co()").AsString(),
              "wait");
    EXPECT_EQ(G().Get<int>("step"), 1);
    EXPECT_EQ(Run("return co(7)").AsString(), "done");
    EXPECT_EQ(G().Get<int>("step"), 7);
}

TEST_F(LuaServerTest, ImportCopiesANamespaceKeepingDefinedGlobals)
{
    Register(&RegisterA);
    // Names that are already global win: b stays 'mine' and print stays a function, although
    // Ns.Sub has both. Just the new name a is copied.
    Run("Ns.Sub.print = 'not the print' b = 'mine' Ns.Sub.b = 'theirs' import('Ns.Sub')");
    EXPECT_TRUE(Run("return a() == 1 and b == 'mine' and type(print) == 'function'").AsBool());
    EXPECT_CONTAINS(Fail("import('Ns.None')"), "import: 'Ns.None' is not a registered namespace");
}

TEST_F(LuaServerTest, ModulesLoadThroughTheOneLoader)
{
    // The bytes EF BB BF are the UTF-8 byte order mark, which Lua's grammar would reject. The
    // chunk returns its own source name for the check below.
    m_Files["Launch.Launcher"] = "\xEF\xBB\xBFlocal info = debug.getinfo(1, 'S') return info.source";
    // The counter loads tells a cached module from one that ran again.
    m_Files["Lib.Util"] = "loads = (loads or 0) + 1 return { twice = function(x) return 2 * x end }, ...";
    m_Files["Lib.Broken"] = "return +";
    // The length is given explicitly, and the leading \x1bLua is the signature by which Lua
    // recognises a precompiled chunk.
    m_Files["Lib.Bytecode"] = std::string("\x1bLua\x53", 5);

    // doFile: BOM ignored, chunk name "@" + the name exactly as passed.
    EXPECT_EQ(G().doFile("Launch.Launcher").AsString(), "@Launch.Launcher");
    // require through package.searchers[2], after the preload searcher.
    EXPECT_EQ(Run("return require('Lib.Util').twice(4), require('Lib.Util') == require('Lib.Util'), loads")
                  .AsList()[0]
                  .AsInteger(),
              8);
    // Three require calls ran the chunk once, as require keeps the result in package.loaded.
    EXPECT_EQ(G().Get<int>("loads"), 1);
    // 'Pre' has no entry in m_Files, so it can come just from package.preload.
    EXPECT_TRUE(Run("package.preload['Pre'] = function() return 'pre' end return require('Pre') == 'pre'").AsBool());
    EXPECT_TRUE(Run("return require('string') == string").AsBool());
    // dofile runs every time and returns the results; loadfile gives the chunk or nil and a message.
    EXPECT_EQ(Run("local m = dofile('Lib.Util') dofile('Lib.Util') return m.twice(1)").AsInteger(), 2);
    // Two dofile calls take the counter from 1 to 3, past the cache that require uses.
    EXPECT_EQ(G().Get<int>("loads"), 3);
    EXPECT_EQ(Run("local f = loadfile('Lib.Util') return type(f)").AsString(), "function");
    EXPECT_EQ(Run("local f, e = loadfile('Lib.None') return e").AsString(), "Can't find Lib.None");
    m_Files["Lib.Env"] = "return value";
    // The third argument becomes the chunk's environment, so its global name value is looked up in
    // that table and not in the real globals.
    EXPECT_EQ(Run("return loadfile('Lib.Env', 't', { value = 'from env' })()").AsString(), "from env");

    // The loader's message for a missing module, in require and in doFile.
    EXPECT_CONTAINS(Fail("require('Lib.None')"), "Can't find Lib.None");
    // The exact text is compared here, while require may put its own words around the loader's
    // message.
    try
    {
        G().doFile("Lib.None");
        ADD_FAILURE();
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "Can't find Lib.None");
    }
    // A syntax error names the module; precompiled chunks are refused.
    try
    {
        G().doFile("Lib.Broken");
        ADD_FAILURE();
    }
    catch (const LuaException& e)
    {
        EXPECT_CONTAINS(e.what(), "Lib.Broken:1:");
    }
    EXPECT_CONTAINS(Fail("dofile('Lib.Bytecode')"), "attempt to load a binary chunk");
}

TEST_F(LuaServerTest, ChunkErrorsCarryTheScriptMessageAndLeaveTheStackAlone)
{
    // The stack height is taken before any failure and compared after all of them, so a value left
    // behind by one error path would show.
    lua_State* L = m_Server->L();
    int top = lua_gettop(L);
    try
    {
        // A leading "@" marks a source name, and Lua drops it in messages. The error call follows
        // the newline, hence "Game/Main.lua:2:", and x adds the 1.
        G().doString("local x = 1\nerror('boom at ' .. x)", "@Game/Main.lua");
        ADD_FAILURE();
    }
    catch (const LuaException& e)
    {
        EXPECT_STREQ(e.what(), "Game/Main.lua:2: boom at 1");
        EXPECT_CONTAINS(e.Traceback(), "stack traceback:");
    }
    // An error value need not be a string. A table without __tostring gets a fixed text naming its
    // type, and one with the metamethod is asked for its own.
    EXPECT_EQ(Fail("error({code = 1})"), "(error object is a table value)");
    EXPECT_EQ(Fail("error(setmetatable({}, {__tostring = function() return 'custom' end}))"), "custom");
    EXPECT_EQ(lua_gettop(L), top);
    EXPECT_EQ(G().doString("\xEF\xBB\xBFreturn 5").AsInteger(), 5);
}

TEST_F(LuaServerTest, CreateInstanceIsProtectedAndKeepsTheStack)
{
    Run(R"(
        Class = setmetatable({}, { __call = function(cls) return setmetatable({ name = "view" }, { __index = cls }) end })
        function Class:Hello(who) return "hello " .. who .. " from " .. self.name end
        Broken = setmetatable({}, { __call = function() error("constructor failed") end })
        NotTable = setmetatable({}, { __call = function() return 42 end })
    )");
    lua_State* L = m_Server->L();
    // A marker beneath whatever CreateInstance pushes; it must still be on top with its value when
    // all cases are done.
    lua_pushinteger(L, 99); // the caller's own stack
    int top = lua_gettop(L);

    LuaTable instance = G().CreateInstance(G().Get<LuaTable>("Class"));
    ASSERT_TRUE(instance);
    EXPECT_EQ(instance.Get<std::string>("name"), "view");
    EXPECT_EQ(lua_gettop(L), top);

    struct Case
    {
        const char* cls;
        const char* message;
    };
    // Broken fails inside the constructor and NotTable returns 42 from it; both report through
    // LuaException. print is a function, so Get<LuaTable> throws before CreateInstance is entered.
    const Case cases[] = {
        {"Broken", "unprotected error in call to Lua API ([string \"test\"]:4: constructor failed)"},
        {"NotTable", "unprotected error in call to Lua API (class constructor returned a number value, not a table)"},
        {"print", "unprotected error in call to Lua API ("}, // not a table at all: refused before the call
    };
    for (const auto& c : cases)
    {
        try
        {
            G().CreateInstance(G().Get<LuaTable>(c.cls));
            // Reached when no exception came; the class name tells which row it was.
            ADD_FAILURE() << c.cls;
        }
        catch (const LuaArgumentError& e)
        {
            // This handler is meant for the print row alone. If another row lands here, the
            // comparison fails and shows the message.
            EXPECT_STREQ(c.cls, "print") << e.what();
        }
        catch (const LuaException& e)
        {
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_EQ(lua_gettop(L), top) << c.cls;
    }
    EXPECT_EQ(lua_tointeger(L, -1), 99);
    lua_pop(L, 1);
}

// A host function that calls a method while its own arguments are on the stack.
struct Caller
{
    // A plain function pointer is registered and carries no data, so the state it needs is kept
    // here. The test sets it before the script calls in and clears it at the end, so the static
    // does not hold on to the state after the test.
    static inline LuaState state;
    // L is supplied by the binding and is not a script argument: in CallHello(obj, 7) the table is
    // at stack index 1 and extra at index 2.
    static std::string CallHello(lua_State* L, LuaTable target, int extra)
    {
        int before = lua_gettop(L);
        // The table is passed twice: first as the place to look up "Hello", then as the self that
        // the method receives.
        LuaValue result = state.CallMethod(target, "Hello", target, "host");
        // Its own arguments are still where they were.
        if (lua_gettop(L) != before || lua_tointeger(L, 2) != extra)
            return "stack changed";
        return result.AsString();
    }
};

void RegisterCaller(LuaRegistrar& r) { r.Function("CallHello", &Caller::CallHello); }

TEST_F(LuaServerTest, CallMethodKeepsTheCallersStackAndNamesBadMembers)
{
    Register(&RegisterCaller);
    Caller::state = G();
    Run(R"(
        obj = { name = "obj", count = 3 }
        function obj:Hello(who) return "hello " .. who .. " from " .. self.name end
        function obj:Fail() error("method failed") end
    )");
    EXPECT_EQ(Run("return CallHello(obj, 7)").AsString(), "hello host from obj");
    LuaTable obj = G().Get<LuaTable>("obj");
    lua_State* L = m_Server->L();
    int top = lua_gettop(L);
    EXPECT_EQ(G().CallMethod(obj, "Hello", obj, "me").AsString(), "hello me from obj");
    // Three failures, three exception types: a member that is not callable, a member that does not
    // exist, and a method that raises an error itself.
    EXPECT_THROW(G().CallMethod(obj, "count"), InvalidCastError);
    EXPECT_THROW(G().CallMethod(obj, "missing"), EmptyReferenceError);
    EXPECT_THROW(G().CallMethod(obj, "Fail", obj), LuaException);
    EXPECT_EQ(lua_gettop(L), top);
    Caller::state = LuaState();
}

TEST_F(LuaServerTest, TablesEnumerateAndGiveTypedCallbacks)
{
    LuaTable t = Run("return { a = 1, [2] = 'two', f = function(x) return x + 1 end, n = 5 }").AsTable();
    std::map<std::string, std::string> seen;
    // Keys are turned into text for the map, so the integer key 2 becomes "2". Sorting in seen
    // makes the comparison independent of Lua's enumeration order.
    t.ForEach([&](const LuaValue& k, const LuaValue& v) {
        seen[k.GetKind() == LuaValue::Kind::String ? k.AsString() : std::to_string(k.AsInteger())] = v.TypeName();
    });
    EXPECT_EQ(seen, (std::map<std::string, std::string>{
                        {"a", "number"}, {"2", "string"}, {"f", "function"}, {"n", "number"}}));
    EXPECT_EQ(t.Pairs().size(), 4u);
    // The signature given to getFunc decides how arguments and result are converted. A missing key
    // gives an empty callback that can be tested, while a key holding something else throws.
    auto f = t.getFunc<int(int)>("f");
    ASSERT_TRUE(f);
    EXPECT_EQ(f(41), 42);
    EXPECT_FALSE(t.getFunc<void()>("none"));
    EXPECT_THROW(t.getFunc<void()>("n"), InvalidCastError);
    t.Set("added", std::string("yes"));
    EXPECT_EQ(t.Get<std::string>("added"), "yes");
    // An integer key finds the entry made with [2]; the string "2" would be a different key in
    // Lua.
    EXPECT_EQ(t.Get<std::string>(2), "two");
    LuaTable empty;
    EXPECT_TRUE(empty == nullptr);
    EXPECT_FALSE(t == nullptr);
    // A missing global read as LuaTable gives an empty handle, which differs from any real table.
    EXPECT_FALSE(t == G().Get<LuaTable>("nonexistent"));
    G().Set("same", t);
    EXPECT_TRUE(t == G().Get<LuaTable>("same")); // another reference to the same table
    // An empty handle can be compared and tested, but reading through it throws.
    EXPECT_THROW(empty.Get<int>("x"), EmptyReferenceError);
}

struct Thing
{
    int id = 0;
};
// The same host type gets a different script name in each state, so __name shows which
// registration was used.
void RegisterThingA(LuaRegistrar& r) { r.Class<Thing>("A.Thing").Field("id", &Thing::id); }
void RegisterThingB(LuaRegistrar& r) { r.Class<Thing>("B.Thing").Field("id", &Thing::id); }

TEST_F(LuaServerTest, TwoStatesKeepTheirOwnClasses)
{
    LuaServer other;
    other.SetRegistrations({&RegisterThingB});
    other.Init({}, {});
    other.Tick(0);
    Register(&RegisterThingA);
    auto thing = std::make_shared<Thing>();
    // Alternates between the states with one shared object, so a class lookup remembered from one
    // state and used in the other would give the wrong prefix. With i at 1 the results are
    // "A.Thing1" and "B.Thing1".
    for (int i = 0; i < 3; ++i)
    {
        thing->id = i;
        G().Set("t", thing);
        other.State().Set("t", thing);
        EXPECT_EQ(Run("return getmetatable(t).__name .. t.id").AsString(), "A.Thing" + std::to_string(i));
        EXPECT_EQ(other.State().doString("return getmetatable(t).__name .. t.id").AsString(),
                  "B.Thing" + std::to_string(i));
    }
}

TEST_F(LuaServerTest, PanicTurnsAnUnprotectedErrorIntoAHostException)
{
    lua_State* L = m_Server->L();
    try
    {
        lua_pushstring(L, "raw");
        // With no protected call active, Lua calls the panic handler and aborts the process if
        // that returns. The handler therefore has to leave by throwing.
        lua_error(L); // outside any protected call
        ADD_FAILURE();
    }
    catch (const LuaException& e)
    {
        EXPECT_STREQ(e.what(), "unprotected error in call to Lua API (raw)");
    }
    // No protected call was there to restore the stack, so it is emptied by hand before the
    // fixture goes on.
    lua_settop(L, 0);
}

} // namespace
