/*
 * Builds a character model from its file and turns parameter values into moved, faded triangle
 * meshes. Load runs ModelLoader over the parsed JSON, which resolves ids to indices and checks
 * ranges up front, so the per-frame code can index without checking again. Between updates,
 * callers change the stored values and the pending additions and factors; Evaluate folds these
 * into each parameter's drawn value, interpolates the keyed deformers from it, and rebuilds the
 * drawables' vertices and opacity. The drawable getters read that last result, so a change to a
 * parameter shows only after the next Update.
 */
#include "platform/character/Model.h"

#include "platform/character/FormatReader.h"
#include "platform/character/ModelDrawer.h"
#include "platform/character/Sdk.h"
#include "platform/engine/Log.h"
#include "platform/engine/MathUtil.h"
#include "platform/engine/render/Texture.h"

#include <algorithm>
#include <cmath>

namespace CharSdk
{

namespace
{
constexpr size_t kMaxParams = 4096;
constexpr size_t kMaxParts = 4096;
constexpr size_t kMaxDrawables = 4096;
constexpr size_t kMaxVertices = 65536;
// Bounds the sum over the whole model: 1048576 vertices, which is 16 drawables at the per-drawable
// limit of 65536.
constexpr size_t kMaxTotalVertices = 1u << 20;
constexpr size_t kMaxDeformers = 64;
constexpr size_t kMaxKeys = 256;
// Applies to what passes through Finite, so also to angles, scales and parameter ranges, not just
// positions.
constexpr double kMaxCoordinate = 1e7;

// The getters return references, so a bad index needs an object that outlives the call; these
// empty ones serve for that.
const std::string kNoName;
const std::vector<Engine::Vector2> kNoPoints;
const std::vector<int> kNoIndices;

// Builds the path of a list element for error messages: At("parts", 3) gives "parts[3]".
std::string At(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

// Checks while the value is still a double, then narrows it. Exactly 1e7 passes, 1.2e7 fails.
float Finite(double v, const std::string& path)
{
    if (std::fabs(v) > kMaxCoordinate)
        FormatReader::Fail(path, "out of range");
    return static_cast<float>(v);
}
} // namespace

// Reads the model file into a model; every failure is a FormatError with its field's path.
class ModelLoader
{
public:
    // Keeps a reference only, so the model must outlive the loader.
    explicit ModelLoader(Model& model) : m(model) {}

