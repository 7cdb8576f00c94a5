// The stand-in library's C functions: each hands its call to the in-memory engine.

#include "platform/audio/TarvoAudio.h"

#include "platform/audio/AudioSimulator.h"

using Tarvo::AudioSimulator;

namespace
{
// Packs six loose floats into the nested struct by order alone: the first three become the
// position, the last three the direction. Swapping the groups would still compile.
AudioSimulator::Placement At(float px, float py, float pz, float dx, float dy, float dz)
{
    return {{px, py, pz}, {dx, dy, dz}};
}
} // namespace

// C linkage keeps the plain names that the header declares, so none of these functions can be
// overloaded and each signature must stay in step with its declaration there.
extern "C"
{

    // The pointer is passed on untouched; nothing here reads what it points to.
    void TarvoAudio_setActivity(void* activity) { AudioSimulator::Get().SetActivity(activity); }

    int32_t TarvoAudio_init(int32_t maxPlayCount, int32_t memMaxPools, int32_t defaultPoolSize, int32_t enginePoolSize)
    {
        return AudioSimulator::Get().Init(maxPlayCount, memMaxPools, defaultPoolSize, enginePoolSize);
    }

    void TarvoAudio_term() { AudioSimulator::Get().Term(); }
    void TarvoAudio_onTick() { AudioSimulator::Get().OnTick(); }
    void TarvoAudio_setFileNameMapping(const char** names, int32_t count)
    {
        // `count` is the number of strings, not of pairs: two mapped files give a count of 4, with
        // the null entry at names[4].
        AudioSimulator::Get().SetFileNameMapping(names, count);
    }
    int32_t TarvoAudio_initBank(int32_t bReload) { return AudioSimulator::Get().InitBank(bReload); }
    int32_t TarvoAudio_loadBank(const char* bankName, int32_t bPermanent)
    {
        return AudioSimulator::Get().LoadBank(bankName, bPermanent);
    }
    void TarvoAudio_unloadBank(const char* bankName) { AudioSimulator::Get().UnloadBank(bankName); }
    void TarvoAudio_clearBanks() { AudioSimulator::Get().ClearBanks(); }
    void TarvoAudio_setRTPCValue(const char* rtpcName, float value)
    {
        AudioSimulator::Get().SetRTPCValue(rtpcName, value);
    }
    // Play ids are counted from 1, which leaves 0 free to mean that nothing was started.
    uint32_t TarvoAudio_play2D(const char* name) { return AudioSimulator::Get().Play2D(name); }
    void TarvoAudio_stopPlaying(uint32_t playId) { AudioSimulator::Get().StopPlaying(playId); }
    void TarvoAudio_pauseAllSounds() { AudioSimulator::Get().PauseAllSounds(); }
    void TarvoAudio_resumeAllSounds() { AudioSimulator::Get().ResumeAllSounds(); }
    void TarvoAudio_stopAllSounds() { AudioSimulator::Get().StopAllSounds(); }
    void TarvoAudio_setCurrentLanguage(const char* lang) { AudioSimulator::Get().SetCurrentLanguage(lang); }

    void TarvoAudio_updateDefaultListener(float posX, float posY, float posZ, float dirX, float dirY, float dirZ)
    {
        AudioSimulator::Get().UpdateDefaultListener(At(posX, posY, posZ, dirX, dirY, dirZ));
    }

    uint32_t TarvoAudio_loadBankAsync(const char* bankName, TarvoAudio_LoadBankCallback callback, int32_t bPermanent)
    {
        // The callback type carries no user pointer, so a caller matches an answer to its request
        // by the returned id or the bank name.
        return AudioSimulator::Get().LoadBankAsync(bankName, callback, bPermanent);
    }

    void TarvoAudio_setState(const char* stateGroup, const char* state)
    {
        AudioSimulator::Get().SetState(stateGroup, state);
    }
    uint32_t TarvoAudio_registerObject() { return AudioSimulator::Get().RegisterObject(); }
    void TarvoAudio_unregisterObject(uint32_t objId) { AudioSimulator::Get().UnregisterObject(objId); }

    void TarvoAudio_setObjectPosition(uint32_t objId, float posX, float posY, float posZ, float dirX, float dirY,
                                      float dirZ)
    {
        // Addresses an object by its id, so the object has to be registered first to have one.
        AudioSimulator::Get().SetObjectPosition(objId, At(posX, posY, posZ, dirX, dirY, dirZ));
    }

    void TarvoAudio_setObjectSwitch(uint32_t objId, const char* switchGroup, const char* switchState)
    {
        AudioSimulator::Get().SetObjectSwitch(objId, switchGroup, switchState);
    }

    void TarvoAudio_setObjectRTPCValue(uint32_t objId, const char* rtpcName, float value)
    {
        // The engine keeps a table of values for each object, apart from the engine-wide one that
        // TarvoAudio_setRTPCValue addresses.
        AudioSimulator::Get().SetObjectRTPCValue(objId, rtpcName, value);
    }

    uint32_t TarvoAudio_play3D(const char* name, float posX, float posY, float posZ, float dirX, float dirY, float dirZ,
                               int32_t bForcePlay)
    {
        // The placement is given with the call itself and no object id is involved, so
        // TarvoAudio_setObjectPosition has no id by which to reach this sound.
        return AudioSimulator::Get().Play3D(name, At(posX, posY, posZ, dirX, dirY, dirZ), bForcePlay);
    }

    uint32_t TarvoAudio_playObject(uint32_t objId, const char* name, int32_t bForcePlay)
    {
        // Takes no coordinates: the sound is tied to the object, whose placement is set through
        // TarvoAudio_setObjectPosition.
        return AudioSimulator::Get().PlayObject(objId, name, bForcePlay);
    }

    void TarvoAudio_pausePlaying(const char* name, uint32_t playId)
    {
        // Unlike TarvoAudio_stopPlaying, pausing and resuming hand on the event name together with
        // the play id.
        AudioSimulator::Get().PausePlaying(name, playId);
    }
    void TarvoAudio_resumePlaying(const char* name, uint32_t playId)
    {
        AudioSimulator::Get().ResumePlaying(name, playId);
    }

} // extern "C"
