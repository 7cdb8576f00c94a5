/*
 * Checks music, sound effects, mute switches and movies in AudioManager, and the sound components
 * that templates can author. AudioManager is used through static calls, but its two channels exist
 * only while a started manager component lives in the scene, so most tests call StartManager
 * first. Clips are generated tones written to disk in SetUp, and time moves only as a test steps
 * frames, each worth 0.1 s, which makes play positions predictable. The last test also activates
 * the mixer and looks at the voices and samples behind the channels.
 */
#include "orvia/audio/AudioManager.h"
#include "orvia/assets/Assets.h"
#include "orvia/audio/UISound.h"
#include "orvia/reset/FrameworkReset.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "tests/audio/SoundFixture.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace SoundTest
{
namespace
{

using Engine::AudioSource;
using Engine::SceneObject;
using Orvia::AudioManager;

// Clips "title" and "battle" in Audio/Music, "click" in Audio/Sound, all built-in resources;
// the manager on an object of the scene once `StartManager` ran a frame.
class AudioManagerTest : public SoundFixture
{
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        // Templates resolve "&PATH" assets through the asset manager, as in a game.
        Orvia::Assets::EnsureSetUp();
        // WAV bytes under .ogg names: the format comes from the content.
        Write("game/Resources/Audio/Music/title.ogg", TestSounds::Sine(2.0, 440));
        Write("game/Resources/Audio/Music/battle.ogg", TestSounds::Sine(2.0, 330));
        // At 0.3 s the click is over after four frames of 0.1 s, while the two-second music clips
        // outlast them; the mixer test depends on that difference.
        Write("game/Resources/Audio/Sound/click.ogg", TestSounds::Sine(0.3, 1000));
    }
    // The manager's switches are static and outlive the manager object, so a mute set in one test
    // would reach the next without this cleanup.
    void TearDown() override
    {
        Orvia::FrameworkReset::Run();
        Audio::Mixer::Get().Reset();
        SoundFixture::TearDown();
    }

    // Adds a manager and runs the one frame it needs to start; before that frame MusicSource and
    // SoundSource return null. The object is returned so that a test can inspect or destroy it.
    SceneObject* StartManager()
    {
        SceneObject* object = SceneObject::Create("Audio");
        object->AddComponent<AudioManager>();
        Frames(1);
        return object;
    }

    // Gives an empty string both when there is no music channel and when the channel holds no
    // clip.
    static std::string MusicName()
    {
        AudioSource* music = AudioManager::MusicSource();
        return music && music->GetClip() ? music->GetClip()->GetName() : std::string();
    }
};

TEST_F(AudioManagerTest, ChannelsExistOnceStartedAndTakeTheSwitchesSetBefore)
{
    AudioManager::PlayMusic("title");
    AudioManager::PlaySound("click");
    AudioManager::StopMusic();
    AudioManager::StopSound();
    // With no channels yet, the play and stop calls above have no effect, but the switches are
    // kept and applied when the channels are created.
    AudioManager::SetMute(true, false);
    EXPECT_EQ(AudioManager::MusicSource(), nullptr);

    SceneObject* object = StartManager();
    std::vector<AudioSource*> sources;
    object->GetComponents(sources);
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_EQ(AudioManager::MusicSource(), sources[0]) << "the first source is the music channel";
    EXPECT_EQ(AudioManager::SoundSource(), sources[1]);
    EXPECT_TRUE(sources[0]->GetMute());
    EXPECT_FALSE(sources[1]->GetMute());
    EXPECT_FALSE(sources[0]->IsPlaying()) << "music asked for before the start is not remembered";

    // Only a changed switch reaches its channel: a channel muted by hand stays muted.
    sources[1]->SetMute(true);
    AudioManager::SetMute(false, false);
    EXPECT_FALSE(sources[0]->GetMute());
    EXPECT_TRUE(sources[1]->GetMute());
    // The sound switch is already off, so setting it off again would change nothing. Turning it on
    // first makes the next call a real change, which then reaches the channel.
    AudioManager::SetMute(false, true);
    AudioManager::SetMute(false, false);
    EXPECT_FALSE(sources[1]->GetMute());
}

TEST_F(AudioManagerTest, SameMusicKeepsPlayingAndAnotherSwitchesClips)
{
    StartManager();
    AudioSource* music = AudioManager::MusicSource();
    AudioManager::PlayMusic("title", 0.5f);
    ASSERT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->GetLoop());
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.5f);
    Frames(3);
    // Remembers the position after three frames, so that a restart by the next PlayMusic would
    // show up as a jump back to zero.
    float playedFor = music->GetTime();
    EXPECT_GT(playedFor, 0.0f);

    AudioManager::PlayMusic("title", 0.9f);
    EXPECT_EQ(music->GetPlayCount(), 1) << "not restarted";
    EXPECT_FLOAT_EQ(music->GetTime(), playedFor);
    EXPECT_FLOAT_EQ(music->GetVolume(), 0.5f) << "the playing clip keeps its volume";

    AudioManager::PlayMusic("battle");
    EXPECT_EQ(MusicName(), AudioManager::MusicSource()->GetClip()->GetName());
    // Looks for the name inside the clip's name, so the check holds whether or not that name also
    // carries a folder or an ending.
    EXPECT_NE(MusicName().find("battle"), std::string::npos);
    // The count covers one start of "title" and one of "battle"; the repeated "title" call added
    // nothing.
    EXPECT_EQ(music->GetPlayCount(), 2);
    EXPECT_FLOAT_EQ(music->GetTime(), 0.0f) << "a new clip starts from its beginning";
    EXPECT_FLOAT_EQ(music->GetVolume(), 1.0f);

    // Stopped music plays again from the start on the same name.
    AudioManager::StopMusic();
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_EQ(music->GetClip(), nullptr);
    // StopMusic cleared the clip, so this name no longer matches a playing one and counts as a
    // third start.
    AudioManager::PlayMusic("battle");
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->GetPlayCount(), 3);
}

