#pragma once
// Components that a pool or a view can put back to their initial state before reuse.

namespace Orvia
{

class IResettable
{
public:
    virtual ~IResettable() = default;
    virtual void Reset() = 0;
};

} // namespace Orvia
