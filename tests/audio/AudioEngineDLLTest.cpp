/*
 * Checks the wrapper that calls the audio library: how it finds library functions by name, and how
 * it brings the answers of asynchronous bank loads back to the caller. An answer may come from the
 * library's own thread, or even from inside the request call, so it is held until the main thread
 * dispatches it through DoUpdate or DispatchLoadBankCallbacks. Some tests install a resolver of
 * their own to decide which address each library function name yields.
 */
#include "tests/audio/SoundFixture.h"

#include <cstring>
#include <thread>

namespace SoundTest
{
namespace
{

using Orvia::AudioEngineDLL;

// One delivered answer. The thread id is taken inside the callback, so a test can tell where the
// callback ran, not just that it ran.
struct Heard
{
    uint32_t reqId;
    std::string bankName;
    bool ok;
    std::thread::id thread;
};

AudioEngineDLL::LoadBankCallback Recorder(std::vector<Heard>& heard)
{
    // The vector is captured by reference, so it must outlive each request that may still be
    // answered.
    return [&heard](uint32_t reqId, std::string bankName, bool ok) {
        heard.push_back({reqId, std::move(bankName), ok, std::this_thread::get_id()});
    };
}

TEST_F(SoundFixture, MissingLibraryFunctionIsRaisedOnFirstUse)
{
    int lookups = 0;
    AudioEngineDLL::SetResolver([&](const char* name) -> void* {
        ++lookups;
        if (std::strcmp(name, "TarvoAudio_init") == 0)
            return nullptr;
        // Each other name gets the address of the tick function, whatever its real signature, so
        // this test may call nothing but the tick while this resolver is set.
        return reinterpret_cast<void*>(&::TarvoAudio_onTick);
    });
    try
    {
        AudioEngineDLL::Init(20, 32, 2097152, 2097152);
        ADD_FAILURE() << "no error for a missing function";
    }
    catch (const std::exception& e)
    {
        EXPECT_STREQ(e.what(), "Unable to find method for p/invoke: 'TarvoAudio_init'");
    }
    AudioEngineDLL::TarvoAudio_onTick();
    AudioEngineDLL::TarvoAudio_onTick();
    // One lookup for the failed init and one for the first tick make 2; the second tick uses the
    // address already found.
    EXPECT_EQ(lookups, 2) << "a function found is looked up once";
    EXPECT_EQ(Sim().CountCalls("TarvoAudio_onTick"), 2);

    AudioEngineDLL::SetResolver(nullptr);
    // Init works after its earlier failure, so a missing function is not remembered as missing.
    EXPECT_TRUE(AudioEngineDLL::Init(20, 32, 2097152, 2097152)) << "the linked library again";
}

TEST_F(SoundFixture, AsyncBankAnswersReachTheCallerOnTheMainThread)
{
    StartWithBanks();
    std::vector<Heard> heard;
    uint32_t music = AudioEngineDLL::LoadBankAsync("Music", false, Recorder(heard));
    uint32_t missing = AudioEngineDLL::LoadBankAsync("Nowhere", false, Recorder(heard));
    ASSERT_NE(music, 0u);
    ASSERT_TRUE(Sim().WaitForAsyncLoads());
    EXPECT_TRUE(heard.empty()) << "answers wait for the main thread";
    EXPECT_EQ(AudioEngineDLL::LoadBankCallbacks().size(), 2u);

    // An answer to an id nobody waits for is dropped.
    AudioEngineDLL::LoadBankCallbackInternal(999, "Stray", 1);
    Orvia::SoundPlayer::DoUpdate();
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].reqId, music);
    EXPECT_EQ(heard[0].bankName, "Music");
    EXPECT_TRUE(heard[0].ok);
    EXPECT_EQ(heard[0].thread, std::this_thread::get_id());
    EXPECT_EQ(heard[1].reqId, missing);
    EXPECT_FALSE(heard[1].ok);
    EXPECT_TRUE(AudioEngineDLL::LoadBankCallbacks().empty());
    Orvia::SoundPlayer::DoUpdate();
    EXPECT_EQ(heard.size(), 2u) << "each answer is delivered once";

    // A loaded bank needs no request: the callback runs at once with id 0.
    EXPECT_EQ(AudioEngineDLL::LoadBankAsync("Music", false, Recorder(heard)), 0u);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2].reqId, 0u);
    EXPECT_EQ(heard[2].bankName, "Music");
    EXPECT_TRUE(heard[2].ok);
}

// A library that answers before it returns the request id.
uint32_t AnswerAtOnce(const char* bankName, TarvoAudio_LoadBankCallback callback, int32_t)
{
    // The answer arrives while LoadBankAsync is still running, before the caller can have tied id
    // 41 to its callback.
    callback(41, bankName, 1);
    return 41;
}

TEST_F(SoundFixture, AnswerBeforeTheRequestIdIsKeptIsNotLost)
{
    AudioEngineDLL::SetResolver([](const char* name) -> void* {
        return std::strcmp(name, "TarvoAudio_loadBankAsync") == 0 ? reinterpret_cast<void*>(&AnswerAtOnce) : nullptr;
    });
    std::vector<Heard> heard;
    EXPECT_EQ(AudioEngineDLL::LoadBankAsync("Music", true, Recorder(heard)), 41u);
    EXPECT_TRUE(heard.empty());
    AudioEngineDLL::DispatchLoadBankCallbacks();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].reqId, 41u);
    EXPECT_TRUE(heard[0].ok);
}

TEST_F(SoundFixture, ShutdownFailsPendingLoadsInsteadOfDroppingThem)
{
    StartWithBanks();
    std::vector<Heard> heard;
    // Holding the load keeps its answer outstanding while Shutdown runs.
    Sim().SetAsyncHeld(true);
    uint32_t id = AudioEngineDLL::LoadBankAsync("UI", false, Recorder(heard));
    Orvia::SoundPlayer::Shutdown();
    Sim().SetAsyncHeld(false);
    ASSERT_TRUE(Sim().WaitForAsyncLoads());
    Orvia::SoundPlayer::DoUpdate();
    // Exactly one entry: the load released after Shutdown adds no second answer to the failure.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].reqId, id);
    EXPECT_FALSE(heard[0].ok);
}

} // namespace
} // namespace SoundTest
