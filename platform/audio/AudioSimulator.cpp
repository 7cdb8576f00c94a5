/*
 * Stands in for a native audio engine: it writes every engine call into a record for tests, loads
 * sound banks from mapped files and plays their events as voices of the shared mixer. A posted
 * event becomes an instance in m_Playing, and OnTick counts its remaining time down and removes
 * it. Asynchronous bank loads wait in a queue for a worker thread, which takes them while OnTick,
 * Term or WaitForAsyncLoads lets it, so answers arrive at known moments. One mutex guards the
 * state, and the helpers named Locked, like Record, expect the caller to hold it. Init must
 * succeed before banks load or events play.
 */
#include "platform/audio/AudioSimulator.h"

#include "platform/audio/mix/Mixer.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace Tarvo
{

namespace
{

std::string Str(const char* s) { return s ? std::string(s) : std::string(); }

// %g keeps six significant digits and drops trailing zeros, so 1.0 is recorded as "1" and 0.25 as
// "0.25".
std::string Num(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// Builds one line of the record: Call("loadBank", {"Music", "1"}) gives
// "TarvoAudio_loadBank(Music, 1)". Arguments are not quoted, so a null string, which Str turns
// into an empty one, looks the same as an empty name.
std::string Call(const char* function, std::initializer_list<std::string> args)
{
    std::string s = std::string("TarvoAudio_") + function + "(";
    bool first = true;
    for (const std::string& a : args)
    {
        if (!first)
            s += ", ";
        s += a;
        first = false;
    }
    return s + ")";
}

std::string PlacementText(const AudioSimulator::Placement& p)
{
    return Num(p.position.x) + ", " + Num(p.position.y) + ", " + Num(p.position.z) + ", " + Num(p.direction.x) + ", " +
           Num(p.direction.y) + ", " + Num(p.direction.z);
}

void Error(const std::string& message) { Engine::Log::Error("tarvoaudio: " + message); }

Audio::Mixer& Mix() { return Audio::Mixer::Get(); }

Audio::Vec3 ToMix(const AudioSimulator::Vector& v) { return {v.x, v.y, v.z}; }

// The game parameters that are bus volumes (0 to 100).
const std::map<std::string, Audio::Bus>& BusParameters()
{
    // SetRTPCValue looks names up here, and TermLocked puts each of these buses back to full
    // volume, so a parameter added to the map is covered by both.
    static const std::map<std::string, Audio::Bus> s_Buses = {{"MasterVolume", Audio::Bus::Master},
                                                              {"MusicVolume", Audio::Bus::Music},
                                                              {"SoundVolume", Audio::Bus::Effects},
                                                              {"VoxVolume", Audio::Bus::Voice}};
    return s_Buses;
}

Audio::Bus MixBus(SoundBank::Bus bus)
{
    switch (bus)
    {
    case SoundBank::Bus::Music:
        return Audio::Bus::Music;
    case SoundBank::Bus::Voice:
        return Audio::Bus::Voice;
    default:
        return Audio::Bus::Effects;
    }
}

// Positional events: full within 1 unit of the listener, silent from 100 on.
constexpr float kMinDistance = 1.0f;
constexpr float kMaxDistance = 100.0f;

} // namespace

AudioSimulator& AudioSimulator::Get()
{
    static AudioSimulator s_Simulator;
    return s_Simulator;
}

AudioSimulator::~AudioSimulator()
{
    {
        // At exit nobody is left to hear the answers of queued requests.
        std::lock_guard lock(m_Mutex);
        // With the queue emptied and the stop flag set, the worker's exit condition holds as soon
        // as it wakes, and no callback is started any more.
        m_StopWorker = true;
        m_AsyncHeld = false;
        m_Requests.clear();
    }
    m_WorkChanged.notify_all();
    // Joined outside the lock, because the worker needs the mutex to wake up and leave. Destroying
    // a std::thread that is still joinable would end the program.
    if (m_Worker.joinable())
        m_Worker.join();
}

void AudioSimulator::Record(std::string call)
{
    // One call a frame at least (onTick): the record keeps the recent ones only.
    if (m_Calls.size() >= kMaxCalls)
        m_Calls.pop_front();
    m_Calls.push_back(std::move(call));
}

// Leaves the instance itself in m_Playing; callers erase it. Without fade the voices are stopped
// with a fade time of 0.
void AudioSimulator::StopVoicesLocked(Instance& instance, bool fade)
{
    for (uint32_t voice : instance.voices)
        Mix().Stop(voice, fade ? instance.fade : 0.0f);
    instance.voices.clear();
}

// The predicate given to erase_if also stops the voices, so no instance leaves the list with its
// voices still listed as playing.
void AudioSimulator::StopInstancesLocked(const std::function<bool(const Instance&)>& which)
{
    std::erase_if(m_Playing, [&](Instance& i) {
        if (!which(i))
            return false;
        StopVoicesLocked(i, false);
        return true;
    });
}

// Opens the gate for the worker and sleeps until the queue is empty and the last callback has
// returned. A load requested from inside a callback is therefore answered in the same wait. A
// callback must not call OnTick or Term itself, since they would wait for that very callback to
// end.
void AudioSimulator::WaitForAnswersLocked(std::unique_lock<std::mutex>& lock)
{
    // Held by a test on purpose: then the answers come when it lets go.
    m_Released = true;
    m_WorkChanged.notify_all();
    m_WorkChanged.wait(lock, [&] { return m_AsyncHeld || (m_Requests.empty() && !m_WorkerBusy); });
    m_Released = false;
}

void AudioSimulator::SetActivity(void* activity)
{
    std::lock_guard lock(m_Mutex);
    // Recorded as a word and not as an address, so the text is the same on every run.
    Record(Call("setActivity", {activity ? "activity" : "null"}));
    m_Activity = activity;
}

// Of the four numbers only maxPlayCount is kept, as the limit on instances; the pool sizes just
// have to be positive. A refused call returns before anything is torn down, so an engine already
// running goes on.
int32_t AudioSimulator::Init(int32_t maxPlayCount, int32_t memMaxPools, int32_t defaultPoolSize, int32_t enginePoolSize)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("init", {std::to_string(maxPlayCount), std::to_string(memMaxPools), std::to_string(defaultPoolSize),
                         std::to_string(enginePoolSize)}));
    if (m_InitFails || maxPlayCount <= 0 || memMaxPools <= 0 || defaultPoolSize <= 0 || enginePoolSize <= 0)
    {
        Error("the engine did not start");
        return 0;
    }
    // Starting again ends the running engine first, which drops its banks, file map and objects.
    // Loads still queued are not waited for here; they are answered as failed at the next wait.
    if (m_Initialised)
        TermLocked();
    m_Initialised = true;
    m_MaxPlayCount = maxPlayCount;
    return 1;
}

