// Callbacks bound to Lua functions, handles and their release, and calls from other threads.

#include "LuaTestFixture.h"

#include "platform/engine/Delegate.h"

#include <thread>
#include <unordered_map>

using namespace LuaBind;

namespace
{

// Keeps callbacks that scripts hand over, so that C++ can call a Lua function after the script
// that made it has ended. The callbacks sit in static members, which outlive a test, so the
// fixture empties them before and after each one. The tests follow a callback from script to host
// and back and check its identity, its conversions, its errors and the thread it runs on. LuaTable
// and LuaFunction handles are checked too, including when the registry lets go of what they hold.
struct Sink
{
    static inline std::vector<Engine::Action> actions;
    static inline Engine::Delegate<int(int, const std::string&)> compute;
    static void Keep(Engine::Action a) { actions.push_back(a); }
    static void SetCompute(Engine::Delegate<int(int, const std::string&)> d) { compute = d; }
    static Engine::Delegate<int(int, const std::string&)> GetCompute() { return compute; }
};

void RegisterSink(LuaRegistrar& r)
{
    r.Class<Sink>("Sink")
        .Static("Keep", &Sink::Keep)
        .Static("SetCompute", &Sink::SetCompute)
        .Static("GetCompute", &Sink::GetCompute);
}

class LuaCallbackTest : public LuaTestFixture
{
protected:
    void SetUp() override
    {
        LuaTestFixture::SetUp();
        Sink::actions.clear();
        Sink::compute.Reset();
        Register(&RegisterSink);
    }
    void TearDown() override
    {
        // Emptied before the base class tears down, so no callback of this test is still held in a
        // static by then.
        Sink::actions.clear();
        Sink::compute.Reset();
        LuaTestFixture::TearDown();
    }
};

TEST_F(LuaCallbackTest, OneFunctionAlwaysGivesTheSameCallback)
{
    // f is kept twice, then g and an unnamed function once each: four entries for three functions.
    Run("function f() count = (count or 0) + 1 end  function g() end "
        "Sink.Keep(f) Sink.Keep(f) Sink.Keep(g) Sink.Keep(function() end)");
    ASSERT_EQ(Sink::actions.size(), 4u);
    EXPECT_TRUE(Sink::actions[0] == Sink::actions[1]);
    EXPECT_EQ(Sink::actions[0].Hash(), Sink::actions[1].Hash());
    EXPECT_FALSE(Sink::actions[0] == Sink::actions[2]);
    EXPECT_FALSE(Sink::actions[2] == Sink::actions[3]);
    // Usable as a map key, as the scheduler uses actions.
    std::unordered_map<Engine::Action, int> tasks;
    for (auto& a : Sink::actions)
        tasks[a]++;
    // The two entries of f fall under one key only if equal callbacks also hash alike.
    EXPECT_EQ(tasks.size(), 3u);
    EXPECT_EQ(tasks[Sink::actions[0]], 2);
    // And the same when read from a table by the host.
    LuaTable globals = G().Globals();
    EXPECT_TRUE(globals.getFunc<void()>("f") == Sink::actions[0]);
    Sink::actions[1]();
    // Only one callback was called, so the count is 1 although f was kept twice.
    EXPECT_EQ(G().Get<int>("count"), 1);
}

TEST_F(LuaCallbackTest, ArgumentsAndResultConvertAndAHostDelegateRoundTrips)
{
    Run("Sink.SetCompute(function(n, s) return n * 2 + #s end)");
    // 20 * 2 plus the length of "abc" gives 43.
    EXPECT_EQ(Sink::compute(20, "abc"), 43);
    // Back in the script the callback is the very function it came from.
    EXPECT_TRUE(Run("local f = function() end Sink.SetCompute(f) return Sink.GetCompute() == f").AsBool());
    // A host delegate is callable from the script and comes back as itself.
    Sink::compute = [](int n, const std::string& s) { return n + static_cast<int>(s.size()); };
    // A copy of the delegate to compare with once the script has stored it again.
    auto host = Sink::compute;
    EXPECT_EQ(Run("local d = Sink.GetCompute() Sink.SetCompute(d) return d(1, 'xy')").AsInteger(), 3);
    EXPECT_TRUE(Sink::compute == host);
}

TEST_F(LuaCallbackTest, ScriptErrorsAreLoggedWithTracebackAndTheDefaultIsReturned)
{
    Run(R"(
        function failing(n, s)
            local t = nil
            return t.field
        end
        Sink.SetCompute(failing)
    )");
    lua_State* L = m_Server->L();
    // Remembered because a failing call must leave neither its error nor its traceback on the Lua
    // stack.
    int top = lua_gettop(L);
    // The caller sees no exception, only 0, the default of the result type.
    EXPECT_EQ(Sink::compute(1, "x"), 0);
    EXPECT_EQ(lua_gettop(L), top);
    auto errors = Messages(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_CONTAINS(errors[0], "attempt to index a nil value (local 't')");
    EXPECT_CONTAINS(errors[0], "stack traceback:");
    EXPECT_CONTAINS(errors[0], "in function 'failing'");
    // A result of the wrong type is logged too; nil is the default without a message.
    Run("Sink.SetCompute(function() return 'seven' end)");
    EXPECT_EQ(Sink::compute(1, ""), 0);
    EXPECT_EQ(Messages(Engine::LogLevel::Error).size(), 2u);
    Run("Sink.SetCompute(function() end)");
    EXPECT_EQ(Sink::compute(1, ""), 0);
    EXPECT_EQ(Messages(Engine::LogLevel::Error).size(), 2u);
    EXPECT_EQ(lua_gettop(L), top);
}

TEST_F(LuaCallbackTest, CallsFromAnotherThreadAreRefusedAndLogged)
{
    Run("called = 0 Sink.SetCompute(function() called = called + 1 return 5 end) function plain() called = called + 1 "
        "end");
    // A LuaFunction handle is called besides the delegate, so both ways into Lua are tried from
    // the wrong thread.
    LuaFunction plain = G().Get<LuaFunction>("plain");
    // Starts at -1, so the 0 checked below can only come from the refused call.
    int result = -1;
    std::thread([&] {
        result = Sink::compute(1, "");
        plain.call<void>();
    }).join();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(G().Get<int>("called"), 0);
    auto errors = Messages(Engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_CONTAINS(errors[0], "thread other than the main thread");
    // The refusal did no harm to the callback, which still works on the main thread.
    EXPECT_EQ(Sink::compute(1, ""), 5);
}

TEST_F(LuaCallbackTest, DroppedHandlesAreReleasedInTheTickWhereverTheyWentAway)
{
    lua_State* L = m_Server->L();
    // Counts the tables in the Lua registry that carry a true marker field, which is how the
    // tables made below can be told from the registry's other entries.
    auto countRefs = [&] {
        // References in use: registry entries that are tables we made.
        int n = 0;
        // lua_next starts from a nil key, then replaces the key on the stack with the next key and
        // its value.
        lua_pushnil(L);
        while (lua_next(L, LUA_REGISTRYINDEX))
        {
            if (lua_type(L, -1) == LUA_TTABLE)
            {
                lua_pushliteral(L, "marker");
                // A raw read, so that no metamethod of some other table in the registry can run.
                lua_rawget(L, -2);
                n += lua_toboolean(L, -1);
                lua_pop(L, 1);
            }
            // Pops the value only; the key has to stay for the next lua_next.
            lua_pop(L, 1);
        }
        return n;
    };
    std::vector<LuaTable> tables;
    for (int i = 0; i < 3; ++i)
        tables.push_back(Run("return { marker = true }").AsTable());
    EXPECT_EQ(countRefs(), 3);

    LuaTable copy = tables[0];
    // Empties this handle alone, while copy still refers to the same table.
    tables[0] = {};
    EXPECT_EQ(countRefs(), 3); // a copy still holds it
    copy.Dispose();
    EXPECT_EQ(countRefs(), 2); // Dispose releases at once, for every copy

    // The vector moves into the thread, so the two handles still in use are dropped there and not
    // on the main thread.
    std::thread([moved = std::move(tables)]() mutable { moved.clear(); }).join();
    EXPECT_EQ(countRefs(), 2); // queued, not released off the main thread
    // The tick runs on the main thread and releases what was queued.
    m_Server->Tick(0.016f);
    EXPECT_EQ(countRefs(), 0);
}

TEST_F(LuaCallbackTest, CallbacksMadeInsideACoroutineWorkAfterIt)
{
    Run(R"(
        local co = coroutine.create(function()
            Sink.SetCompute(function(n, s) return n + #s end)
            coroutine.yield()
            Sink.Keep(function() resumed = true end)
        end)
        coroutine.resume(co)
        worker = co
    )");
    EXPECT_EQ(Sink::compute(1, "ab"), 3);
    // The second resume makes another callback and ends the coroutine, which is then collected.
    // The callback must go on working without the coroutine it was made in.
    Run("coroutine.resume(worker) worker = nil collectgarbage()");
    ASSERT_EQ(Sink::actions.size(), 1u);
    Sink::actions[0]();
    EXPECT_TRUE(G().Get<bool>("resumed"));
}

TEST_F(LuaCallbackTest, LuaFunctionCallReturnsNothingOneOrAllResults)
{
    // Gives no result when a is 0, both arguments when b is set, and a * 2 otherwise, so one
    // function covers each shape of result.
    LuaFunction f =
        Run("return function(a, b) if a == 0 then return end if b then return a, b end return a * 2 end").AsFunction();
    EXPECT_TRUE(f.call(0).IsNil());
    EXPECT_EQ(f.call(4).AsInteger(), 8);
    auto list = f.call(1, "x").AsList();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].AsString(), "x");
    EXPECT_EQ(f.call<int>(5), 10);
    try
    {
        f.call<void>("text");
        ADD_FAILURE();
    }
    catch (const LuaException& e)
    {
        EXPECT_CONTAINS(e.what(), "attempt to perform arithmetic on a string value (local 'a')");
        EXPECT_CONTAINS(e.Traceback(), "stack traceback:");
    }
    // A default-made handle refers to no function, and calling it throws instead of doing nothing.
    EXPECT_THROW(LuaFunction().call<void>(), EmptyReferenceError);
}

} // namespace
