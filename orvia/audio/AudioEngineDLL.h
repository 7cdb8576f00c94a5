#pragma once
// The binding of the native audio library "tarvoaudio" (platform/audio/TarvoAudio.h). Every
// function is looked up by name on its first use; a library without it raises
// "Unable to find method for p/invoke: 'TarvoAudio_init'" (with that function's name) then.
// Strings pass as NUL-terminated UTF-8, flags as 0/1.
//
// Asynchronous bank loads complete on the library's loading thread. That thread only queues the
// answer (LoadBankCallbackInternal); the main thread hands it to the caller's callback in
// DispatchLoadBankCallbacks, which the sound player runs every frame. So a callback never runs
// off the main thread, and an answer that arrives before its request id was stored is kept.

#include "platform/audio/TarvoAudio.h"
#include "platform/engine/Delegate.h"

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace Orvia
{

class AudioEngineDLL
{
public:
    static constexpr const char* AUDIOENGINEDLL = "tarvoaudio";

    using LoadBankCallback = Engine::Delegate<void(uint32_t reqId, std::string bankName, bool isOK)>;

    // Finds a library function by name, null when the library has none. The default finds the
    // linked library's functions; tests install one that lacks some.
    using Resolver = std::function<void*(const char* name)>;
    static void SetResolver(Resolver resolver);

    // The group the sound player uses.
    static void TarvoAudio_setActivity(void* activity);
    static int32_t TarvoAudio_init(int32_t maxPlayCount, int32_t memMaxPools, int32_t defaultPoolSize,
                                   int32_t enginePoolSize);
    // TarvoAudio_init's result as success.
    static bool Init(int32_t maxPlayCount, int32_t memMaxPools, int32_t defaultPoolSize, int32_t enginePoolSize);
    static void TarvoAudio_term();
    static void TarvoAudio_onTick();
    // Pairs (file name, full path); the library copies them during the call.
    static void TarvoAudio_setFileNameMapping(const std::vector<std::string>& names);
    static int32_t TarvoAudio_initBank(bool bReload);
    static int32_t TarvoAudio_loadBank(const std::string& bankName, bool bPermanent);
    static void TarvoAudio_unloadBank(const std::string& bankName);
    static void TarvoAudio_clearBanks();
    static void TarvoAudio_setRTPCValue(const std::string& rtpcName, float value);
    static uint32_t TarvoAudio_play2D(const std::string& name);
    static void TarvoAudio_stopPlaying(uint32_t playId);
    static void TarvoAudio_pauseAllSounds();
    static void TarvoAudio_resumeAllSounds();
    static void TarvoAudio_stopAllSounds();

    // The group offered to scripts.
    static void TarvoAudio_setCurrentLanguage(const std::string& lang);
    static void TarvoAudio_updateDefaultListener(float posX, float posY, float posZ, float dirX, float dirY,
                                                 float dirZ);
    static uint32_t TarvoAudio_loadBankAsync(const std::string& bankName, TarvoAudio_LoadBankCallback callback,
                                             bool bPermanent);
    static void TarvoAudio_setState(const std::string& stateGroup, const std::string& state);
    static uint32_t TarvoAudio_registerObject();
    static void TarvoAudio_unregisterObject(uint32_t objId);
    static void TarvoAudio_setObjectPosition(uint32_t objId, float posX, float posY, float posZ, float dirX, float dirY,
                                             float dirZ);
    static void TarvoAudio_setObjectSwitch(uint32_t objId, const std::string& switchGroup,
                                           const std::string& switchState);
    static void TarvoAudio_setObjectRTPCValue(uint32_t objId, const std::string& rtpcName, float value);
    static uint32_t TarvoAudio_play3D(const std::string& name, float posX, float posY, float posZ, float dirX,
                                      float dirY, float dirZ, bool bForcePlay);
    static uint32_t TarvoAudio_playObject(uint32_t objId, const std::string& name, bool bForcePlay);
    static void TarvoAudio_pausePlaying(const std::string& name, uint32_t playId);
    static void TarvoAudio_resumePlaying(const std::string& name, uint32_t playId);

    // Loads a bank in the background. A non-zero request id is kept with `callback` until its
    // answer is dispatched; 0 (nothing had to be loaded) calls `callback(0, bankName, true)` at
    // once.
    static uint32_t LoadBankAsync(const std::string& bankName, bool bPermenent, LoadBankCallback callback);
    // The library's callback, from any thread: queues the answer.
    static void LoadBankCallbackInternal(uint32_t reqId, const char* bankName, int32_t bOk);
    // Main thread: calls the callbacks of the answers queued so far, each once, and forgets
    // them; answers to ids not waited for are dropped.
    static void DispatchLoadBankCallbacks();
    // The requests still waiting for an answer.
    static const std::map<uint32_t, LoadBankCallback>& LoadBankCallbacks();

    // Tests: the linked library, no requests.
    static void ResetForTests();
};

} // namespace Orvia