// Clears what belongs to one run of the engine. The id counters, the language and the strings of
// the last file map stay; Reset takes care of those.
void AudioSimulator::TermLocked()
{
    m_Initialised = false;
    StopInstancesLocked([](const Instance&) { return true; });
    // Voices left fading by StopPlaying are listed by no instance any more, so they can be reached
    // only through their owner.
    Mix().StopOwner(kMixerOwner);
    // Bus volumes live in the mixer, so clearing m_RTPCs alone would leave them in force for the
    // next run.
    for (auto& [name, bus] : BusParameters())
        Mix().SetBusVolume(bus, 1.0f);
    m_Banks.clear();
    m_FileMap.clear();
    m_RTPCs.clear();
    m_States.clear();
    m_Objects.clear();
    m_Listener.reset();
    m_AllPaused = false;
    // Requests still queued belong to the engine that ends here: they complete as failed.
    ++m_Generation;
    m_WorkChanged.notify_all();
}

void AudioSimulator::Term()
{
    std::unique_lock lock(m_Mutex);
    Record(Call("term", {}));
    // Must come before the wait: it raises m_Generation, which makes the worker answer the queued
    // requests with 0 instead of loading their banks.
    TermLocked();
    // The requests still queued are answered (as failed) before the engine is gone, so the
    // caller can hand the answers on.
    WaitForAnswersLocked(lock);
}

void AudioSimulator::OnTick()
{
    std::unique_lock lock(m_Mutex);
    Record(Call("onTick", {}));
    // Every request made before this tick is answered now: the frame an answer is heard does
    // not depend on how fast the loading thread runs.
    WaitForAnswersLocked(lock);
    // Tested after the wait, because waiting lets go of the mutex and a callback may have stopped
    // or paused the engine meanwhile.
    if (!m_Initialised || m_AllPaused)
        return;
    // Time moves by a fixed step per call, not by the clock. With a step of 1/60 second an event
    // of 0.5 seconds ends on the 30th tick. Paused instances keep their remaining time, and loops
    // run until something stops them.
    for (Instance& i : m_Playing)
        if (!i.paused && !i.loop)
            i.remaining -= m_TickSeconds;
    // Within a microsecond counts as ended: tick steps do not add up exactly.
    StopInstancesLocked([](const Instance& i) { return !i.loop && i.remaining <= 1e-6; });
}

