/*
 * Drives the TarvoAudio functions and checks, through the AudioSimulator behind them, which banks
 * are loaded, which sounds play and which settings are held. There is a single simulator for the
 * whole program, so the fixture resets it before and after each test and collects logged errors
 * through a hook. StartWithMap brings the engine up in the needed order: init, file map, init
 * bank. Tests then load banks, post events and move time on with TarvoAudio_onTick. Answers to
 * asynchronous loads arrive in OnLoaded, which stores them in a global list guarded by a mutex.
 */
#include "platform/audio/AudioSimulator.h"
#include "platform/audio/TarvoAudio.h"

#include "platform/engine/Log.h"
#include "tests/platform/audio/TestSounds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace
{

namespace fs = std::filesystem;
using Tarvo::AudioSimulator;

// Gives each test its own folder of small banks and one real sound, a clean simulator and a record
// of the errors logged meanwhile.
class AudioSimulatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Root = fs::temp_directory_path() / ("orvia-audiolib-" + std::to_string(::getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Root);
        fs::create_directories(m_Root / "Audio");
        Sim().Reset();
        Sim().SetBaseFolder(m_Root.string());
        // The hook holds a pointer to this fixture, so TearDown has to remove it before the
        // fixture goes. It locks because banks are also loaded on another thread, which may log
        // while the test reads.
        Engine::Log::SetHook([this](Engine::LogLevel level, std::string_view message) {
            std::lock_guard lock(m_LogMutex);
            if (level == Engine::LogLevel::Error)
                m_Errors.emplace_back(message);
            return true;
        });
        // An event line has a name, a length in seconds or loop, and then any media files.
        // Play_Jingle has no media and so needs no file to play.
        Write("Audio/Music.bnk", "tarvobank 1\nevent Play_Title loop 123.wem\nevent Play_Jingle 0.5\n");
        Write("Audio/UI.bnk", "tarvobank 1\nevent Play_Click 0.1\nevent Play_Voice 1 missing.wem\n");
        Write("Audio/Broken.bnk", "tarvobank 1\nevent Play_Bad\n");
        Write("Audio/123.wem", TestSounds::Sine(0.5));
    }

    // The simulator is reset while the hook and the files still exist; the folder goes last.
    void TearDown() override
    {
        Sim().Reset();
        Engine::Log::SetHook(nullptr);
        fs::remove_all(m_Root);
    }

    static AudioSimulator& Sim() { return AudioSimulator::Get(); }

    // Unlike the folders of the map, new ones are not created here: SetUp makes Audio, and a path
    // anywhere else would silently write nothing.
    void Write(const std::string& relative, const std::string& text) const
    {
        std::ofstream(m_Root / relative, std::ios::binary) << text;
    }

    // Music and UI by relative path, Broken by absolute path; missing.wem is mapped but absent.
    void StartWithMap(int32_t maxPlayCount = 20)
    {
        ASSERT_EQ(TarvoAudio_init(maxPlayCount, 32, 2097152, 2097152), 1);
        std::string broken = (m_Root / "Audio/Broken.bnk").string();
        // Names and paths alternate, with a null at the end. The count passed below is 10 because
        // it counts strings, without the null. The array and the string behind the absolute path
        // end with this function, so a bank that loads afterwards shows that the map was copied.
        const char* names[] = {"Music.bnk",   "Audio/Music.bnk",   "UI.bnk",  "Audio/UI.bnk",
                               "Broken.bnk",  broken.c_str(),      "123.wem", "Audio/123.wem",
                               "missing.wem", "Audio/missing.wem", nullptr};
        TarvoAudio_setFileNameMapping(names, 10);
        ASSERT_EQ(TarvoAudio_initBank(0), 1);
    }

    // Returns a copy made under the lock, so the caller can go through it while further errors
    // come in.
    std::vector<std::string> Errors()
    {
        std::lock_guard lock(m_LogMutex);
        return m_Errors;
    }
    // Errors are kept for the whole test, so this also finds one logged by an earlier step; the
    // text sought should be particular to the step being checked.
    bool LoggedError(const std::string& part)
    {
        for (const std::string& e : Errors())
            if (e.find(part) != std::string::npos)
                return true;
        return false;
    }

    fs::path m_Root;
    std::mutex m_LogMutex;
    std::vector<std::string> m_Errors;
};

