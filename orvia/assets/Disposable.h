#pragma once
// The base of objects with an explicit release. Dispose() releases the managed part (what the
// subclass holds of other objects) and then the unmanaged part, once. A final class's destructor
// calls Dispose(false), so an object dropped without Dispose() still releases its unmanaged part
// (a base destructor cannot reach the subclass's overrides).

namespace Orvia
{

class Disposable
{
public:
    virtual ~Disposable() = default;

    void Dispose() { Dispose(true); }
    bool IsDisposed() const { return m_Disposed; }

protected:
    virtual void Dispose(bool disposing)
    {
        if (m_Disposed)
            return;
        if (disposing)
            DisposeManagedObjects();
        DisposeUnmanagedObjects();
        m_Disposed = true;
    }
    virtual void DisposeManagedObjects() = 0;
    virtual void DisposeUnmanagedObjects() {}

    bool m_Disposed = false;
};

} // namespace Orvia
