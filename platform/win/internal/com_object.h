// Internal to platform/: the IUnknown part that every COM-style object of the stand-ins
// shares (Direct3D's objects, DirectInput's, the filter graph). One reference count, safe
// from any thread; QueryInterface answers no interface unless the object says otherwise.
// An object is made holding one reference, its maker's; the Release that drops the last
// one deletes it.
#pragma once

#include <atomic>

#include "platform/win/win_types.h"

template <class... Interfaces>
class ComObject : public Interfaces... {
public:
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    // E_NOINTERFACE, *object null (when given): objects that answer interfaces override it.
    HRESULT QueryInterface(REFIID, void** object) override
    {
        if (object) *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references_; }
    ULONG Release() override
    {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;

private:
    std::atomic<ULONG> references_{1};
};