// Takes a flat array in which a name is followed by its path, count strings in all, so a count of
// 4 gives two entries. The array needs one readable element more, since names[count] is looked at
// for the closing null. A refused list leaves the mapping used for lookups as it was, although the
// strings kept for GetFileMap are emptied.
void AudioSimulator::SetFileNameMapping(const char** names, int32_t count)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("setFileNameMapping", {std::to_string(count)}));
    m_FileMapStrings.clear();
    m_FileMapTerminated = false;
    if (!names || count < 0 || count % 2 != 0)
    {
        Error("the file map holds pairs of names; " + std::to_string(count) + " strings given");
        return;
    }
    int32_t n = 0;
    // Copied before the mapping is touched, so a null found too early can still reject the whole
    // list.
    while (n < count && names[n])
        m_FileMapStrings.emplace_back(names[n++]);
    if (n < count)
    {
        Error("the file map ends after " + std::to_string(n) + " of " + std::to_string(count) + " strings");
        m_FileMapStrings.clear();
        return;
    }
    m_FileMapTerminated = names[count] == nullptr;
    m_FileMap.clear();
    // When a name occurs twice, its later path wins.
    for (size_t i = 0; i + 1 < m_FileMapStrings.size(); i += 2)
        m_FileMap[m_FileMapStrings[i]] = m_FileMapStrings[i + 1];
}

// Nothing is loaded here: the answer tells whether the engine is started, and reload goes only
// into the record.
int32_t AudioSimulator::InitBank(int32_t reload)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("initBank", {std::to_string(reload)}));
    return m_Initialised ? 1 : 0;
}

// An empty result means the name is not in the file map; whether the file exists is left to the
// caller. Relative paths start at the base folder a test has set, else at the static assets
// folder, while absolute ones are used as they are.
std::string AudioSimulator::ResolveLocked(const std::string& fileName) const
{
    auto it = m_FileMap.find(fileName);
    if (it == m_FileMap.end())
        return {};
    std::filesystem::path path(it->second);
    if (path.is_relative())
        path = std::filesystem::path(m_BaseFolder.empty() ? Engine::Application::GetStaticAssetsPath() : m_BaseFolder) /
               path;
    return path.string();
}

// Enters the bank in m_Banks only after every check has passed, so a failed load leaves nothing
// behind and can be tried again. The reason is handed back in error, which lets the worker log it
// after it has released the lock.
bool AudioSimulator::LoadBankLocked(const std::string& bankName, bool permanent, std::string& error)
{
    if (!m_Initialised)
    {
        error = "bank '" + bankName + "': the engine is not started";
        return false;
    }
    if (auto it = m_Banks.find(bankName); it != m_Banks.end())
    {
        // Loading again can make a bank permanent but never takes that away: a bank loaded with 1
        // and then with 0 stays permanent.
        it->second.permanent = it->second.permanent || permanent;
        return true;
    }
    std::string fileName = bankName + ".bnk";
    std::string path = ResolveLocked(fileName);
    // A bank a test has marked missing fails with the same message as one that is not mapped.
    if (path.empty() || m_MissingBanks.count(bankName))
    {
        error = "bank '" + bankName + "': no file " + fileName + " in the file map";
        return false;
    }
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec)
    {
        error = "bank '" + bankName + "': cannot open " + path;
        return false;
    }
    // Checked from the file's size, before any of its content is read into memory.
    if (size > SoundBank::kMaxFileSize)
    {
        error = "bank '" + bankName + "': " + path + " is larger than 1 MiB";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // For an empty file this sets the fail bit on text, not on in, so the file still reaches
    // Parse, as an empty string.
    text << in.rdbuf();
    if (!in)
    {
        error = "bank '" + bankName + "': cannot read " + path;
        return false;
    }
    Bank bank;
    std::string parseError;
    if (!SoundBank::Parse(text.str(), bank.contents, parseError))
    {
        error = "bank '" + bankName + "': " + path + ":" + parseError;
        return false;
    }
    bank.permanent = permanent;
    // Done while the bank is still local. Events can be posted only once the emplace below has
    // made it visible, with its sounds and lengths complete.
    LoadMediaLocked(bank, bankName);
    m_Banks.emplace(bankName, std::move(bank));
    return true;
}

// Loads each media file once per bank, however many events share it, and works out how long the
// autoLength events last. A file that cannot be played marks its event as broken but does not fail
// the bank, whose other events stay usable.
void AudioSimulator::LoadMediaLocked(Bank& bank, const std::string& bankName)
{
    for (const SoundBank::Event& e : bank.contents.GetEvents())
    {
        double longest = 0.0;
        for (const std::string& media : e.media)
        {
            auto known = bank.sounds.find(media);
            if (known == bank.sounds.end())
            {
                std::string path = ResolveLocked(media);
                std::error_code ec;
                // Media that is not mapped or not there is reported when the event is posted.
                if (path.empty() || !std::filesystem::is_regular_file(path, ec))
                    continue;
                std::string error;
                auto sound = Audio::Sound::Load(Audio::MediaSource::File(path), error);
                if (!sound)
                {
                    bank.broken[e.name] =
                        "media file '" + media + "' of event '" + e.name + "' cannot be played: " + error;
                    Error("bank '" + bankName + "': " + bank.broken[e.name]);
                    break;
                }
                known = bank.sounds.emplace(media, std::move(sound)).first;
            }
            // The longest sound decides, and pitch changes how long it takes: 3 seconds at pitch 2
            // last 1.5.
            longest = std::max(longest, known->second->GetLength() / e.pitch);
        }
        // Entered even when no media was found, then as 0, because PostLocked reads the length
        // with at(), which throws for an absent key.
        if (e.autoLength)
            bank.lengths[e.name] = std::min(longest, SoundBank::kMaxSeconds);
    }
}

