#pragma once
// A strong handle of an asset: while it exists the asset counts as held (Asset::Hold). It reads
// as empty once the asset was destroyed, like a Ref.

#include "platform/engine/Asset.h"

#include <utility>

namespace Engine
{

template <class T> class AssetHandle
{
public:
    AssetHandle() = default;
    AssetHandle(std::nullptr_t) {}
    AssetHandle(T* asset) : m_Ref(asset)
    {
        if (asset)
            static_cast<Asset*>(asset)->Hold();
    }
    AssetHandle(const AssetHandle& other) : AssetHandle(other.Get()) {}
    AssetHandle(AssetHandle&& other) noexcept : m_Ref(std::exchange(other.m_Ref, Ref<T>())) {}
    AssetHandle& operator=(AssetHandle other) noexcept
    {
        std::swap(m_Ref, other.m_Ref);
        return *this;
    }
    ~AssetHandle() { Reset(); }

    void Reset()
    {
        if (T* a = m_Ref.Get())
            static_cast<Asset*>(a)->Unhold();
        m_Ref.Reset();
    }
    T* Get() const { return m_Ref.Get(); }
    T* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    const Ref<T>& GetRef() const { return m_Ref; }

private:
    Ref<T> m_Ref;
};

} // namespace Engine
