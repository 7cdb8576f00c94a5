#pragma once
// A view animation that plays when the view opens. Stored fields as UIViewAnimation.

#include "orvia/ui/views/UIViewAnimation.h"

namespace Orvia
{

class UIViewOpenAnimation : public UIViewAnimation
{
    ENGINE_TYPE(UIViewOpenAnimation, UIViewAnimation, "Orvia.UIViewOpenAnimation")
};

} // namespace Orvia
