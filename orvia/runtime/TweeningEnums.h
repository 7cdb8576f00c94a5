#pragma once
// The options scripts pass to tweens. Their numbers are the tween engine's and are handed over
// unchanged, so the framework names the engine's enumerations (Ease has no 0), except the update
// type: scripts choose among Normal, Late and Fixed only (the engine's Manual update is for the
// host's own use).

#include "platform/tween/TweenEnums.h"

namespace Orvia::Tweening
{

using Ease = TweenEngine::Ease;
using LoopType = TweenEngine::LoopType;
using RotateMode = TweenEngine::RotateMode;
using PathType = TweenEngine::PathType;
using PathMode = TweenEngine::PathMode;

enum class UpdateType : int
{
    Normal = 0,
    Late = 1,
    Fixed = 2,
};

} // namespace Orvia::Tweening