TEST_F(AudioSimulatorTest, FileMapIsCopiedAndBanksLoadThroughIt)
{
    StartWithMap();
    EXPECT_EQ(Sim().GetFileMap().size(), 10u);
    EXPECT_TRUE(Sim().WasFileMapTerminated());
    EXPECT_EQ(TarvoAudio_loadBank("Music", 0), 1);
    EXPECT_EQ(TarvoAudio_loadBank("Music", 0), 1) << "loading a loaded bank is harmless";
    EXPECT_EQ(Sim().GetLoadedBanks(), std::vector<std::string>{"Music"});

    // Damaged, unmapped and scripted-missing banks fail on their own; the rest goes on.
    EXPECT_EQ(TarvoAudio_loadBank("Broken", 0), 0);
    EXPECT_TRUE(LoggedError("Broken.bnk:2: an event has a name and a length"));
    EXPECT_EQ(TarvoAudio_loadBank("Nowhere", 0), 0);
    EXPECT_TRUE(LoggedError("no file Nowhere.bnk in the file map"));
    // Makes a bank fail although its file is present and mapped. The setting stays until it is
    // turned off again.
    Sim().SetBankMissing("UI");
    EXPECT_EQ(TarvoAudio_loadBank("UI", 0), 0);
    Sim().SetBankMissing("UI", false);
    EXPECT_EQ(TarvoAudio_loadBank("UI", 0), 1);
    // Banks are listed in the order they were loaded, and the failed attempts leave no trace.
    EXPECT_EQ(Sim().GetLoadedBanks(), (std::vector<std::string>{"Music", "UI"}));
    EXPECT_NE(TarvoAudio_play2D("Play_Click"), 0u);

    // A map whose count is odd or runs past a null entry is refused whole.
    const char* odd[] = {"a.bnk", nullptr};
    // One string cannot make a pair of name and path. The refusal also drops the ten strings set
    // before, instead of keeping the old map.
    TarvoAudio_setFileNameMapping(odd, 1);
    EXPECT_TRUE(Sim().GetFileMap().empty());
    const char* shortMap[] = {"a.bnk", nullptr, nullptr};
    TarvoAudio_setFileNameMapping(shortMap, 2);
    EXPECT_TRUE(Sim().GetFileMap().empty());
}

TEST_F(AudioSimulatorTest, InstancesCountDownLoopPauseAndStop)
{
    StartWithMap();
    // At 0.1 s a tick, the jingle of 0.5 s lasts five ticks, which the counts below rely on.
    Sim().SetTickSeconds(0.1);
    ASSERT_EQ(TarvoAudio_loadBank("Music", 0), 1);
    uint32_t title = TarvoAudio_play2D("Play_Title");
    uint32_t jingle = TarvoAudio_play2D("Play_Jingle");
    // Instance numbers start at 1 after a reset, since 0 is the answer for a sound that could not
    // be played.
    EXPECT_EQ(title, 1u);
    EXPECT_EQ(jingle, 2u);

    TarvoAudio_pauseAllSounds();
    // Ten ticks make one second, twice the length of the jingle, so it would have ended if the
    // pause did not hold it.
    for (int i = 0; i < 10; ++i)
        TarvoAudio_onTick();
    EXPECT_TRUE(Sim().IsPlaying(jingle)) << "paused sounds do not advance";
    TarvoAudio_resumeAllSounds();
    // An empty event name with an id picks a single instance. The resume below goes the other way,
    // with an event name and an id of 0.
    TarvoAudio_pausePlaying("", jingle);
    for (int i = 0; i < 10; ++i)
        TarvoAudio_onTick();
    EXPECT_TRUE(Sim().IsPlaying(jingle)) << "a paused instance does not advance";
    TarvoAudio_resumePlaying("Play_Jingle", 0);
    // Four ticks use up 0.4 of the 0.5 seconds, and the next one ends the sound. This also shows
    // that none of the twenty paused ticks was counted.
    for (int i = 0; i < 4; ++i)
        TarvoAudio_onTick();
    EXPECT_TRUE(Sim().IsPlaying(jingle));
    TarvoAudio_onTick();
    EXPECT_FALSE(Sim().IsPlaying(jingle)) << "0.5 s at 0.1 s a tick ends on the fifth tick";
    EXPECT_TRUE(Sim().IsPlaying(title)) << "a looping event plays on";

    TarvoAudio_stopPlaying(title);
    EXPECT_TRUE(Sim().GetPlaying().empty());
    title = TarvoAudio_play2D("Play_Title");
    TarvoAudio_stopAllSounds();
    EXPECT_FALSE(Sim().IsPlaying(title));
}

