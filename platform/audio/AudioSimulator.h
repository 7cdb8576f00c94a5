#pragma once
// The audio engine behind the stand-in "tarvoaudio" functions (TarvoAudio.h), and the test
// interface that inspects what was called and scripts failures. An event's media play as voices
// of the shared mixer (platform/audio/mix), heard when an output is attached to it; whether or
// not one is, a playing instance lasts its length, counted down one tick step per
// TarvoAudio_onTick, so timing is the same with and without sound.
//
// What it does, as the framework relies on it:
// - Files are found only through the file map (TarvoAudio_setFileNameMapping). A bank NAME is
//   the mapped file "NAME.bnk"; a relative mapped path is read below the base folder (the
//   game's StaticAssets folder unless set), as the phone's library reads the package's assets.
// - Banks load on TarvoAudio_loadBank (again: harmless) or on the loading thread for
//   TarvoAudio_loadBankAsync, whose callback runs on that thread. A missing, unreadable or
//   damaged bank is logged and not loaded; the other banks are unaffected. Loading a bank
//   decodes the media its events name (format from the content); an event whose media cannot
//   be decoded is logged naming the file and fails to play, the bank's other events play.
// - Every asynchronous request is answered exactly once: the next TarvoAudio_onTick hands the
//   requests made before it to the loading thread and waits until it has answered them, so a
//   run with a fixed time step hears each answer at the same frame. A bank unloaded before its
//   request was taken, and requests still waiting at TarvoAudio_term, are answered with bOk 0
//   before TarvoAudio_term returns.
// - An event plays when a loaded bank lists it and its media files are mapped and present;
//   otherwise the play call logs why and returns 0. At most maxPlayCount instances play at
//   once; a forced play (bForcePlay) stops the oldest to make room.
// - The game parameters "MasterVolume", "MusicVolume", "SoundVolume" and "VoxVolume" (0 to 100)
//   are the volumes of the mixer's master, music, effects and voice buses.
// - Unloading a bank stops its instances; TarvoAudio_clearBanks drops every bank that is not
//   permanent and has nothing playing; TarvoAudio_term stops and forgets everything, and pending
//   asynchronous loads then complete with bOk 0.
// Every call is recorded as "TarvoAudio_name(arg, ...)" (floats as %g, strings as given); the
// record keeps the last kMaxCalls calls.

