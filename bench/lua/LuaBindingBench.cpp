// The binding layer's hot paths against the same work written on the raw Lua C API:
//   CallLua      host -> Lua: LuaFunction::call and a bound callback vs lua_pcall by hand
//   StaticCall   Lua -> host: a bound static function vs a hand-written lua_CFunction
//   MethodCall   Lua -> host: a bound instance method vs a hand-written method on a userdata
// Lua -> host cases run a Lua loop of kInner calls per iteration; times are per iteration.
// The counter "allocs" is the number of C++ heap allocations per iteration (operator new is
// counted in this binary; Lua's own allocator is not C++ new and is not counted).

#include "bench/common/AllocationCounter.h"
#include "bench/common/BenchRatio.h"
#include "platform/lua/LuaServer.h"

#include <memory>

using namespace LuaBind;

namespace
{

constexpr int kInner = 1000;

// Heap allocations per iteration over the timed loop.
struct AllocationCount
{
    benchmark::State& state;
    uint64_t start = OrviaBench::AllocationCount();
    ~AllocationCount()
    {
        state.counters["allocs"] =
            double(OrviaBench::AllocationCount() - start) / double(state.iterations() ? state.iterations() : 1);
    }
};

struct Counter
{
    int64_t total = 0;
    int64_t Add(int64_t v)
    {
        total += v;
        return total;
    }
    static int64_t Sum(int64_t a, int64_t b) { return a + b; }
};

void RegisterBench(LuaRegistrar& r)
{
    r.Class<Counter>("Bench.Counter").Static("Sum", &Counter::Sum).Method("Add", &Counter::Add);
}

// Raw C API versions of the same functions.
int RawSum(lua_State* L)
{
    lua_Integer a = luaL_checkinteger(L, 1);
    lua_Integer b = luaL_checkinteger(L, 2);
    lua_pushinteger(L, a + b);
    return 1;
}

int RawAdd(lua_State* L)
{
    auto* counter = *static_cast<Counter**>(luaL_checkudata(L, 1, "RawCounter"));
    lua_pushinteger(L, counter->Add(luaL_checkinteger(L, 2)));
    return 1;
}

struct Fixture
{
    std::unique_ptr<LuaServer> server;
    std::shared_ptr<Counter> counter = std::make_shared<Counter>();
    Counter rawCounter;

    Fixture()
    {
        server = std::make_unique<LuaServer>();
        server->SetRegistrations({&RegisterBench});
        server->Init({}, {});
        server->Tick(0);
        lua_State* L = server->L();
        lua_register(L, "RawSum", &RawSum);
        *static_cast<Counter**>(lua_newuserdata(L, sizeof(Counter*))) = &rawCounter;
        luaL_newmetatable(L, "RawCounter");
        lua_newtable(L);
        lua_pushcfunction(L, &RawAdd);
        lua_setfield(L, -2, "Add");
        lua_setfield(L, -2, "__index");
        lua_setmetatable(L, -2);
        lua_setglobal(L, "rawCounter");
        server->State().Set("counter", counter);
        server->State().doString("function inc(x) return x + 1 end");
    }
    lua_State* L() const { return server->L(); }
};

Fixture& Shared()
{
    static Fixture s_Fixture;
    return s_Fixture;
}

void CallLua_RawLua(benchmark::State& state)
{
    lua_State* L = Shared().L();
    lua_getglobal(L, "inc");
    int ref = luaL_ref(L, LUA_REGISTRYINDEX);
    int64_t sum = 0;
    for (auto _ : state)
    {
        int base = lua_gettop(L);
        lua_pushcfunction(L, &LuaContext::Traceback);
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
        lua_pushinteger(L, sum);
        if (lua_pcall(L, 1, 1, base + 1) == LUA_OK)
            sum = lua_tointeger(L, -1);
        lua_settop(L, base);
    }
    luaL_unref(L, LUA_REGISTRYINDEX, ref);
    benchmark::DoNotOptimize(sum);
}

void CallLua_Orvia(benchmark::State& state)
{
    LuaFunction inc = Shared().server->State().Get<LuaFunction>("inc");
    int64_t sum = 0;
    AllocationCount count{state};
    for (auto _ : state)
        sum = inc.call<int64_t>(sum);
    benchmark::DoNotOptimize(sum);
}

void CallLuaCallback_RawLua(benchmark::State& state) { CallLua_RawLua(state); }

void CallLuaCallback_Orvia(benchmark::State& state)
{
    auto callback = Shared().server->State().Get<Engine::Delegate<int64_t(int64_t)>>("inc");
    int64_t sum = 0;
    AllocationCount count{state};
    for (auto _ : state)
        sum = callback(sum);
    benchmark::DoNotOptimize(sum);
}

void RunLoop(benchmark::State& state, const char* code)
{
    LuaFunction loop = Shared().server->State().doString(code).AsFunction();
    AllocationCount count{state};
    for (auto _ : state)
        loop.call<void>(kInner);
    state.SetItemsProcessed(state.iterations() * kInner);
}

void StaticCall_RawLua(benchmark::State& state)
{
    RunLoop(state, "return function(n) local f, s = RawSum, 0 for i = 1, n do s = f(s, i) end return s end");
}
void StaticCall_Orvia(benchmark::State& state)
{
    RunLoop(state, "return function(n) local f, s = Bench.Counter.Sum, 0 for i = 1, n do s = f(s, i) end return s end");
}
void MethodCall_RawLua(benchmark::State& state)
{
    RunLoop(state, "return function(n) local c = rawCounter for i = 1, n do c:Add(i) end end");
}
void MethodCall_Orvia(benchmark::State& state)
{
    RunLoop(state, "return function(n) local c = counter for i = 1, n do c:Add(i) end end");
}

} // namespace

BENCHMARK(CallLua_RawLua)->Name("CallLua/RawLua");
BENCHMARK(CallLua_Orvia)->Name("CallLua/Orvia");
BENCHMARK(CallLuaCallback_RawLua)->Name("CallLuaCallback/RawLua");
BENCHMARK(CallLuaCallback_Orvia)->Name("CallLuaCallback/Orvia");
BENCHMARK(StaticCall_RawLua)->Name("StaticCall/RawLua");
BENCHMARK(StaticCall_Orvia)->Name("StaticCall/Orvia");
BENCHMARK(MethodCall_RawLua)->Name("MethodCall/RawLua");
BENCHMARK(MethodCall_Orvia)->Name("MethodCall/Orvia");

ORVIA_BENCH_RATIO_MAIN()