// Reads and parses on the calling thread, with the mutex held, so other calls wait until it is
// done. Loading a bank that is already there counts as success.
int32_t AudioSimulator::LoadBank(const char* bankName, int32_t permanent)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("loadBank", {Str(bankName), std::to_string(permanent)}));
    std::string error;
    if (!LoadBankLocked(Str(bankName), permanent != 0, error))
    {
        Error(error);
        return 0;
    }
    return 1;
}

// Stops the bank's instances at once, without their fade. Loads of the same bank still in the
// queue are flagged, not removed, so each of their callbacks still gets its answer, a failure.
void AudioSimulator::UnloadBank(const char* bankName)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("unloadBank", {Str(bankName)}));
    std::string name = Str(bankName);
    if (m_Banks.erase(name))
        StopInstancesLocked([&](const Instance& i) { return i.bankName == name; });
    // A bank unloaded while its load waits for the loading thread stays unloaded.
    for (Request& r : m_Requests)
        if (r.bankName == name)
            r.cancelled = true;
}

// Spares permanent banks and those with an instance still in m_Playing. Unlike UnloadBank it stops
// nothing and leaves queued loads alone.
void AudioSimulator::ClearBanks()
{
    std::lock_guard lock(m_Mutex);
    Record(Call("clearBanks", {}));
    std::erase_if(m_Banks, [&](const auto& entry) {
        if (entry.second.permanent)
            return false;
        return std::none_of(m_Playing.begin(), m_Playing.end(),
                            [&](const Instance& i) { return i.bankName == entry.first; });
    });
}

void AudioSimulator::SetRTPCValue(const char* name, float value)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("setRTPCValue", {Str(name), Num(value)}));
    if (!m_Initialised)
        return;
    // The value is stored as given; the limits below apply to the mixer alone. GetRTPC returns 150
    // for a MasterVolume of 150, while the bus gets 1.
    m_RTPCs[Str(name)] = value;
    // A value of 75 becomes 0.75. Anything not finite silences the bus, since std::clamp would let
    // a NaN through.
    if (auto bus = BusParameters().find(Str(name)); bus != BusParameters().end())
        Mix().SetBusVolume(bus->second, std::isfinite(value) ? std::clamp(value, 0.0f, 100.0f) / 100.0f : 0.0f);
}

// The common path of the three play calls. It returns the new instance's id, or 0 when nothing was
// played. Every refusal except that of an engine not started is logged under the name of the
// calling function. The checks come before an id is used up, and those that can refuse a forced
// event come before another instance is sacrificed for it.
uint32_t AudioSimulator::PostLocked(const std::string& function, const std::string& name, uint32_t objId,
                                    std::optional<Placement> placement, bool force)
{
    if (!m_Initialised)
        return 0;
    const SoundBank::Event* event = nullptr;
    const Bank* owner = nullptr;
    std::string bankName;
    // The first bank holding the event supplies it, even if a later one has an event of the same
    // name. The two pointers reach into m_Banks and stay valid because the lock is held to the
    // end.
    for (auto& [bank, contents] : m_Banks)
        if ((event = contents.contents.Find(name)))
        {
            bankName = bank;
            owner = &contents;
            break;
        }
    if (!event)
    {
        Error(function + ": event '" + name + "' is in no loaded bank");
        return 0;
    }
    if (auto broken = owner->broken.find(name); broken != owner->broken.end())
    {
        Error(function + ": " + broken->second);
        return 0;
    }
    if (m_FailingEvents.count(name))
    {
        Error(function + ": event '" + name + "' could not be posted");
        return 0;
    }
    // Looks at the disk again on every post, so media removed after its bank was loaded makes the
    // event fail even though its sound is in memory.
    for (const std::string& media : event->media)
    {
        std::string path = ResolveLocked(media);
        std::error_code ec;
        if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        {
            Error(function + ": media file '" + media + "' of event '" + name + "' is " +
                  (path.empty() ? "not in the file map" : "missing (" + path + ")"));
            return 0;
        }
    }
    if (m_Playing.size() >= size_t(m_MaxPlayCount))
    {
        if (!force)
        {
            Error(function + ": event '" + name + "' not played: " + std::to_string(m_MaxPlayCount) +
                  " instances are playing");
            return 0;
        }
        // New instances go to the back, so the front is the oldest. With a limit of 2 and
        // instances 1 and 2 playing, a forced post drops 1 and leaves 2 and 3. The list cannot be
        // empty here, since Init demands a limit of at least 1.
        StopVoicesLocked(m_Playing.front(), false);
        m_Playing.erase(m_Playing.begin());
    }
    Instance i;
    // 0 is the answer for an event not played, so the counter steps over it when it wraps around.
    i.playId = m_NextPlayId++;
    if (m_NextPlayId == 0)
        m_NextPlayId = 1;
    i.eventName = name;
    i.bankName = bankName;
    i.objectId = objId;
    i.placement = placement;
    i.loop = event->loop;
    // Broken events have been refused above, so a length taken from the bank covers all media that
    // could be loaded.
    i.remaining = event->autoLength ? owner->lengths.at(name) : event->seconds;
    i.fade = event->fade;
    std::optional<Placement> at = placement;
    // PlayObject has made sure that the object exists, otherwise this lookup would create one. An
    // object that has not been placed yet gives no position, and its voices then start at the
    // origin.
    if (objId)
        at = m_Objects[objId].placement;
    for (const std::string& media : event->media)
    {
        auto sound = owner->sounds.find(media);
        // The file turned up only after the bank was loaded. The instance still runs its time,
        // without a voice for this media.
        if (sound == owner->sounds.end())
            continue;
        Audio::VoiceSettings v;
        v.volume = event->volume;
        v.pitch = event->pitch;
        v.loop = event->loop;
        v.bus = MixBus(event->bus);
        // Forced events also ask the mixer for a higher priority than ordinary ones.
        v.priority = force ? 2 : 1;
        v.fadeInSeconds = event->fade;
        v.owner = kMixerOwner;
        // Play2D passes neither a placement nor an object, so its voices keep the default spatial
        // settings.
        if (placement || objId)
        {
            v.spatialBlend = 1.0f;
            v.position = at ? ToMix(at->position) : Audio::Vec3{};
            v.minDistance = kMinDistance;
            v.maxDistance = kMaxDistance;
        }
        std::string error;
        // Getting no voice does not fail the post: the instance is listed and timed all the same,
        // and a message appears only if the mixer gave a reason.
        if (uint32_t voice = Mix().Play(sound->second, v, &error))
            i.voices.push_back(voice);
        else if (!error.empty())
            Error(function + ": media file '" + media + "' of event '" + name + "': " + error);
    }
    m_Playing.push_back(std::move(i));
    // Read from the list, because i has been moved from.
    return m_Playing.back().playId;
}

