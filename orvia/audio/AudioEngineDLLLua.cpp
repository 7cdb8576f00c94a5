// Script name "AudioEngineDLL": the library functions meant for scripts (languages, the
// listener, states, sound objects, positioned and per-object events, one instance's pause)
// and the bank calls. Starting, stopping and the file map stay with the sound player, so that a
// script cannot point the library at files outside the audio folder.

#include "orvia/audio/AudioEngineDLL.h"
#include "platform/lua/LuaRegistry.h"

namespace Orvia
{
namespace
{

using D = AudioEngineDLL;

// Each entry is a lambda of plain value types that forwards to the binding, so its parameter list
// is what a script has to pass. No library function is called or looked up here. Since lookup
// happens on first use, a library lacking one of them still registers, and the error comes when a
// script calls that entry. The raw TarvoAudio_loadBankAsync is left out because it takes a C
// function pointer; LoadBankAsync takes a delegate instead.
LUABIND_REGISTER(RegisterAudioEngineDLL)
{
    // The names keep the spelling of the C++ members, and scripts find them by these strings, so
    // renaming one here breaks its callers without a build error.
    r.Class<AudioEngineDLL>("AudioEngineDLL")
        .Constant("AUDIOENGINEDLL", std::string(D::AUDIOENGINEDLL))
        .Static("TarvoAudio_loadBank",
                [](const std::string& bank, bool permanent) { return D::TarvoAudio_loadBank(bank, permanent); })
        .Static("TarvoAudio_unloadBank", [](const std::string& bank) { D::TarvoAudio_unloadBank(bank); })
        .Static("TarvoAudio_setRTPCValue",
                [](const std::string& name, float v) { D::TarvoAudio_setRTPCValue(name, v); })
        .Static("TarvoAudio_play2D", [](const std::string& name) { return D::TarvoAudio_play2D(name); })
        .Static("TarvoAudio_stopPlaying", [](uint32_t playId) { D::TarvoAudio_stopPlaying(playId); })
        .Static("TarvoAudio_setCurrentLanguage",
                [](const std::string& lang) { D::TarvoAudio_setCurrentLanguage(lang); })
        .Static("TarvoAudio_updateDefaultListener",
                [](float px, float py, float pz, float dx, float dy, float dz) {
                    // All six arguments are floats, position first and direction second, so a
                    // swapped order would compile and only be heard.
                    D::TarvoAudio_updateDefaultListener(px, py, pz, dx, dy, dz);
                })
        .Static("TarvoAudio_setState",
                [](const std::string& group, const std::string& state) { D::TarvoAudio_setState(group, state); })
        .Static("TarvoAudio_registerObject", [] { return D::TarvoAudio_registerObject(); })
        .Static("TarvoAudio_unregisterObject", [](uint32_t objId) { D::TarvoAudio_unregisterObject(objId); })
        .Static("TarvoAudio_setObjectPosition",
                [](uint32_t objId, float px, float py, float pz, float dx, float dy, float dz) {
                    // Same order as the listener, with the object id in front; the id is the one
                    // TarvoAudio_registerObject returned.
                    D::TarvoAudio_setObjectPosition(objId, px, py, pz, dx, dy, dz);
                })
        .Static("TarvoAudio_setObjectSwitch",
                [](uint32_t objId, const std::string& group, const std::string& state) {
                    // The group comes before the state within it; both are strings, so the
                    // compiler cannot catch a swap.
                    D::TarvoAudio_setObjectSwitch(objId, group, state);
                })
        .Static("TarvoAudio_setObjectRTPCValue", [](uint32_t objId, const std::string& name,
                                                    float v) { D::TarvoAudio_setObjectRTPCValue(objId, name, v); })
        .Static("TarvoAudio_play3D",
                [](const std::string& name, float px, float py, float pz, float dx, float dy, float dz, bool force) {
                    // The returned number is the play id that TarvoAudio_stopPlaying,
                    // TarvoAudio_pausePlaying and TarvoAudio_resumePlaying take.
                    return D::TarvoAudio_play3D(name, px, py, pz, dx, dy, dz, force);
                })
        .Static("TarvoAudio_playObject", [](uint32_t objId, const std::string& name,
                                            bool force) { return D::TarvoAudio_playObject(objId, name, force); })
        .Static("TarvoAudio_pausePlaying",
                [](const std::string& name, uint32_t playId) { D::TarvoAudio_pausePlaying(name, playId); })
        .Static("TarvoAudio_resumePlaying",
                [](const std::string& name, uint32_t playId) { D::TarvoAudio_resumePlaying(name, playId); })
        .Static("LoadBankAsync", [](const std::string& bank, bool permanent, D::LoadBankCallback callback) {
            // The delegate is a by-value parameter, so it can be moved on instead of copied. When
            // nothing had to be loaded the callback runs inside this call, before the script has
            // received the returned 0.
            return D::LoadBankAsync(bank, permanent, std::move(callback));
        });
}

} // namespace
} // namespace Orvia
