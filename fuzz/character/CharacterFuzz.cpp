// The character file readers (model, motion, expression, physics) on arbitrary bytes. The first
// byte picks the reader; a file that loads is also played for a moment, so that what the
// readers accept is what the players can run.

#include "platform/character/ExpressionMotion.h"
#include "platform/character/Model.h"
#include "platform/character/Motion.h"
#include "platform/character/MotionQueue.h"
#include "platform/character/Physics.h"
#include "platform/character/Sdk.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace
{
// A model with a few parameters for the motions and physics to drive.
const char* kModel = R"({"type":"model","canvas":{"width":10},
 "parameters":[{"id":"A","min":-1,"max":1},{"id":"B","min":0,"max":10,"default":5}],
 "parts":[{"id":"P"}],
 "drawables":[{"id":"D","part":"P","vertices":[0,0,1,0,1,1],"uvs":[0,0,1,0,1,1],"triangles":[0,1,2],
   "deformers":[{"parameter":"A","keys":[{"value":-1,"angle":-30},{"value":1,"angle":30,"scaleY":2}]}]}]})";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    CharSdk::Sdk::Init();
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;
    static std::unique_ptr<CharSdk::Model> s_Target = CharSdk::Model::Load(kModel, error);
    CharSdk::Model& target = *s_Target;
    switch (data[0] % 4)
    {
    case 0:
        if (auto m = CharSdk::Model::Load(text, error))
        {
            for (int i = 0; i < m->GetParamCount(); ++i)
                m->SetParamFloat(i, m->GetParamMax(i));
            m->Update();
            for (int i = 0; i < m->GetParamCount(); ++i)
                m->AddParamFloat(i, -1e6f);
            m->Update();
        }
        break;
    case 1:
    case 2:
    {
        std::shared_ptr<CharSdk::AMotion> motion;
        if (data[0] % 4 == 1)
            motion = CharSdk::Motion::Load(text, error);
        else
            motion = CharSdk::ExpressionMotion::Load(text, error);
        if (motion)
        {
            CharSdk::MotionQueue queue;
            queue.StartMotion(motion);
            for (int64_t t : {0, 17, 500, 100000})
            {
                CharSdk::Sdk::SetUserTimeMSec(t);
                queue.UpdateParam(target);
                target.Update();
            }
        }
        break;
    }
    default:
        if (auto physics = CharSdk::Physics::Load(text, error))
            for (int64_t t : {0, 16, 33, 5000})
            {
                CharSdk::Sdk::SetUserTimeMSec(t);
                physics->UpdateParam(target);
            }
        break;
    }
    return 0;
}
