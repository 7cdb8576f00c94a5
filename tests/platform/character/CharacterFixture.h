#pragma once
// A fresh engine and character SDK per test, the SDK clock set by hand, and the test character
// "Hero" (tests/character/data/Hero) read from its files.

#include "platform/character/Model.h"
#include "platform/character/Sdk.h"
#include "tests/platform/engine/EngineFixture.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace CharacterTest
{

inline std::string HeroPath(const std::string& file)
{
    return std::string(ORVIA_SOURCE_DIR) + "/tests/character/data/Hero/" + file;
}

inline std::string ReadHero(const std::string& file)
{
    std::ifstream in(HeroPath(file), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A model of one triangle: parameter P (-10..10) moves it sideways and fades it, Q (0..1) is
// free; part A holds it.
inline const char* kTinyModel = R"({"type":"model","version":1,"name":"Tiny","canvas":{"width":100},
 "parameters":[{"id":"P","min":-10,"max":10,"default":0},{"id":"Q","min":0,"max":1,"default":0}],
 "parts":[{"id":"A"}],
 "drawables":[{"id":"D","part":"A","vertices":[0,0,10,0,10,10],"uvs":[0,0,1,0,1,1],"triangles":[0,1,2],
   "deformers":[{"parameter":"P","keys":[{"value":-10,"x":-10},{"value":10,"x":10,"opacity":0}]}]}]})";

class CharacterFixture : public EngineTest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        CharSdk::Sdk::Init();
        CharSdk::Sdk::SetUserTimeMSec(0);
    }
    void TearDown() override
    {
        CharSdk::Sdk::Dispose();
        EngineFixture::TearDown();
    }

    std::unique_ptr<CharSdk::Model> LoadHero()
    {
        std::string error;
        auto model = CharSdk::Model::Load(ReadHero("hero.model.json"), error);
        EXPECT_TRUE(model) << error;
        return model;
    }
    std::unique_ptr<CharSdk::Model> LoadTiny()
    {
        std::string error;
        auto model = CharSdk::Model::Load(kTinyModel, error);
        EXPECT_TRUE(model) << error;
        return model;
    }
    static void At(int64_t ms) { CharSdk::Sdk::SetUserTimeMSec(ms); }
};

} // namespace CharacterTest
