// Script names "Orvia.Tweening.Ease", "LoopType", "UpdateType", "RotateMode", "PathType" and
// "PathMode": tables of name -> number.

#include "orvia/runtime/TweeningEnums.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia::Tweening
{
namespace
{

// The numbers are taken from the enumerators, so a renumbering in the engine reaches scripts with
// the next build. The strings are what scripts spell out: changing one breaks the scripts that use
// it, and the compiler does not notice. An enumerator added to an engine enumeration stays unknown
// to scripts until it gets an entry here.
LUABIND_REGISTER(RegisterTweeningEnums)
{
    using E = Ease;
    // Since no ease is numbered 0, a script that passes 0 names none of these entries. Each string
    // repeats its enumerator's name, and a mismatched pair would still compile while giving
    // scripts the wrong curve.
    r.Enum<E>("Orvia.Tweening.Ease", {{"Linear", E::Linear},
                                      {"SineIn", E::SineIn},
                                      {"SineOut", E::SineOut},
                                      {"SineInOut", E::SineInOut},
                                      {"QuadIn", E::QuadIn},
                                      {"QuadOut", E::QuadOut},
                                      {"QuadInOut", E::QuadInOut},
                                      {"CubicIn", E::CubicIn},
                                      {"CubicOut", E::CubicOut},
                                      {"CubicInOut", E::CubicInOut},
                                      {"QuartIn", E::QuartIn},
                                      {"QuartOut", E::QuartOut},
                                      {"QuartInOut", E::QuartInOut},
                                      {"QuintIn", E::QuintIn},
                                      {"QuintOut", E::QuintOut},
                                      {"QuintInOut", E::QuintInOut},
                                      {"ExpoIn", E::ExpoIn},
                                      {"ExpoOut", E::ExpoOut},
                                      {"ExpoInOut", E::ExpoInOut},
                                      {"CircIn", E::CircIn},
                                      {"CircOut", E::CircOut},
                                      {"CircInOut", E::CircInOut},
                                      {"ElasticIn", E::ElasticIn},
                                      {"ElasticOut", E::ElasticOut},
                                      {"ElasticInOut", E::ElasticInOut},
                                      {"BackIn", E::BackIn},
                                      {"BackOut", E::BackOut},
                                      {"BackInOut", E::BackInOut},
                                      {"BounceIn", E::BounceIn},
                                      {"BounceOut", E::BounceOut},
                                      {"BounceInOut", E::BounceInOut},
                                      {"Flash", E::Flash},
                                      {"FlashIn", E::FlashIn},
                                      {"FlashOut", E::FlashOut},
                                      {"FlashInOut", E::FlashInOut}});
    // LoopType is an alias of the engine's enumeration, so the numbers scripts get here need no
    // translation on the way back.
    r.Enum<LoopType>(
        "Orvia.Tweening.LoopType",
        {{"Restart", LoopType::Restart}, {"Yoyo", LoopType::Yoyo}, {"Incremental", LoopType::Incremental}});
    // This is the framework's own enumeration from TweeningEnums.h, not TweenEngine::UpdateType:
    // scripts see Normal 0, Late 1 and Fixed 2. Adding the engine's Manual here would offer
    // scripts an update that is kept for the host.
    r.Enum<UpdateType>("Orvia.Tweening.UpdateType",
                       {{"Normal", UpdateType::Normal}, {"Late", UpdateType::Late}, {"Fixed", UpdateType::Fixed}});
    // These modes are the engine's too; a new one needs its entry here before scripts can name it.
    r.Enum<RotateMode>("Orvia.Tweening.RotateMode", {{"Fast", RotateMode::Fast},
                                                     {"FastBeyond360", RotateMode::FastBeyond360},
                                                     {"WorldAxisAdd", RotateMode::WorldAxisAdd},
                                                     {"LocalAxisAdd", RotateMode::LocalAxisAdd}});
    // "Linear" is also an ease, but each enumeration has a script name of its own, so the two do
    // not clash.
    r.Enum<PathType>("Orvia.Tweening.PathType", {{"Linear", PathType::Linear}, {"CatmullRom", PathType::CatmullRom}});
    r.Enum<PathMode>("Orvia.Tweening.PathMode", {{"Ignore", PathMode::Ignore},
                                                 {"Full3D", PathMode::Full3D},
                                                 {"TopDown2D", PathMode::TopDown2D},
                                                 {"Sidescroller2D", PathMode::Sidescroller2D}});
}

} // namespace
} // namespace Orvia::Tweening