uint32_t AudioSimulator::Play2D(const char* name)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("play2D", {Str(name)}));
    return PostLocked("play2D", Str(name), 0, std::nullopt, false);
}

uint32_t AudioSimulator::Play3D(const char* name, Placement placement, int32_t forcePlay)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("play3D", {Str(name), PlacementText(placement), std::to_string(forcePlay)}));
    return PostLocked("play3D", Str(name), 0, placement, forcePlay != 0);
}

uint32_t AudioSimulator::PlayObject(uint32_t objId, const char* name, int32_t forcePlay)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("playObject", {std::to_string(objId), Str(name), std::to_string(forcePlay)}));
    // Asked only of a started engine; a stopped one falls through to PostLocked, which returns 0
    // without a message. Ids start at 1, so object 0 is refused here and can mean "no object"
    // further on.
    if (m_Initialised && !m_Objects.count(objId))
    {
        Error("playObject: object " + std::to_string(objId) + " is not registered");
        return 0;
    }
    return PostLocked("playObject", Str(name), objId, std::nullopt, forcePlay != 0);
}

void AudioSimulator::StopPlaying(uint32_t playId)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("stopPlaying", {std::to_string(playId)}));
    // A stopped event fades out over its fade (music cross-fades into the next one).
    std::erase_if(m_Playing, [&](Instance& i) {
        if (i.playId != playId)
            return false;
        // The instance leaves the list at once while its voices fade, so IsPlaying is false before
        // the sound has died away. An unknown id changes nothing.
        StopVoicesLocked(i, true);
        return true;
    });
}

void AudioSimulator::PauseAllSounds()
{
    std::lock_guard lock(m_Mutex);
    Record(Call("pauseAllSounds", {}));
    if (m_Initialised)
    {
        // Besides pausing the mixer's voices this makes OnTick skip the countdown, so events
        // resume with the time they had left.
        m_AllPaused = true;
        Mix().PauseOwner(kMixerOwner, true);
    }
}

void AudioSimulator::ResumeAllSounds()
{
    std::lock_guard lock(m_Mutex);
    Record(Call("resumeAllSounds", {}));
    m_AllPaused = false;
    Mix().PauseOwner(kMixerOwner, false);
    // Instances paused one by one stay paused.
    for (Instance& i : m_Playing)
        if (i.paused)
            for (uint32_t voice : i.voices)
                Mix().SetPaused(voice, true);
}

void AudioSimulator::StopAllSounds()
{
    std::lock_guard lock(m_Mutex);
    Record(Call("stopAllSounds", {}));
    // Cuts the voices off without a fade, unlike StopPlaying.
    StopInstancesLocked([](const Instance&) { return true; });
}

