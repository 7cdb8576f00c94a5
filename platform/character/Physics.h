#pragma once
// Hair and cloth swing read from a physics file (docs/formats.md, "Character physics"): each
// setting is a damped pendulum hung from an anchor that its input parameters move sideways
// ("x") and tilt ("angle"); its swing angle drives the output parameters. Inputs and outputs
// are taken relative to each parameter's range (default 0, ends ±1). The pendulum is stepped at
// a fixed 1/120 s with the SDK clock, so the same input and times give the same output; a
// pause longer than 0.2 s counts as 0.2 s.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CharSdk
{

class Model;

class Physics
{
public:
    static constexpr float kStep = 1.0f / 120.0f;

    // Null with `error` when the bytes are not a physics file.
    static std::unique_ptr<Physics> Load(std::string_view bytes, std::string& error);

    void UpdateParam(Model& model);
    // Back to rest: the next update starts the pendulums from their inputs.
    void Reset();

    size_t GetSettingCount() const { return m_Settings.size(); }
    // The swing of a setting in degrees (0 = hanging straight down).
    float GetAngle(size_t setting) const;

private:
    struct Input
    {
        std::string id;
        bool angle = false;
        float weight = 1.0f;
    };
    struct Output
    {
        std::string id;
        float scale = 1.0f;
    };
    struct Setting
    {
        std::string id;
        std::vector<Input> inputs;
        std::vector<Output> outputs;
        float length = 1.0f, damping = 3.0f, gravity = 20.0f;
        // State.
        float theta = 0.0f, omega = 0.0f, anchor = 0.0f, anchorVelocity = 0.0f;
    };
    static float Normalised(const Model& model, const std::string& id);

    std::vector<Setting> m_Settings;
    int64_t m_LastTime = -1;
    float m_Pending = 0.0f;
};

} // namespace CharSdk