    // The order of the sections matters: deformers look up parameters by id, and drawables look up
    // parts, so both must be in their index maps first. A failure leaves the model half filled;
    // Load then discards it.
    void Read(const JsonNode& root)
    {
        m.m_Name = FormatReader::String(root, "name", "model", "");
        const JsonNode* canvas = root.Find("canvas");
        if (!canvas)
            FormatReader::Fail("canvas", "missing");
        FormatReader::RequireObject(*canvas, "canvas");
        m.m_CanvasWidth = Finite(FormatReader::RequireNumber(*canvas, "width", "canvas"), "canvas.width");
        m.m_CanvasHeight = Finite(FormatReader::Number(*canvas, "height", m.m_CanvasWidth, "canvas"), "canvas.height");
        // Tested after narrowing to float, so a width too small for a float, which becomes 0, is
        // refused as well. The negated form would also catch NaN.
        if (!(m.m_CanvasWidth > 0.0f) || !(m.m_CanvasHeight > 0.0f))
            FormatReader::Fail("canvas", "width and height must be above 0");

        const JsonNode& params = FormatReader::Array(root, "parameters", false, kMaxParams, "");
        for (size_t i = 0; i < params.GetItems().size(); ++i)
            ReadParam(params.GetItems()[i], At("parameters", i));
        const JsonNode& parts = FormatReader::Array(root, "parts", false, kMaxParts, "");
        for (size_t i = 0; i < parts.GetItems().size(); ++i)
            ReadPart(parts.GetItems()[i], At("parts", i));
        const JsonNode& drawables = FormatReader::Array(root, "drawables", false, kMaxDrawables, "");
        for (size_t i = 0; i < drawables.GetItems().size(); ++i)
            ReadDrawable(drawables.GetItems()[i], At("drawables", i));
        ReadGroup(root, "eyeBlink", m.m_EyeBlinkIds);
        ReadGroup(root, "lipSync", m.m_LipSyncIds);

        m.m_DrawOrder.resize(m.m_Drawables.size());
        for (size_t i = 0; i < m.m_DrawOrder.size(); ++i)
            m.m_DrawOrder[i] = int(i);
        // Sorts indices, not drawables, so drawable indices stay as in the file. The stable sort
        // keeps file order among equals: orders 5, 0, 5 give the draw order 1, 0, 2.
        std::stable_sort(m.m_DrawOrder.begin(), m.m_DrawOrder.end(),
                         [&](int a, int b) { return m.m_Drawables[a].order < m.m_Drawables[b].order; });
    }

private:
    void ReadParam(const JsonNode& n, const std::string& path)
    {
        FormatReader::RequireObject(n, path);
        Model::Param p;
        p.id = FormatReader::RequireString(n, "id", path);
        p.min = Finite(FormatReader::Number(n, "min", 0.0, path), path + ".min");
        p.max = Finite(FormatReader::Number(n, "max", 1.0, path), path + ".max");
        // std::clamp needs min <= max, here and in the later setters and Evaluate. Equal ends are
        // allowed and fix the parameter to one value.
        if (p.min > p.max)
            FormatReader::Fail(path, "min is above max");
        // Without a default the parameter starts at its minimum. One outside the range is pulled
        // in, not refused: 1.5 in 0..1 becomes 1.
        p.def = std::clamp(Finite(FormatReader::Number(n, "default", p.min, path), path + ".default"), p.min, p.max);
        // Filling saved as well means LoadParam without an earlier SaveParam restores the
        // defaults.
        p.value = p.saved = p.drawn = p.def;
        // The map entry takes the index the parameter is about to get, so this must stay before
        // the push_back, which also moves the id away.
        if (!m.m_ParamIndex.emplace(p.id, int(m.m_Params.size())).second)
            FormatReader::Fail(path + ".id", "\"" + p.id + "\" is defined twice");
        m.m_Params.push_back(std::move(p));
    }

    void ReadPart(const JsonNode& n, const std::string& path)
    {
        FormatReader::RequireObject(n, path);
        Model::Part p;
        p.id = FormatReader::RequireString(n, "id", path);
        // Finite comes before the clamp: an opacity of 5 becomes 1, but one of 2e7 fails the load.
        p.opacity = std::clamp(Finite(FormatReader::Number(n, "opacity", 1.0, path), path + ".opacity"), 0.0f, 1.0f);
        p.pivot = ReadPoint(n, "pivot", path);
        ReadDeformers(n, path, p.deformers);
        if (!m.m_PartIndex.emplace(p.id, int(m.m_Parts.size())).second)
            FormatReader::Fail(path + ".id", "\"" + p.id + "\" is defined twice");
        m.m_Parts.push_back(std::move(p));
    }

