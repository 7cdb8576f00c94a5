/*
 * Drives the static SoundPlayer and compares the exact library calls that the audio simulator
 * records. Most tests begin with StartWithBanks, which writes the index and banks, starts the
 * player, maps the files and then clears the record, so that a test sees just its own calls. Tests
 * of startup and mapping write their own index and call Startup before InitBanks. The last test
 * goes one layer further and measures the mixer's output.
 */
#include "platform/audio/mix/Mixer.h"
#include "tests/audio/SoundFixture.h"

#include <cmath>

namespace SoundTest
{
namespace
{

using Orvia::SoundPlayer;
using Calls = std::vector<std::string>;

TEST_F(SoundFixture, NothingReachesTheLibraryBeforeStartup)
{
    // Starting and shutting down first puts a valid index and banks on disk, so the empty call
    // list below comes from the stopped state and not from missing files. The record is cleared
    // after Shutdown because Shutdown makes calls of its own.
    StartWithBanks();
    SoundPlayer::Shutdown();
    Sim().ClearCalls();
    EXPECT_EQ(SoundPlayer::Play("Play_Click"), SoundPlayer::PLAYING_ID_NONE);
    SoundPlayer::InitBanks(false);
    SoundPlayer::PlayMusic("Play_Title", true);
    SoundPlayer::StopMusic(true);
    SoundPlayer::Stop(1);
    SoundPlayer::StopAll();
    SoundPlayer::UnloadUnusedAssets();
    SoundPlayer::DoUpdate();
    SoundPlayer::Shutdown();
    EXPECT_EQ(Sim().GetCalls(), Calls{});
}

TEST_F(SoundFixture, StartupStartsTheEngineOnceEvenWhenItFails)
{
    Sim().SetInitFails(true);
    SoundPlayer::Startup();
    // The second call must add nothing to the record: the player counts as started after the first
    // attempt, whatever the engine answered.
    SoundPlayer::Startup();
    EXPECT_EQ(Sim().GetCalls(), (Calls{"TarvoAudio_setActivity(null)", "TarvoAudio_init(20, 32, 2097152, 2097152)"}));
    EXPECT_TRUE(SoundPlayer::IsInited()) << "an engine failure is not reported";
    SoundPlayer::DoUpdate();
    EXPECT_EQ(Sim().CountCalls("TarvoAudio_onTick"), 1) << "later calls go to the engine regardless";
}

TEST_F(SoundFixture, FileMapListsEachBankThenItsMediaWithFullPaths)
{
    WriteIndex("soundbanks 1\nbank Music\nevent Play_Title\nmedia 123.wem\n");
    // Music.bnk is a stored (shipped) file; 123.wem is not stored, so its path stays as named.
    Orvia::Assets::Initialize({"Audio/Music.bnk", "/Audio/Music.bnk"});
    SoundPlayer::Startup();
    SoundPlayer::InitBanks(false);
    std::string bankPath = Static() + "/Audio/Music.bnk";
    EXPECT_EQ(SoundPlayer::GetFullPath("Music.bnk"), bankPath);
    // The map is a flat list of name and path pairs, so one bank and one media file make four
    // strings, the 4 passed to setFileNameMapping below.
    EXPECT_EQ(Sim().GetFileMap(), (Calls{"Music.bnk", bankPath, "123.wem", "Audio/123.wem"}));
    EXPECT_TRUE(Sim().WasFileMapTerminated());
    Calls calls = Sim().GetCalls();
    ASSERT_GE(calls.size(), 2u);
    // The mapping has to reach the library before initBank. The checks count from the end because
    // Startup has already recorded calls.
    EXPECT_EQ(calls[calls.size() - 2], "TarvoAudio_setFileNameMapping(4)");
    EXPECT_EQ(calls.back(), "TarvoAudio_initBank(0)");
    EXPECT_EQ(SoundPlayer::EventBankMapping().at("Play_Title"), "Music");

    // The argument is passed on to initBank as 0 or 1.
    SoundPlayer::InitBanks(true);
    EXPECT_EQ(Sim().GetCalls().back(), "TarvoAudio_initBank(1)");
}

TEST_F(SoundFixture, DuplicateEventStaysWithTheFirstBank)
{
    // Banks are taken in index order. A claims e2 first, so B's entry for it is logged and
    // dropped, while B still gets e3.
    WriteIndex("soundbanks 1\nbank A\nevent e1\nevent e2\nbank B\nevent e2\nevent e3\n");
    SoundPlayer::Startup();
    SoundPlayer::InitBanks(false);
    auto& mapping = SoundPlayer::EventBankMapping();
    EXPECT_EQ(mapping.at("e1"), "A");
    EXPECT_EQ(mapping.at("e2"), "A");
    EXPECT_EQ(mapping.at("e3"), "B");
    EXPECT_EQ(Problems(), Calls{"duplicate event:e2, bank:B"});
}

TEST_F(SoundFixture, MissingOrDamagedIndexLeavesEventsUnmapped)
{
    // No index has been written yet, so loading fails once and no file map is sent.
    SoundPlayer::Startup();
    SoundPlayer::InitBanks(false);
    EXPECT_EQ(CountProblems("load SoundBanksInfo asset failed"), 1);
    EXPECT_EQ(Sim().CountCalls("TarvoAudio_setFileNameMapping"), 0);

    WriteIndex("soundbanks 1\nevent Play_Title\n");
    SoundPlayer::InitBanks(false);
    EXPECT_EQ(CountProblems("SoundBanksInfo.asset:2: 'event' before the first bank"), 1);
    // The log keeps the first failure, so the count is now 2.
    EXPECT_EQ(CountProblems("load SoundBanksInfo asset failed"), 2);
    // An unmapped event is turned down by the player itself, without asking the library.
    EXPECT_EQ(SoundPlayer::Play("Play_Title"), SoundPlayer::PLAYING_ID_NONE);
    EXPECT_EQ(Sim().CountCalls("TarvoAudio_play2D"), 0);
}

TEST_F(SoundFixture, NamesThatLeaveTheAudioFolderAreRefused)
{
    WriteIndex("soundbanks 1\n"
               "bank ../../Secrets\nevent Play_Leak\n"
               "bank UI\nevent Play_Click\nmedia ../outside.wem\nmedia /etc/passwd\nmedia a\\b.wem\nmedia ok.wem\n");
    SoundPlayer::Startup();
    SoundPlayer::InitBanks(false);
    // Of the two banks and four media files, just UI and ok.wem remain. The other four names each
    // log one refusal, and a refused bank takes its events with it, so Play_Leak stays unmapped.
    EXPECT_EQ(Sim().GetFileMap(), (Calls{"UI.bnk", "Audio/UI.bnk", "ok.wem", "Audio/ok.wem"}));
    EXPECT_EQ(SoundPlayer::EventBankMapping().count("Play_Leak"), 0u);
    EXPECT_EQ(CountProblems("refused"), 4);
    // A parent step, a leading slash, an empty segment, an empty name and a single dot each give
    // an empty path.
    for (const char* path : {"../x.bnk", "/abs.bnk", "a//b.bnk", "", "a/./b"})
        EXPECT_EQ(SoundPlayer::GetFullPath(path), "") << path;
    // Subfolders below the audio folder are allowed.
    EXPECT_EQ(SoundPlayer::GetFullPath("Voice/en/1.wem"), "Audio/Voice/en/1.wem");
}

TEST_F(SoundFixture, PlayLoadsTheBankOnFirstUse)
{
    StartWithBanks();
    uint32_t id = SoundPlayer::Play("Play_Click");
    EXPECT_NE(id, SoundPlayer::PLAYING_ID_NONE);
    // The bank must be loaded before its event is posted; StartWithBanks maps the banks but loads
    // none.
    EXPECT_EQ(Sim().GetCalls(), (Calls{"TarvoAudio_loadBank(UI, 0)", "TarvoAudio_play2D(Play_Click)"}));
    EXPECT_TRUE(Sim().IsPlaying(id));
    EXPECT_EQ(Sim().GetLoadedBanks(), Calls{"UI"});

    Sim().ClearCalls();
    EXPECT_EQ(SoundPlayer::Play("Play_Nothing"), SoundPlayer::PLAYING_ID_NONE);
    EXPECT_EQ(Sim().GetCalls(), Calls{}) << "an event no bank lists calls nothing";
}

TEST_F(SoundFixture, BrokenBankFailsOnlyItsOwnEvents)
{
    StartWithBanks();
    WriteBank("UI", "event Play_Click\n"); // damaged: no length
    EXPECT_EQ(SoundPlayer::Play("Play_Click"), SoundPlayer::PLAYING_ID_NONE);
    EXPECT_EQ(CountProblems("UI.bnk:2: an event has a name and a length"), 1);
    // A failed load is not remembered: the next Play tries the bank again and now meets the
    // missing file.
    std::filesystem::remove(m_Root / "game/StaticAssets/Audio/UI.bnk");
    EXPECT_EQ(SoundPlayer::Play("Play_Click"), SoundPlayer::PLAYING_ID_NONE);
    EXPECT_EQ(CountProblems("cannot open"), 1);
    EXPECT_NE(SoundPlayer::Play("Play_Title"), SoundPlayer::PLAYING_ID_NONE);
}

TEST_F(SoundFixture, MusicChannels)
{
    StartWithBanks();
    // The same music twice plays once.
    SoundPlayer::PlayMusic("Play_Title", true);
    uint32_t title = SoundPlayer::PlayingMusicId(true);
    SoundPlayer::PlayMusic("Play_Title", true);
    EXPECT_EQ(Sim().CountCalls("TarvoAudio_play2D"), 1);
    EXPECT_EQ(SoundPlayer::PlayingMusicId(true), title);

    // Another music stops the first and unloads its bank before it plays.
    Sim().ClearCalls();
    // Both events live in the Music bank, so the same bank is unloaded and loaded again between
    // the two.
    SoundPlayer::PlayMusic("Play_Battle", true);
    EXPECT_EQ(Sim().GetCalls(),
              (Calls{"TarvoAudio_stopPlaying(" + std::to_string(title) + ")", "TarvoAudio_unloadBank(Music)",
                     "TarvoAudio_loadBank(Music, 0)", "TarvoAudio_play2D(Play_Battle)"}));
    EXPECT_EQ(SoundPlayer::PlayingMusicName(true), "Play_Battle");

    // An empty name silences the channel.
    uint32_t battle = SoundPlayer::PlayingMusicId(true);
    // The id was read before the channel is silenced, because PlayingMusicId gives PLAYING_ID_NONE
    // afterwards.
    Sim().ClearCalls();
    SoundPlayer::PlayMusic("", true);
    EXPECT_EQ(Sim().GetCalls(),
              (Calls{"TarvoAudio_stopPlaying(" + std::to_string(battle) + ")", "TarvoAudio_unloadBank(Music)"}));
    EXPECT_EQ(SoundPlayer::PlayingMusicId(true), SoundPlayer::PLAYING_ID_NONE);
    EXPECT_EQ(SoundPlayer::PlayingMusicName(true), "");
    EXPECT_FALSE(Sim().IsPlaying(battle));
}

TEST_F(SoundFixture, StoppingOneChannelKeepsTheBankTheOtherPlaysFrom)
{
    StartWithBanks();
    SoundPlayer::PlayMusic("Play_Title", true);
    // The flag selects one of two independent channels. Both events come from the Music bank, so
    // the bank may be unloaded when the second channel stops, not when the first does.
    SoundPlayer::PlayMusic("Play_Rain", false);
    uint32_t title = SoundPlayer::PlayingMusicId(true);
    SoundPlayer::StopMusic(false);
    EXPECT_EQ(Sim().CountCalls("TarvoAudio_unloadBank"), 0);
    EXPECT_TRUE(Sim().IsPlaying(title));
    SoundPlayer::StopMusic(true);
    EXPECT_EQ(Sim().CountCalls("TarvoAudio_unloadBank"), 1);
}

TEST_F(SoundFixture, FailedMusicLeavesTheChannelFreeToRetry)
{
    StartWithBanks();
    Sim().SetBankMissing("Music");
    SoundPlayer::PlayMusic("Play_Title", true);
    // The failed name must not stay on the channel. If it did, the retry below would count as the
    // same music already playing and do nothing.
    EXPECT_EQ(SoundPlayer::PlayingMusicName(true), "");
    Sim().SetBankMissing("Music", false);
    SoundPlayer::PlayMusic("Play_Title", true);
    EXPECT_EQ(SoundPlayer::PlayingMusicName(true), "Play_Title");
    EXPECT_TRUE(Sim().IsPlaying(SoundPlayer::PlayingMusicId(true)));
}

TEST_F(SoundFixture, SettingsMapToGameParameters)
{
    // One change of a setting and the exact calls it must cause. Steps run in order on the state
    // the earlier ones left, so moving one can change what another sends.
    struct Step
    {
        const char* what;
        void (*apply)();
        // An empty list means that the step sends nothing.
        Calls sent;
    };
    // The two switches send on a change alone, and effects move two parameters together, to 70
    // when on. The master volume is sent on every valid call, even for an equal value, after being
    // limited to 0 to 100: 150 becomes 100 and -5 becomes 0. NaN is dropped before it reaches the
    // library.
    const Step steps[] = {
        {"music off", [] { SoundPlayer::SetMusicOn(false); }, {"TarvoAudio_setRTPCValue(MusicVolume, 0)"}},
        {"music off again", [] { SoundPlayer::SetMusicOn(false); }, {}},
        {"music on", [] { SoundPlayer::SetMusicOn(true); }, {"TarvoAudio_setRTPCValue(MusicVolume, 100)"}},
        {"effects on (unchanged)", [] { SoundPlayer::SetSfxOn(true); }, {}},
        {"effects off",
         [] { SoundPlayer::SetSfxOn(false); },
         {"TarvoAudio_setRTPCValue(SoundVolume, 0)", "TarvoAudio_setRTPCValue(VoxVolume, 0)"}},
        {"effects on",
         [] { SoundPlayer::SetSfxOn(true); },
         {"TarvoAudio_setRTPCValue(SoundVolume, 70)", "TarvoAudio_setRTPCValue(VoxVolume, 70)"}},
        {"master 150", [] { SoundPlayer::SetMasterVolume(150); }, {"TarvoAudio_setRTPCValue(MasterVolume, 100)"}},
        {"master 100 again", [] { SoundPlayer::SetMasterVolume(100); }, {"TarvoAudio_setRTPCValue(MasterVolume, 100)"}},
        {"master -5", [] { SoundPlayer::SetMasterVolume(-5); }, {"TarvoAudio_setRTPCValue(MasterVolume, 0)"}},
        {"master 42.5", [] { SoundPlayer::SetMasterVolume(42.5f); }, {"TarvoAudio_setRTPCValue(MasterVolume, 42.5)"}},
        {"master NaN", [] { SoundPlayer::SetMasterVolume(std::nanf("")); }, {}},
    };
    StartWithBanks();
    for (const Step& s : steps)
    {
        Sim().ClearCalls();
        s.apply();
        EXPECT_EQ(Sim().GetCalls(), s.sent) << s.what;
    }
    EXPECT_TRUE(SoundPlayer::MusicOn());
    EXPECT_TRUE(SoundPlayer::SfxOn());
    EXPECT_EQ(SoundPlayer::MasterVolume(), 42.5f) << "NaN leaves the volume";
    EXPECT_EQ(Sim().GetRTPC("MasterVolume"), 42.5f);
}

TEST_F(SoundFixture, PauseTickUnloadAndStopAll)
{
    StartWithBanks();
    SoundPlayer::PlayMusic("Play_Title", true);
    SoundPlayer::PlayMusic("Play_Rain", false);
    uint32_t click = SoundPlayer::Play("Play_Click");
    SoundPlayer::TogglePauseStatus(true);
    EXPECT_TRUE(Sim().AreAllPaused());
    SoundPlayer::TogglePauseStatus(false);
    EXPECT_FALSE(Sim().AreAllPaused());
    Sim().ClearCalls();
    SoundPlayer::DoUpdate();
    EXPECT_EQ(Sim().GetCalls(), Calls{"TarvoAudio_onTick()"});
    // With the update above this makes 11 ticks, 11/60 or about 0.18 s, which outlasts the click.
    // It must have ended before the unload below, or its bank would still be in use.
    for (int i = 0; i < 10; ++i)
        SoundPlayer::DoUpdate();
    EXPECT_FALSE(Sim().IsPlaying(click)) << "a 0.1 s click ends within 11 ticks of 1/60 s";
    SoundPlayer::UnloadUnusedAssets();
    EXPECT_EQ(Sim().GetLoadedBanks(), Calls{"Music"}) << "the idle UI bank goes, the playing Music bank stays";

    Sim().ClearCalls();
    SoundPlayer::StopAll();
    EXPECT_EQ(SoundPlayer::PlayingMusicName(true), "");
    EXPECT_EQ(SoundPlayer::PlayingMusicName(false), "");
    EXPECT_EQ(Sim().GetCalls().back(), "TarvoAudio_stopAllSounds()");
    EXPECT_TRUE(Sim().GetPlaying().empty());
}

TEST_F(SoundFixture, ShutdownThenStartupPlaysTheSameMusicAgain)
{
    StartWithBanks();
    SoundPlayer::PlayMusic("Play_Title", true);
    Sim().ClearCalls();
    SoundPlayer::Shutdown();
    // Sounds are resumed even though nothing was paused, then stopped, and the engine is closed
    // last.
    EXPECT_EQ(Sim().GetCalls(),
              (Calls{"TarvoAudio_resumeAllSounds()", "TarvoAudio_stopAllSounds()", "TarvoAudio_term()"}));
    EXPECT_FALSE(SoundPlayer::IsInited());

    SoundPlayer::Startup();
    SoundPlayer::InitBanks(false);
    // Shutdown has to forget the channel's music, or this call would be taken for a repeat and
    // start nothing.
    SoundPlayer::PlayMusic("Play_Title", true);
    EXPECT_NE(SoundPlayer::PlayingMusicId(true), SoundPlayer::PLAYING_ID_NONE);
    EXPECT_TRUE(Sim().IsPlaying(SoundPlayer::PlayingMusicId(true)));
}

} // namespace
} // namespace SoundTest

