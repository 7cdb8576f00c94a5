/*
 * Turns a motion description into curves of millisecond keys and samples them into a model. Load
 * reads and checks the whole input first, and a FormatError anywhere discards the partly built
 * motion, so a caller gets either a complete motion or null. Playback keeps no position here:
 * UpdateParamExe is handed a time and a weight, has Evaluate sample each curve at that time and
 * passes the result to the model. Looping, fading and ending are left to the caller, which reads
 * the duration, loop flag and fades set by Load.
 */
#include "platform/character/Motion.h"

#include "platform/character/FormatReader.h"
#include "platform/character/Model.h"

#include <algorithm>
#include <cmath>

namespace CharSdk
{

namespace
{
constexpr size_t kMaxCurves = 4096;
constexpr size_t kMaxKeys = 100000;
constexpr double kMaxSeconds = 86400.0;
constexpr double kMaxFadeMs = 600000.0;

// Fades are given in milliseconds, unlike key times and the duration, which are in seconds. A
// fraction is cut off, so 250.7 becomes 250.
int ReadFade(const JsonNode& root, std::string_view key)
{
    double ms = FormatReader::Number(root, key, 0.0, "");
    if (ms < 0 || ms > kMaxFadeMs)
        FormatReader::Fail(std::string(key), "milliseconds from 0 to " + std::to_string(int(kMaxFadeMs)));
    return int(ms);
}
} // namespace

std::shared_ptr<Motion> Motion::Load(std::string_view bytes, std::string& error)
{
    auto motion = std::make_shared<Motion>();
    try
    {
        JsonNode root;
        FormatReader::Open(bytes, "motion", root);
        const JsonNode& curves = FormatReader::Array(root, "curves", false, kMaxCurves, "");
        // Latest key time in seconds over all curves, used as the duration when the file gives
        // none: curves ending at 1.5 and 2.0 give 2000 ms.
        double last = 0.0;
        for (size_t i = 0; i < curves.GetItems().size(); ++i)
        {
            const JsonNode& c = curves.GetItems()[i];
            std::string path = "curves[" + std::to_string(i) + "]";
            FormatReader::RequireObject(c, path);
            Curve curve;
            std::string target = FormatReader::String(c, "target", "parameter", path);
            if (target != "parameter" && target != "part")
                FormatReader::Fail(path + ".target", "\"parameter\" or \"part\", not \"" + target + "\"");
            curve.part = target == "part";
            curve.id = FormatReader::RequireString(c, "id", path);
            const JsonNode& keys = FormatReader::Array(c, "keys", true, kMaxKeys, path);
            // Evaluate reads the first and last key without checking, so a curve must never be
            // stored empty.
            if (keys.GetItems().empty())
                FormatReader::Fail(path + ".keys", "needs at least one key");
            for (size_t k = 0; k < keys.GetItems().size(); ++k)
            {
                const JsonNode& key = keys.GetItems()[k];
                std::string kp = path + ".keys[" + std::to_string(k) + "]";
                if (!key.IsArray() || key.GetItems().size() != 2)
                    FormatReader::Fail(kp, "expected [seconds, value]");
                double t = FormatReader::AsNumber(key.GetItems()[0], kp);
                double v = FormatReader::AsNumber(key.GetItems()[1], kp);
                if (t < 0 || t > kMaxSeconds)
                    FormatReader::Fail(kp, "the time must be 0 to " + std::to_string(int(kMaxSeconds)) + " seconds");
                if (std::fabs(v) > 1e7)
                    FormatReader::Fail(kp, "the value is out of range");
                if (!curve.keys.empty() && t * 1000.0 < curve.keys.back().time)
                    FormatReader::Fail(kp, "keys must be in time order");
                curve.keys.push_back({float(t * 1000.0), float(v)});
                last = std::max(last, t);
            }
            motion->m_Curves.push_back(std::move(curve));
        }
        double duration = FormatReader::Number(root, "duration", last, "");
        if (duration < 0 || duration > kMaxSeconds)
            FormatReader::Fail("duration", "seconds from 0 to " + std::to_string(int(kMaxSeconds)));
        // A given duration may differ from the last key's time. If longer, the curves hold their
        // last values; if shorter, MotionQueue never asks for the later keys.
        motion->m_Duration = int64_t(std::llround(duration * 1000.0));
        motion->SetLoop(FormatReader::Bool(root, "loop", false, ""));
        motion->SetFadeIn(ReadFade(root, "fadeIn"));
        motion->SetFadeOut(ReadFade(root, "fadeOut"));
    }
    catch (const FormatError& e)
    {
        error = e.what();
        return nullptr;
    }
    return motion;
}

// Clamps to the first and last key outside their times and interpolates linearly between the two
// neighbouring keys otherwise. With keys (0, 0) and (1000, 10), t = 250 gives 2.5.
float Motion::Evaluate(const Curve& c, float t)
{
    const auto& k = c.keys;
    if (t <= k.front().time)
        return k.front().value;
    if (t >= k.back().time)
        return k.back().value;
    // The two returns above leave t strictly between the first and last key times, so hi is
    // neither begin nor end and both *hi and *(hi - 1) exist.
    auto hi = std::upper_bound(k.begin(), k.end(), t, [](float x, const Key& key) { return x < key.time; });
    const Key& b = *hi;
    const Key& a = *(hi - 1);
    float span = b.time - a.time;
    return span > 0.0f ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
}

void Motion::UpdateParamExe(Model& model, int64_t timeMs, float weight)
{
    float t = float(timeMs);
    // Curves are applied in file order, so when two name the same target the later one is written
    // on top of the earlier.
    for (const Curve& c : m_Curves)
    {
        float v = Evaluate(c, t);
        if (c.part)
            model.SetPartOpacity(c.id, v, weight);
        else
            model.SetParamFloat(c.id, v, weight);
    }
}

} // namespace CharSdk