    // Reads one mesh and checks it completely, so that its part, texture slot and triangle indices
    // can be used later without range checks.
    void ReadDrawable(const JsonNode& n, const std::string& path)
    {
        FormatReader::RequireObject(n, path);
        Model::Drawable d;
        d.id = FormatReader::RequireString(n, "id", path);
        std::string part = FormatReader::String(n, "part", "", path);
        // With an empty part name d.part stays -1, which Evaluate takes as belonging to no part.
        if (!part.empty())
        {
            auto it = m.m_PartIndex.find(part);
            if (it == m.m_PartIndex.end())
                FormatReader::Fail(path + ".part", "no part \"" + part + "\"");
            // Fail throws, so this line is reached only with a part that was found.
            d.part = it->second;
        }
        double texture = FormatReader::Number(n, "texture", 0.0, path);
        // Whole numbers only, and checked before the cast to int: 2.5 and -1 are refused, 63 is
        // the last slot accepted.
        if (texture < 0 || texture >= Model::kMaxTextureSlots || texture != std::floor(texture))
            FormatReader::Fail(path + ".texture", "a slot from 0 to " + std::to_string(Model::kMaxTextureSlots - 1));
        d.texture = int(texture);
        double order = FormatReader::Number(n, "order", 0.0, path);
        // Keeps the cast below within the range of int. Fractions are accepted and cut toward
        // zero, so 2.7 becomes 2.
        if (std::fabs(order) > 1e9)
            FormatReader::Fail(path + ".order", "out of range");
        d.order = int(order);
        d.opacity = std::clamp(Finite(FormatReader::Number(n, "opacity", 1.0, path), path + ".opacity"), 0.0f, 1.0f);
        d.pivot = ReadPoint(n, "pivot", path);
        ReadPoints(n, "vertices", path, d.vertices);
        ReadPoints(n, "uvs", path, d.uvs);
        if (d.uvs.size() != d.vertices.size())
            FormatReader::Fail(path + ".uvs", "needs one pair per vertex (" + std::to_string(d.vertices.size()) + ")");
        // Counts across the drawables read so far, so the load stops at the one that passes the
        // limit.
        m_TotalVertices += d.vertices.size();
        if (m_TotalVertices > kMaxTotalVertices)
            FormatReader::Fail(path + ".vertices", "the model has too many vertices");
        const JsonNode& tris = FormatReader::Array(n, "triangles", true, kMaxVertices * 6, path);
        if (tris.GetItems().size() % 3 != 0)
            FormatReader::Fail(path + ".triangles", "needs three indices per triangle");
        d.triangles.reserve(tris.GetItems().size());
        for (size_t i = 0; i < tris.GetItems().size(); ++i)
        {
            double v = FormatReader::AsNumber(tris.GetItems()[i], At(path + ".triangles", i));
            // With 4 vertices, 0 to 3 are accepted; 4, -1 and 1.5 are not. A mesh without vertices
            // can have no indices at all.
            if (v < 0 || v >= double(d.vertices.size()) || v != std::floor(v))
                FormatReader::Fail(At(path + ".triangles", i), "not a vertex index");
            d.triangles.push_back(int(v));
        }
        ReadDeformers(n, path, d.deformers);
        d.deformed = d.vertices;
        d.drawnOpacity = d.opacity;
        m.m_Drawables.push_back(std::move(d));
    }

    // A missing point is not an error and gives a default Vector2. Errors in either coordinate are
    // reported under the point's own path, without an index.
    Engine::Vector2 ReadPoint(const JsonNode& n, std::string_view key, const std::string& path)
    {
        const JsonNode* p = n.Find(key);
        if (!p)
            return {};
        std::string here = path + "." + std::string(key);
        if (!p->IsArray() || p->GetItems().size() != 2)
            FormatReader::Fail(here, "expected [x, y]");
        return {Finite(FormatReader::AsNumber(p->GetItems()[0], here), here),
                Finite(FormatReader::AsNumber(p->GetItems()[1], here), here)};
    }

    // The file holds a flat list x0, y0, x1, y1, so the index in an error path counts numbers, not
    // points: vertices[3] is the y of the second point.
    void ReadPoints(const JsonNode& n, std::string_view key, const std::string& path, std::vector<Engine::Vector2>& out)
    {
        std::string here = path + "." + std::string(key);
        const JsonNode& a = FormatReader::Array(n, key, true, kMaxVertices * 2, path);
        if (a.GetItems().size() % 2 != 0)
            FormatReader::Fail(here, "needs an even count (x, y pairs)");
        out.reserve(a.GetItems().size() / 2);
        for (size_t i = 0; i < a.GetItems().size(); i += 2)
            out.emplace_back(Finite(FormatReader::AsNumber(a.GetItems()[i], At(here, i)), At(here, i)),
                             Finite(FormatReader::AsNumber(a.GetItems()[i + 1], At(here, i + 1)), At(here, i + 1)));
    }