#include "platform/audio/SoundBank.h"
#include "platform/audio/TarvoAudio.h"
#include "platform/audio/mix/Sound.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace Tarvo
{

class AudioSimulator
{
public:
    static constexpr size_t kMaxCalls = 4096;
    // The mixer's voices of the sound player carry this owner.
    static constexpr uint8_t kMixerOwner = 1;

    struct Vector
    {
        float x = 0, y = 0, z = 0;
    };
    struct Placement
    {
        Vector position;
        Vector direction;
    };
    struct Instance
    {
        uint32_t playId = 0;
        std::string eventName;
        std::string bankName;
        uint32_t objectId = 0; // 0: a 2D sound or a free 3D position
        std::optional<Placement> placement;
        bool paused = false;
        bool loop = false;
        double remaining = 0.0;
        float fade = 0.0f;
        std::vector<uint32_t> voices; // the mixer's, one per media file (none without output)
    };

    static AudioSimulator& Get();

    // --- The engine (called by the TarvoAudio_ functions) ---
    void SetActivity(void* activity);
    int32_t Init(int32_t maxPlayCount, int32_t memMaxPools, int32_t defaultPoolSize, int32_t enginePoolSize);
    void Term();
    void OnTick();
    void SetFileNameMapping(const char** names, int32_t count);
    int32_t InitBank(int32_t reload);
    int32_t LoadBank(const char* bankName, int32_t permanent);
    void UnloadBank(const char* bankName);
    void ClearBanks();
    void SetRTPCValue(const char* name, float value);
    uint32_t Play2D(const char* name);
    uint32_t Play3D(const char* name, Placement placement, int32_t forcePlay);
    uint32_t PlayObject(uint32_t objId, const char* name, int32_t forcePlay);
    void StopPlaying(uint32_t playId);
    void PauseAllSounds();
    void ResumeAllSounds();
    void StopAllSounds();
    void SetCurrentLanguage(const char* lang);
    void UpdateDefaultListener(Placement placement);
    uint32_t LoadBankAsync(const char* bankName, TarvoAudio_LoadBankCallback callback, int32_t permanent);
    void SetState(const char* group, const char* state);
    uint32_t RegisterObject();
    void UnregisterObject(uint32_t objId);
    void SetObjectPosition(uint32_t objId, Placement placement);
    void SetObjectSwitch(uint32_t objId, const char* group, const char* state);
    void SetObjectRTPCValue(uint32_t objId, const char* name, float value);
    void PausePlaying(const char* name, uint32_t playId);
    void ResumePlaying(const char* name, uint32_t playId);

    // --- Test interface ---
    // Terminates, finishes the loading thread, and forgets every call, setting and failure.
    void Reset();
    std::vector<std::string> GetCalls() const;
    // Calls of one function ("TarvoAudio_play2D").
    int CountCalls(const std::string& function) const;
    void ClearCalls();

    bool IsInitialised() const;
    void* GetActivity() const;
    // The strings of the last file map, and whether a null entry followed them.
    std::vector<std::string> GetFileMap() const;
    bool WasFileMapTerminated() const;
    std::vector<std::string> GetLoadedBanks() const;
    bool IsBankLoaded(const std::string& bankName) const;
    std::optional<float> GetRTPC(const std::string& name) const;
    std::optional<float> GetObjectRTPC(uint32_t objId, const std::string& name) const;
    std::optional<std::string> GetState(const std::string& group) const;
    std::optional<std::string> GetObjectSwitch(uint32_t objId, const std::string& group) const;
    std::optional<Placement> GetObjectPlacement(uint32_t objId) const;
    std::optional<Placement> GetListener() const;
    std::string GetLanguage() const;
    std::vector<Instance> GetPlaying() const;
    bool IsPlaying(uint32_t playId) const;
    bool AreAllPaused() const;

    // Scripted failures: init reports failure; a bank is missing (load fails as for an absent
    // file); an event cannot be posted.
    void SetInitFails(bool fails);
    void SetBankMissing(const std::string& bankName, bool missing = true);
    void SetEventFails(const std::string& eventName, bool fails = true);
    // Seconds one TarvoAudio_onTick advances (1/60 by default).
    void SetTickSeconds(double seconds);
    // Where relative mapped paths are read ("" = the game's StaticAssets folder).
    void SetBaseFolder(std::string folder);
    // While held, the loading thread takes no request.
    void SetAsyncHeld(bool held);
    // Lets the loading thread take the requests and waits (at most `seconds`) until it has
    // answered every one; false on time-out.
    bool WaitForAsyncLoads(double seconds = 5.0);

    ~AudioSimulator();

private:
    struct Bank
    {
        SoundBank contents;
        bool permanent = false;
        // Decoded (or ready to stream) media by file name, the lengths of "auto" events, and
        // the events whose media could not be decoded with why.
        std::map<std::string, std::shared_ptr<const Audio::Sound>> sounds;
        std::map<std::string, double> lengths;
        std::map<std::string, std::string> broken;
    };
    struct Object
    {
        std::optional<Placement> placement;
        std::map<std::string, std::string> switches;
        std::map<std::string, float> rtpcs;
    };
    struct Request
    {
        uint32_t reqId;
        std::string bankName;
        TarvoAudio_LoadBankCallback callback;
        bool permanent;
        uint64_t generation;
        bool cancelled = false;
    };

    AudioSimulator() = default;
    void Record(std::string call);
    bool LoadBankLocked(const std::string& bankName, bool permanent, std::string& error);
    std::string ResolveLocked(const std::string& fileName) const;
    uint32_t PostLocked(const std::string& function, const std::string& name, uint32_t objId,
                        std::optional<Placement> placement, bool force);
    void TermLocked();
    void WorkerLoop();
    void LoadMediaLocked(Bank& bank, const std::string& bankName);
    void StopVoicesLocked(Instance& instance, bool fade);
    void StopInstancesLocked(const std::function<bool(const Instance&)>& which);
    void WaitForAnswersLocked(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_Mutex;
    std::deque<std::string> m_Calls;

    bool m_Initialised = false;
    void* m_Activity = nullptr;
    int32_t m_MaxPlayCount = 0;
    std::vector<std::string> m_FileMapStrings;
    bool m_FileMapTerminated = false;
    std::map<std::string, std::string> m_FileMap;
    std::map<std::string, Bank> m_Banks;
    std::map<std::string, float> m_RTPCs;
    std::map<std::string, std::string> m_States;
    std::map<uint32_t, Object> m_Objects;
    std::optional<Placement> m_Listener;
    std::string m_Language;
    std::vector<Instance> m_Playing; // oldest first
    bool m_AllPaused = false;
    uint32_t m_NextPlayId = 1;
    uint32_t m_NextObjectId = 1;

    bool m_InitFails = false;
    std::set<std::string> m_MissingBanks;
    std::set<std::string> m_FailingEvents;
    double m_TickSeconds = 1.0 / 60.0;
    std::string m_BaseFolder;

    // The loading thread.
    std::thread m_Worker;
    std::condition_variable m_WorkChanged;
    std::deque<Request> m_Requests;
    bool m_WorkerBusy = false;
    bool m_StopWorker = false;
    bool m_AsyncHeld = false;
    // The loading thread takes requests only while the main thread waits for them (a tick, the
    // end of the engine, a test's wait): what a request answers does not depend on how fast
    // that thread happens to run.
    bool m_Released = false;
    uint32_t m_NextReqId = 1;
    uint64_t m_Generation = 0;
};

} // namespace Tarvo
