/*
 * Loads a character's model, motions, expressions and physics, then animates and draws it frame by
 * frame. EnsureCreated loads the model once a model file is set, from Awake, Start or a public
 * call that needs it; Start then sets up drawing and raises m_Init, which the frame work waits
 * for. FrameWork runs from Update in render mode 1 and from the shared render hook in mode 0, and
 * UpdateModel applies motion, expression, physics and mouth to the model in that order. The file
 * maps are keyed by the short names that scripts use to pick files.
 */
#include "orvia/character/CharacterPlayMotion.h"

#include "platform/character/Sdk.h"
#include "platform/character/StandardParams.h"
#include "platform/engine/FrameLoop.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace Orvia
{

ENGINE_REGISTER_TYPE(CharacterPlayMotion)

namespace
{
// RenderImmediate draws in this order, the one in which the characters were enabled.
std::vector<CharacterPlayMotion*> s_Enabled;
int s_RenderHookId = -1;

// Stored asset fields: each word is "&PATH" (an asset by path) or "null" (an empty entry).
template <class T> bool ResolveWords(const std::vector<std::string>& words, std::vector<T*>& out, std::string& error)
{
    for (const std::string& w : words)
    {
        if (w == "null")
        {
            // A null entry keeps its place, so later words keep their index: "&a null &b" puts b
            // in texture slot 2.
            out.push_back(nullptr);
            continue;
        }
        if (w.size() < 2 || w[0] != '&')
        {
            error = "expected &PATH or null, not '" + w + "'";
            return false;
        }
        Engine::Asset* a = Engine::ObjectTemplate::ResolveAsset(w.substr(1), T::StaticType());
        if (!a || !a->GetType().IsA(T::StaticType()))
        {
            error = "cannot load '" + w.substr(1) + "' as " + T::StaticType().GetName();
            return false;
        }
        out.push_back(static_cast<T*>(a));
    }
    return true;
}

template <class T, class Set> void RegisterArrayField(const char* name, Set set)
{
    Engine::StoredFields::Register(
        CharacterPlayMotion::StaticType(), name,
        [set](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
            std::vector<T*> items;
            // On a bad word the setter is not called, so the component keeps the array it had.
            if (!ResolveWords(value, items, error))
                return false;
            (static_cast<CharacterPlayMotion&>(c).*set)(items);
            return true;
        });
}

const bool s_Fields = [] {
    Engine::StoredFields::Register(CharacterPlayMotion::StaticType(), "mocFile",
                                   [](Engine::Component& c, const std::vector<std::string>& value, std::string& error) {
                                       std::vector<Engine::TextAsset*> items;
                                       if (value.size() != 1)
                                       {
                                           error = "expected one &PATH";
                                           return false;
                                       }
                                       if (!ResolveWords(value, items, error))
                                           return false;
                                       static_cast<CharacterPlayMotion&>(c).SetMocFile(items[0]);
                                       return true;
                                   });
    RegisterArrayField<Engine::Texture>("textureFiles", &CharacterPlayMotion::SetTextureFiles);
    RegisterArrayField<Engine::TextAsset>("motionFiles", &CharacterPlayMotion::SetMotionFiles);
    RegisterArrayField<Engine::TextAsset>("expressionFiles", &CharacterPlayMotion::SetExpressionFiles);
    RegisterArrayField<Engine::TextAsset>("physicsFiles", &CharacterPlayMotion::SetPhysicsFiles);
    return true;
}();

template <class T> std::vector<Engine::Ref<T>> Refs(const std::vector<T*>& items)
{
    return std::vector<Engine::Ref<T>>(items.begin(), items.end());
}

// Reads one of the character's files; a file that does not read is an error naming it.
template <class Loader>
auto ReadFile(const std::string& who, const char* kind, const Engine::TextAsset& file, Loader load)
{
    std::string error;
    auto result = load(file.GetBytes(), error);
    if (!result)
        Engine::Log::Error(who + ": the " + kind + " file '" + file.GetName() + "' cannot be read: " + error);
    return result;
}

// Splits at the first '@': tap@2 gives base tap. A name without '@' or starting with it is no
// variant, and base is then left untouched.
bool IsVariant(const std::string& name, std::string& base)
{
    size_t at = name.find('@');
    if (at == std::string::npos || at == 0)
        return false;
    base = name.substr(0, at);
    return true;
}
} // namespace

std::string CharacterPlayMotion::FileName(const std::string& assetName)
{
    size_t slash = assetName.find_last_of('/');
    std::string file = slash == std::string::npos ? assetName : assetName.substr(slash + 1);
    size_t dot = file.find('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

std::string CharacterPlayMotion::Describe() const { return "CharacterPlayMotion on '" + GetName() + "'"; }

std::vector<Engine::Texture*> CharacterPlayMotion::GetTextureFiles() const { return Raw(m_TextureFiles); }

void CharacterPlayMotion::SetTextureFiles(const std::vector<Engine::Texture*>& files)
{
    if (files.size() > size_t(CharSdk::Model::kMaxTextureSlots))
        Engine::Log::Warning(Describe() + ": only the first " + std::to_string(CharSdk::Model::kMaxTextureSlots) +
                             " textures have slots");
    m_TextureFiles = Refs(files);
    if (m_TextureFiles.size() > size_t(CharSdk::Model::kMaxTextureSlots))
        m_TextureFiles.resize(size_t(CharSdk::Model::kMaxTextureSlots));
    // Before Start the list is only stored, and Start sends it to the model. A list shorter than
    // the one before leaves the higher slots of the model as they were.
    if (m_Init && m_CharacterModel)
        for (size_t i = 0; i < m_TextureFiles.size(); ++i)
            m_CharacterModel->SetTexture(int(i), m_TextureFiles[i].Get());
}

// Arrays assigned after the character was created take effect at once: a script that gives a
// character new motions expects to be able to play them.
void CharacterPlayMotion::SetMotionFiles(const std::vector<Engine::TextAsset*>& files)
{
    m_MotionFiles = Refs(files);
    if (m_Created)
        BuildMotions();
}

void CharacterPlayMotion::SetExpressionFiles(const std::vector<Engine::TextAsset*>& files)
{
    m_ExpressionFiles = Refs(files);
    if (m_Created)
        BuildFileMap(m_ExpressionFiles, m_Expressions);
}

void CharacterPlayMotion::SetPhysicsFiles(const std::vector<Engine::TextAsset*>& files)
{
    m_PhysicsFiles = Refs(files);
    // Waits for m_Init, not m_Created, because Start builds this map. The physics in use does not
    // change until SetPhysics picks a file.
    if (m_Init)
        BuildFileMap(m_PhysicsFiles, m_Physicses);
}

void CharacterPlayMotion::BuildFileMap(const std::vector<Engine::Ref<Engine::TextAsset>>& files, FileMap& out)
{
    out.clear();
    for (const auto& f : files)
        if (Engine::TextAsset* file = f.Get())
            out.emplace(FileName(file->GetName()), f); // a repeated name keeps the first file
}

// Groups variants under their base: files tap, tap@1 and tap@2 give the set tap, tap@1, tap@2,
// with the base first. The map is filled before the loop, so a variant may come before its base in
// the list; a variant without a base stays a motion of its own. Clearing the loaded motions lets
// changed or failed files be read again.
void CharacterPlayMotion::BuildMotions()
{
    BuildFileMap(m_MotionFiles, m_Motions);
    m_MotionSets.clear();
    m_MotionIndexes.clear();
    m_LoadedMotions.clear();
    std::vector<std::string> seen;
    for (const auto& f : m_MotionFiles)
    {
        Engine::TextAsset* file = f.Get();
        if (!file)
            continue;
        std::string name = FileName(file->GetName());
        if (std::find(seen.begin(), seen.end(), name) != seen.end())
            continue;
        seen.push_back(name);
        std::string base;
        if (!IsVariant(name, base) || !m_Motions.count(base))
            continue;
        auto& list = m_MotionSets[base];
        if (list.empty())
            list.push_back(base);
        list.push_back(name);
    }
}

void CharacterPlayMotion::Awake()
{
    CharSdk::Sdk::Init();
    if (m_MocFile)
        EnsureCreated();
}

void CharacterPlayMotion::EnsureCreated()
{
    // Without a model file there is nothing to make yet: scripts may still be assigning the
    // files. Start reports it if it is still missing then.
    if (m_Created || !m_MocFile)
        return;
    // Set before the loading, because SetMotion below calls EnsureCreated again and must get past
    // it at once. It stays set when the model cannot be read, so the failure is logged once and
    // not on every call.
    m_Created = true;
    CharSdk::Sdk::Init();
    m_MouseShape = Engine::Random::Range(0, 2);
    BuildMotions();
    BuildFileMap(m_ExpressionFiles, m_Expressions);
    if (!m_ExpressionFiles.empty() && m_ExpressionFiles[0])
        if (auto e = LoadExpression(m_ExpressionFiles[0].Get()))
            m_ExpressionMotion = std::move(e);
    m_CharacterModel = ReadFile(Describe(), "model", *m_MocFile, &CharSdk::Model::Load);
    if (!m_CharacterModel)
        return;
    m_CharacterModel->SetDrawParent(GetTransform());
    m_MotionMgr.StopAllMotions();
    m_ExpressionMotionMgr.StopAllMotions();
    SetMotion(IDLE);
}

void CharacterPlayMotion::Start()
{
    EnsureCreated();
    if (!m_MocFile)
        Engine::Log::Error(Describe() + ": no mocFile; the character needs its model file");
    if (!m_CharacterModel)
        return;
    CharSdk::Model& model = *m_CharacterModel;
    model.SetRenderMode(1);
    model.SetLayer(GetSceneObject()->GetLayer());
    for (size_t i = 0; i < m_TextureFiles.size(); ++i)
        model.SetTexture(int(i), m_TextureFiles[i].Get());
    // The canvas width serves both axes so the model keeps its proportions; y points down.
    float w = model.GetCanvasWidth();
    // With a canvas 2000 wide, point (0, 0) maps to (-1, 1) and (2000, 2000) to (1, -1); a taller
    // canvas reaches below -1.
    m_CharacterCanvasPos = Engine::Matrix4x4::Ortho(0.0f, w, w, 0.0f, -50.0f, 50.0f);
    UpdateMatrix();
    if (!m_PhysicsFiles.empty() && m_PhysicsFiles[0])
        if (auto p = LoadPhysics(m_PhysicsFiles[0].Get()))
            m_Physics = std::move(p);
    BuildFileMap(m_PhysicsFiles, m_Physicses);
    model.GetDrawParam().SetBaseColor(m_BaseAlpha, 1.0f, 1.0f, 1.0f);
    m_Init = true;
}

void CharacterPlayMotion::OnEnable()
{
    s_Enabled.push_back(this);
    EnsureRenderHook();
}

void CharacterPlayMotion::OnDisable()
{
    s_Enabled.erase(std::remove(s_Enabled.begin(), s_Enabled.end(), this), s_Enabled.end());
}

void CharacterPlayMotion::OnDestroy()
{
    m_LoadedMotions.clear();
    m_Physics.reset();
    // Drops only this component's share: a caller that still holds the pointer from
    // GetCharacterModel keeps the model alive.
    m_CharacterModel.reset();
}

std::shared_ptr<CharSdk::Motion> CharacterPlayMotion::LoadMotion(const std::string& name)
{
    auto cached = m_LoadedMotions.find(name);
    if (cached != m_LoadedMotions.end())
        return cached->second;
    Engine::TextAsset* file = m_Motions[name].Get();
    std::shared_ptr<CharSdk::Motion> motion;
    if (!file)
        Engine::Log::Error(Describe() + ": the motion file of '" + name + "' is gone");
    else
        motion = ReadFile(Describe(), "motion", *file, &CharSdk::Motion::Load);
    // A file that failed is remembered too, so that it is reported once and not every frame.
    m_LoadedMotions.emplace(name, motion);
    return motion;
}

std::shared_ptr<CharSdk::ExpressionMotion> CharacterPlayMotion::LoadExpression(Engine::TextAsset* file)
{
    return ReadFile(Describe(), "expression", *file, &CharSdk::ExpressionMotion::Load);
}

std::unique_ptr<CharSdk::Physics> CharacterPlayMotion::LoadPhysics(Engine::TextAsset* file)
{
    return ReadFile(Describe(), "physics", *file, &CharSdk::Physics::Load);
}

// Picks the file first: an unknown name falls back to the plain IDLE file, a name with variants
// moves on one place in its set at each request, and another known name plays as it is. For a set
// of tap, tap@1 and tap@2, requests for tap play tap, tap@1, tap@2 and then tap again, while a
// request for tap@1 plays just that file and does not move the index.
void CharacterPlayMotion::SetMotion(const std::string& requested)
{
    EnsureCreated();
    if (m_Motions.empty() || !m_CharacterModel)
        return;
    std::string name = requested;
    if (m_Motions.count(name))
    {
        auto set = m_MotionSets.find(name);
        if (set != m_MotionSets.end())
        {
            auto stored = m_MotionIndexes.find(name);
            int index = 0;
            if (stored != m_MotionIndexes.end())
            {
                index = stored->second + 1;
                if (index >= int(set->second.size()))
                    index = 0;
            }
            m_MotionIndexes[name] = index;
            name = set->second[size_t(index)];
        }
    }
    else
    {
        name = IDLE;
        if (!m_Motions.count(name))
            return;
    }
    std::shared_ptr<CharSdk::Motion> motion = LoadMotion(name);
    if (!motion)
        return;
    motion->SetFadeIn(2000);
    // An idle motion with variants must not loop: it has to finish for UpdateModel to ask for IDLE
    // again and so reach the next variant.
    motion->SetLoop(name == IDLE && !m_MotionSets.count(IDLE));
    m_MotionMgr.StartMotion(motion, false);
    m_CurrentMotion = name;
}

// Only picks the expression; UpdateModel starts it when the expression manager reports that it has
// finished. An unknown name or an unreadable file keeps the earlier expression, which is then
// started again.
void CharacterPlayMotion::SetExpression(const std::string& name)
{
    EnsureCreated();
    m_ExpressionMotionMgr.StopAllMotions();
    auto it = m_Expressions.find(name);
    if (it == m_Expressions.end() || !it->second)
        return;
    if (auto e = LoadExpression(it->second.Get()))
        m_ExpressionMotion = std::move(e);
}

void CharacterPlayMotion::SetPhysics(const std::string& name)
{
    auto it = m_Physicses.find(name);
    if (it == m_Physicses.end() || !it->second)
        return;
    if (auto p = LoadPhysics(it->second.Get()))
        m_Physics = std::move(p);
}

// The argument picks one of the texture files, not a slot: the chosen texture goes to slot 0. With
// three files, 0 to 2 are accepted.
void CharacterPlayMotion::SetTexture2D(int i)
{
    if (i < 0 || size_t(i) >= m_TextureFiles.size())
    {
        Engine::Log::Warning(Describe() + ": SetTexture2D(" + std::to_string(i) + "): there are " +
                             std::to_string(m_TextureFiles.size()) + " texture files");
        return;
    }
    SetTexture2D(0, m_TextureFiles[size_t(i)].Get());
}

void CharacterPlayMotion::SetTexture2D(int index, Engine::Texture* texture)
{
    EnsureCreated();
    if (m_CharacterModel)
        m_CharacterModel->SetTexture(index, texture);
}

void CharacterPlayMotion::SetParam(const std::string& paramId, float value)
{
    EnsureCreated();
    if (!m_CharacterModel)
        return;
    int index = m_CharacterModel->GetParamIndex(paramId);
    if (index < 0)
    {
        if (m_CharacterModel->NoteUnknownId(paramId))
            Engine::Log::Warning(Describe() + ": the model has no parameter '" + paramId + "'");
        return;
    }
    if (std::isnan(value))
    {
        if (m_CharacterModel->NoteUnknownId("\x01nan:" + paramId))
            Engine::Log::Warning(Describe() + ": SetParam('" + paramId + "') with a value that is not a number");
        return;
    }
    m_CharacterModel->SetParamFloat(index, value);
    m_CharacterModel->Update();
}

void CharacterPlayMotion::SetAlpha(float alpha)
{
    if (std::isnan(alpha))
    {
        Engine::Log::Warning(Describe() + ": SetAlpha with a value that is not a number");
        return;
    }
    // Kept even before Start, which applies it when it sets up the model; 1.5 is stored as 1.
    m_BaseAlpha = std::clamp(alpha, 0.0f, 1.0f);
    if (m_Init && m_CharacterModel)
        m_CharacterModel->GetDrawParam().SetBaseColor(m_BaseAlpha, 1.0f, 1.0f, 1.0f);
}

void CharacterPlayMotion::StartTalk() { m_TalkSwitch = true; }

// A target of 0 makes the next MouthStep draw a new one, and clearing m_HasAction makes
// UpdateModel close the mouth once.
void CharacterPlayMotion::StopTalk()
{
    m_TalkSwitch = false;
    m_Increment = 0.0f;
    m_OpenMouseValue = 0.0f;
    m_HasAction = false;
}

void CharacterPlayMotion::UpdateMatrix()
{
    if (m_CharacterModel)
        m_CharacterModel->SetMatrix(GetTransform()->GetLocalToWorldMatrix() * m_CharacterCanvasPos);
}

void CharacterPlayMotion::Forward()
{
    if (!m_CharacterModel || m_CharacterModel->GetRenderMode() != 0)
        return;
    // Disabling and enabling again moves this character to the end of s_Enabled, so the render
    // hook draws it after the others.
    SetEnabled(false);
    SetEnabled(true);
    m_CharacterModel->Draw();
}

std::shared_ptr<CharSdk::Model> CharacterPlayMotion::GetCharacterModel()
{
    EnsureCreated();
    return m_CharacterModel;
}

void CharacterPlayMotion::Update()
{
    if (m_Init && m_CharacterModel && m_CharacterModel->GetRenderMode() == 1)
        FrameWork();
}

void CharacterPlayMotion::EnsureRenderHook()
{
    // The id alone is not enough: the hook may have been removed since, and must then be added
    // again.
    if (s_RenderHookId >= 0 && Engine::FrameLoop::HasHook(s_RenderHookId))
        return;
    // Before the frame renderer (order 1000), so that what is drawn here is in the frame.
    s_RenderHookId =
        Engine::FrameLoop::AddHook(Engine::FrameStage::Render, "CharacterPlayMotion", &RenderImmediate, 500);
}

void CharacterPlayMotion::RenderImmediate()
{
    // A copy: the per-frame work may enable or disable characters.
    std::vector<Engine::Ref<CharacterPlayMotion>> list(s_Enabled.begin(), s_Enabled.end());
    // The refs are checked at each turn, as work on an earlier character may have destroyed or
    // disabled a later one.
    for (auto& ref : list)
    {
        CharacterPlayMotion* c = ref.Get();
        if (c && c->IsActiveAndEnabled() && c->m_Init && c->m_CharacterModel &&
            c->m_CharacterModel->GetRenderMode() == 0)
            Engine::FrameLoop::GuardCall(c, "OnRenderObject", [c] { c->FrameWork(); });
    }
}

void CharacterPlayMotion::FrameWork()
{
    // With s_OptimizeFPS the flag flips on each call, so the model is updated on every second call
    // and drawn on all of them.
    if (!s_OptimizeFPS)
        UpdateModel();
    else if (m_SeparateUpdate)
    {
        UpdateModel();
        m_SeparateUpdate = false;
    }
    else
        m_SeparateUpdate = true;
    m_CharacterModel->Draw();
}

// The order matters: the motion writes the parameters first, the expression and physics work on
// that result, and the mouth comes last so that talking overrides what a motion did to it.
// model.Update follows once the changes are in.
void CharacterPlayMotion::UpdateModel()
{
    CharSdk::Model& model = *m_CharacterModel;
    m_MotionMgr.UpdateParam(model);
    if (m_MotionMgr.IsFinished())
        SetMotion(IDLE);
    m_ExpressionMotionMgr.UpdateParam(model);
    if (m_ExpressionMotionMgr.IsFinished() && m_ExpressionMotion)
        m_ExpressionMotionMgr.StartMotion(m_ExpressionMotion, false);
    if (m_Physics)
        m_Physics->UpdateParam(model);
    if (m_TalkSwitch)
        MouthStep();
    else if (!m_HasAction)
    {
        // Written once after StopTalk, not on every update, so that motions can move the mouth
        // again.
        model.SetParamFloat(CharSdk::StandardParams::MouthOpenY, 0.0f);
        m_HasAction = true;
    }
    model.Update();
}

// Opens the mouth by m_Offset per update up to a random target between 0.5 and about 1, then
// closes it. With a step of 0.1 and a target of 0.55 the value climbs to 0.6, which is over the
// target: the target becomes -0.1 and 0.5 is written. As values from 0 up lie above -0.1, later
// calls step down until the value falls below 0; then it is set to 0 with a new shape and target.
void CharacterPlayMotion::MouthStep()
{
    auto newTarget = [this] { m_OpenMouseValue = float(Engine::Random::Range(50, 100)) * 0.01f; };
    if (m_OpenMouseValue == 0.0f)
        newTarget();
    if (m_Increment < m_OpenMouseValue)
        m_Increment += m_Offset;
    if (m_Increment >= m_OpenMouseValue)
    {
        m_OpenMouseValue = -0.1f;
        m_Increment -= m_Offset;
        if (m_Increment < 0.0f)
        {
            m_MouseShape = Engine::Random::Range(0, 2);
            m_Increment = 0.0f;
            newTarget();
        }
    }
    m_CharacterModel->SetParamFloat(CharSdk::StandardParams::MouthOpenY,
                                    m_MouseShape == 1 ? -m_Increment : m_Increment);
}

} // namespace Orvia
