#pragma once
// A body motion read from a motion file (docs/formats.md, "Character motion"): curves of
// (time, value) keys over parameters and part opacities, linearly interpolated, held at their
// last key. The file gives the duration (default: the last key's time), the loop flag and the
// fade times; callers may change the fades and the loop afterwards.

#include "platform/character/AMotion.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace CharSdk
{

class Motion : public AMotion
{
public:
    // Null with `error` when the bytes are not a motion file.
    static std::shared_ptr<Motion> Load(std::string_view bytes, std::string& error);

    int64_t GetDurationMSec() const override { return m_Duration; }
    void UpdateParamExe(Model& model, int64_t timeMs, float weight) override;

    size_t GetCurveCount() const { return m_Curves.size(); }

private:
    struct Key
    {
        float time; // ms
        float value;
    };
    struct Curve
    {
        bool part = false;
        std::string id;
        std::vector<Key> keys;
    };
    static float Evaluate(const Curve& c, float timeMs);

    int64_t m_Duration = 0;
    std::vector<Curve> m_Curves;
};

} // namespace CharSdk
