/*
 * Loads pendulum settings from a JSON physics file and swings them to drive model parameters. Each
 * UpdateParam turns the clock's advance into whole fixed steps, then for every setting sums its
 * inputs into an anchor position and a tilt, steps the pendulum and writes the angle to the
 * outputs. Time short of a step waits in m_Pending for a later update. Settings run in file order,
 * so an input naming a parameter that an earlier setting drives is read after that write.
 */
#include "platform/character/Physics.h"

#include "platform/character/FormatReader.h"
#include "platform/character/Model.h"
#include "platform/character/Sdk.h"
#include "platform/engine/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace CharSdk
{

namespace
{
constexpr float kTiltDegrees = 45.0f;  // an input at its range end tilts by this much
constexpr float kSwingDegrees = 45.0f; // a swing of this much drives an output to its range end
// In seconds; limits one update to about 24 steps however long the gap was.
constexpr float kMaxPause = 0.2f;

float Positive(const JsonNode& n, std::string_view key, double fallback, const std::string& path)
{
    double v = FormatReader::Number(n, key, fallback, path);
    // Written as a negated comparison so that NaN is refused along with zero and negatives. The
    // step divides by the length, so zero must not get through.
    if (!(v > 0.0) || v > 1e6)
        FormatReader::Fail(path + "." + std::string(key), "must be above 0 (and at most 1e6)");
    return float(v);
}
} // namespace

// All or nothing: the first FormatError ends the load, and the settings read so far are released
// with the local pointer. The path strings built on the way, such as settings[0].inputs[2], tell
// the rig's author where the fault is.
std::unique_ptr<Physics> Physics::Load(std::string_view bytes, std::string& error)
{
    auto physics = std::make_unique<Physics>();
    try
    {
        JsonNode root;
        FormatReader::Open(bytes, "physics", root);
        const JsonNode& settings = FormatReader::Array(root, "settings", false, 1024, "");
        for (size_t i = 0; i < settings.GetItems().size(); ++i)
        {
            const JsonNode& n = settings.GetItems()[i];
            std::string path = "settings[" + std::to_string(i) + "]";
            FormatReader::RequireObject(n, path);
            Setting s;
            s.id = FormatReader::String(n, "id", "", path);
            const JsonNode& inputs = FormatReader::Array(n, "inputs", true, 64, path);
            for (size_t k = 0; k < inputs.GetItems().size(); ++k)
            {
                std::string ip = path + ".inputs[" + std::to_string(k) + "]";
                const JsonNode& in = inputs.GetItems()[k];
                FormatReader::RequireObject(in, ip);
                Input input;
                input.id = FormatReader::RequireString(in, "id", ip);
                std::string type = FormatReader::String(in, "type", "x", ip);
                if (type != "x" && type != "angle")
                    FormatReader::Fail(ip + ".type", "\"x\" or \"angle\", not \"" + type + "\"");
                input.angle = type == "angle";
                double w = FormatReader::Number(in, "weight", 1.0, ip);
                if (std::fabs(w) > 1e3)
                    FormatReader::Fail(ip + ".weight", "out of range");
                input.weight = float(w);
                s.inputs.push_back(std::move(input));
            }
            const JsonNode& outputs = FormatReader::Array(n, "outputs", true, 64, path);
            for (size_t k = 0; k < outputs.GetItems().size(); ++k)
            {
                std::string op = path + ".outputs[" + std::to_string(k) + "]";
                const JsonNode& out = outputs.GetItems()[k];
                FormatReader::RequireObject(out, op);
                Output output;
                output.id = FormatReader::RequireString(out, "id", op);
                double scale = FormatReader::Number(out, "scale", 1.0, op);
                if (std::fabs(scale) > 1e3)
                    FormatReader::Fail(op + ".scale", "out of range");
                output.scale = float(scale);
                s.outputs.push_back(std::move(output));
            }
            // Without this object the setting keeps the defaults of its struct, which equal the
            // fallbacks given here; change both together.
            if (const JsonNode* p = n.Find("pendulum"))
            {
                FormatReader::RequireObject(*p, path + ".pendulum");
                std::string pp = path + ".pendulum";
                s.length = Positive(*p, "length", 1.0, pp);
                double damping = FormatReader::Number(*p, "damping", 3.0, pp);
                if (damping < 0 || damping > 1e3)
                    FormatReader::Fail(pp + ".damping", "from 0 to 1000");
                s.damping = float(damping);
                s.gravity = Positive(*p, "gravity", 20.0, pp);
            }
            physics->m_Settings.push_back(std::move(s));
        }
    }
    catch (const FormatError& e)
    {
        error = e.what();
        return nullptr;
    }
    return physics;
}

void Physics::Reset()
{
    // Only the clock is reset here. The angles stay, and GetAngle still reports them, until the
    // next UpdateParam sets them from the inputs.
    m_LastTime = -1;
    m_Pending = 0.0f;
}

float Physics::GetAngle(size_t i) const
{
    return i < m_Settings.size() ? m_Settings[i].theta * Engine::MathUtil::Rad2Deg : 0.0f;
}

// Each side of the default has its own scale: with a range of -10 to 30 and default 0, a value of
// 15 gives 0.5 and -5 gives -0.5. A parameter the model lacks, or a side with no width, gives 0
// and so adds nothing.
float Physics::Normalised(const Model& model, const std::string& id)
{
    int i = model.GetParamIndex(id);
    if (i < 0)
        return 0.0f;
    float v = model.GetParamFloat(i), def = model.GetParamDefault(i);
    float span = v >= def ? model.GetParamMax(i) - def : def - model.GetParamMin(i);
    return span > 0.0f ? (v - def) / span : 0.0f;
}

void Physics::UpdateParam(Model& model)
{
    int64_t now = Sdk::GetUserTimeMSec();
    bool first = m_LastTime < 0;
    // The difference is taken in integers before the cast, which keeps milliseconds exact for
    // large clock values. A clock set back counts as no time passed.
    float dt = first ? 0.0f : std::clamp(float(now - m_LastTime) / 1000.0f, 0.0f, kMaxPause);
    m_LastTime = now;
    m_Pending += dt;
    // At 16 ms a frame the first update yields 1 step (1.92 rounded down) and the remainder
    // carries over, so the next yields 2.
    int steps = int(m_Pending / kStep);
    m_Pending -= float(steps) * kStep;

    for (Setting& s : m_Settings)
    {
        float anchor = 0.0f, tilt = 0.0f;
        for (const Input& in : s.inputs)
        {
            float n = Normalised(model, in.id) * in.weight;
            if (in.angle)
                tilt += n * kTiltDegrees * Engine::MathUtil::Deg2Rad;
            else
                anchor += n;
        }
        if (first)
        {
            // Starting at the tilt with no speed puts the pendulum at its rest angle, so a model
            // does not begin with a jolt.
            s.theta = tilt;
            s.omega = 0.0f;
            s.anchor = anchor;
            s.anchorVelocity = 0.0f;
        }
        else if (steps > 0)
        {
            // The anchor moves evenly over the steps; its acceleration pushes the weight.
            float from = s.anchor, stepMove = (anchor - from) / float(steps);
            for (int k = 0; k < steps; ++k)
            {
                // The velocity is the same for all steps of one update, so the push comes in the
                // first step alone. Moving from 0 to 1 in two steps gives a velocity of 60; once
                // the anchor stops, the next step pushes back by the same change.
                float velocity = stepMove / kStep;
                float accel = (velocity - s.anchorVelocity) / kStep;
                s.anchorVelocity = velocity;
                // Three terms: gravity pulls towards the tilt rather than straight down, the
                // anchor's acceleration throws the weight the opposite way, and damping slows the
                // swing.
                float alpha = -(s.gravity / s.length) * std::sin(s.theta - tilt) -
                              accel / s.length * std::cos(s.theta) - s.damping * s.omega;
                // Speed first, then the angle from the new speed; this order keeps the swing from
                // gaining energy as the reverse order would.
                s.omega += alpha * kStep;
                s.theta += s.omega * kStep;
                // A weight whirled round and round is a rig fault; keep the numbers sane.
                s.theta = std::remainder(s.theta, 2.0f * 3.14159265f);
            }
            s.anchor = anchor;
        }
        float swing = s.theta * Engine::MathUtil::Rad2Deg / kSwingDegrees;
        for (const Output& out : s.outputs)
        {
            int i = model.GetParamIndex(out.id);
            if (i < 0)
                continue;
            // A swing of 22.5 degrees at scale 1 gives 0.5, half way from the default to the
            // maximum. Outputs are written even when no step was due.
            float n = std::clamp(swing * out.scale, -1.0f, 1.0f);
            float def = model.GetParamDefault(i);
            float v = n >= 0.0f ? def + n * (model.GetParamMax(i) - def) : def + n * (def - model.GetParamMin(i));
            model.SetParamFloat(i, v);
        }
    }
}

} // namespace CharSdk
