#pragma once
// The canvas's part of animation clips (colours and alphas); Graphic.cpp installs it, so every
// program that draws graphics can animate them.

namespace Engine
{

void RegisterAnimatedCanvasProperties();

} // namespace Engine