namespace SoundTest
{
namespace
{

// The player's settings are the library's bus volumes, and the music heard is its bank's
// media; the same frames give the same mix.
TEST_F(SoundFixture, SettingsDriveTheBusesTheMusicPlaysOn)
{
    Audio::Mixer& mixer = Audio::Mixer::Get();
    // The mixer is shared by the whole process, so it is switched on here and reset at the end of
    // the test.
    mixer.SetActive(true);
    StartWithBanks();
    SoundPlayer::PlayMusic("Play_Title", true);
    EXPECT_EQ(mixer.GetVoiceCount(), 1) << "Play_Title's media 123.wem";
    // Room for 4800 frames of two channels, 9600 values.
    std::vector<float> full(2 * 4800), half(2 * 4800);
    mixer.Mix(full.data(), 4800);
    SoundPlayer::SetMasterVolume(50);
    EXPECT_FLOAT_EQ(mixer.GetBusVolume(Audio::Bus::Master), 0.5f);
    mixer.Mix(half.data(), 800); // the change ramps in over a block
    // Overwrites the 800 ramp frames, so the level below is measured at the settled volume.
    mixer.Mix(half.data(), 4800);
    auto rms = [](const std::vector<float>& v) {
        double sum = 0;
        for (float x : v)
            sum += double(x) * x;
        return std::sqrt(sum / double(v.size()));
    };
    // Half the amplitude is 20 * log10(0.5), or -6.02 dB, so a setting of 50 must act as a linear
    // factor of 0.5.
    EXPECT_NEAR(20 * std::log10(rms(half) / rms(full)), -6.02, 0.1);
    SoundPlayer::SetSfxOn(false);
    EXPECT_EQ(mixer.GetBusVolume(Audio::Bus::Effects), 0.0f);
    EXPECT_EQ(mixer.GetBusVolume(Audio::Bus::Voice), 0.0f);
    SoundPlayer::SetMusicOn(false);
    EXPECT_EQ(mixer.GetBusVolume(Audio::Bus::Music), 0.0f);
    SoundPlayer::Shutdown();
    EXPECT_EQ(mixer.GetVoiceCount(), 0);
    EXPECT_EQ(mixer.GetBusVolume(Audio::Bus::Master), 1.0f) << "a stopped engine leaves the buses as they were";
    mixer.Reset();
}

} // namespace
} // namespace SoundTest
