// Script name "CharSdk.Model": the character model a motion player hands out
// (GetCharacterModel), for direct parameter and part access. Ids the model does not have do
// nothing and are warned about once per model; values are clamped to the parameter's range.

#include "platform/character/Model.h"
#include "platform/engine/Color.h"
#include "platform/engine/Log.h"
#include "platform/lua/LuaRegistry.h"

#include <optional>

namespace Orvia
{
namespace
{

using CharSdk::Model;

// Turns a parameter id into the index the model's accessors take. An unknown id still returns its
// negative index, which callers pass straight on to the model, so those accessors have to accept
// it.
int ParamIndex(Model& m, const std::string& id)
{
    int i = m.GetParamIndex(id);
    // The index test comes first, so NoteUnknownId runs only for ids that were not found and known
    // ids are never noted.
    if (i < 0 && m.NoteUnknownId(id))
        Engine::Log::Warning("Character model '" + m.GetName() + "': no parameter '" + id + "'");
    return i;
}

// Works as ParamIndex does, but for parts.
int PartIndex(Model& m, const std::string& id)
{
    int i = m.GetPartIndex(id);
    // The "part:" prefix keeps part ids apart from parameter ids in the model's record of unknown
    // ids. An id "hat" that is neither is noted as "hat" and as "part:hat", so each lookup can
    // give its own warning.
    if (i < 0 && m.NoteUnknownId("part:" + id))
        Engine::Log::Warning("Character model '" + m.GetName() + "': no part '" + id + "'");
    return i;
}

LUABIND_REGISTER(RegisterCharacterModel)
{
    // GetParamIndex calls the model directly instead of the helper above, so a script can probe
    // for a parameter without causing a warning. The two counters are converted to double, which
    // holds whole numbers exactly up to 2^53.
    r.Class<Model>("CharSdk.Model")
        .Property("name", [](const Model& m) { return m.GetName(); })
        .Property("canvasWidth", &Model::GetCanvasWidth)
        .Property("canvasHeight", &Model::GetCanvasHeight)
        .Property("renderMode", &Model::GetRenderMode, [](Model& m, int mode) { m.SetRenderMode(mode); })
        .Property("paramCount", &Model::GetParamCount)
        .Property("partCount", &Model::GetPartCount)
        .Property("drawableCount", &Model::GetDrawableCount)
        .Property("updateCount", [](const Model& m) { return double(m.GetUpdateCount()); })
        .Property("drawCount", [](const Model& m) { return double(m.GetDrawCount()); })
        .Method("GetParamIndex", [](Model& m, std::string id) { return m.GetParamIndex(id); })
        .Method("GetParamId", [](Model& m, int i) { return m.GetParamId(i); })
        .Method("GetParamFloat", [](Model& m, std::string id) { return m.GetParamFloat(ParamIndex(m, id)); })
        .Method("GetParamMin", [](Model& m, std::string id) { return m.GetParamMin(ParamIndex(m, id)); })
        .Method("GetParamMax", [](Model& m, std::string id) { return m.GetParamMax(ParamIndex(m, id)); })
        .Method("GetParamDefault", [](Model& m, std::string id) { return m.GetParamDefault(ParamIndex(m, id)); })
        .Method("SetParamFloat",
                [](Model& m, std::string id, float v, std::optional<float> w) {
                    // A weight left out by the script becomes 1. An explicit 0 is passed on as 0,
                    // because value_or replaces only an absent value.
                    m.SetParamFloat(ParamIndex(m, id), v, w.value_or(1.0f));
                })
        .Method("AddParamFloat",
                [](Model& m, std::string id, float v, std::optional<float> w) {
                    // The weight is optional here in the same way, so a call with just id and
                    // value adds with weight 1.
                    m.AddParamFloat(ParamIndex(m, id), v, w.value_or(1.0f));
                })
        .Method("MultParamFloat",
                [](Model& m, std::string id, float v, std::optional<float> w) {
                    // With no weight given, the multiplication is also applied with weight 1.
                    m.MultParamFloat(ParamIndex(m, id), v, w.value_or(1.0f));
                })
        .Method("GetPartOpacity", [](Model& m, std::string id) { return m.GetPartOpacity(PartIndex(m, id)); })
        .Method("SetPartOpacity", [](Model& m, std::string id, float v) { m.SetPartOpacity(PartIndex(m, id), v); })
        .Method("SetBaseColor",
                [](Model& m, float a, float red, float g, float b) { m.GetDrawParam().SetBaseColor(a, red, g, b); })
        .Method("GetBaseColor", [](const Model& m) { return m.GetDrawParam().GetBaseColor(); })
        .Method("SaveParam", &Model::SaveParam)
        .Method("LoadParam", &Model::LoadParam)
        .Method("Update", &Model::Update)
        .Method("Draw", &Model::Draw);
}

} // namespace
} // namespace Orvia
