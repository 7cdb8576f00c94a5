#pragma once
// A rigged 2D character: parameters (id, range, default, current value), parts (groups of
// drawables with an opacity), and drawables (textured triangle meshes in canvas units whose
// vertices move with the parameters through keyed deformers). The file format is documented
// in docs/formats.md ("Character model").
//
// One frame of a character: motions, expressions and physics write parameters (set with a
// blend weight, add, multiply); Update turns the values into the deformed geometry and clears
// the per-frame additions and factors; Draw hands the geometry to the engine as meshes drawn
// this frame. Render mode 1 means the caller draws in the frame update, mode 0 that it draws
// at render time; the model itself draws the same way in both.
//
// Values are clamped to the parameter's range; NaN values and weights are ignored. Unknown
// parameter and part ids do nothing (index lookups give -1).

#include "platform/character/DrawParam.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector2.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Engine
{
class Texture;
class Transform;
} // namespace Engine

namespace CharSdk
{

class ModelDrawer;

class Model
{
public:
    static constexpr int kMaxTextureSlots = 64;

    // Null with `error` when the SDK is not initialised or the bytes are not a model file.
    static std::unique_ptr<Model> Load(std::string_view bytes, std::string& error);
    ~Model();
    Model(const Model&) = delete;
    Model& operator=(const Model&) = delete;

    // Parameters.
    int GetParamCount() const { return int(m_Params.size()); }
    int GetParamIndex(std::string_view id) const;
    const std::string& GetParamId(int index) const;
    float GetParamFloat(int index) const;
    float GetParamFloat(std::string_view id) const { return GetParamFloat(GetParamIndex(id)); }
    // value' = value + (v - value) * weight, weight clamped to 0..1.
    void SetParamFloat(int index, float value, float weight = 1.0f);
    void SetParamFloat(std::string_view id, float value, float weight = 1.0f)
    {
        SetParamFloat(GetParamIndex(id), value, weight);
    }
    // For this frame only (until Update): added to, or multiplying, the value.
    void AddParamFloat(int index, float value, float weight = 1.0f);
    void AddParamFloat(std::string_view id, float value, float weight = 1.0f)
    {
        AddParamFloat(GetParamIndex(id), value, weight);
    }
    void MultParamFloat(int index, float value, float weight = 1.0f);
    void MultParamFloat(std::string_view id, float value, float weight = 1.0f)
    {
        MultParamFloat(GetParamIndex(id), value, weight);
    }
    float GetParamMin(int index) const;
    float GetParamMax(int index) const;
    float GetParamDefault(int index) const;
    // The value the last Update used (additions and factors included).
    float GetDrawnParamFloat(int index) const;
    // Keeps every value; LoadParam puts them back.
    void SaveParam();
    void LoadParam();

    // Parts.
    int GetPartCount() const { return int(m_Parts.size()); }
    int GetPartIndex(std::string_view id) const;
    const std::string& GetPartId(int index) const;
    float GetPartOpacity(int index) const;
    float GetPartOpacity(std::string_view id) const { return GetPartOpacity(GetPartIndex(id)); }
    void SetPartOpacity(int index, float opacity, float weight = 1.0f);
    void SetPartOpacity(std::string_view id, float opacity, float weight = 1.0f)
    {
        SetPartOpacity(GetPartIndex(id), opacity, weight);
    }

    // Drawables, as of the last Update: deformed vertices in canvas units and opacity.
    int GetDrawableCount() const { return int(m_Drawables.size()); }
    int GetDrawableIndex(std::string_view id) const;
    const std::string& GetDrawableId(int index) const;
    int GetDrawableTexture(int index) const;
    const std::vector<Engine::Vector2>& GetDrawableVertices(int index) const;
    const std::vector<Engine::Vector2>& GetDrawableUVs(int index) const;
    const std::vector<int>& GetDrawableTriangles(int index) const;
    float GetDrawableOpacity(int index) const;
    // Drawable indices from back to front.
    const std::vector<int>& GetDrawOrder() const { return m_DrawOrder; }

    // Parameter groups the file names for eye blinks and lip sync.
    const std::vector<std::string>& GetEyeBlinkParamIds() const { return m_EyeBlinkIds; }
    const std::vector<std::string>& GetLipSyncParamIds() const { return m_LipSyncIds; }

