// Script names "Engine.AnimationClip", "Engine.AnimationWrapMode", "Engine.Animation" and
// "Engine.Animator": clips loaded as assets, the simple animation that plays one clip, and the
// state animator that plays clips by state name.

#include "platform/engine/Animation.h"
#include "platform/engine/AnimationClip.h"
#include "platform/engine/Animator.h"
#include "platform/lua/LuaRegistry.h"

#include <string>

namespace Engine
{
namespace
{

// Publishes clips and their two players to scripts through the registry `r`. Enum values cross as
// plain ints, so a script compares a clip's wrapMode with the entries of the wrap mode table. The
// simple player is driven by its clip, time and speed, while the animator is driven by states.
// Scripts may name a state by text or by number: the text forms hash the name with
// Animator::StringToHash and then make the same call as the number forms. SetStateClip is the
// exception and hands the name itself to the animator.
LUABIND_REGISTER(RegisterAnimation)
{
    using Wrap = AnimationClip::WrapMode;
    // Each number is cast from the C++ enumerator, and the wrapMode property below makes the same
    // cast, so the two agree even if the enum is reordered. A new wrap mode needs its own row here
    // before scripts can name it.
    r.Enum<int>("Engine.AnimationWrapMode", {{"Once", int(Wrap::Once)},
                                             {"Loop", int(Wrap::Loop)},
                                             {"PingPong", int(Wrap::PingPong)},
                                             {"ClampForever", int(Wrap::ClampForever)}});
    // Scripts can only read a clip: none of these properties has a setter. SampleAnimation is the
    // one entry that acts on something, and what it acts on is the object passed in.
    r.Class<AnimationClip>("Engine.AnimationClip")
        .Base<Object>()
        .Property("length", &AnimationClip::GetLength)
        .Property("wrapMode", [](const AnimationClip& c) { return int(c.GetWrapMode()); })
        .Property("isLooping", &AnimationClip::IsLooping)
        .Method("SampleAnimation", [](const AnimationClip& c, SceneObject* root, float time) {
            // A null root makes the call do nothing instead of raising an error, and the test must
            // come first because root is dereferenced on the next line. The script's time goes
            // through the clip's WrapTime beforehand, so SampleAnimation receives the wrapped time
            // and not the raw one.
            if (root)
                c.SampleAnimation(*root, c.WrapTime(time));
        });

    // length and isPlaying have no setter; playback changes through Play and Stop. Play hands its
    // result back to the script, whereas Stop and Sample return nothing.
    r.Class<Animation>("Engine.Animation")
        .Base<Component>()
        .Property("clip", &Animation::GetClip, [](Animation& a, AnimationClip* clip) { a.SetClip(clip); })
        .Property("playAutomatically", &Animation::GetPlayAutomatically, &Animation::SetPlayAutomatically)
        .Property("loop", &Animation::GetLoop, &Animation::SetLoop)
        .Property("length", &Animation::GetClipLength)
        .Property("time", &Animation::GetTime, &Animation::SetTime)
        .Property("speed", &Animation::GetSpeed, &Animation::SetSpeed)
        .Property("isPlaying", &Animation::IsPlaying)
        .Method("Play", [](Animation& a) { return a.Play(); })
        .Method("Stop", [](Animation& a) { a.Stop(); })
        .Method("Sample", [](Animation& a, float seconds) { a.Sample(seconds); });

    // States are named by text or by their hash (StringToHash), as effect lists store them.
    r.Class<Animator>("Engine.Animator")
        .Base<Component>()
        .Static("StringToHash", [](const std::string& name) { return Animator::StringToHash(name); })
        .Property("speed", &Animator::GetSpeed, &Animator::SetSpeed)
        .Property("isPlaying", &Animator::IsPlaying)
        .Method("Stop", [](Animator& a) { a.Stop(); })
        .Method("Play", [](Animator& a, const std::string& state) { a.Play(Animator::StringToHash(state)); })
        .Method("Play", [](Animator& a, int32_t hash) { a.Play(hash); })
        .Method("Play",
                [](Animator& a, const std::string& state, int layer) { a.Play(Animator::StringToHash(state), layer); })
        .Method("Play", [](Animator& a, int32_t hash, int layer) { a.Play(hash, layer); })
        .Method("Play", [](Animator& a, const std::string& state, int layer,
                           float normalizedTime) { a.Play(Animator::StringToHash(state), layer, normalizedTime); })
        .Method("Play",
                [](Animator& a, int32_t hash, int layer, float normalizedTime) { a.Play(hash, layer, normalizedTime); })
        .Method("SetStateClip",
                [](Animator& a, const std::string& state, AnimationClip* clip) { a.SetStateClip(state, clip); })
        .Method("GetStateClip", [](const Animator& a,
                                   const std::string& state) { return a.GetStateClip(Animator::StringToHash(state)); })
        .Method("SetStateLength", [](Animator& a, const std::string& state,
                                     float seconds) { a.SetStateLength(Animator::StringToHash(state), seconds); })
        .Method("GetCurrentStateHash", [](const Animator& a) { return a.GetCurrentStateHash(); })
        .Method("GetCurrentStateHash", [](const Animator& a, int layer) { return a.GetCurrentStateHash(layer); })
        .Method("GetNormalizedTime", [](const Animator& a) { return a.GetNormalizedTime(); })
        .Method("GetNormalizedTime", [](const Animator& a, int layer) { return a.GetNormalizedTime(layer); })
        .Method("IsInState", [](const Animator& a, const std::string& state) {
            // Compares hashes, not names, so two names with the same hash could not be told apart.
            // It asks for the current state without giving a layer; to test another layer, a
            // script compares GetCurrentStateHash(layer) with StringToHash(state).
            return a.GetCurrentStateHash() == Animator::StringToHash(state);
        });
}

} // namespace
} // namespace Engine