TEST_F(AudioManagerTest, MusicVolumeIsClampedToTheUnitRange)
{
    StartManager();
    // The values lie above, below and inside the range, plus two that ordinary clamping code can
    // get wrong: every ordered comparison with NaN is false, so it needs a defined result, here
    // silence.
    const struct
    {
        float asked;
        float played;
    } cases[] = {{1.7f, 1.0f},
                 {-0.5f, 0.0f},
                 {0.25f, 0.25f},
                 {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                 {std::numeric_limits<float>::infinity(), 1.0f}};
    for (const auto& c : cases)
    {
        // A playing clip keeps its volume when the same name is asked for again. Without this
        // stop, the second case would still read 1.0 from the first instead of 0.0.
        AudioManager::StopMusic();
        AudioManager::PlayMusic("title", c.asked);
        EXPECT_EQ(AudioManager::MusicSource()->GetVolume(), c.played) << "asked " << c.asked;
    }
}

TEST_F(AudioManagerTest, EffectsOverlapAsOneShotsUntilStopped)
{
    StartManager();
    AudioSource* sound = AudioManager::SoundSource();
    AudioManager::PlaySound("click");
    AudioManager::PlaySound("click");
    // The second click does not replace the first: both are counted as running on the one source.
    EXPECT_EQ(sound->GetOneShotCount(), 2);
    ASSERT_NE(sound->GetLastOneShotClip(), nullptr);
    EXPECT_FLOAT_EQ(sound->GetLastOneShotVolume(), 1.0f);
    EXPECT_FALSE(AudioManager::MusicSource()->IsPlaying()) << "effects never reach the music channel";

    AudioManager::StopSound();
    EXPECT_EQ(sound->GetOneShotCount(), 0);
    EXPECT_EQ(sound->GetClip(), nullptr);
}

TEST_F(AudioManagerTest, NamesOutsideTheClipFoldersAndMissingClipsPlayNothing)
{
    // Reachable files outside the folders: a name that climbs out would find them.
    Write("game/Resources/secret.ogg", "OggS secret");
    Write("game/Resources/Audio/Music/inner.ogg", "OggS inner");
    StartManager();
    SceneObject* target = SceneObject::Create("Door");
    // The name is taken relative to the clip folder and gets ".ogg" added. From Audio/Sound,
    // "../../secret" would lead to game/Resources/secret.ogg, and "../Music/inner" to a file in
    // the neighbouring clip folder. An empty name is refused as well, while "nothere" is a valid
    // name that merely has no file, so its log entry names the file.
    const struct
    {
        const char* name;
        const char* logged;
    } cases[] = {{"../../secret", "refused"},
                 {"../Music/inner", "refused"},
                 {"/secret", "refused"},
                 {"a\\..\\..\\secret", "refused"},
                 {"", "refused"},
                 {"nothere", "nothere.ogg"}};
    for (const auto& c : cases)
    {
        // Starting from an empty log lets the count below be exact: one problem for each of the
        // three calls in this round.
        m_Log.clear();
        AudioManager::PlaySound(c.name);
        AudioManager::PlaySound(c.name, target);
        AudioManager::PlayMusic(c.name, 1.0f);
        EXPECT_EQ(AudioManager::SoundSource()->GetOneShotsStarted(), 0) << c.name;
        EXPECT_FALSE(AudioManager::MusicSource()->IsPlaying()) << c.name;
        // The clip has to be found before a source is added to the target, otherwise a failed play
        // would leave an unused component behind.
        EXPECT_EQ(target->GetComponent<AudioSource>(), nullptr) << c.name << ": no source for a clip not found";
        EXPECT_EQ(CountProblems(c.logged), 3) << c.name;
    }
}

TEST_F(AudioManagerTest, PositionalSoundUsesTheTargetsOwnSource)
{
    StartManager();
    // Set before the target has a source, so the new source has to take the mute from the switch
    // when it is created.
    AudioManager::SetMute(false, true);
    SceneObject* target = SceneObject::Create("Door");
    AudioManager::PlaySound("click", target);
    AudioSource* source = target->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    // Muted is not stopped: the source runs on without being heard.
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_FLOAT_EQ(source->GetSpatialBlend(), 1.0f);
    // PlaySound sets this range itself, as a source that is left alone has a maximum distance of
    // 500.
    EXPECT_FLOAT_EQ(source->GetMaxDistance(), 5.0f);
    EXPECT_TRUE(source->GetMute());
    EXPECT_EQ(AudioManager::SoundSource()->GetOneShotsStarted(), 0);

    AudioManager::SetMute(false, false);
    AudioManager::PlaySound("click", target);
    std::vector<AudioSource*> sources;
    target->GetComponents(sources);
    EXPECT_EQ(sources, std::vector<AudioSource*>{source}) << "the second sound reuses the source";
    EXPECT_FALSE(source->GetMute()) << "muted as the switch stands at each play";

    m_Log.clear();
    AudioManager::PlaySound("click", nullptr);
    Engine::Object::Destroy(target);
    // No frame has run since Destroy, yet the target already counts as no object. Together with
    // the null target above, that makes two problems.
    AudioManager::PlaySound("click", target);
    EXPECT_EQ(CountProblems("no object"), 2);
}

TEST_F(AudioManagerTest, DestroyedManagerLeavesNoChannelsAndANewOneTakesOver)
{
    SceneObject* first = StartManager();
    // The switch is set while the first manager lives and is read back from the second one's
    // channel further down, which shows that it does not belong to either object.
    AudioManager::SetMute(false, true);
    Engine::Object::Destroy(first);
    Frames(1);
    EXPECT_EQ(AudioManager::MusicSource(), nullptr);
    EXPECT_EQ(AudioManager::SoundSource(), nullptr);
    // These calls come between two managers and have to cope with channels that are gone, just as
    // before the first start.
    AudioManager::PlayMusic("title");
    AudioManager::PlaySound("click");
    AudioManager::StopMusic();
    AudioManager::StopSound();

    StartManager();
    ASSERT_NE(AudioManager::SoundSource(), nullptr);
    EXPECT_TRUE(AudioManager::SoundSource()->GetMute());
    AudioManager::PlayMusic("title");
    // Keeps the old channel for comparison. Its object is not destroyed, so the pointer stays
    // valid after the next manager has started.
    AudioSource* earlier = AudioManager::MusicSource();
    EXPECT_TRUE(earlier->IsPlaying());

    // A second manager takes the channels over; the first one's music does not play on
    // where no script can stop it.
    StartManager();
    EXPECT_NE(AudioManager::MusicSource(), earlier);
    EXPECT_FALSE(earlier->IsPlaying());
    // The same name was playing on the old channel. If the choice to keep playing came from a
    // remembered name instead of the current channel's clip, this call would do nothing and the
    // new channel would stay silent.
    AudioManager::PlayMusic("title");
    EXPECT_TRUE(AudioManager::MusicSource()->IsPlaying()) << "the new channel holds no clip yet";
}

TEST_F(AudioManagerTest, MovieCompletesOneFrameLaterExactlyOnce)
{
    int completed = 0;
    AudioManager::PlayMovie("Movies/Intro.mp4", true, Engine::Action([&] { ++completed; }));
    // The callback does not run inside the call, so a caller can finish its own work before
    // completion reaches it.
    EXPECT_EQ(completed, 0);
    Frames(1);
    EXPECT_EQ(completed, 1);
    Frames(3);
    EXPECT_EQ(completed, 1);
    // Without a callback it simply ends.
    AudioManager::PlayMovie("Movies/Intro.mp4", false, {});
    Frames(2);
    EXPECT_EQ(completed, 1);
}

TEST_F(AudioManagerTest, SourceTimeRunsInRealTimeWhilePlaying)
{
    StartManager();
    AudioSource* music = AudioManager::MusicSource();
    AudioManager::PlayMusic("title");
    // Stops game time while frames go on. Two frames of 0.1 s still move the music to 0.2 s, so
    // its position follows unscaled time.
    Engine::Time::SetTimeScale(0.0f);
    Frames(2);
    EXPECT_NEAR(music->GetTime(), 0.2f, 1e-4) << "a paused game still plays its music";
    Engine::Time::SetTimeScale(1.0f);
    music->Pause();
    // These two frames must not count: the position stays at 0.2 s, Play resumes from there, and
    // one more frame brings it to 0.3 s.
    Frames(2);
    EXPECT_FALSE(music->IsPlaying());
    EXPECT_NEAR(music->GetTime(), 0.2f, 1e-4);
    music->Play();
    EXPECT_NEAR(music->GetTime(), 0.2f, 1e-4) << "playing a paused clip resumes it";
    Frames(1);
    EXPECT_NEAR(music->GetTime(), 0.3f, 1e-4);

    // A clip destroyed under the channel leaves it silent.
    Engine::Object::DestroyImmediate(music->GetClip());
    EXPECT_FALSE(music->IsPlaying());
    // Runs an update with the clip gone; the frame just has to pass without touching the destroyed
    // clip.
    Frames(1);
}

TEST_F(AudioManagerTest, TemplatesAuthorInterfaceSoundsAndSources)
{
    std::string error;
    // The text mixes given, omitted and out-of-range fields: _upSound is left out, spatialBlend is
    // above its range, and the inner _downSound has a name but no value. The clip reference is
    // resolved through the asset manager that SetUp prepared.
    Engine::ObjectTemplate* t = Engine::ObjectTemplate::FromText(
        "object Button {\n"
        " UISound {\n  _clickSound tap\n  _downSound press\n }\n"
        " AudioSource {\n  clip &Audio/Sound/click.ogg\n  volume 0.5\n  loop true\n  mute true\n"
        "  spatialBlend 2\n  maxDistance 7\n }\n"
        " object Plain {\n  UISound {\n   _downSound\n  }\n }\n"
        "}\n",
        "Buttons.tmpl", error);
    ASSERT_NE(t, nullptr) << error;
    SceneObject* button = t->Instantiate();
    ASSERT_NE(button, nullptr);
    auto* sound = button->GetComponent<Orvia::UISound>();
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->_clickSound, "tap");
    EXPECT_EQ(sound->_downSound, "press");
    EXPECT_EQ(sound->_upSound, "");
    auto* source = button->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    ASSERT_NE(source->GetClip(), nullptr);
    EXPECT_FLOAT_EQ(source->GetVolume(), 0.5f);
    EXPECT_TRUE(source->GetLoop());
    EXPECT_TRUE(source->GetMute());
    // The authored 2 is clamped to 1 without counting as an error, unlike a negative maxDistance,
    // which is rejected below.
    EXPECT_FLOAT_EQ(source->GetSpatialBlend(), 1.0f);
    EXPECT_FLOAT_EQ(source->GetMaxDistance(), 7.0f);
    ASSERT_EQ(button->GetTransform()->GetChildCount(), 1);
    auto* plain = button->GetTransform()->GetChild(0)->GetSceneObject()->GetComponent<Orvia::UISound>();
    ASSERT_NE(plain, nullptr);
    // A field left out keeps its default, here "ui_click", whereas a field named without a value
    // becomes the empty string. That is how a template can switch off a default sound.
    EXPECT_EQ(plain->_clickSound, "ui_click");
    EXPECT_EQ(plain->_downSound, "");
    Engine::Object::DestroyImmediate(button);
    Engine::Object::DestroyImmediate(t);

    // Bad values are named (file, line and field) and leave the default.
    const struct
    {
        const char* body;
        const char* logged;
    } bad[] = {{"AudioSource {\n volume loud\n}", "Bad.tmpl:3: AudioSource.volume"},
               {"AudioSource {\n maxDistance -1\n}", "Bad.tmpl:3: AudioSource.maxDistance"},
               {"AudioSource {\n clip &Audio/Sound/none.ogg\n}", "Bad.tmpl:3: AudioSource.clip"},
               {"UISound {\n _clickSound a b\n}", "Bad.tmpl:3: UISound._clickSound"}};
    for (const auto& c : bad)
    {
        m_Log.clear();
        Engine::ObjectTemplate* b =
            Engine::ObjectTemplate::FromText(std::string("object X {\n") + c.body + "\n}\n", "Bad.tmpl", error);
        ASSERT_NE(b, nullptr) << error;
        SceneObject* instance = b->Instantiate();
        ASSERT_NE(instance, nullptr);
        // Exactly one error is expected, so a bad value must not be reported again by a later step
        // of building the object.
        EXPECT_EQ(CountLog(Engine::LogLevel::Error, c.logged), 1) << c.body;
        // Each case holds just one of the two components, so one of these branches applies. All
        // three source fields are checked each time, because a bad field must not disturb the
        // others either.
        if (auto* s = instance->GetComponent<AudioSource>())
        {
            EXPECT_FLOAT_EQ(s->GetVolume(), 1.0f);
            EXPECT_FLOAT_EQ(s->GetMaxDistance(), 500.0f);
            EXPECT_EQ(s->GetClip(), nullptr);
        }
        if (auto* u = instance->GetComponent<Orvia::UISound>())
        {
            EXPECT_EQ(u->_clickSound, "ui_click");
        }
        Engine::Object::DestroyImmediate(instance);
        Engine::Object::DestroyImmediate(b);
    }
}

} // namespace
} // namespace SoundTest