TEST_F(AudioSimulatorTest, UnloadStopsItsSoundsAndClearKeepsBanksInUse)
{
    StartWithMap();
    ASSERT_EQ(TarvoAudio_loadBank("Music", 0), 1);
    // The last argument marks the bank as permanent, which keeps clearBanks from unloading it.
    ASSERT_EQ(TarvoAudio_loadBank("UI", 1), 1);
    uint32_t title = TarvoAudio_play2D("Play_Title");
    // Music stays because its looping title is still playing, UI because it is permanent though
    // nothing of it plays.
    TarvoAudio_clearBanks();
    EXPECT_EQ(Sim().GetLoadedBanks(), (std::vector<std::string>{"Music", "UI"})) << "in use, and permanent";
    // Unloading by name does not wait for the bank to fall silent: the title stops, and its event
    // can no longer be posted.
    TarvoAudio_unloadBank("Music");
    EXPECT_FALSE(Sim().IsPlaying(title));
    EXPECT_EQ(TarvoAudio_play2D("Play_Title"), 0u);
    TarvoAudio_unloadBank("UI");
    EXPECT_TRUE(Sim().GetLoadedBanks().empty()) << "a permanent bank unloads when asked by name";
}

TEST_F(AudioSimulatorTest, PostingFailsWithAReasonAndReturnsZero)
{
    EXPECT_EQ(TarvoAudio_play2D("Play_Title"), 0u) << "before init";
    StartWithMap();
    // The engine is up now, but no bank has been loaded, so the event is unknown.
    EXPECT_EQ(TarvoAudio_play2D("Play_Title"), 0u);
    EXPECT_TRUE(LoggedError("event 'Play_Title' is in no loaded bank"));
    ASSERT_EQ(TarvoAudio_loadBank("UI", 0), 1);
    // missing.wem is in the file map but not on disk. Play_Unmapped further down is the other
    // case, a media file that the map does not name, and has its own message.
    EXPECT_EQ(TarvoAudio_play2D("Play_Voice"), 0u);
    EXPECT_TRUE(LoggedError("media file 'missing.wem' of event 'Play_Voice' is missing"));
    Sim().SetEventFails("Play_Click");
    EXPECT_EQ(TarvoAudio_play2D("Play_Click"), 0u);
    Sim().SetEventFails("Play_Click", false);
    EXPECT_NE(TarvoAudio_play2D("Play_Click"), 0u);

    Write("Audio/UI2.bnk", "tarvobank 1\nevent Play_Unmapped 1 nothere.wem\n");
    const char* names[] = {"UI2.bnk", "Audio/UI2.bnk", nullptr};
    // This replaces the whole map, so only UI2 can be found from here on.
    TarvoAudio_setFileNameMapping(names, 2);
    ASSERT_EQ(TarvoAudio_loadBank("UI2", 0), 1);
    EXPECT_EQ(TarvoAudio_play2D("Play_Unmapped"), 0u);
    EXPECT_TRUE(LoggedError("media file 'nothere.wem' of event 'Play_Unmapped' is not in the file map"));

    // The engine has to be terminated first, so that the next init is a real attempt and can fail.
    Sim().SetInitFails(true);
    TarvoAudio_term();
    EXPECT_EQ(TarvoAudio_init(20, 32, 2097152, 2097152), 0);
    EXPECT_FALSE(Sim().IsInitialised());
}

TEST_F(AudioSimulatorTest, PlayLimitAndForcedPlay)
{
    // With room for two sounds, the title and one jingle fill the engine.
    StartWithMap(2);
    ASSERT_EQ(TarvoAudio_loadBank("Music", 0), 1);
    uint32_t first = TarvoAudio_play2D("Play_Title");
    uint32_t second = TarvoAudio_play2D("Play_Jingle");
    EXPECT_EQ(TarvoAudio_play2D("Play_Jingle"), 0u);
    EXPECT_EQ(TarvoAudio_play3D("Play_Jingle", 1, 2, 3, 0, 0, 1, 0), 0u);
    // The last argument forces the sound in. Instead of being refused it ends the oldest instance,
    // here the title, and the total stays at two.
    uint32_t forced = TarvoAudio_play3D("Play_Jingle", 1, 2, 3, 0, 0, 1, 1);
    EXPECT_NE(forced, 0u);
    EXPECT_FALSE(Sim().IsPlaying(first)) << "the oldest made room";
    EXPECT_TRUE(Sim().IsPlaying(second));
    auto playing = Sim().GetPlaying();
    ASSERT_EQ(playing.size(), 2u);
    // The list runs from oldest to newest, so after the title has gone the forced sound is second.
    // Its placement may be absent and is checked before it is read.
    ASSERT_TRUE(playing[1].placement);
    EXPECT_EQ(playing[1].placement->position.z, 3.0f);
}

