/*
 * Forwards calls to a native audio library through function pointers that can be swapped at run
 * time. Each wrapper converts strings and bools to C types and fetches its function through
 * Resolve, which caches the address until the resolver changes. Asynchronous bank loads cross
 * threads: the library's thread only queues answers under a mutex, and DispatchLoadBankCallbacks
 * later matches them to the stored callbacks and runs these on its caller's thread. The callback
 * map and the resolver have no lock, so the other calls must stay on the main thread.
 */
#include "orvia/audio/AudioEngineDLL.h"

#include "platform/engine/Log.h"

#include <mutex>
#include <utility>

namespace Orvia
{

namespace
{

// One finished bank load. The name is copied, so it does not depend on the library's pointer after
// the call returns.
struct Answer
{
    uint32_t reqId;
    std::string bankName;
    bool ok;
};

struct DllState
{
    AudioEngineDLL::Resolver resolver;
    // Starts above the 0 of a new Binding, so the first use of each function does a lookup.
    uint64_t generation = 1;
    std::map<uint32_t, AudioEngineDLL::LoadBankCallback> callbacks;
    // Filled by the library's thread, emptied by the main thread.
    std::mutex answersMutex;
    std::vector<Answer> answers;
};

DllState& S()
{
    static DllState s_State;
    return s_State;
}

// The cached address of one library function. `linked` is the address the program was linked with,
// used when no resolver is set.
struct Binding
{
    const char* name;
    void* linked;
    void* resolved = nullptr;
    uint64_t generation = 0;
};

// Looks the function up only when the generations differ. After SetResolver moves the counter from
// 1 to 2, a binding still at 1 asks the new resolver once and then reuses the answer. A resolver
// that returns null leads to the exception; the linked address is not tried in its place.
void* Resolve(Binding& b)
{
    DllState& s = S();
    if (b.generation != s.generation)
    {
        b.resolved = s.resolver ? s.resolver(b.name) : b.linked;
        b.generation = s.generation;
    }
    if (!b.resolved)
    {
        b.generation = 0; // looked up again next time: the library may have been put back
        throw std::runtime_error(std::string("Unable to find method for p/invoke: '") + b.name + "'");
    }
    return b.resolved;
}

} // namespace

// The library function `fn`, looked up once per resolver.
#define TARVO(fn)                                                                                                      \
    ([]() -> decltype(&::fn) {                                                                                         \
        static Binding s_Binding{#fn, reinterpret_cast<void*>(&::fn)};                                                 \
        return reinterpret_cast<decltype(&::fn)>(Resolve(s_Binding));                                                  \
    }())

// Raising the generation makes every cached address stale at once. An empty resolver brings the
// linked functions back.
void AudioEngineDLL::SetResolver(Resolver resolver)
{
    S().resolver = std::move(resolver);
    ++S().generation;
}

void AudioEngineDLL::TarvoAudio_setActivity(void* activity) { TARVO(TarvoAudio_setActivity)(activity); }

int32_t AudioEngineDLL::TarvoAudio_init(int32_t maxPlayCount, int32_t memMaxPools, int32_t defaultPoolSize,
                                        int32_t enginePoolSize)
{
    return TARVO(TarvoAudio_init)(maxPlayCount, memMaxPools, defaultPoolSize, enginePoolSize);
}

// Treats any nonzero answer of the library as success.
bool AudioEngineDLL::Init(int32_t maxPlayCount, int32_t memMaxPools, int32_t defaultPoolSize, int32_t enginePoolSize)
{
    return TarvoAudio_init(maxPlayCount, memMaxPools, defaultPoolSize, enginePoolSize) != 0;
}

void AudioEngineDLL::TarvoAudio_term() { TARVO(TarvoAudio_term)(); }
void AudioEngineDLL::TarvoAudio_onTick() { TARVO(TarvoAudio_onTick)(); }

// Builds a C array that ends in a null pointer, while the count passed along leaves that entry
// out: two names give three pointers and a count of 2. The pointers borrow from `names` and the
// array is local, so both last only for this call.
void AudioEngineDLL::TarvoAudio_setFileNameMapping(const std::vector<std::string>& names)
{
    auto fn = TARVO(TarvoAudio_setFileNameMapping);
    std::vector<const char*> pointers;
    pointers.reserve(names.size() + 1);
    for (const std::string& n : names)
        pointers.push_back(n.c_str());
    pointers.push_back(nullptr);
    fn(pointers.data(), static_cast<int32_t>(names.size()));
}

// The library takes flags as integers, so bools are passed as 1 or 0, here and in the wrappers
// below.
int32_t AudioEngineDLL::TarvoAudio_initBank(bool bReload) { return TARVO(TarvoAudio_initBank)(bReload ? 1 : 0); }

int32_t AudioEngineDLL::TarvoAudio_loadBank(const std::string& bankName, bool bPermanent)
{
    return TARVO(TarvoAudio_loadBank)(bankName.c_str(), bPermanent ? 1 : 0);
}

void AudioEngineDLL::TarvoAudio_unloadBank(const std::string& bankName)
{
    TARVO(TarvoAudio_unloadBank)(bankName.c_str());
}
void AudioEngineDLL::TarvoAudio_clearBanks() { TARVO(TarvoAudio_clearBanks)(); }

void AudioEngineDLL::TarvoAudio_setRTPCValue(const std::string& rtpcName, float value)
{
    TARVO(TarvoAudio_setRTPCValue)(rtpcName.c_str(), value);
}

uint32_t AudioEngineDLL::TarvoAudio_play2D(const std::string& name) { return TARVO(TarvoAudio_play2D)(name.c_str()); }
void AudioEngineDLL::TarvoAudio_stopPlaying(uint32_t playId) { TARVO(TarvoAudio_stopPlaying)(playId); }
void AudioEngineDLL::TarvoAudio_pauseAllSounds() { TARVO(TarvoAudio_pauseAllSounds)(); }
void AudioEngineDLL::TarvoAudio_resumeAllSounds() { TARVO(TarvoAudio_resumeAllSounds)(); }
void AudioEngineDLL::TarvoAudio_stopAllSounds() { TARVO(TarvoAudio_stopAllSounds)(); }

void AudioEngineDLL::TarvoAudio_setCurrentLanguage(const std::string& lang)
{
    TARVO(TarvoAudio_setCurrentLanguage)(lang.c_str());
}

void AudioEngineDLL::TarvoAudio_updateDefaultListener(float posX, float posY, float posZ, float dirX, float dirY,
                                                      float dirZ)
{
    TARVO(TarvoAudio_updateDefaultListener)(posX, posY, posZ, dirX, dirY, dirZ);
}

// Hands the function pointer straight to the library, bypassing the answer queue. LoadBankAsync is
// the variant that brings the answer to the main thread.
uint32_t AudioEngineDLL::TarvoAudio_loadBankAsync(const std::string& bankName, TarvoAudio_LoadBankCallback callback,
                                                  bool bPermanent)
{
    return TARVO(TarvoAudio_loadBankAsync)(bankName.c_str(), callback, bPermanent ? 1 : 0);
}

void AudioEngineDLL::TarvoAudio_setState(const std::string& stateGroup, const std::string& state)
{
    TARVO(TarvoAudio_setState)(stateGroup.c_str(), state.c_str());
}

uint32_t AudioEngineDLL::TarvoAudio_registerObject() { return TARVO(TarvoAudio_registerObject)(); }
void AudioEngineDLL::TarvoAudio_unregisterObject(uint32_t objId) { TARVO(TarvoAudio_unregisterObject)(objId); }

void AudioEngineDLL::TarvoAudio_setObjectPosition(uint32_t objId, float posX, float posY, float posZ, float dirX,
                                                  float dirY, float dirZ)
{
    TARVO(TarvoAudio_setObjectPosition)(objId, posX, posY, posZ, dirX, dirY, dirZ);
}

void AudioEngineDLL::TarvoAudio_setObjectSwitch(uint32_t objId, const std::string& switchGroup,
                                                const std::string& switchState)
{
    TARVO(TarvoAudio_setObjectSwitch)(objId, switchGroup.c_str(), switchState.c_str());
}

void AudioEngineDLL::TarvoAudio_setObjectRTPCValue(uint32_t objId, const std::string& rtpcName, float value)
{
    TARVO(TarvoAudio_setObjectRTPCValue)(objId, rtpcName.c_str(), value);
}

uint32_t AudioEngineDLL::TarvoAudio_play3D(const std::string& name, float posX, float posY, float posZ, float dirX,
                                           float dirY, float dirZ, bool bForcePlay)
{
    return TARVO(TarvoAudio_play3D)(name.c_str(), posX, posY, posZ, dirX, dirY, dirZ, bForcePlay ? 1 : 0);
}

uint32_t AudioEngineDLL::TarvoAudio_playObject(uint32_t objId, const std::string& name, bool bForcePlay)
{
    return TARVO(TarvoAudio_playObject)(objId, name.c_str(), bForcePlay ? 1 : 0);
}

void AudioEngineDLL::TarvoAudio_pausePlaying(const std::string& name, uint32_t playId)
{
    TARVO(TarvoAudio_pausePlaying)(name.c_str(), playId);
}

void AudioEngineDLL::TarvoAudio_resumePlaying(const std::string& name, uint32_t playId)
{
    TARVO(TarvoAudio_resumePlaying)(name.c_str(), playId);
}

// Starts a load and keeps the callback under the request id until the answer is dispatched. With
// id 0 nothing is stored: the callback runs before this returns, with ok set to true, and an
// exception from it reaches the caller instead of the log.
uint32_t AudioEngineDLL::LoadBankAsync(const std::string& bankName, bool bPermenent, LoadBankCallback callback)
{
    uint32_t reqId = TarvoAudio_loadBankAsync(bankName, &LoadBankCallbackInternal, bPermenent);
    if (reqId == 0)
    {
        if (callback)
            callback(0, bankName, true);
        return 0;
    }
    // The answer may already be queued: it is matched only when dispatched, after this.
    S().callbacks[reqId] = std::move(callback);
    return reqId;
}

// Runs on the library's thread, so it touches nothing but the locked queue. A null bank name
// becomes an empty string.
void AudioEngineDLL::LoadBankCallbackInternal(uint32_t reqId, const char* bankName, int32_t bOk)
{
    DllState& s = S();
    std::lock_guard lock(s.answersMutex);
    s.answers.push_back({reqId, bankName ? std::string(bankName) : std::string(), bOk != 0});
}

void AudioEngineDLL::DispatchLoadBankCallbacks()
{
    DllState& s = S();
    std::vector<Answer> answers;
    {
        std::lock_guard lock(s.answersMutex);
        // Swapping keeps the lock short and leaves it free while callbacks run, so the library's
        // thread is not held up. Answers that arrive meanwhile wait for the next dispatch.
        answers.swap(s.answers);
    }
    for (Answer& a : answers)
    {
        auto it = s.callbacks.find(a.reqId);
        // No entry is left for this id, for example after ResetForTests, so the answer is dropped.
        if (it == s.callbacks.end())
            continue;
        // Taken out of the map before the call, so the callback may start another load or clear
        // the map without disturbing this loop.
        LoadBankCallback callback = std::move(it->second);
        s.callbacks.erase(it);
        if (!callback)
            continue;
        // The remaining answers exist only in the local vector, so an exception that got out here
        // would lose them.
        try
        {
            callback(a.reqId, a.bankName, a.ok);
        }
        catch (const std::exception& e)
        {
            Engine::Log::Error("AudioEngineDLL.LoadBankAsync callback for bank '" + a.bankName + "': " + e.what());
        }
    }
}

// The live map of loads not yet dispatched, not a copy; it changes with later loads and
// dispatches.
const std::map<uint32_t, AudioEngineDLL::LoadBankCallback>& AudioEngineDLL::LoadBankCallbacks()
{
    return S().callbacks;
}

// Forgets pending loads without calling their callbacks. The generation goes up here too, so
// addresses from the old resolver are not reused.
void AudioEngineDLL::ResetForTests()
{
    DllState& s = S();
    s.resolver = nullptr;
    ++s.generation;
    s.callbacks.clear();
    std::lock_guard lock(s.answersMutex);
    s.answers.clear();
}

} // namespace Orvia
