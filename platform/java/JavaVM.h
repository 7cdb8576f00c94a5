#pragma once
// The Java side as the bridges see it: classes found by name, static and instance calls by
// method name, fields, new objects, and the send-message path by which Java code answers the
// engine later. The classes are simulated in memory (java.lang / java.util basics, the engine's
// player class with the application's activity, and the publisher's SDK, tools, push,
// screen-detector and messaging classes), and tests script answers and inspect the calls.
//
// Calls may come from any thread (the unhandled-error hook reports from the failing one); one
// lock serialises them, as the JNI environment of each attached thread would. Simulated methods
// run under that lock and must not write to the engine log: error lines are reported to Java
// from inside the log's own lock, so logging from Java could deadlock two threads.

#include "platform/java/ClassDef.h"
#include "platform/java/JClass.h"
#include "platform/java/JObject.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace Java
{

// One call that reached a class that exists (calls on empty references never reach Java).
struct CallRecord
{
    std::string className;
    std::string method;
    std::string signature;
    bool isStatic = true;
    std::vector<JValue> args;
    // Whether a method of that name and signature was found (otherwise the call did nothing).
    bool found = false;
    std::thread::id thread;
};

class ClassBuilder
{
public:
    explicit ClassBuilder(std::shared_ptr<ClassDef> def) : m_Def(std::move(def)) {}
    ClassBuilder& Static(std::string_view name, Handler handler) { return Add(name, {}, true, std::move(handler)); }
    ClassBuilder& Static(std::string_view name, std::string_view signature, Handler handler)
    {
        return Add(name, signature, true, std::move(handler));
    }
    ClassBuilder& Method(std::string_view name, Handler handler) { return Add(name, {}, false, std::move(handler)); }
    ClassBuilder& Method(std::string_view name, std::string_view signature, Handler handler)
    {
        return Add(name, signature, false, std::move(handler));
    }
    // Runs on new instances with the constructor's arguments (call.self is the new object).
    ClassBuilder& Constructor(Handler handler) { return Add("<init>", {}, false, std::move(handler)); }
    ClassBuilder& StaticField(std::string_view name, JValue value);
    ClassBuilder& Field(std::string_view name, JValue initial);
    JClass Class() const { return JClass(m_Def); }

private:
    ClassBuilder& Add(std::string_view name, std::string_view signature, bool isStatic, Handler handler);
    std::shared_ptr<ClassDef> m_Def;
};

class JavaVM
{
public:
    // Whether a Java side exists at all (false: another platform, where every class lookup
    // fails). True after Reset.
    static bool IsAvailable();
    static void SetAvailable(bool available);

    // A class by its fully qualified name (dots); empty when it does not exist.
    static JClass FindClass(std::string_view name);
    static JObject New(std::string_view className, std::vector<JValue> args = {});

    // Defines (or replaces) a simulated class. Lookups of methods and fields that the class does
    // not have continue in its super class.
    static ClassBuilder DefineClass(std::string name, std::string superName = "java.lang.Object");
    // Adds to a class that exists (or defines it under java.lang.Object when it does not).
    static ClassBuilder ExtendClass(std::string_view name);
    static void RemoveClass(std::string_view name);
    static bool HasClass(std::string_view name);
    // The definition behind a name, whether or not a Java side is available (super-class walks).
    static std::shared_ptr<ClassDef> FindDef(std::string_view name);

    // A fresh Java side: every simulated class in its initial state, answers, calls and sent
    // messages cleared, available again.
    static void Reset();

    // The call path of JClass and JObject.
    static JValue Invoke(const std::shared_ptr<ClassDef>& cls, const JObject& self, bool isStatic,
                         std::string_view method, std::optional<std::string> signature, const char* resultDescriptor,
                         std::vector<JValue> args);

    // Tests: the calls made, oldest first.
    static std::vector<CallRecord> Calls();
    static std::vector<CallRecord> CallsTo(std::string_view method);
    static void ClearCalls();

    // Tests: scripted answers. They take precedence over the simulated method of that class
    // (static or instance) until ClearAnswers or Reset; a handler may also throw JavaException.
    static void Answer(std::string_view className, std::string_view method, JValue result);
    static void Answer(std::string_view className, std::string_view method, Handler handler);
    static void Throw(std::string_view className, std::string_view method, std::string exceptionClass,
                      std::string message);
    static void ClearAnswers();

    // The send-message path back to the engine: delivered in order on the main thread in the
    // next frame (Engine::FrameLoop::PostMessage), from any thread.
    static void SendMessage(std::string objectName, std::string method, std::string text);
    // An SDK answer: one JSON text to the receiver object's "OnMessageReceived".
    static void SendToReceiver(std::string json);
    // Tests: every SDK answer sent since the last Reset or ClearSentMessages.
    static std::vector<std::string> SentMessages();
    static void ClearSentMessages();

    // Class references currently held (each FindClass result until its last copy goes away).
    static int LocalRefCount();

    // The lock every call runs under; simulated classes that keep state take it too.
    static std::recursive_mutex& Lock();
};

} // namespace Java