    // Used for parts and drawables alike. The parameter id is turned into an index here, so
    // Combine needs no lookup per frame.
    void ReadDeformers(const JsonNode& n, const std::string& path, std::vector<Model::Deformer>& out)
    {
        const JsonNode& a = FormatReader::Array(n, "deformers", false, kMaxDeformers, path);
        for (size_t i = 0; i < a.GetItems().size(); ++i)
        {
            const JsonNode& d = a.GetItems()[i];
            std::string here = At(path + ".deformers", i);
            FormatReader::RequireObject(d, here);
            std::string param = FormatReader::RequireString(d, "parameter", here);
            auto it = m.m_ParamIndex.find(param);
            if (it == m.m_ParamIndex.end())
                FormatReader::Fail(here + ".parameter", "no parameter \"" + param + "\"");
            Model::Deformer def;
            def.param = it->second;
            const JsonNode& keys = FormatReader::Array(d, "keys", true, kMaxKeys, here);
            // Combine reads the first and last key without checking for an empty list.
            if (keys.GetItems().empty())
                FormatReader::Fail(here + ".keys", "needs at least one key");
            for (size_t k = 0; k < keys.GetItems().size(); ++k)
            {
                const JsonNode& kn = keys.GetItems()[k];
                std::string kp = At(here + ".keys", k);
                FormatReader::RequireObject(kn, kp);
                Model::Keyform f;
                f.value = Finite(FormatReader::RequireNumber(kn, "value", kp), kp + ".value");
                // The fallbacks are neutral (no shift or turn, scale and opacity 1), so a key
                // needs to name just what it changes.
                f.x = Finite(FormatReader::Number(kn, "x", 0.0, kp), kp + ".x");
                f.y = Finite(FormatReader::Number(kn, "y", 0.0, kp), kp + ".y");
                f.angle = Finite(FormatReader::Number(kn, "angle", 0.0, kp), kp + ".angle");
                f.scaleX = Finite(FormatReader::Number(kn, "scaleX", 1.0, kp), kp + ".scaleX");
                f.scaleY = Finite(FormatReader::Number(kn, "scaleY", 1.0, kp), kp + ".scaleY");
                f.opacity =
                    std::clamp(Finite(FormatReader::Number(kn, "opacity", 1.0, kp), kp + ".opacity"), 0.0f, 1.0f);
                // Combine searches the keys by value and divides by the gap between neighbours, so
                // equal values are refused too. The comparison is on floats: two values that
                // differ in the file but round to the same float also fail.
                if (!def.keys.empty() && f.value <= def.keys.back().value)
                    FormatReader::Fail(kp + ".value", "keys must be in ascending value order");
                def.keys.push_back(f);
            }
            out.push_back(std::move(def));
        }
    }

    // Stores the ids as text after checking that each names a parameter of this model. Repeated
    // ids are kept.
    void ReadGroup(const JsonNode& root, std::string_view key, std::vector<std::string>& out)
    {
        const JsonNode& a = FormatReader::Array(root, key, false, kMaxParams, "");
        for (size_t i = 0; i < a.GetItems().size(); ++i)
        {
            std::string here = At(std::string(key), i);
            if (!a.GetItems()[i].IsString())
                FormatReader::Fail(here, "expected a parameter id");
            const std::string& id = a.GetItems()[i].GetString();
            if (!m.m_ParamIndex.count(id))
                FormatReader::Fail(here, "no parameter \"" + id + "\"");
            out.push_back(id);
        }
    }

