// Values crossing between host and script, both ways, with the strictness of integer and float
// parameters.

#include "LuaTestFixture.h"

#include <cstdint>
#include <optional>

using namespace LuaBind;

namespace
{

// The parameter type of a lambda picks the conversion from script and its return type the one
// back, so the names stand for host types. The cases below reach these functions by those names in
// Lua source.
void RegisterEcho(LuaRegistrar& r)
{
    // Each echoes its argument back through the host type, so a case checks both directions.
    r.Function("echo.i32", [](int32_t v) { return v; });
    r.Function("echo.u8", [](uint8_t v) { return v; });
    r.Function("echo.i64", [](int64_t v) { return v; });
    r.Function("echo.f32", [](float v) { return v; });
    r.Function("echo.f64", [](double v) { return v; });
    r.Function("echo.b", [](bool v) { return v; });
    r.Function("echo.s", [](std::string v) { return v; });
    // Copies the view into an owned string before returning and appends the size, so 'abc' comes
    // back as "abc|3" and a wrong length would show as well as wrong bytes.
    r.Function("echo.sv", [](std::string_view v) { return std::string(v) + "|" + std::to_string(v.size()); });
    r.Function("echo.bytes", [](std::vector<uint8_t> v) { return v; });
    r.Function("echo.ints", [](std::vector<int> v) { return v; });
    r.Function("echo.opt", [](std::optional<int> v) { return v; });
    // A nil argument arrives as an empty table handle, which must be tested before Get. {n = 9}
    // gives 9 and nil gives -1.
    r.Function("echo.table", [](LuaTable t) { return t ? t.Get<int>("n") : -1; });
    // Calls back into the script with 20, so function(x) return x + 1 end gives 21. An empty
    // handle gives -1 without a call.
    r.Function("echo.fn", [](LuaFunction f) { return f ? f.call<int>(20) : -1; });
    r.Function("echo.value", [](LuaValue v) { return v; });
    // std::map iterates in key order, so the text does not depend on how Lua walks the table: {[2]
    // = 'b', [1] = 'a'} gives "1=a;2=b;".
    r.Function("echo.names", [](std::map<int, std::string> m) {
        std::string out;
        for (const auto& [k, v] : m)
            out += std::to_string(k) + "=" + v + ";";
        return out;
    });
    r.Function("echo.map", [](std::unordered_map<std::string, int> m) { return m; });
}

class LuaConversionTest : public LuaTestFixture
{
protected:
    // An override replaces the base SetUp, so the base has to be called here, and before Register
    // adds the echo functions.
    void SetUp() override
    {
        LuaTestFixture::SetUp();
        Register(&RegisterEcho);
    }
};

TEST_F(LuaConversionTest, ScriptValuesToHostAndBack)
{
    struct Case
    {
        // A Lua expression, pasted into the chunk after "local v = ".
        const char* call;
        const char* result; // tostring of what comes back, math.type for numbers
    };
    // The number type is part of the expected text: 3.0 through int32_t returns as integer 3,
    // while 2 through float returns as float 2.0. -2147483648 and 255 are the edges of their host
    // types, and 'h\0i' checks that a string is not cut at an embedded zero.
    const Case cases[] = {
        {"echo.i32(7)", "integer 7"},
        {"echo.i32(-2147483648)", "integer -2147483648"},
        {"echo.i32(3.0)", "integer 3"}, // an integral float converts
        {"echo.u8(255)", "integer 255"},
        {"echo.i64(math.maxinteger)", "integer 9223372036854775807"},
        {"echo.f32(1.5)", "float 1.5"},
        {"echo.f32(2)", "float 2.0"},
        {"echo.f64(0.1)", "float 0.1"},
        {"echo.f32(-1e300)", "float -inf"}, // beyond a float's range
        {"echo.b(false)", "boolean false"},
        {"echo.s('h\\0i')", "string h\\0i"},
        {"echo.s(12)", "string 12"},
        {"echo.sv('abc')", "string abc|3"},
        {"echo.bytes('\\1\\2\\255')", "string \\1\\2\\255"},
        {"table.concat(echo.ints({1, 2, 3}), ',')", "string 1,2,3"},
        {"echo.opt(nil)", "nil nil"},
        {"echo.opt(4)", "integer 4"},
        {"echo.table({n = 9})", "integer 9"},
        {"echo.table(nil)", "integer -1"},
        {"echo.fn(function(x) return x + 1 end)", "integer 21"},
        {"echo.value(2.5)", "float 2.5"},
        {"echo.value('s')", "string s"},
        {"echo.value(nil)", "nil nil"},
        {"echo.names({[2] = 'b', [1] = 'a'})", "string 1=a;2=b;"},
        {"echo.map({x = 1, y = 2}).y", "integer 2"},
    };
    for (const auto& c : cases)
    {
        // math.type gives 'integer' or 'float' for numbers and nil for other values, where type(v)
        // takes over. The gsub turns control bytes and bytes 128 to 255 into a backslash and their
        // decimal value, so bytes 1, 2, 255 compare as the visible text \1\2\255. Assigning to v
        // alone drops the match count that gsub also returns.
        std::string code = std::string("local v = ") + c.call +
                           " local t = math.type(v) or type(v) "
                           "if type(v) == 'string' then v = v:gsub('[%c\\128-\\255]', function(ch) return '\\\\' .. "
                           "ch:byte() end) end "
                           "return t .. ' ' .. tostring(v)";
        std::string expected = c.result;
        EXPECT_EQ(Run(code).AsString(), expected) << c.call;
    }
}

TEST_F(LuaConversionTest, WrongValuesAreClearErrors)
{
    struct Case
    {
        const char* call;
        const char* error;
    };
    // The first row holds the whole message with function name and argument number, the others
    // just the part that differs. 2147483648, -1 and 256 lie one step outside their ranges.
    // Strings are refused for number parameters, although echo.s(12) accepts a number for a
    // string. Calling echo.b() with nothing reports "no value", which keeps a missing argument
    // apart from nil. Element positions count from 1, as in Lua.
    const Case cases[] = {
        {"echo.i32(1.5)",
         "bad argument #1 to 'echo.i32' (integer expected, got 1.5 (number has no integer representation))"},
        {"echo.i32('7')", "integer expected, got string"},
        {"echo.i32(2147483648)", "integer 2147483648 out of range"},
        {"echo.u8(-1)", "integer -1 out of range"},
        {"echo.u8(256)", "integer 256 out of range"},
        {"echo.f32('1')", "number expected, got string"},
        {"echo.f64(nil)", "number expected, got nil"},
        {"echo.b(0)", "boolean expected, got integer"},
        {"echo.b()", "boolean expected, got no value"},
        {"echo.s({})", "string expected, got table"},
        {"echo.bytes(1)", "string (bytes) expected, got integer"},
        {"echo.ints({1, 'x'})", "element 2: integer expected, got string"},
        {"echo.ints(3)", "table (array) expected, got integer"},
        {"echo.opt(1.25)", "number has no integer representation"},
        {"echo.table(5)", "table expected, got integer"},
        {"echo.fn({})", "function expected, got table"},
        {"echo.names({[1.5] = 'x'})", "entry: integer expected, got 1.5"},
    };
    // The expected text may sit anywhere in the message, so the short rows pass whatever prefix
    // comes before them.
    for (const auto& c : cases)
        EXPECT_CONTAINS(Fail(std::string("return ") + c.call), c.error);
}

TEST_F(LuaConversionTest, HostSideReadsConvertTheSameWay)
{
    Run("App = { version = '1.2', code = 34, ratio = 0.5, list = {1, 2}, flag = true } answer = 42");
    EXPECT_EQ(G().Get<std::string>("App.version"), "1.2");
    EXPECT_EQ(G().Get<int>("App.code"), 34);
    EXPECT_EQ(G().Get<double>("App.ratio"), 0.5);
    EXPECT_EQ(G().Get<std::vector<int>>("App.list"), (std::vector<int>{1, 2}));
    EXPECT_EQ(G().Get<int>("answer"), 42);
    // Reading as LuaValue accepts nil, so a missing last key is a result here and not an error.
    EXPECT_TRUE(G().Get<LuaValue>("App.missing").IsNil());
    // A dotted name is walked table by table, so App must exist already; the last part is the key
    // that is written.
    G().Set("App.screenWidth", 1080);
    G().Set("__FINAL", true);
    // A host int has to arrive with Lua's integer subtype, 1080 and not 1080.0.
    EXPECT_EQ(Run("return math.type(App.screenWidth), __FINAL").AsList()[0].AsString(), "integer");
    // ADD_FAILURE is reached when nothing is thrown. The message starts with the path that was
    // read, since a host read has no argument number to report.
    try
    {
        G().Get<int>("App.ratio");
        ADD_FAILURE();
    }
    catch (const LuaArgumentError& e)
    {
        EXPECT_CONTAINS(e.what(), "App.ratio: integer expected, got 0.5");
    }
    // Setting through a table that does not exist is an error, and nothing is created.
    EXPECT_THROW(G().Set("Nope.version", 1), LuaException);
    EXPECT_TRUE(G().Get<LuaValue>("Nope").IsNil());
}

} // namespace