void AudioSimulator::SetCurrentLanguage(const char* lang)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("setCurrentLanguage", {Str(lang)}));
    // Kept for GetLanguage; it does not affect which files banks or media are taken from.
    m_Language = Str(lang);
}

void AudioSimulator::UpdateDefaultListener(Placement placement)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("updateDefaultListener", {PlacementText(placement)}));
    if (m_Initialised)
    {
        m_Listener = placement;
        Mix().SetListener(0, ToMix(placement.position), ToMix(placement.direction));
    }
}

// Returns 0 when the bank is already loaded, and then the callback is never called, so the caller
// must take 0 as done. Otherwise it returns a request id, and the callback later gets that id with
// 1 or 0 on the worker thread. Requests made before Init are queued too, and succeed if the engine
// is running when the worker reaches them.
uint32_t AudioSimulator::LoadBankAsync(const char* bankName, TarvoAudio_LoadBankCallback callback, int32_t permanent)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("loadBankAsync", {Str(bankName), std::to_string(permanent)}));
    if (m_Initialised)
        if (auto it = m_Banks.find(Str(bankName)); it != m_Banks.end())
        {
            it->second.permanent = it->second.permanent || permanent != 0;
            return 0;
        }
    uint32_t reqId = m_NextReqId++;
    if (m_NextReqId == 0)
        m_NextReqId = 1;
    m_Requests.push_back({reqId, Str(bankName), callback, permanent != 0, m_Generation});
    // The thread starts with the first request. Reset joins it, which makes it not joinable, so
    // the next request starts a new one.
    if (!m_Worker.joinable())
        m_Worker = std::thread([this] { WorkerLoop(); });
    m_WorkChanged.notify_all();
    return reqId;
}

void AudioSimulator::WorkerLoop()
{
    std::unique_lock lock(m_Mutex);
    for (;;)
    {
        // A queued request alone does not wake the worker into action: somebody must be waiting
        // for answers and no test may be holding them back. Stopping overrides both.
        m_WorkChanged.wait(lock, [&] { return m_StopWorker || (m_Released && !m_AsyncHeld && !m_Requests.empty()); });
        // Told to stop, it first answers what is still queued and then leaves.
        if (m_Requests.empty() && m_StopWorker)
            return;
        if (m_Requests.empty() || (!m_StopWorker && (m_AsyncHeld || !m_Released)))
            continue;
        Request r = std::move(m_Requests.front());
        m_Requests.pop_front();
        // The queue may be empty now although this request is unanswered; the flag keeps waiting
        // threads asleep until its callback has returned.
        m_WorkerBusy = true;
        bool ok = false;
        std::string error = "bank '" + r.bankName + "': the engine stopped before the bank was loaded";
        // Both cases skip the load but still answer. A generation that differs means the engine
        // was ended after the request was made, even if it has been started again since.
        if (r.cancelled)
            error = "bank '" + r.bankName + "': unloaded before it was loaded";
        else if (r.generation == m_Generation)
            ok = LoadBankLocked(r.bankName, r.permanent, error);
        // Callbacks run without the lock so that they can call the simulator, whose mutex cannot
        // be locked twice by one thread.
        lock.unlock();
        if (!ok)
            Error(error);
        // The name belongs to this request and is gone after this pass of the loop; a callback
        // that wants to keep it must copy it.
        if (r.callback)
            r.callback(r.reqId, r.bankName.c_str(), ok ? 1 : 0);
        lock.lock();
        m_WorkerBusy = false;
        m_WorkChanged.notify_all();
    }
}

void AudioSimulator::SetState(const char* group, const char* state)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("setState", {Str(group), Str(state)}));
    if (m_Initialised)
        m_States[Str(group)] = Str(state);
}

// Returns 0 when the engine is not started, so 0 is never the id of a registered object. The
// object has no placement until SetObjectPosition is called.
uint32_t AudioSimulator::RegisterObject()
{
    std::lock_guard lock(m_Mutex);
    Record(Call("registerObject", {}));
    if (!m_Initialised)
        return 0;
    uint32_t id = m_NextObjectId++;
    if (m_NextObjectId == 0)
        m_NextObjectId = 1;
    m_Objects[id] = Object();
    return id;
}

void AudioSimulator::UnregisterObject(uint32_t objId)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("unregisterObject", {std::to_string(objId)}));
    // The object's sounds end with it, at once and without a fade.
    if (m_Objects.erase(objId))
        StopInstancesLocked([&](const Instance& i) { return i.objectId == objId; });
}

void AudioSimulator::SetObjectPosition(uint32_t objId, Placement placement)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("setObjectPosition", {std::to_string(objId), PlacementText(placement)}));
    if (auto it = m_Objects.find(objId); it != m_Objects.end())
    {
        it->second.placement = placement;
        // Voices already playing move along with the object, with the same blend and range
        // PostLocked gave them. Only the position reaches the mixer; the direction is merely
        // stored.
        for (const Instance& i : m_Playing)
            if (i.objectId == objId)
                for (uint32_t voice : i.voices)
                    Mix().SetPlacement(voice, 1.0f, ToMix(placement.position), kMaxDistance);
    }
}

