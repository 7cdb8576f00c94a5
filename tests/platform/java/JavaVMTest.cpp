// The Java bridge stand-in: lookups, signatures, method choice, answers, fields, the library
// classes, local references, threads.

#include "tests/platform/java/JavaFixture.h"

#include "platform/java/JavaException.h"
#include "platform/java/JavaLang.h"

#include <thread>

using namespace Java;

namespace
{

// Calls simulated Java classes through JClass and JObject handles and checks both the converted
// result and the record that JavaVM keeps of the call. A test first defines a class whose method
// bodies are lambdas, then looks it up by name and calls it as the game would. Definitions,
// scripted answers and call records are held by JavaVM and not by the handles, so the fixture's
// reset on either side of a test keeps them from leaking into the next one. A class has to be
// defined before it is looked up, because a failed lookup gives an empty reference whose calls go
// nowhere.
class JavaVMTest : public JavaTest::JavaFixture
{
};

TEST_F(JavaVMTest, MissingTargetsGiveTheEmptyValueOfEachType)
{
    // This class is never defined, so the reference stays empty, and each call below has to give
    // the empty value of the requested type instead of throwing.
    JClass missing = JavaVM::FindClass("com.nowhere.Missing");
    EXPECT_FALSE(missing);
    EXPECT_EQ(missing.CallStatic<std::string>("Name"), "");
    EXPECT_FALSE(missing.CallStatic<bool>("Flag"));
    EXPECT_EQ(missing.CallStatic<int32_t>("Count"), 0);
    EXPECT_EQ(missing.CallStatic<int64_t>("Size"), 0);
    EXPECT_FALSE(missing.CallStatic<JObject>("Make"));
    EXPECT_FALSE(missing.New());
    EXPECT_TRUE(missing.GetStaticField("x").IsNull());
    EXPECT_FALSE(JObject().Call<bool>("anything"));
    EXPECT_TRUE(JavaVM::Calls().empty()) << "nothing reaches Java through an empty reference";

    // A class that exists but lacks the method: the call is recorded as not found.
    JClass tools = JavaVM::DefineClass("com.test.Tools").Class();
    // The reference is valid here, so the call does reach the bridge and becomes the first record
    // of the test.
    EXPECT_EQ(tools.CallStatic<std::string>("NoSuchMethod", 1), "");
    ASSERT_EQ(JavaVM::Calls().size(), 1u);
    EXPECT_FALSE(JavaVM::Calls()[0].found);

    // A result of another type is a method of another signature: empty as well.
    JavaVM::DefineClass("com.test.Typed").Static("Answer", [](JCall&) -> JValue { return int64_t(7); });
    // The lambda returns an int64_t, so asking for an int32_t gives 0 and not a narrowed 7.
    EXPECT_EQ(JavaVM::FindClass("com.test.Typed").CallStatic<int32_t>("Answer"), 0);
    EXPECT_EQ(JavaVM::FindClass("com.test.Typed").CallStatic<int64_t>("Answer"), 7);

    // Off Java every lookup fails, including the simulated classes.
    JavaVM::SetAvailable(false);
    // Other tests find HashMap without defining it, so this failure comes from availability alone.
    EXPECT_FALSE(JavaVM::FindClass("java.util.HashMap"));
    EXPECT_FALSE(JavaVM::New("java.util.HashMap"));
}

TEST_F(JavaVMTest, SignaturesFollowTheArgumentAndResultKinds)
{
    JClass c = JavaVM::DefineClass("com.test.Sig").Class();
    JObject map = JavaVM::New("java.util.HashMap");
    // The letters follow the C++ argument types: int32_t gives I, int64_t gives J, and a
    // std::string and a literal both give the Java string class. Without a result type the
    // signature ends in V.
    c.CallStatic("A", int32_t(1), std::string("s"), int64_t(2), int64_t(3), "e", "n", "a");
    c.CallStatic<bool>("B", true, 1.5f, 2.5, int16_t(4));
    // An object is signed with its own class, while nullptr has no class to go by and is signed as
    // java.lang.Object.
    c.CallStatic<std::string>("C", map, nullptr);
    c.CallStatic<int64_t>("D");
    // JValue names no particular Java type, so the signature is written by hand and must be
    // recorded unchanged.
    c.CallStaticSig<JValue>("E", "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;", "k", "v");
    std::vector<std::string> sigs;
    // None of these methods is defined, yet their calls are recorded in order. Creating the map
    // adds no record of its own, which is why five entries are expected.
    for (const CallRecord& r : JavaVM::Calls())
        sigs.push_back(r.method + r.signature);
    EXPECT_EQ(sigs, (std::vector<std::string>{
                        "A(ILjava/lang/String;JJLjava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                        "B(ZFDS)Z",
                        "C(Ljava/util/HashMap;Ljava/lang/Object;)Ljava/lang/String;",
                        "D()J",
                        "E(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;",
                    }));
}

TEST_F(JavaVMTest, MethodsAreChosenBySignatureStaticnessAndSuperClass)
{
    JavaVM::DefineClass("com.test.Base")
        .Method("Who", [](JCall&) -> JValue { return "base"; })
        .Static("Kind", [](JCall&) -> JValue { return "static"; });
    JavaVM::DefineClass("com.test.Derived", "com.test.Base")
        .Static("Clean", "(I)V", [](JCall&) -> JValue { return {}; })
        .Static("Clean", "()V", [](JCall&) -> JValue { return {}; })
        .Static("Count", "(I)I", [](JCall& c) -> JValue { return c.Int(0) * 10; })
        .Static("Count", [](JCall&) -> JValue { return int32_t(-1); });
    JClass derived = JavaVM::FindClass("com.test.Derived");
    JObject object = derived.New();

    EXPECT_EQ(derived.CallStatic<int32_t>("Count", 4), 40) << "the exact signature wins";
    // An int64_t argument makes the signature (J)I, which no overload states, so the one without a
    // signature answers -1.
    EXPECT_EQ(derived.CallStatic<int32_t>("Count", int64_t(4)), -1) << "then a method of any signature";
    EXPECT_EQ(object.Call<std::string>("Who"), "base") << "instance methods come from the super class";
    EXPECT_EQ(derived.CallStatic<std::string>("Kind"), "static") << "so do static ones";
    EXPECT_EQ(object.Call<std::string>("Kind"), "") << "a static method is not an instance method";
    EXPECT_EQ(derived.CallStatic<std::string>("Who"), "") << "nor the other way round";
    // The string argument matches neither (I)V nor ()V, and Clean has no overload without a
    // signature to fall back on.
    derived.CallStatic("Clean", "extra");
    EXPECT_FALSE(JavaVM::CallsTo("Clean").back().found) << "no overload of that signature";
}

TEST_F(JavaVMTest, AnswersOverrideMethodsAndJavaErrorsPropagate)
{
    JavaVM::DefineClass("com.test.Svc").Static("Name", [](JCall&) -> JValue { return "real"; });
    JClass svc = JavaVM::FindClass("com.test.Svc");
    JavaVM::Answer("com.test.Svc", "Name", JValue("scripted"));
    EXPECT_EQ(svc.CallStatic<std::string>("Name"), "scripted");
    JavaVM::Answer("com.test.Svc", "Echo", [](JCall& c) -> JValue { return c.String(0) + c.String(0); });
    EXPECT_EQ(svc.CallStatic<std::string>("Echo", "ab"), "abab") << "answers need no simulated method";

    // Name still has its scripted answer at this point; the throw set for the same class and
    // method takes its place.
    JavaVM::Throw("com.test.Svc", "Name", "java.lang.SecurityException", "denied");
    try
    {
        // The result is dropped on purpose: reaching the next line at all is the failure.
        svc.CallStatic<std::string>("Name");
        ADD_FAILURE() << "the Java exception did not propagate";
    }
    catch (const JavaException& e)
    {
        EXPECT_EQ(e.ClassName(), "java.lang.SecurityException");
        EXPECT_STREQ(e.what(), "java.lang.SecurityException: denied");
    }
    EXPECT_TRUE(JavaVM::CallsTo("Name").back().found) << "the call is recorded even when it throws";

    // Clearing removes the scripted throw too, so the defined method is reached again.
    JavaVM::ClearAnswers();
    EXPECT_EQ(svc.CallStatic<std::string>("Name"), "real");
}

TEST_F(JavaVMTest, FieldsReadAndWriteOnlyWhatTheClassDeclares)
{
    // Both classes declare level, with 1 here and 5 in the derived class, so the value read tells
    // which declaration was used. Only the base declares name and shared.
    JavaVM::DefineClass("com.test.Base").StaticField("shared", 1).Field("level", 1).Field("name", "base");
    JavaVM::DefineClass("com.test.F", "com.test.Base").Field("level", 5);
    JClass f = JavaVM::FindClass("com.test.F");
    JObject a = f.New();
    JObject b = f.New();

    EXPECT_EQ(a.Get<int32_t>("level"), 5) << "a class's own initial value wins";
    EXPECT_EQ(a.Get<std::string>("name"), "base");
    a.Set("level", 9);
    EXPECT_EQ(a.Get<int32_t>("level"), 9);
    EXPECT_EQ(b.Get<int32_t>("level"), 5) << "instances have their own fields";
    // Writing a field that no class declares raises no error and stores nothing, so the read that
    // follows gives null.
    a.Set("undeclared", 3);
    EXPECT_TRUE(a.GetField("undeclared").IsNull());

    EXPECT_EQ(f.GetStatic<int32_t>("shared"), 1) << "static fields of the super class";
    // The write goes through the derived class but lands in the one slot of the declaring class,
    // so the base reads 2 as well.
    f.SetStatic("shared", 2);
    EXPECT_EQ(JavaVM::FindClass("com.test.Base").GetStatic<int32_t>("shared"), 2);
    EXPECT_EQ(f.GetStatic<std::string>("shared"), "") << "read as another type: empty";
}

TEST_F(JavaVMTest, LibraryClassesBoxAndMapAsJavaDoes)
{
    struct Case
    {
        JValue value;
        const char* className;
        const char* text;
    };
    // The C++ type of the value picks the box class. 1 << 40 needs more than 32 bits, so a cut to
    // int would show, and a whole double must still print with its ".0".
    const Case cases[] = {
        {int16_t(3), "java.lang.Short", "3"},
        {int32_t(-4), "java.lang.Integer", "-4"},
        {int64_t(1) << 40, "java.lang.Long", "1099511627776"},
        {1.5f, "java.lang.Float", "1.5"},
        {2.0, "java.lang.Double", "2.0"},
        {true, "java.lang.Boolean", "true"},
    };
    for (const Case& c : cases)
    {
        JObject boxed = JavaLang::Box(c.value).AsObject();
        ASSERT_TRUE(boxed) << c.className;
        EXPECT_EQ(boxed.GetClassName(), c.className);
        EXPECT_EQ(boxed.BoxedValue(), c.value) << c.className;
        EXPECT_EQ(JValue(boxed).ToString(), c.text);
    }
    EXPECT_EQ(JavaLang::Box("text"), JValue("text")) << "strings are not boxed";
    JObject five = JavaLang::Box(int32_t(5)).AsObject();
    EXPECT_EQ(five.Call<int32_t>("intValue"), 5);
    EXPECT_EQ(five.Call<int64_t>("longValue"), 5) << "Number widens to what is asked";
    // The fraction is dropped toward zero, so 2.75 gives 2.
    EXPECT_EQ(JavaLang::Box(2.75).AsObject().Call<int32_t>("intValue"), 2) << "and narrows as Java does";

    JObject map = JavaVM::New("java.util.HashMap");
    // The three puts share one signature written by hand, so they reach the same method whether
    // the result is read as a JValue or as a string.
    const char* put = "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";
    EXPECT_TRUE(map.CallSig<JValue>("put", put, "a", "1").IsNull()) << "a new key has no previous value";
    EXPECT_EQ(map.CallSig<std::string>("put", put, "a", "2"), "1") << "put returns the value it replaced";
    map.CallSig<JValue>("put", put, "b", "3");
    // Three puts but two keys, since the second put of "a" replaced its value.
    EXPECT_EQ(map.Call<int32_t>("size"), 2);
    EXPECT_EQ(map.Call<std::string>("get", "a"), "2");
    EXPECT_TRUE(map.Call<bool>("containsKey", "b"));
    EXPECT_EQ(JValue(map).ToString(), "{a=2, b=3}");
}

TEST_F(JavaVMTest, ClassReferencesAreCountedUntilTheLastCopyGoes)
{
    // Later counts are compared with this one, so the test does not depend on the count being zero
    // at the start.
    const int before = JavaVM::LocalRefCount();
    {
        JClass a = JavaVM::FindClass("java.util.HashMap");
        JClass copy = a;
        JClass b = JavaVM::FindClass("java.util.HashMap");
        // The copy shares the reference of a, while the second lookup takes one of its own
        // although the class is the same: three handles, two references.
        EXPECT_EQ(JavaVM::LocalRefCount(), before + 2);
        JClass none = JavaVM::FindClass("com.nowhere.Missing");
        EXPECT_EQ(JavaVM::LocalRefCount(), before + 2) << "a failed lookup holds nothing";
    }
    EXPECT_EQ(JavaVM::LocalRefCount(), before);
}

TEST_F(JavaVMTest, CallsFromManyThreadsAreAllServedAndRecorded)
{
    int counter = 0; // guarded by the bridge's lock, as the simulated classes' state is
    // The lambda refers to a local variable, so the threads must have finished calling it before
    // the test returns.
    JavaVM::DefineClass("com.test.Counter").Static("Add", [&counter](JCall& c) -> JValue {
        counter += c.Int(0);
        return counter;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([] {
            JClass c = JavaVM::FindClass("com.test.Counter");
            for (int i = 0; i < 500; ++i)
                c.CallStatic<int32_t>("Add", 1);
        });
    // Joining comes before the checks because counter is read there without the bridge's lock.
    for (auto& t : threads)
        t.join();
    // 4 threads make 500 calls that add 1 each; a lost update would leave less than 2000.
    EXPECT_EQ(counter, 2000);
    EXPECT_EQ(JavaVM::CallsTo("Add").size(), 2000u);
}

} // namespace
