#pragma once
// A view animation that plays when the view closes. Stored fields as UIViewAnimation.

#include "orvia/ui/views/UIViewAnimation.h"

namespace Orvia
{

class UIViewCloseAnimation : public UIViewAnimation
{
    ENGINE_TYPE(UIViewCloseAnimation, UIViewAnimation, "Orvia.UIViewCloseAnimation")
};

} // namespace Orvia