namespace SoundTest
{
namespace
{

// With an output attached, the channels are voices of the mixer on the clip manager's buses;
// a clip that does not loop ends at its length, heard or not.
TEST_F(AudioManagerTest, ClipsPlayThroughTheMixerOnTheirBusesAndEndAtTheirLength)
{
    Audio::Mixer& mixer = Audio::Mixer::Get();
    // Activated before anything plays, so that the music and the click below each become a voice,
    // which makes the two counted next.
    mixer.SetActive(true);
    StartManager();
    AudioManager::PlayMusic("title");
    AudioManager::PlaySound("click");
    EXPECT_EQ(mixer.GetVoiceCount(), 2);
    EXPECT_NEAR(AudioManager::MusicSource()->GetClip()->GetLength(), 2.0, 1e-3);
    EXPECT_EQ(AudioManager::MusicSource()->GetClip()->GetFrequency(), 48000);

    // Muting the music bus alone makes the peak check below meaningful: what is heard in the block
    // can then come only from the click.
    AudioManager::SetMute(true, false);
    EXPECT_TRUE(mixer.GetBusMute(Audio::Bus::ClipMusic));
    EXPECT_FALSE(mixer.GetBusMute(Audio::Bus::ClipSound));
    // Holds two samples for each of the 800 frames mixed, one per channel of stereo output.
    std::vector<float> block(2 * 800);
    mixer.Mix(block.data(), 800);
    EXPECT_GT(*std::max_element(block.begin(), block.end()), 0.1f) << "the click is heard";

    SceneObject* door = SceneObject::Create("Door");
    AudioManager::PlaySound("click", door);
    AudioSource* positional = door->GetComponent<AudioSource>();
    EXPECT_TRUE(positional->IsPlaying());
    // Four frames make 0.4 s, past the 0.3 s of the click. The positional source ends by its clip
    // length, although the test mixes no further block.
    Frames(4);
    EXPECT_FALSE(positional->IsPlaying()) << "0.3 s of clip ends within 0.4 s";
    EXPECT_TRUE(AudioManager::MusicSource()->IsPlaying()) << "the music loops";
    AudioManager::StopMusic();
    EXPECT_FALSE(mixer.IsPlaying(0));
    // Three voices were started. The music was stopped and the door's click has ended, which
    // leaves the first click: a single block of 800 frames is too little to use up its 0.3 s.
    EXPECT_EQ(mixer.GetVoiceCount(), 1) << "the click's one-shot plays out on its own";
}

} // namespace
} // namespace SoundTest
