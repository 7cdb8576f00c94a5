/*
 * Remembers the display's size on first use and later lowers the rendering resolution while
 * keeping a matching shape. The getters go through EnsureTaken, so the raw values are not altered
 * by a later SetResolutionHeight. That method only works out the width; the switch itself is left
 * to the LowerResolution routine.
 */
#include "orvia/effects/Optimized.h"

#include "orvia/core/OrviaHelper.h"
#include "orvia/reset/FrameworkReset.h"

#include "platform/engine/Log.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <cmath>

namespace Orvia
{

namespace
{
struct State
{
    bool taken = false;
    bool supportBloom = true;
    int32_t width = 0, height = 0;
    float ratio = 1.0f;
};
State& S()
{
    static State s_State;
    return s_State;
}

Engine::Routine LowerResolution(int width, int height)
{
    co_await Engine::EndOfFrame();
    std::vector<Engine::Ref<Engine::Camera>> cameras;
    for (Engine::Camera* c : Engine::Camera::GetAllCameras())
        cameras.emplace_back(c);
    for (auto& c : cameras)
        c->SetEnabled(false);
    Engine::Screen::SetResolution(width, height, Engine::Screen::IsFullScreen());
    co_await Engine::EndOfFrame();
    // A frame has passed since the list was made, so a camera that was destroyed meanwhile is
    // skipped.
    for (auto& c : cameras)
        if (c)
            c->SetEnabled(true);
}
} // namespace

void Optimized::EnsureTaken()
{
    State& s = S();
    if (s.taken)
        return;
    s.taken = true;
    Engine::Resolution r = Engine::Screen::GetCurrentResolution();
    s.width = r.width;
    s.height = r.height;
    // 1080 x 1920 and 1920 x 1080 both give about 1.78; a side of 0 gives 1 instead of a division
    // by zero.
    int lo = std::min(r.width, r.height), hi = std::max(r.width, r.height);
    s.ratio = lo > 0 ? float(hi) / float(lo) : 1.0f;
}

bool& Optimized::supportBloom()
{
    EnsureTaken();
    return S().supportBloom;
}

int32_t Optimized::rawResolutionWidth()
{
    EnsureTaken();
    return S().width;
}

int32_t Optimized::rawResolutionHeight()
{
    EnsureTaken();
    return S().height;
}

float Optimized::nativeRatio()
{
    EnsureTaken();
    return S().ratio;
}

void Optimized::SetResolutionHeight(int height)
{
    if (height < 1)
    {
        Engine::Log::Warning("Optimized.SetResolutionHeight: a height of " + std::to_string(height) + " is ignored");
        return;
    }
    // At a ratio of 16 : 9 a height of 1000 gives 562.5, rounded up to 563.
    int width = int(std::ceil(float(height) / nativeRatio()));
    OrviaHelper::StartRoutine(LowerResolution(width, height));
}

// With taken false again, the next getter reads the display anew; supportBloom returns to true.
void Optimized::ResetForTests() { S() = State(); }

ORVIA_RESET_STEP(Effects, &Optimized::ResetForTests)

} // namespace Orvia
