// Registered classes as scripts see them: statics, instances, overloads, properties, fields,
// constants, enums, events, ref/out parameters, type arguments, bases, value types, identity,
// and C++ exceptions turned into script errors.

#include "LuaTestFixture.h"

#include "platform/engine/Delegate.h"

#include <stdexcept>

using namespace LuaBind;

namespace
{

// Registers a small family of C++ types with Lua, then runs scripts against them and checks the
// results from both sides. Registry holds the shared state in static members: a script changes it
// through the registered names and the test reads it directly, or the other way round. Point is
// registered as a value type and handed over by copy, while Box travels as a shared pointer, so
// that scripts and host work on the same object. The fixture renews the counter, the event and the
// box before it registers the classes, so each test starts from a width of 2 and no handlers.
struct Point
{
    float x = 0, y = 0;
    Point() = default;
    Point(float x_, float y_) : x(x_), y(y_) {}
    bool operator==(const Point&) const = default;
};

class Shape
{
public:
    virtual ~Shape() = default;
    std::string Describe() const { return "shape " + m_Name; }
    std::string m_Name = "s";
};

class Box : public Shape
{
public:
    int width = 2;
    Engine::Delegate<void(int)> onResize;
    int Area(int height) const { return width * height; }
    // Uses its argument in both directions: it brings the increase in and takes the new width out.
    // With a width of 2 and by = 3, both end as 5.
    void Grow(int& by)
    {
        width += by;
        by = width;
    }
    // Sets the out value for key 1 only. For any other key it stays at its default, which the
    // script receives as an empty string.
    bool TryGet(int key, Out<std::string>& value)
    {
        if (key != 1)
            return false;
        value.value = "one";
        return true;
    }
    int GetWidth() const { return width; }
    void SetWidth(int w)
    {
        // Checked before the assignment, so a refused value leaves the width as it was.
        if (w < 0)
            throw std::invalid_argument("width must not be negative");
        width = w;
    }
};

struct Registry
{
    static inline std::vector<std::string> calls;
    static inline int counter = 0;
    static inline Engine::Event<int> onChanged;
    static inline std::shared_ptr<Box> box = std::make_shared<Box>();

