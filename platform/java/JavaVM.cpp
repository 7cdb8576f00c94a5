/*
 * Simulates the Java side in one process-wide state: class definitions by name, scripted answers,
 * and capped logs of calls and sent messages. Builders fill the definitions, and Invoke resolves a
 * call against answers and methods, records it and runs the handler on the calling thread.
 * Everything is guarded by one recursive mutex, so a handler may call back into Java. The first
 * use that goes through Ready installs the simulated classes, and Reset does so again.
 */
#include "platform/java/JavaVM.h"

#include "platform/engine/FrameLoop.h"
#include "platform/java/JavaConfig.h"
#include "platform/java/JavaException.h"
#include "platform/java/JavaLang.h"
#include "platform/java/SimulatedDevice.h"
#include "platform/java/SimulatedPublisherSdk.h"

#include <deque>
#include <map>

namespace Java
{
namespace
{

// A long session calls the bridge every few frames; the logs keep the recent past only.
constexpr size_t kMaxCalls = 10000;
constexpr size_t kMaxSent = 1000;

// Definitions are shared pointers, so a class that is removed or replaced in the map lives on for
// whoever still holds it.
struct State
{
    std::recursive_mutex mutex;
    bool initialised = false;
    bool available = true;
    std::map<std::string, std::shared_ptr<ClassDef>, std::less<>> classes;
    std::map<std::string, Handler, std::less<>> answers;
    std::deque<CallRecord> calls;
    std::deque<std::string> sent;
};

// Never destroyed: the error hooks may call into Java while the process exits.
State& S()
{
    static State* s_State = new State;
    return *s_State;
}

// Runs with the lock held.
State& Ready()
{
    State& s = S();
    if (!s.initialised)
        JavaVM::Reset();
    return s;
}

// The key carries neither signature nor static flag, so one answer covers each overload of the
// method in that class.
std::string AnswerKey(std::string_view className, std::string_view method)
{
    return std::string(className) + "#" + std::string(method);
}

// Used when the caller gives no signature. A null result descriptor stands for void: no arguments
// and no result give "()V".
std::string BuildSignature(const std::vector<JValue>& args, const char* resultDescriptor)
{
    std::string sig = "(";
    for (const JValue& a : args)
        sig += a.Descriptor();
    return sig + ")" + (resultDescriptor ? resultDescriptor : "V");
}

template <class T> void PushCapped(std::deque<T>& log, T item, size_t cap)
{
    log.push_back(std::move(item));
    while (log.size() > cap)
        log.pop_front();
}

} // namespace

ClassBuilder& ClassBuilder::Add(std::string_view name, std::string_view signature, bool isStatic, Handler handler)
{
    std::lock_guard lock(JavaVM::Lock());
    // An emplace does not overwrite: adding a method again with the same name, signature and kind
    // leaves the earlier one in force, because Invoke takes the first match.
    m_Def->methods.emplace(std::string(name), MethodDef{std::string(signature), isStatic, std::move(handler)});
    return *this;
}

ClassBuilder& ClassBuilder::StaticField(std::string_view name, JValue value)
{
    std::lock_guard lock(JavaVM::Lock());
    m_Def->staticFields[std::string(name)] = std::move(value);
    return *this;
}

ClassBuilder& ClassBuilder::Field(std::string_view name, JValue initial)
{
    std::lock_guard lock(JavaVM::Lock());
    m_Def->instanceFields[std::string(name)] = std::move(initial);
    return *this;
}

// Goes to S() and not Ready(), since Ready() expects the lock to be held already.
std::recursive_mutex& JavaVM::Lock() { return S().mutex; }

bool JavaVM::IsAvailable()
{
    std::lock_guard lock(Lock());
    return Ready().available;
}

void JavaVM::SetAvailable(bool available)
{
    std::lock_guard lock(Lock());
    Ready().available = available;
}

std::shared_ptr<ClassDef> JavaVM::FindDef(std::string_view name)
{
    std::lock_guard lock(Lock());
    State& s = Ready();
    auto it = s.classes.find(name);
    return it == s.classes.end() ? nullptr : it->second;
}

JClass JavaVM::FindClass(std::string_view name)
{
    std::lock_guard lock(Lock());
    if (!Ready().available)
        return {};
    return JClass(FindDef(name));
}

JObject JavaVM::New(std::string_view className, std::vector<JValue> args)
{
    return FindClass(className).NewWith(std::move(args));
}

ClassBuilder JavaVM::DefineClass(std::string name, std::string superName)
{
    std::lock_guard lock(Lock());
    State& s = Ready();
    auto def = std::make_shared<ClassDef>();
    def->name = name;
    // The root class gets no super class; its empty name ends the walk in Invoke. Other super
    // names are resolved at call time, so a super class may be defined later.
    def->superName = name == "java.lang.Object" ? std::string() : std::move(superName);
    s.classes[std::move(name)] = def;
    return ClassBuilder(def);
}

ClassBuilder JavaVM::ExtendClass(std::string_view name)
{
    std::lock_guard lock(Lock());
    // The builder works on the live definition, so references obtained earlier see the additions
    // too.
    if (auto def = FindDef(name))
        return ClassBuilder(def);
    return DefineClass(std::string(name));
}

void JavaVM::RemoveClass(std::string_view name)
{
    std::lock_guard lock(Lock());
    State& s = Ready();
    if (auto it = s.classes.find(name); it != s.classes.end())
        s.classes.erase(it);
}

bool JavaVM::HasClass(std::string_view name) { return FindDef(name) != nullptr; }

void JavaVM::Reset()
{
    std::lock_guard lock(Lock());
    State& s = S();
    // Set before the Install calls: they define classes through Ready(), which would otherwise
    // call Reset again without end.
    s.initialised = true;
    s.available = true;
    s.classes.clear();
    s.answers.clear();
    s.calls.clear();
    s.sent.clear();
    JavaLang::Install();
    SimulatedDevice::Install();
    SimulatedPublisherSdk::Install();
}

// Walks from the called class up its super classes until a handler turns up. An empty class
// reference returns an empty value and leaves no record; a call without a handler is recorded with
// found false and also returns an empty value.
JValue JavaVM::Invoke(const std::shared_ptr<ClassDef>& cls, const JObject& self, bool isStatic, std::string_view method,
                      std::optional<std::string> signature, const char* resultDescriptor, std::vector<JValue> args)
{
    if (!cls)
        return {};
    std::lock_guard lock(Lock());
    State& s = Ready();
    std::string sig = signature ? std::move(*signature) : BuildSignature(args, resultDescriptor);

    // Held as a copy, so a handler that clears the answers or redefines its own class does not
    // destroy the function that is running.
    Handler handler;
    for (auto def = cls; def && !handler; def = FindDef(def->superName))
    {
        // Answers are checked level by level, ahead of that level's methods. An answer scripted
        // for IsExternal on android.app.Activity is therefore not reached through the
        // application's activity class, whose own IsExternal is found first.
        if (auto a = s.answers.find(AnswerKey(def->name, method)); a != s.answers.end())
        {
            handler = a->second;
            break;
        }
        const MethodDef* anySignature = nullptr;
        auto [first, last] = def->methods.equal_range(method);
        for (auto it = first; it != last; ++it)
        {
            const MethodDef& m = it->second;
            if (m.isStatic != isStatic)
                continue;
            if (m.signature == sig)
            {
                handler = m.handler;
                break;
            }
            // A method registered without a signature accepts any, but is a fallback: it is used
            // after the whole range has been searched for an exact match.
            if (m.signature.empty() && !anySignature)
                anySignature = &m;
        }
        if (!handler && anySignature)
            handler = anySignature->handler;
    }

    // Recorded before the handler runs, so a call that throws is in the log as well. The class
    // name is the one called, not the super class that supplied the handler; args are copied here
    // because the call below takes them over.
    PushCapped(
        s.calls,
        CallRecord{cls->name, std::string(method), sig, isStatic, args, bool(handler), std::this_thread::get_id()},
        kMaxCalls);
    if (!handler)
        return {};
    JCall call{cls->name, std::string(method), std::move(sig), isStatic, self, std::move(args)};
    return handler(call);
}

std::vector<CallRecord> JavaVM::Calls()
{
    std::lock_guard lock(Lock());
    State& s = Ready();
    return {s.calls.begin(), s.calls.end()};
}

std::vector<CallRecord> JavaVM::CallsTo(std::string_view method)
{
    std::vector<CallRecord> out;
    // Calls() returns a copy, so moving records out of it leaves the log intact.
    for (CallRecord& c : Calls())
        if (c.method == method)
            out.push_back(std::move(c));
    return out;
}

void JavaVM::ClearCalls()
{
    std::lock_guard lock(Lock());
    Ready().calls.clear();
}

void JavaVM::Answer(std::string_view className, std::string_view method, JValue result)
{
    Answer(className, method, [result](JCall&) { return result; });
}

void JavaVM::Answer(std::string_view className, std::string_view method, Handler handler)
{
    std::lock_guard lock(Lock());
    Ready().answers[AnswerKey(className, method)] = std::move(handler);
}

void JavaVM::Throw(std::string_view className, std::string_view method, std::string exceptionClass, std::string message)
{
    // The exception is raised when the scripted method is called, inside Invoke, and not while the
    // script is set up.
    Answer(className, method,
           [exceptionClass, message](JCall&) -> JValue { throw JavaException(exceptionClass, message); });
}

void JavaVM::ClearAnswers()
{
    std::lock_guard lock(Lock());
    Ready().answers.clear();
}

void JavaVM::SendMessage(std::string objectName, std::string method, std::string text)
{
    Engine::FrameLoop::PostMessage(std::move(objectName), std::move(method), std::move(text));
}

void JavaVM::SendToReceiver(std::string json)
{
    {
        std::lock_guard lock(Lock());
        // The inner scope gives up this hold on the lock before the message is posted. The log
        // takes a copy, as the text itself is moved on below.
        PushCapped(Ready().sent, json, kMaxSent);
    }
    SendMessage(JavaConfig::kReceiverObject, JavaConfig::kReceiverMethod, std::move(json));
}

std::vector<std::string> JavaVM::SentMessages()
{
    std::lock_guard lock(Lock());
    State& s = Ready();
    return {s.sent.begin(), s.sent.end()};
}

void JavaVM::ClearSentMessages()
{
    std::lock_guard lock(Lock());
    Ready().sent.clear();
}

} // namespace Java