    Model& m;
    // Running sum for one model; a loader is meant for a single Read.
    size_t m_TotalVertices = 0;
};

// Constructor and destructor are defined here because the header only forward-declares
// ModelDrawer, and unique_ptr needs the complete type to delete it.
Model::Model() : m_Drawer(std::make_unique<ModelDrawer>()) {}
Model::~Model() = default;

std::unique_ptr<Model> Model::Load(std::string_view bytes, std::string& error)
{
    if (!Sdk::IsInitialised())
    {
        error = "the character SDK is not initialised";
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Model> model(new Model());
    try
    {
        JsonNode root;
        FormatReader::Open(bytes, "model", root);
        ModelLoader(*model).Read(root);
    }
    catch (const FormatError& e)
    {
        error = e.what();
        return nullptr;
    }
    // Gives the drawable getters valid geometry before the first Update, without counting as one.
    model->Evaluate();
    return model;
}

// The map's hash and comparison are transparent, so the lookup builds no temporary string. The -1
// for an unknown id can be passed on: the indexed methods check their range.
int Model::GetParamIndex(std::string_view id) const
{
    auto it = m_ParamIndex.find(id);
    return it == m_ParamIndex.end() ? -1 : it->second;
}

const std::string& Model::GetParamId(int i) const
{
    return i >= 0 && i < GetParamCount() ? m_Params[size_t(i)].id : kNoName;
}

float Model::GetParamFloat(int i) const { return i >= 0 && i < GetParamCount() ? m_Params[size_t(i)].value : 0.0f; }
float Model::GetParamMin(int i) const { return i >= 0 && i < GetParamCount() ? m_Params[size_t(i)].min : 0.0f; }
float Model::GetParamMax(int i) const { return i >= 0 && i < GetParamCount() ? m_Params[size_t(i)].max : 0.0f; }
float Model::GetParamDefault(int i) const { return i >= 0 && i < GetParamCount() ? m_Params[size_t(i)].def : 0.0f; }
float Model::GetDrawnParamFloat(int i) const
{
    return i >= 0 && i < GetParamCount() ? m_Params[size_t(i)].drawn : 0.0f;
}

namespace
{
// Limits the weight in place and returns false if it can't be used. NaN has to be tested first,
// because std::clamp would let it through.
bool UsableWeight(float& weight)
{
    if (std::isnan(weight))
        return false;
    weight = std::clamp(weight, 0.0f, 1.0f);
    return true;
}
} // namespace

void Model::SetParamFloat(int i, float value, float weight)
{
    if (i < 0 || i >= GetParamCount() || std::isnan(value) || !UsableWeight(weight))
        return;
    Param& p = m_Params[size_t(i)];
    // Clamping before blending turns an infinite value into an end of the range, so the blend
    // below stays finite.
    value = std::clamp(value, p.min, p.max);
    // At value 2, a target of 6 with weight 0.25 gives 3. Full weight assigns directly, so the
    // target is reached without rounding.
    p.value = weight >= 1.0f ? value : p.value + (value - p.value) * weight;
}

// Calls add up until Evaluate uses them; the stored value is untouched. Infinity is refused here,
// since infinity times a weight of 0 would be NaN.
void Model::AddParamFloat(int i, float value, float weight)
{
    if (i < 0 || i >= GetParamCount() || !std::isfinite(value) || !UsableWeight(weight))
        return;
    Param& p = m_Params[size_t(i)];
    // The range bounds how far an addition can move a value; more would be clamped anyway.
    float span = p.max - p.min;
    p.add = std::clamp(p.add + value * weight, -span, span);
}

void Model::MultParamFloat(int i, float value, float weight)
{
    if (i < 0 || i >= GetParamCount() || !std::isfinite(value) || !UsableWeight(weight))
        return;
    Param& p = m_Params[size_t(i)];
    // The weight blends the factor with 1, so weight 0 changes nothing: value 0.5 at weight 0.5
    // multiplies by 0.75. Calls multiply together, and the bound keeps the product finite.
    p.mul = std::clamp(p.mul * (1.0f + (value - 1.0f) * weight), -1e6f, 1e6f);
}

// Covers the stored values only; pending additions and factors and part opacities are not saved.
// There is one slot, so a second save replaces the first.
void Model::SaveParam()
{
    for (Param& p : m_Params)
        p.saved = p.value;
}

void Model::LoadParam()
{
    for (Param& p : m_Params)
        p.value = p.saved;
}

int Model::GetPartIndex(std::string_view id) const
{
    auto it = m_PartIndex.find(id);
    return it == m_PartIndex.end() ? -1 : it->second;
}

const std::string& Model::GetPartId(int i) const
{
    return i >= 0 && i < GetPartCount() ? m_Parts[size_t(i)].id : kNoName;
}
float Model::GetPartOpacity(int i) const { return i >= 0 && i < GetPartCount() ? m_Parts[size_t(i)].opacity : 0.0f; }

// Changes the part's stored opacity, which lasts across updates, unlike additions and factors.
// From 1 toward 0 at weight 0.25 gives 0.75, and repeated calls keep approaching the target.
void Model::SetPartOpacity(int i, float opacity, float weight)
{
    if (i < 0 || i >= GetPartCount() || std::isnan(opacity) || !UsableWeight(weight))
        return;
    Part& p = m_Parts[size_t(i)];
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    p.opacity += (opacity - p.opacity) * weight;
}

// Searches in file order, at a cost that grows with the number of drawables; callers that need it
// each frame can keep the index. If an id repeats, the first one is found.
int Model::GetDrawableIndex(std::string_view id) const
{
    for (size_t i = 0; i < m_Drawables.size(); ++i)
        if (m_Drawables[i].id == id)
            return int(i);
    return -1;
}

const std::string& Model::GetDrawableId(int i) const
{
    return i >= 0 && i < GetDrawableCount() ? m_Drawables[size_t(i)].id : kNoName;
}
int Model::GetDrawableTexture(int i) const
{
    return i >= 0 && i < GetDrawableCount() ? m_Drawables[size_t(i)].texture : -1;
}
// The reference is to the model's own buffer, which the next Update rewrites; copy it to keep a
// pose.
const std::vector<Engine::Vector2>& Model::GetDrawableVertices(int i) const
{
    return i >= 0 && i < GetDrawableCount() ? m_Drawables[size_t(i)].deformed : kNoPoints;
}
const std::vector<Engine::Vector2>& Model::GetDrawableUVs(int i) const
{
    return i >= 0 && i < GetDrawableCount() ? m_Drawables[size_t(i)].uvs : kNoPoints;
}
const std::vector<int>& Model::GetDrawableTriangles(int i) const
{
    return i >= 0 && i < GetDrawableCount() ? m_Drawables[size_t(i)].triangles : kNoIndices;
}
float Model::GetDrawableOpacity(int i) const
{
    return i >= 0 && i < GetDrawableCount() ? m_Drawables[size_t(i)].drawnOpacity : 0.0f;
}

void Model::SetLayer(int layer)
{
    if (layer < 0 || layer > 31)
    {
        Engine::Log::Warning("Character model '" + m_Name + "': layer " + std::to_string(layer) + " is not 0..31");
        return;
    }
    m_Layer = layer;
}

void Model::SetTexture(int slot, Engine::Texture* texture)
{
    if (slot < 0 || slot >= kMaxTextureSlots)
    {
        Engine::Log::Error("Character model '" + m_Name + "': texture slot " + std::to_string(slot) + " is not 0.." +
                           std::to_string(kMaxTextureSlots - 1));
        return;
    }
    // Grows to the highest slot set: setting slot 3 first makes the slot count 4. It doesn't
    // shrink when a texture is set to null.
    if (size_t(slot) >= m_Textures.size())
        m_Textures.resize(size_t(slot) + 1);
    m_Textures[size_t(slot)] = texture;
}

Engine::Texture* Model::GetTexture(int slot) const
{
    return slot >= 0 && size_t(slot) < m_Textures.size() ? m_Textures[size_t(slot)].Get() : nullptr;
}

void Model::SetDrawParent(Engine::Transform* parent) { m_Drawer->SetParent(parent); }
Engine::Transform* Model::GetDrawParent() const { return m_Drawer->GetParent(); }

// Merges a list of deformers into one placement, using the drawn values, so Evaluate must have set
// those first. Shifts and angles add, scales and opacities multiply; an empty list gives the
// neutral placement.
Model::Placement Model::Combine(const std::vector<Deformer>& deformers) const
{
    Placement out;
    for (const Deformer& d : deformers)
    {
        float v = m_Params[size_t(d.param)].drawn;
        const auto& k = d.keys;
        // This choice stands when the value is at or below the first key. Values outside the keys
        // hold the nearest end; nothing is extrapolated.
        Keyform f = k.front();
        if (v >= k.back().value)
            f = k.back();
        else if (v > k.front().value)
        {
            // Finds the first key above v. As v lies strictly between the first and last key, the
            // result is neither begin nor end, and both neighbours exist.
            auto hi =
                std::upper_bound(k.begin(), k.end(), v, [](float x, const Keyform& key) { return x < key.value; });
            const Keyform& b = *hi;
            const Keyform& a = *(hi - 1);
            // Keys at 0 and 10 with v = 2.5 give t = 0.25; if their x is 0 and 20, the shift is 5.
            float t = (v - a.value) / (b.value - a.value);
            auto lerp = [t](float x, float y) { return x + (y - x) * t; };
            f = {v,
                 lerp(a.x, b.x),
                 lerp(a.y, b.y),
                 lerp(a.angle, b.angle),
                 lerp(a.scaleX, b.scaleX),
                 lerp(a.scaleY, b.scaleY),
                 lerp(a.opacity, b.opacity)};
        }
        out.x += f.x;
        out.y += f.y;
        out.angle += f.angle;
        out.scaleX *= f.scaleX;
        out.scaleY *= f.scaleY;
        out.opacity *= f.opacity;
    }
    return out;
}

// Scales about the pivot, then rotates about it, then shifts. With pivot (10, 10), scaleX 2, angle
// 90 and x 5, the point (12, 10) has dx 4 and ends at (15, 14). Opacity is left to the caller.
void Model::Apply(const Placement& p, Engine::Vector2 pivot, std::vector<Engine::Vector2>& points)
{
    if (p.x == 0 && p.y == 0 && p.angle == 0 && p.scaleX == 1 && p.scaleY == 1)
        return;
    // Canvas y points down, so a positive angle turns clockwise as seen.
    float rad = p.angle * Engine::MathUtil::Deg2Rad;
    float c = std::cos(rad), s = std::sin(rad);
    for (Engine::Vector2& q : points)
    {
        float dx = (q.x - pivot.x) * p.scaleX, dy = (q.y - pivot.y) * p.scaleY;
        q = {pivot.x + dx * c - dy * s + p.x, pivot.y + dx * s + dy * c + p.y};
    }
}

// Parameters come first because Combine reads their drawn values, then one placement per part,
// then the drawables that use them. It consumes the additions and factors, so a second call
// without new ones yields the plain values.
void Model::Evaluate()
{
    for (Param& p : m_Params)
    {
        // The addition comes before the factor: value 0.5, add 0.2 and factor 2 give 1.4, drawn as
        // 1 in a range of 0..1. The stored value stays 0.5.
        float v = (p.value + p.add) * p.mul;
        p.drawn = std::isfinite(v) ? std::clamp(v, p.min, p.max) : p.value;
        p.add = 0.0f;
        p.mul = 1.0f;
    }
    // A member, so its memory is reused from frame to frame; the contents matter only within this
    // call.
    std::vector<Placement>& parts = m_PartScratch;
    parts.resize(m_Parts.size());
    for (size_t i = 0; i < m_Parts.size(); ++i)
        parts[i] = Combine(m_Parts[i].deformers);
    for (Drawable& d : m_Drawables)
    {
        // Starts from the rest vertices each time, so movements don't pile up from frame to frame.
        d.deformed = d.vertices;
        Placement own = Combine(d.deformers);
        Apply(own, d.pivot, d.deformed);
        float opacity = d.opacity * own.opacity;
        if (d.part >= 0)
        {
            const Placement& p = parts[size_t(d.part)];
            // The part moves the already deformed mesh about the part's own pivot. Swapping the
            // two steps would change the result once rotation or scale is involved.
            Apply(p, m_Parts[size_t(d.part)].pivot, d.deformed);
            // Four opacities multiply: drawable 1, its deformers 0.5, the part's deformers 0.8 and
            // the part 0.5 give 0.2.
            opacity *= p.opacity * m_Parts[size_t(d.part)].opacity;
        }
        d.drawnOpacity = std::clamp(opacity, 0.0f, 1.0f);
    }
}

bool Model::NoteUnknownId(std::string_view id)
{
    // Bounds the memory taken by ids from outside. Once 1024 are stored, new ids also return
    // false, so callers stop warning.
    if (m_UnknownIds.size() >= 1024)
        return false;
    return m_UnknownIds.emplace(id).second;
}

// Additions and factors set after this call count toward the next Update.
void Model::Update()
{
    Evaluate();
    ++m_UpdateCount;
}

// Doesn't evaluate anything: parameter changes made since the last Update are not in the geometry
// handed to the drawer.
void Model::Draw()
{
    ++m_DrawCount;
    m_Drawer->Draw(*this);
}

} // namespace CharSdk