    // Drawing.
    float GetCanvasWidth() const { return m_CanvasWidth; }
    float GetCanvasHeight() const { return m_CanvasHeight; }
    int GetRenderMode() const { return m_RenderMode; }
    void SetRenderMode(int mode) { m_RenderMode = mode == 0 ? 0 : 1; }
    int GetLayer() const { return m_Layer; }
    void SetLayer(int layer);
    int GetSortingOrder() const { return m_SortingOrder; }
    void SetSortingOrder(int order) { m_SortingOrder = order; }
    // Slots 0 .. kMaxTextureSlots-1; others are refused (logged).
    void SetTexture(int slot, Engine::Texture* texture);
    Engine::Texture* GetTexture(int slot) const;
    int GetTextureSlotCount() const { return int(m_Textures.size()); }
    // Canvas units to world space.
    void SetMatrix(const Engine::Matrix4x4& matrix) { m_Matrix = matrix; }
    const Engine::Matrix4x4& GetMatrix() const { return m_Matrix; }
    DrawParam& GetDrawParam() { return m_DrawParam; }
    const DrawParam& GetDrawParam() const { return m_DrawParam; }
    // The meshes are kept under this transform (so they go with its object); none: scene roots.
    void SetDrawParent(Engine::Transform* parent);
    Engine::Transform* GetDrawParent() const;

    void Update();
    // Shows the geometry of the last Update for this frame.
    void Draw();
    // Counters for tests and diagnostics.
    int64_t GetUpdateCount() const { return m_UpdateCount; }
    int64_t GetDrawCount() const { return m_DrawCount; }

    // A short name for logs (the file's "name" field, or "model").
    const std::string& GetName() const { return m_Name; }
    // True the first time an id is reported here: callers that take ids from scripts warn once
    // per id and model, not every frame.
    bool NoteUnknownId(std::string_view id);

private:
    friend class ModelLoader;
    struct Keyform
    {
        float value = 0.0f;
        float x = 0.0f, y = 0.0f, angle = 0.0f, scaleX = 1.0f, scaleY = 1.0f, opacity = 1.0f;
    };
    struct Deformer
    {
        int param = -1;
        std::vector<Keyform> keys; // ascending value
    };
    struct Placement
    {
        float x = 0.0f, y = 0.0f, angle = 0.0f, scaleX = 1.0f, scaleY = 1.0f, opacity = 1.0f;
    };
    struct Param
    {
        std::string id;
        float min = 0.0f, max = 1.0f, def = 0.0f;
        float value = 0.0f, saved = 0.0f, drawn = 0.0f;
        float add = 0.0f, mul = 1.0f;
    };
    struct Part
    {
        std::string id;
        float opacity = 1.0f;
        Engine::Vector2 pivot;
        std::vector<Deformer> deformers;
    };
    struct Drawable
    {
        std::string id;
        int part = -1;
        int texture = 0;
        int order = 0;
        float opacity = 1.0f;
        Engine::Vector2 pivot;
        std::vector<Engine::Vector2> vertices, uvs;
        std::vector<int> triangles;
        std::vector<Deformer> deformers;
        std::vector<Engine::Vector2> deformed;
        float drawnOpacity = 1.0f;
    };

    Model();
    void Evaluate();
    Placement Combine(const std::vector<Deformer>& deformers) const;
    static void Apply(const Placement& p, Engine::Vector2 pivot, std::vector<Engine::Vector2>& points);

    std::string m_Name = "model";
    float m_CanvasWidth = 1.0f, m_CanvasHeight = 1.0f;
    std::vector<Param> m_Params;
    struct IdHash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    using IdMap = std::unordered_map<std::string, int, IdHash, std::equal_to<>>;
    IdMap m_ParamIndex;
    std::vector<Part> m_Parts;
    IdMap m_PartIndex;
    std::vector<Drawable> m_Drawables;
    std::vector<Placement> m_PartScratch;
    std::vector<int> m_DrawOrder;
    std::vector<std::string> m_EyeBlinkIds, m_LipSyncIds;
    std::vector<Engine::Ref<Engine::Texture>> m_Textures;
    Engine::Matrix4x4 m_Matrix;
    DrawParam m_DrawParam;
    int m_RenderMode = 1;
    int m_Layer = 0;
    int m_SortingOrder = 0;
    int64_t m_UpdateCount = 0;
    int64_t m_DrawCount = 0;
    std::unique_ptr<ModelDrawer> m_Drawer;
    std::unordered_set<std::string> m_UnknownIds;
};

} // namespace CharSdk
