#pragma once
// The <u> span of a UIText: a Line drawn under the text. Underlines draw after links and before
// images (their priority is the span's number plus 10000).

#include "orvia/ui/text/Line.h"

namespace Orvia
{

class Underline : public Line
{
    ENGINE_TYPE(Underline, Line, "Orvia.Underline")

public:
    static constexpr int kPriorityOffset = 10000;
    void SetPriority(int priority) override { Line::SetPriority(priority + kPriorityOffset); }
};

} // namespace Orvia
