#pragma once
// CIWorldElement: the common part of the script classes over one element of
// a world's lists (Light, Zone, Blob): the list owns the engine element, so
// Delete takes it out of the list (not while the interpreter releases
// everything, nor once the world went); every change refreshes the world's
// views; without an engine element (its world went) the class's own
// members answer 0.
#include "engine3d/object.h"
#include "script3d/location.h"

#include <cstdint>
#include <new>

class L3DWorld;

class CIWorldElement : public CILocation {
public:
    using CILocation::CILocation;

    void Destroy(int32_t releaseAll) override;
    void LocationChanged() override;

protected:
    // Takes the element out of its list in the engine world (which frees it).
    virtual void RemoveFromWorld(L3DWorld* world, L3DObject* element) = 0;
    // The shared members, and the answer 0 of the others without an engine
    // element: true when the call is done.
    bool CallElementMember(int32_t memberId);
    int32_t Answer(int32_t value);
    // A wrapper of class T bound to an engine element of the world (null
    // when memory runs out).
    template <class T>
    static T* WrapElement(CInterpretor* interpretor, CILocationWorld* world, L3DObject* element) {
        auto* wrapper = new (std::nothrow) T(interpretor);
        if (wrapper == nullptr)
            return nullptr;
        wrapper->SetWorld(world);
        element->SetCallback(wrapper);
        wrapper->BindEngineObject(element, element, nullptr);
        return wrapper;
    }
};
