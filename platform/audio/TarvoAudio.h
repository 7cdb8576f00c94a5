#pragma once
// The C interface of the native audio library "tarvoaudio": a wrapper of an interactive audio
// engine with sound banks, events, game parameters (RTPCs), states and switches. Strings are
// NUL-terminated UTF-8; bool-like arguments are int32 0/1.
//
// This build links a stand-in (AudioSimulator.h): banks read from the text bank files described
// in SoundBank.h, their media decoded and played through the shared mixer (heard when an output
// is attached to it). Every function may be called from the main thread; the callback of
// TarvoAudio_loadBankAsync runs on the library's loading thread, during the next onTick.

#include <cstdint>

extern "C"
{
    // Completion of an asynchronous bank load: the request id, the bank's name (valid during
    // the call only) and 1 when the bank is loaded, 0 when it could not be.
    typedef void (*TarvoAudio_LoadBankCallback)(uint32_t reqId, const char* bankName, int32_t bOk);

    void TarvoAudio_setActivity(void* activity);
    int32_t TarvoAudio_init(int32_t maxPlayCount, int32_t memMaxPools, int32_t defaultPoolSize, int32_t enginePoolSize);
    void TarvoAudio_term();
    void TarvoAudio_onTick();
    // `names` holds pairs (file name, full storage path); `count` strings, then a null entry.
    void TarvoAudio_setFileNameMapping(const char** names, int32_t count);
    int32_t TarvoAudio_initBank(int32_t bReload);
    int32_t TarvoAudio_loadBank(const char* bankName, int32_t bPermanent);
    void TarvoAudio_unloadBank(const char* bankName);
    void TarvoAudio_clearBanks();
    void TarvoAudio_setRTPCValue(const char* rtpcName, float value);
    uint32_t TarvoAudio_play2D(const char* name);
    void TarvoAudio_stopPlaying(uint32_t playId);
    void TarvoAudio_pauseAllSounds();
    void TarvoAudio_resumeAllSounds();
    void TarvoAudio_stopAllSounds();
    void TarvoAudio_setCurrentLanguage(const char* lang);
    void TarvoAudio_updateDefaultListener(float posX, float posY, float posZ, float dirX, float dirY, float dirZ);
    uint32_t TarvoAudio_loadBankAsync(const char* bankName, TarvoAudio_LoadBankCallback callback, int32_t bPermanent);
    void TarvoAudio_setState(const char* stateGroup, const char* state);
    uint32_t TarvoAudio_registerObject();
    void TarvoAudio_unregisterObject(uint32_t objId);
    void TarvoAudio_setObjectPosition(uint32_t objId, float posX, float posY, float posZ, float dirX, float dirY,
                                      float dirZ);
    void TarvoAudio_setObjectSwitch(uint32_t objId, const char* switchGroup, const char* switchState);
    void TarvoAudio_setObjectRTPCValue(uint32_t objId, const char* rtpcName, float value);
    uint32_t TarvoAudio_play3D(const char* name, float posX, float posY, float posZ, float dirX, float dirY, float dirZ,
                               int32_t bForcePlay);
    uint32_t TarvoAudio_playObject(uint32_t objId, const char* name, int32_t bForcePlay);
    void TarvoAudio_pausePlaying(const char* name, uint32_t playId);
    void TarvoAudio_resumePlaying(const char* name, uint32_t playId);
}