void AudioSimulator::SetObjectSwitch(uint32_t objId, const char* group, const char* state)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("setObjectSwitch", {std::to_string(objId), Str(group), Str(state)}));
    if (auto it = m_Objects.find(objId); it != m_Objects.end())
        it->second.switches[Str(group)] = Str(state);
}

void AudioSimulator::SetObjectRTPCValue(uint32_t objId, const char* name, float value)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("setObjectRTPCValue", {std::to_string(objId), Str(name), Num(value)}));
    // Stored for GetObjectRTPC alone: even a name that is a bus volume does not change the mixer
    // here.
    if (auto it = m_Objects.find(objId); it != m_Objects.end())
        it->second.rtpcs[Str(name)] = value;
}

// A playId other than 0 decides by itself, whatever the name says. Paused instances still count
// towards the limit on instances.
void AudioSimulator::PausePlaying(const char* name, uint32_t playId)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("pausePlaying", {Str(name), std::to_string(playId)}));
    // Id 0 names every instance of the event.
    for (Instance& i : m_Playing)
        if (playId ? i.playId == playId : i.eventName == Str(name))
        {
            i.paused = true;
            for (uint32_t voice : i.voices)
                Mix().SetPaused(voice, true);
        }
}

void AudioSimulator::ResumePlaying(const char* name, uint32_t playId)
{
    std::lock_guard lock(m_Mutex);
    Record(Call("resumePlaying", {Str(name), std::to_string(playId)}));
    for (Instance& i : m_Playing)
        if (playId ? i.playId == playId : i.eventName == Str(name))
        {
            // While everything is paused only the mark is cleared, and the voices stay silent
            // until ResumeAllSounds, which then no longer holds this instance back.
            i.paused = false;
            if (!m_AllPaused)
                for (uint32_t voice : i.voices)
                    Mix().SetPaused(voice, false);
        }
}

// --- Test interface ---

void AudioSimulator::Reset()
{
    {
        // TermLocked raises the generation, so the worker answers queued requests as failed before
        // it leaves. Reset joins that worker and so must not be called from a load callback. The
        // lock is released before the join, since the worker needs it.
        std::lock_guard lock(m_Mutex);
        TermLocked();
        m_StopWorker = true;
        m_AsyncHeld = false;
    }
    m_WorkChanged.notify_all();
    if (m_Worker.joinable())
        m_Worker.join();
    std::lock_guard lock(m_Mutex);
    // Left set, it would make the next worker ignore the hold and the gate, and quit once its
    // queue was empty.
    m_StopWorker = false;
    m_Requests.clear();
    m_Calls.clear();
    m_Activity = nullptr;
    m_MaxPlayCount = 0;
    m_FileMapStrings.clear();
    m_FileMapTerminated = false;
    m_Language.clear();
    m_NextPlayId = 1;
    m_NextObjectId = 1;
    m_NextReqId = 1;
    m_InitFails = false;
    m_MissingBanks.clear();
    m_FailingEvents.clear();
    m_TickSeconds = 1.0 / 60.0;
    m_BaseFolder.clear();
}

std::vector<std::string> AudioSimulator::GetCalls() const
{
    std::lock_guard lock(m_Mutex);
    return {m_Calls.begin(), m_Calls.end()};
}

