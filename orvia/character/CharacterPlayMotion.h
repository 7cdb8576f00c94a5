#pragma once
// Brings a story character to life: owns one rigged character model and, every frame, plays
// the body motion, keeps the facial expression applied, runs the hair and cloth physics and
// moves the mouth while the character talks; when a motion ends the character goes back to
// its idle motion by itself.
//
// The character's files arrive as asset arrays set on its object template (or by scripts
// before the component starts): the model, the textures, and the motion, expression and
// physics files, named by their file names without extension. A motion named "base@x" is a
// variant of "base": asking for "base" plays the base, then each variant in turn.
//
// Missing or damaged files are errors that name the file; the character then stays still
// (or falls back to idle) instead of failing. Script values are clamped to what the model
// accepts and unknown parameter ids are warned about once.

#include "platform/character/ExpressionMotion.h"
#include "platform/character/Model.h"
#include "platform/character/Motion.h"
#include "platform/character/MotionQueue.h"
#include "platform/character/Physics.h"
#include "platform/engine/Component.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Ref.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/render/Texture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvia
{

class CharacterPlayMotion : public Engine::Component
{
    ENGINE_TYPE(CharacterPlayMotion, Engine::Component, "CharacterPlayMotion")

public:
    static constexpr const char* IDLE = "idle";
    static constexpr float kMouthOffset = 0.12f;

    // Shared by every character: parameters are updated only every second frame (drawing
    // still happens every frame).
    static bool GetOptimizeFPS() { return s_OptimizeFPS; }
    static void SetOptimizeFPS(bool on) { s_OptimizeFPS = on; }

    Engine::TextAsset* GetMocFile() const { return m_MocFile.Get(); }
    void SetMocFile(Engine::TextAsset* file) { m_MocFile = file; }
    std::vector<Engine::Texture*> GetTextureFiles() const;
    void SetTextureFiles(const std::vector<Engine::Texture*>& files);
    std::vector<Engine::TextAsset*> GetMotionFiles() const { return Raw(m_MotionFiles); }
    void SetMotionFiles(const std::vector<Engine::TextAsset*>& files);
    std::vector<Engine::TextAsset*> GetExpressionFiles() const { return Raw(m_ExpressionFiles); }
    void SetExpressionFiles(const std::vector<Engine::TextAsset*>& files);
    std::vector<Engine::TextAsset*> GetPhysicsFiles() const { return Raw(m_PhysicsFiles); }
    void SetPhysicsFiles(const std::vector<Engine::TextAsset*>& files);

    void SetMotion(const std::string& name);
    void SetExpression(const std::string& name);
    void SetPhysics(const std::string& name);
    // textureFiles[i] into texture slot 0.
    void SetTexture2D(int i);
    void SetTexture2D(int index, Engine::Texture* texture);
    void SetParam(const std::string& paramId, float value);
    void SetAlpha(float alpha);
    void StartTalk();
    void StopTalk();
    void UpdateMatrix();
    void Forward();
    // Null until the model is loaded (or when it could not be).
    std::shared_ptr<CharSdk::Model> GetCharacterModel();

    // State, for scripts and tests.
    float GetBaseAlpha() const { return m_BaseAlpha; }
    bool IsInit() const { return m_Init; }
    bool IsTalking() const { return m_TalkSwitch; }
    float GetMouthOpening() const { return m_Increment; }
    // The name of the motion started last ("" before any).
    const std::string& GetCurrentMotion() const { return m_CurrentMotion; }
    const CharSdk::MotionQueue& GetMotionQueue() const { return m_MotionMgr; }
    const CharSdk::MotionQueue& GetExpressionQueue() const { return m_ExpressionMotionMgr; }
    const CharSdk::ExpressionMotion* GetExpressionMotion() const { return m_ExpressionMotion.get(); }
    const CharSdk::Physics* GetPhysics() const { return m_Physics.get(); }
    const std::map<std::string, std::vector<std::string>>& GetMotionSets() const { return m_MotionSets; }
    const Engine::Matrix4x4& GetCanvasMatrix() const { return m_CharacterCanvasPos; }

    // A file's name as the character knows it: the asset's file name up to its first dot
    // ("Characters/Hero/talk@1.motion.json" is "talk@1").
    static std::string FileName(const std::string& assetName);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    using FileMap = std::map<std::string, Engine::Ref<Engine::TextAsset>>;
    template <class T> static std::vector<T*> Raw(const std::vector<Engine::Ref<T>>& refs)
    {
        std::vector<T*> out;
        out.reserve(refs.size());
        for (const auto& r : refs)
            out.push_back(r.Get());
        return out;
    }

    // The creation step: file maps, model, queues, the idle motion. Runs once, in Awake when
    // the model file is there, else as soon as something needs it.
    void EnsureCreated();
    void BuildMotions();
    static void BuildFileMap(const std::vector<Engine::Ref<Engine::TextAsset>>& files, FileMap& out);
    std::shared_ptr<CharSdk::Motion> LoadMotion(const std::string& name);
    std::shared_ptr<CharSdk::ExpressionMotion> LoadExpression(Engine::TextAsset* file);
    std::unique_ptr<CharSdk::Physics> LoadPhysics(Engine::TextAsset* file);
    void FrameWork();
    void UpdateModel();
    void MouthStep();
    std::string Describe() const;
    static void EnsureRenderHook();
    static void RenderImmediate();

    static inline bool s_OptimizeFPS = false;

    Engine::Ref<Engine::TextAsset> m_MocFile;
    std::vector<Engine::Ref<Engine::Texture>> m_TextureFiles;
    std::vector<Engine::Ref<Engine::TextAsset>> m_MotionFiles;
    std::vector<Engine::Ref<Engine::TextAsset>> m_ExpressionFiles;
    std::vector<Engine::Ref<Engine::TextAsset>> m_PhysicsFiles;

    std::shared_ptr<CharSdk::Model> m_CharacterModel;
    CharSdk::MotionQueue m_MotionMgr;
    CharSdk::MotionQueue m_ExpressionMotionMgr;
    Engine::Matrix4x4 m_CharacterCanvasPos;
    std::shared_ptr<CharSdk::ExpressionMotion> m_ExpressionMotion;
    std::unique_ptr<CharSdk::Physics> m_Physics;
    FileMap m_Motions;
    std::map<std::string, std::vector<std::string>> m_MotionSets;
    std::map<std::string, int> m_MotionIndexes;
    FileMap m_Expressions;
    FileMap m_Physicses;
    std::map<std::string, std::shared_ptr<CharSdk::Motion>> m_LoadedMotions;
    bool m_TalkSwitch = false;
    bool m_HasAction = false;
    float m_Increment = 0.0f;
    float m_OpenMouseValue = 0.0f;
    float m_Offset = kMouthOffset;
    int m_MouseShape = 0;
    bool m_SeparateUpdate = true;
    float m_BaseAlpha = 1.0f;
    bool m_Init = false;

    bool m_Created = false;
    std::string m_CurrentMotion;
};

} // namespace Orvia