TEST_F(AudioSimulatorTest, ObjectsStatesAndListener)
{
    StartWithMap();
    ASSERT_EQ(TarvoAudio_loadBank("Music", 0), 1);
    uint32_t obj = TarvoAudio_registerObject();
    EXPECT_NE(obj, 0u);
    // The first three numbers are the position and the last three the direction, so direction.z is
    // 6. The listener takes its numbers in the same order.
    TarvoAudio_setObjectPosition(obj, 1, 2, 3, 4, 5, 6);
    TarvoAudio_setObjectSwitch(obj, "Surface", "Wood");
    TarvoAudio_setObjectRTPCValue(obj, "Distance", 12.5f);
    TarvoAudio_setState("Scene", "Night");
    TarvoAudio_setRTPCValue("MusicVolume", 40);
    TarvoAudio_setCurrentLanguage("English(US)");
    TarvoAudio_updateDefaultListener(0, 0, -10, 0, 0, 1);
    EXPECT_EQ(Sim().GetObjectSwitch(obj, "Surface"), "Wood");
    EXPECT_EQ(Sim().GetObjectRTPC(obj, "Distance"), 12.5f);
    EXPECT_EQ(Sim().GetObjectPlacement(obj)->direction.z, 6.0f);
    EXPECT_EQ(Sim().GetState("Scene"), "Night");
    EXPECT_EQ(Sim().GetRTPC("MusicVolume"), 40.0f);
    EXPECT_EQ(Sim().GetLanguage(), "English(US)");
    EXPECT_EQ(Sim().GetListener()->position.z, -10.0f);

    // Only one object has been registered, so the next number belongs to none.
    EXPECT_EQ(TarvoAudio_playObject(obj + 1, "Play_Title", 0), 0u) << "an unregistered object";
    uint32_t id = TarvoAudio_playObject(obj, "Play_Title", 0);
    EXPECT_NE(id, 0u);
    TarvoAudio_unregisterObject(obj);
    EXPECT_FALSE(Sim().IsPlaying(id)) << "an object's sounds end with it";
    // A setting that is not there comes back empty, not as an empty string or zero; the same holds
    // for the states and values checked after term.
    EXPECT_FALSE(Sim().GetObjectSwitch(obj, "Surface"));

    TarvoAudio_term();
    EXPECT_FALSE(Sim().GetState("Scene")) << "term forgets the engine's settings";
    EXPECT_FALSE(Sim().GetRTPC("MusicVolume"));
    // The call record is not cleared by term, which itself appears as the last entry.
    EXPECT_EQ(Sim().CountCalls("TarvoAudio_setObjectSwitch"), 1);
    EXPECT_EQ(Sim().GetCalls().back(), "TarvoAudio_term()");
}

// One answer as OnLoaded received it, with the thread it came on, so a test can tell where
// callbacks run.
struct AsyncAnswer
{
    uint32_t reqId;
    std::string bankName;
    int32_t ok;
    std::thread::id thread;
};
// The callback is a plain function and is handed no pointer of the caller's, so its answers have
// to be kept in globals.
std::mutex s_AnswersMutex;
std::vector<AsyncAnswer> s_Answers;

// The name is copied into a string, so the record does not depend on how long the caller's text
// lives. The lock is needed because this may run on the loading thread.
void OnLoaded(uint32_t reqId, const char* bankName, int32_t ok)
{
    std::lock_guard lock(s_AnswersMutex);
    s_Answers.push_back({reqId, bankName, ok, std::this_thread::get_id()});
}