// Expects the name as recorded, with its prefix. The added bracket keeps longer names apart:
// "TarvoAudio_loadBank" does not count calls of loadBankAsync.
int AudioSimulator::CountCalls(const std::string& function) const
{
    std::lock_guard lock(m_Mutex);
    std::string prefix = function + "(";
    return int(
        std::count_if(m_Calls.begin(), m_Calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

void AudioSimulator::ClearCalls()
{
    std::lock_guard lock(m_Mutex);
    m_Calls.clear();
}

bool AudioSimulator::IsInitialised() const
{
    std::lock_guard lock(m_Mutex);
    return m_Initialised;
}

void* AudioSimulator::GetActivity() const
{
    std::lock_guard lock(m_Mutex);
    return m_Activity;
}

// The strings of the last accepted list in the order given, names and paths in turn. They outlive
// Term, which clears just the mapping.
std::vector<std::string> AudioSimulator::GetFileMap() const
{
    std::lock_guard lock(m_Mutex);
    return m_FileMapStrings;
}

bool AudioSimulator::WasFileMapTerminated() const
{
    std::lock_guard lock(m_Mutex);
    return m_FileMapTerminated;
}

std::vector<std::string> AudioSimulator::GetLoadedBanks() const
{
    std::lock_guard lock(m_Mutex);
    std::vector<std::string> names;
    for (auto& [name, bank] : m_Banks)
        names.push_back(name);
    return names;
}

bool AudioSimulator::IsBankLoaded(const std::string& bankName) const
{
    std::lock_guard lock(m_Mutex);
    return m_Banks.count(bankName) > 0;
}

std::optional<float> AudioSimulator::GetRTPC(const std::string& name) const
{
    std::lock_guard lock(m_Mutex);
    auto it = m_RTPCs.find(name);
    return it == m_RTPCs.end() ? std::nullopt : std::optional<float>(it->second);
}

std::optional<float> AudioSimulator::GetObjectRTPC(uint32_t objId, const std::string& name) const
{
    std::lock_guard lock(m_Mutex);
    auto o = m_Objects.find(objId);
    if (o == m_Objects.end())
        return std::nullopt;
    auto it = o->second.rtpcs.find(name);
    return it == o->second.rtpcs.end() ? std::nullopt : std::optional<float>(it->second);
}

std::optional<std::string> AudioSimulator::GetState(const std::string& group) const
{
    std::lock_guard lock(m_Mutex);
    auto it = m_States.find(group);
    return it == m_States.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<std::string> AudioSimulator::GetObjectSwitch(uint32_t objId, const std::string& group) const
{
    std::lock_guard lock(m_Mutex);
    auto o = m_Objects.find(objId);
    if (o == m_Objects.end())
        return std::nullopt;
    auto it = o->second.switches.find(group);
    return it == o->second.switches.end() ? std::nullopt : std::optional<std::string>(it->second);
}

std::optional<AudioSimulator::Placement> AudioSimulator::GetObjectPlacement(uint32_t objId) const
{
    std::lock_guard lock(m_Mutex);
    auto o = m_Objects.find(objId);
    // Gives nothing both for an unknown object and for one that has not been placed.
    return o == m_Objects.end() ? std::nullopt : o->second.placement;
}

std::optional<AudioSimulator::Placement> AudioSimulator::GetListener() const
{
    std::lock_guard lock(m_Mutex);
    return m_Listener;
}

std::string AudioSimulator::GetLanguage() const
{
    std::lock_guard lock(m_Mutex);
    return m_Language;
}

// A copy, so the caller can go through it without the lock; it does not follow later ticks.
std::vector<AudioSimulator::Instance> AudioSimulator::GetPlaying() const
{
    std::lock_guard lock(m_Mutex);
    return m_Playing;
}

bool AudioSimulator::IsPlaying(uint32_t playId) const
{
    std::lock_guard lock(m_Mutex);
    return std::any_of(m_Playing.begin(), m_Playing.end(), [&](const Instance& i) { return i.playId == playId; });
}

bool AudioSimulator::AreAllPaused() const
{
    std::lock_guard lock(m_Mutex);
    return m_AllPaused;
}

void AudioSimulator::SetInitFails(bool fails)
{
    std::lock_guard lock(m_Mutex);
    m_InitFails = fails;
}

// Takes effect at the next load; a bank already in memory stays usable.
void AudioSimulator::SetBankMissing(const std::string& bankName, bool missing)
{
    std::lock_guard lock(m_Mutex);
    if (missing)
        m_MissingBanks.insert(bankName);
    else
        m_MissingBanks.erase(bankName);
}

void AudioSimulator::SetEventFails(const std::string& eventName, bool fails)
{
    std::lock_guard lock(m_Mutex);
    if (fails)
        m_FailingEvents.insert(eventName);
    else
        m_FailingEvents.erase(eventName);
}

void AudioSimulator::SetTickSeconds(double seconds)
{
    std::lock_guard lock(m_Mutex);
    m_TickSeconds = seconds;
}

void AudioSimulator::SetBaseFolder(std::string folder)
{
    // Paths are resolved on each use, so this also changes where the media of banks already loaded
    // is looked for when their events are posted.
    std::lock_guard lock(m_Mutex);
    m_BaseFolder = std::move(folder);
}

// While held, OnTick and Term return without waiting for the queued answers. Letting go does not
// deliver them by itself; the next tick or WaitForAsyncLoads does.
void AudioSimulator::SetAsyncHeld(bool held)
{
    {
        std::lock_guard lock(m_Mutex);
        m_AsyncHeld = held;
    }
    m_WorkChanged.notify_all();
}

// Lets the worker run without a tick and returns false if requests are left when the time is up.
// Unlike the wait in OnTick it does not give up early when answers are held, so with requests
// queued it then runs into the time limit.
bool AudioSimulator::WaitForAsyncLoads(double seconds)
{
    std::unique_lock lock(m_Mutex);
    m_Released = true;
    m_WorkChanged.notify_all();
    bool done = m_WorkChanged.wait_for(lock, std::chrono::duration<double>(seconds),
                                       [&] { return m_Requests.empty() && !m_WorkerBusy; });
    m_Released = false;
    return done;
}

} // namespace Tarvo
