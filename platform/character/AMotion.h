#pragma once
// What a motion queue plays: something that writes a model's parameters for a time since its
// start, with fade-in and fade-out times (milliseconds) and a loop flag. A duration of -1 means
// endless (expressions). The queue computes the fade weight and passes it in.

#include <cstdint>

namespace CharSdk
{

class Model;

class AMotion
{
public:
    virtual ~AMotion() = default;

    void SetFadeIn(int ms) { m_FadeIn = ms < 0 ? 0 : ms; }
    int GetFadeIn() const { return m_FadeIn; }
    void SetFadeOut(int ms) { m_FadeOut = ms < 0 ? 0 : ms; }
    int GetFadeOut() const { return m_FadeOut; }
    void SetLoop(bool loop) { m_Loop = loop; }
    bool IsLoop() const { return m_Loop; }

    // Milliseconds of one pass; -1 = endless.
    virtual int64_t GetDurationMSec() const = 0;
    // Writes the model's values at `timeMs` into the pass (0 .. duration) with `weight` 0..1.
    virtual void UpdateParamExe(Model& model, int64_t timeMs, float weight) = 0;

private:
    int m_FadeIn = 0;
    int m_FadeOut = 0;
    bool m_Loop = false;
};

} // namespace CharSdk