TEST_F(AudioSimulatorTest, AsyncLoadsAnswerFromTheLoadingThread)
{
    // The list outlives a single test, so answers left by an earlier one would upset the counts.
    s_Answers.clear();
    StartWithMap();
    uint32_t music = TarvoAudio_loadBankAsync("Music", &OnLoaded, 0);
    uint32_t broken = TarvoAudio_loadBankAsync("Broken", &OnLoaded, 0);
    EXPECT_NE(music, 0u);
    EXPECT_NE(broken, music);
    ASSERT_TRUE(Sim().WaitForAsyncLoads());
    EXPECT_TRUE(Sim().IsBankLoaded("Music"));
    // A bank that is already loaded gives request number 0 and no callback, which is why three
    // answers are expected in the end, not four.
    EXPECT_EQ(TarvoAudio_loadBankAsync("Music", &OnLoaded, 0), 0u) << "nothing to load";

    // Requests queued when the engine terminates complete as failed.
    Sim().SetAsyncHeld(true);
    uint32_t late = TarvoAudio_loadBankAsync("UI", &OnLoaded, 0);
    TarvoAudio_term();
    Sim().SetAsyncHeld(false);
    ASSERT_TRUE(Sim().WaitForAsyncLoads());

    std::lock_guard lock(s_AnswersMutex);
    ASSERT_EQ(s_Answers.size(), 3u);
    EXPECT_EQ(s_Answers[0].reqId, music);
    EXPECT_EQ(s_Answers[0].bankName, "Music");
    EXPECT_EQ(s_Answers[0].ok, 1);
    EXPECT_NE(s_Answers[0].thread, std::this_thread::get_id());
    EXPECT_EQ(s_Answers[1].reqId, broken);
    EXPECT_EQ(s_Answers[1].ok, 0);
    EXPECT_EQ(s_Answers[2].reqId, late);
    EXPECT_EQ(s_Answers[2].ok, 0);
    EXPECT_FALSE(Sim().IsBankLoaded("UI"));
}

} // namespace

namespace
{

// However slow or quick the loading thread is, a request is answered in the next tick, once;
// one unloaded before then answers that it did not load.
TEST_F(AudioSimulatorTest, AsyncLoadsAnswerInTheNextTickExactlyOnce)
{
    s_Answers.clear();
    StartWithMap();
    uint32_t music = TarvoAudio_loadBankAsync("Music", &OnLoaded, 0);
    uint32_t ui = TarvoAudio_loadBankAsync("UI", &OnLoaded, 0);
    // The request for UI is withdrawn before any tick has run, so it must be answered as failed
    // even if the thread has already read the bank.
    TarvoAudio_unloadBank("UI");
    // Gives the thread time to finish, so that the empty list below means answers are held for the
    // tick and not merely late.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    {
        // The lock is held only inside this block. Keeping it over the tick would block OnLoaded,
        // which takes the same mutex to store its answer.
        std::lock_guard lock(s_AnswersMutex);
        EXPECT_TRUE(s_Answers.empty()) << "no answer between ticks";
    }
    TarvoAudio_onTick();
    {
        std::lock_guard lock(s_AnswersMutex);
        ASSERT_EQ(s_Answers.size(), 2u);
        EXPECT_EQ(s_Answers[0].reqId, music);
        EXPECT_EQ(s_Answers[0].ok, 1);
        EXPECT_EQ(s_Answers[1].reqId, ui);
        EXPECT_EQ(s_Answers[1].ok, 0);
    }
    EXPECT_TRUE(Sim().IsBankLoaded("Music"));
    EXPECT_FALSE(Sim().IsBankLoaded("UI"));
    EXPECT_TRUE(LoggedError("bank 'UI': unloaded before it was loaded"));

    // Pending at the end of the engine: answered before term returns.
    uint32_t late = TarvoAudio_loadBankAsync("UI", &OnLoaded, 0);
    TarvoAudio_term();
    // Further ticks must not answer the late request a second time: the total stays at three.
    for (int i = 0; i < 3; ++i)
        TarvoAudio_onTick();
    std::lock_guard lock(s_AnswersMutex);
    ASSERT_EQ(s_Answers.size(), 3u);
    EXPECT_EQ(s_Answers[2].reqId, late);
    EXPECT_EQ(s_Answers[2].ok, 0);
}

// The call record keeps the recent calls only: a long run's ticks do not pile up.
TEST_F(AudioSimulatorTest, TheCallRecordStaysBounded)
{
    StartWithMap();
    // Three times the limit is enough to push out the calls made at the start.
    for (size_t i = 0; i < AudioSimulator::kMaxCalls * 3; ++i)
        TarvoAudio_onTick();
    // A call unlike the ticks before it, to show that the newest entries are kept and the oldest
    // dropped.
    TarvoAudio_stopAllSounds();
    std::vector<std::string> calls = Sim().GetCalls();
    EXPECT_EQ(calls.size(), AudioSimulator::kMaxCalls);
    EXPECT_EQ(calls.back(), "TarvoAudio_stopAllSounds()");
}

} // namespace