    // The Pick functions have distinct C++ names so that their addresses can be taken without a
    // cast; scripts see them as overloads of one name.
    static std::string Pick(int) { return "int"; }
    static std::string PickF(double) { return "float"; }
    static std::string PickS(const std::string&) { return "string"; }
    static std::string PickB(int, bool) { return "int,bool"; }
    static std::string PickII(int, int) { return "int,int"; }
    // The second argument may be left out or be nil; both arrive as an empty optional and print as
    // "none".
    static std::string Opt(int a, std::optional<int> b)
    {
        return std::to_string(a) + "/" + (b ? std::to_string(*b) : "none");
    }
    static void Throw(const std::string& what) { throw std::runtime_error(what); }
    static std::shared_ptr<Box> GetBox() { return box; }
    // Returns the same object as GetBox under its base type, so a script can meet the box first as
    // a plain Shape.
    static std::shared_ptr<Shape> GetShape() { return box; }
    static std::string Kind(TypeArg type) { return type.Is<Shape>() ? "a " + type.Name() : "not a shape"; }
    static Point Mid(const Point& a, const Point& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }
};

enum class Color
{
    Red = 1,
    Green = 2,
};

void RegisterTestClasses(LuaRegistrar& r)
{
    // The nested class first: its enclosing class table is made on demand and kept.
    r.Class<Box>("Test.Shapes.Shape.Box")
        .Base<Shape>()
        .Constructor<>()
        .Method("Area", &Box::Area)
        .Method("Grow", &Box::Grow)
        .Method("TryGet", &Box::TryGet)
        .Property("size", &Box::GetWidth, &Box::SetWidth)
        .Field("width", &Box::width)
        .Field("onResize", &Box::onResize);
    // Registered after Box, which already named it as its base, so registration must not depend on
    // bases coming first.
    r.Class<Shape>("Test.Shapes.Shape").Method("Describe", &Shape::Describe).Field("name", &Shape::m_Name);
    r.ValueType<Point>("Test.Point")
        .Constructor<float, float>()
        .Constructor<>()
        .Field("x", &Point::x)
        .Field("y", &Point::y)
        .Static("Mid", &Registry::Mid);
    r.Class<Registry>("Test.Registry")
        .Static("Pick", &Registry::Pick)
        .Static("Pick", &Registry::PickF)
        .Static("Pick", &Registry::PickS)
        .Static("Pick", &Registry::PickB)
        .Static("Pick", &Registry::PickII)
        .Static("Opt", &Registry::Opt)
        .Static("Throw", &Registry::Throw)
        .Static("GetBox", &Registry::GetBox)
        .Static("GetShape", &Registry::GetShape)
        .Static("Kind", &Registry::Kind)
        .StaticField("counter", &Registry::counter)
        .StaticProperty("readOnly", [] { return 7; })
        .Constant("version", std::string("3.3.1"))
        .Event("onChanged", Registry::onChanged)
        .Enum<Color>("Color", {{"Red", Color::Red}, {"Green", Color::Green}});
    r.Enum<Color>("Test.Colors", {{"Red", Color::Red}, {"Green", Color::Green}});
    r.Function("Test.Add", [](int a, int b) { return a + b; });
}

class LuaClassTest : public LuaTestFixture
{
protected:
    // The statics are renewed before the classes are registered, so the scripts of a test never
    // see what an earlier test left behind.
    void SetUp() override
    {
        LuaTestFixture::SetUp();
        Registry::counter = 0;
        Registry::onChanged.Clear();
        Registry::box = std::make_shared<Box>();
        Register(&RegisterTestClasses);
    }
};

TEST_F(LuaClassTest, OverloadsAreChosenByCountAndLuaTypes)
{
    struct Case
    {
        const char* call;
        const char* picked;
    };
    // Lua keeps integers and floats apart even when the value is whole, so 2.0 picks the float
    // overload while 1 picks the int one.
    const Case cases[] = {
        {"Pick(1)", "int"},      {"Pick(1.5)", "float"},        {"Pick(2.0)", "float"},
        {"Pick('x')", "string"}, {"Pick(1, true)", "int,bool"}, {"Pick(1, 2)", "int,int"},
        {"Opt(1)", "1/none"},    {"Opt(1, nil)", "1/none"},     {"Opt(1, 5)", "1/5"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run(std::string("return Test.Registry.") + c.call).AsString(), c.picked) << c.call;
    // Two overloads take two arguments, but neither accepts a string as the second, and the
    // message lists the Lua types that were given.
    EXPECT_CONTAINS(Fail("return Test.Registry.Pick(1, 'x')"), "no overload takes (integer, string)");
    EXPECT_CONTAINS(Fail("return Test.Registry.Pick()"), "no overload takes ()");
}

TEST_F(LuaClassTest, ExceptionsOfBoundFunctionsBecomeScriptErrorsWithTheirMessage)
{
    std::string message = Fail("Test.Registry.Throw('disk full')");
    EXPECT_CONTAINS(message, "Test.Registry.Throw: disk full");
    EXPECT_CONTAINS(message, "\"test\"]:1:"); // where the script called it
    // Caught by pcall like any script error, and the state goes on working.
    EXPECT_EQ(Run("local ok, e = pcall(Test.Registry.Throw, 'x'); return ok, e:match('x$')").AsList()[1].AsString(),
              "x");
    // The exception comes from the property's setter, so a plain assignment in a script can fail
    // in the same way as a call.
    EXPECT_CONTAINS(Fail("local b = Test.Registry.GetBox(); b.size = -1"), "width must not be negative");
    EXPECT_CONTAINS(Fail("Test.Add(1)"), "bad argument #2 to 'Test.Add' (integer expected, got no value)");
    EXPECT_EQ(Run("return Test.Add(2, 3)").AsInteger(), 5);
}

TEST_F(LuaClassTest, InstancesHaveMethodsPropertiesFieldsAndTheirBaseClass)
{
    Registry::box->width = 4;
    // The width is 4 at first, so Area(3) is 12. The property size and the field width reach the
    // same member, so setting size to 5 makes both read 5. With width then set to 6, Box.Area(b,
    // 2) is 12 again.
    auto list = Run(R"(
        local Box = Test.Shapes.Shape.Box
        local b = Test.Registry.GetBox()
        local area = b:Area(3)
        b.size = 5
        local size, width = b.size, b.width
        b.width = 6
        b.name = "crate"
        return area, size, width, b:Describe(), Box.Area(b, 2), b.nothing == nil
    )")
                    .AsList();
    ASSERT_EQ(list.size(), 6u);
    EXPECT_EQ(list[0].AsInteger(), 12);
    EXPECT_EQ(list[1].AsInteger(), 5);
    EXPECT_EQ(list[2].AsInteger(), 5);
    EXPECT_EQ(list[3].AsString(), "shape crate");
    EXPECT_EQ(list[4].AsInteger(), 12);
    EXPECT_TRUE(list[5].AsBool());
    // The script changed the host's own object and not a copy of it.
    EXPECT_EQ(Registry::box->width, 6);
    EXPECT_EQ(Registry::box->m_Name, "crate");
    // A derived object where the base is expected, and not the other way round.
    EXPECT_EQ(Run("return Test.Shapes.Shape.Describe(Test.Registry.GetBox())").AsString(), "shape crate");
    // "Box and {}" evaluates to the empty table, so Area is given a plain table where its object
    // belongs.
    EXPECT_CONTAINS(Fail("return Test.Shapes.Shape.Box.Area(Test.Shapes.Shape.Box and {} , 1)"),
                    "Test.Shapes.Shape.Box expected, got table");
    EXPECT_CONTAINS(Fail("local b = Test.Registry.GetBox(); b.nofield = 1"), "has no field 'nofield'");
    EXPECT_CONTAINS(Fail("Test.Registry.readOnly = 1"), "Test.Registry.readOnly is read-only");
    // Metamethods called by hand with the wrong values are errors, not crashes.
    EXPECT_CONTAINS(Fail("getmetatable(Test.Registry).__newindex(5, 'k', 1)"), "table expected, got number");
    // Finalizing the userdata by hand takes its type away, so the later method call is an ordinary
    // type error.
    EXPECT_CONTAINS(Fail("local b = Test.Registry.GetBox(); getmetatable(b).__gc(b); return b:Area(1)"),
                    "Test.Shapes.Shape.Box expected, got userdata");
    // The host still owns the box, and fetching it again gives a userdata that works. With a
    // height of 1 the area equals the width.
    EXPECT_EQ(Run("return Test.Registry.GetBox():Area(1)").AsInteger(), Registry::box->width);
    // The call handler is run without even the class table as its argument and still makes a
    // default Point.
    EXPECT_EQ(Run("return getmetatable(Test.Point).__call().x").AsNumber(), 0);
    // A new instance from the constructor.
    EXPECT_EQ(Run("local b = Test.Shapes.Shape.Box(); return b:Area(1)").AsInteger(), 2);
}

TEST_F(LuaClassTest, RefAndOutParametersComeBackAsExtraResults)
{
    // The last TryGet stands at the end of the return list, where Lua keeps all the results of a
    // call: three values plus its two make five.
    auto list = Run("local b = Test.Registry.GetBox(); b.width = 2; local r1 = b:Grow(3); "
                    "local ok1, v1 = b:TryGet(1); return r1, ok1, v1, b:TryGet(2)")
                    .AsList();
    // Grow returns nothing but its ref parameter; TryGet its bool then the out value.
    ASSERT_EQ(list.size(), 5u);
    EXPECT_EQ(list[0].AsInteger(), 5);
    EXPECT_TRUE(list[1].AsBool());
    EXPECT_EQ(list[2].AsString(), "one");
    EXPECT_FALSE(list[3].AsBool());
    EXPECT_EQ(list[4].AsString(), "");
}

TEST_F(LuaClassTest, StaticFieldsConstantsAndEnums)
{
    Run("Test.Registry.counter = 41");
    EXPECT_EQ(Registry::counter, 41);
    // Changed from C++ this time, so the script must read the live variable and not the 41 it
    // wrote itself.
    Registry::counter = 42;
    auto list = Run("return Test.Registry.counter, Test.Registry.version, Test.Registry.Color.Green, Test.Colors.Red, "
                    "math.type(Test.Colors.Red)")
                    .AsList();
    EXPECT_EQ(list[0].AsInteger(), 42);
    EXPECT_EQ(list[1].AsString(), "3.3.1");
    EXPECT_EQ(list[2].AsInteger(), 2);
    EXPECT_EQ(list[3].AsInteger(), 1);
    EXPECT_EQ(list[4].AsString(), "integer");
}

TEST_F(LuaClassTest, StaticEventsAssignAddAndRemove)
{
    // Assigning puts a in as a handler and the two Add calls append, so the order is a, b, a. The
    // same function may be in the list twice.
    Run(R"(
        seen = {}
        function a(v) seen[#seen + 1] = "a" .. v end
        function b(v) seen[#seen + 1] = "b" .. v end
        Test.Registry.onChanged = a
        Test.Registry.onChanged:Add(b)
        Test.Registry.onChanged:Add(a)
    )");
    EXPECT_EQ(Registry::onChanged.Count(), 3u);
    Registry::onChanged.Invoke(1);
    // With a, b, a in the list, the removal takes the final a and leaves a, b, so the next call
    // adds "a2 b2".
    Run("Test.Registry.onChanged:Remove(a)"); // the last one added
    Registry::onChanged.Invoke(2);
    // Assigning replaces the whole list, so b alone sees the value 3.
    Run("Test.Registry.onChanged = b");
    Registry::onChanged.Invoke(3);
    Run("Test.Registry.onChanged = nil");
    // No handler is left, so the 4 must not turn up in the text below.
    Registry::onChanged.Invoke(4);
    EXPECT_EQ(Run("return table.concat(seen, ' ')").AsString(), "a1 b1 a1 a2 b2 b3");
    EXPECT_CONTAINS(Fail("Test.Registry.onChanged:Add(5)"), "function expected, got integer");
}

TEST_F(LuaClassTest, DelegateFieldsTakeLuaFunctions)
{
    Run("box = Test.Registry.GetBox() function onResize(w) resized = w end box.onResize = onResize");
    ASSERT_TRUE(Registry::box->onResize);
    // Called from C++ through the field of the host's object; the script's function stores the 9
    // in a global.
    Registry::box->onResize(9);
    EXPECT_EQ(G().Get<int>("resized"), 9);
    // Reading the field gives back the very Lua function that was assigned, not a wrapper around
    // it.
    EXPECT_TRUE(Run("return box.onResize == onResize").AsBool());
    Run("box.onResize = nil");
    EXPECT_FALSE(Registry::box->onResize);
}

TEST_F(LuaClassTest, TypeArgumentsAreClassTables)
{
    // The class table itself is the argument. Box counts as a Shape through its registered base.
    EXPECT_EQ(Run("return Test.Registry.Kind(Test.Shapes.Shape.Box)").AsString(), "a Test.Shapes.Shape.Box");
    EXPECT_EQ(Run("return Test.Registry.Kind(Test.Point)").AsString(), "not a shape");
    // An ordinary table has no class behind it and is refused, even though class tables are tables
    // too.
    EXPECT_CONTAINS(Fail("return Test.Registry.Kind({})"), "class table expected, got table");
}

TEST_F(LuaClassTest, SameHostObjectGivesTheSameUserdataButValuesAreCopies)
{
    // a and b are one userdata, which is why keys[b] finds the entry stored under a. Mid of (1, 2)
    // and (3, 4) is (2, 3), and setting r.x changes q because r is only another name for it. Two
    // separate points still compare equal, by their contents.
    auto list = Run(R"(
        local a, b = Test.Registry.GetBox(), Test.Registry.GetBox()
        local keys = { [a] = 1 }
        local p = Test.Point(1, 2)
        local q = Test.Point.Mid(p, Test.Point(3, 4))
        local r = q
        r.x = 10
        return rawequal(a, b), keys[b], q.x, q.y, p == Test.Point(1, 2), p ~= q, Test.Point.New().x
    )")
                    .AsList();
    EXPECT_TRUE(list[0].AsBool());
    EXPECT_EQ(list[1].AsInteger(), 1);
    EXPECT_EQ(list[2].AsNumber(), 10); // r and q are the same userdata
    EXPECT_EQ(list[3].AsNumber(), 3);
    EXPECT_TRUE(list[4].AsBool());
    EXPECT_TRUE(list[5].AsBool());
    EXPECT_EQ(list[6].AsNumber(), 0);
    // Seen first through its base class, the object is still one userdata once known as a Box.
    Registry::box = std::make_shared<Box>();
    // The base type has to come first: s has no Area until GetBox returns the same object as a
    // Box. After that the old variable can use it too, and a width of 2 gives 2 * 3 = 6.
    auto seen = Run("local s = Test.Registry.GetShape() local had = s.Area ~= nil local b = Test.Registry.GetBox() "
                    "return rawequal(s, b), had, s:Area(3)")
                    .AsList();
    EXPECT_TRUE(seen[0].AsBool());
    EXPECT_FALSE(seen[1].AsBool());
    EXPECT_EQ(seen[2].AsInteger(), 6);
    // The object is kept alive by the script and let go after it.
    std::weak_ptr<Box> weak = Registry::box;
    Run("held = Test.Registry.GetBox()");
    // Drops the host's own pointer, so from here on only the script's variable held keeps the
    // object alive.
    Registry::box.reset();
    EXPECT_FALSE(weak.expired());
    // The collections are forced, so the userdata lets go of the object now and not at some later
    // time.
    Run("held = nil; collectgarbage(); collectgarbage()");
    EXPECT_TRUE(weak.expired());
}

} // namespace
