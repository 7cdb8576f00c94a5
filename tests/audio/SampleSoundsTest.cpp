// The sample game's sounds as shipped (games/sample: the bank index in Assets/SoundAssets, the banks
// and media in StaticAssets/Audio): every event the index names is in its bank, every media file of
// a bank is listed and decodes, every sound is audible and unclipped, and the story's music loops
// last 20 to 30 s and join end to start without a click. Remaking the sounds with
// ArtSource/make-sound.sh must keep all of this.
#include "orvia/audio/SoundBanksInfoAsset.h"
#include "platform/audio/SoundBank.h"
#include "platform/audio/mix/Decoder.h"
#include "platform/audio/mix/Sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

namespace
{

const std::string kGame = std::string(ORVIA_SOURCE_DIR) + "/games/sample";

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Every frame of the file, mixed to one channel.
std::vector<float> Decode(const std::string& path)
{
    std::string error;
    auto decoder = Audio::Decoder::Open(Audio::MediaSource::File(path), error);
    EXPECT_TRUE(decoder) << error;
    if (!decoder)
        return {};
    int channels = decoder->GetChannels();
    std::vector<float> block(4096 * size_t(channels)), mono;
    for (int64_t got; (got = decoder->Read(block.data(), 4096)) > 0;)
        for (int64_t f = 0; f < got; ++f)
        {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += block[size_t(f * channels + c)];
            mono.push_back(sum / float(channels));
        }
    return mono;
}

} // namespace

TEST(SampleSoundsTest, TheIndexTheBanksAndTheirMediaAgreeAndEverySoundIsAudible)
{
    Orvia::SoundBanksInfoAsset index;
    std::string error;
    ASSERT_TRUE(index.Parse(ReadFile(kGame + "/Assets/SoundAssets/SoundBanksInfo.asset"), error)) << error;
    std::set<std::string> events;
    for (const auto& bankInfo : index.bankList())
    {
        SCOPED_TRACE(bankInfo._bankName);
        Tarvo::SoundBank bank;
        ASSERT_TRUE(Tarvo::SoundBank::Parse(ReadFile(kGame + "/StaticAssets/Audio/" + bankInfo._bankName + ".bnk"),
                                            bank, error))
            << error;
        for (const std::string& name : bankInfo._eventNames)
        {
            EXPECT_TRUE(bank.Find(name)) << name << " is not in its bank";
            events.insert(name);
        }
        std::set<std::string> listed(bankInfo._wemNames.begin(), bankInfo._wemNames.end());
        for (const auto& event : bank.GetEvents())
            for (const std::string& media : event.media)
            {
                SCOPED_TRACE(event.name + ": " + media);
                EXPECT_TRUE(listed.count(media)) << "the index lists the bank's media";
                std::string path = kGame + "/StaticAssets/Audio/" + media;
                auto sound = Audio::Sound::Load(Audio::MediaSource::File(path), error);
                ASSERT_TRUE(sound) << error;
                std::vector<float> pcm = Decode(path);
                ASSERT_FALSE(pcm.empty());
                double power = 0;
                float peak = 0;
                for (float v : pcm)
                    power += double(v) * v, peak = std::max(peak, std::abs(v));
                double rms = std::sqrt(power / double(pcm.size()));
                EXPECT_GT(rms, 0.02) << "audible";
                EXPECT_LT(peak, 0.99f) << "not clipped";
                if (event.name.rfind("Play_Music_", 0) == 0)
                {
                    EXPECT_TRUE(event.loop);
                    EXPECT_EQ(event.bus, Tarvo::SoundBank::Bus::Music);
                    EXPECT_GE(event.fade, 1.0f) << "music cross-fades";
                    EXPECT_GE(sound->GetLength(), 20.0);
                    EXPECT_LE(sound->GetLength(), 30.0);
                    // The join: the step from the last sample to the first is no larger than the
                    // steps the music takes anyway.
                    std::vector<float> steps;
                    for (size_t i = 1; i < pcm.size(); ++i)
                        steps.push_back(std::abs(pcm[i] - pcm[i - 1]));
                    std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
                    EXPECT_LE(std::abs(pcm.front() - pcm.back()), steps[steps.size() * 999 / 1000])
                        << "the loop joins without a click";
                }
            }
    }
    for (const char* name :
         {"Play_UI_Click", "Play_Home_Music", "Play_Dialogue_Line", "Play_Music_Title", "Play_Music_Harbour",
          "Play_Music_Forest", "Play_Music_Storm", "Play_Sfx_Tap", "Play_Sfx_Advance", "Play_Sfx_Choice",
          "Play_Sfx_Buy", "Play_Sfx_Fail", "Play_Sfx_Beat", "Play_Sfx_Thunder"})
        EXPECT_TRUE(events.count(name)) << name << " is in the index";
}
