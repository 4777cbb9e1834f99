#pragma once
// CIObject: the script class "Object", a polygon model placed in a world. It
// wraps one engine L3DObject: made by "New Object(world [, name])", or
// wrapped on demand around an engine object that a primitive, a scene load
// or a clone made (FromEngineObject by the engine kind). The engine object
// is this object's own until it joins the world's lists, which it does once
// it has a polygon (LocationChanged); from then on the world owns it.
//
// This file holds the core: creation, wrapping, LocationChanged, Destroy and
// the hand-over when the world goes. The shared location members answer ids
// 1 to 51; the members from 52 on come with the rest of the class and until
// then raise runtime error 11.
#include "script3d/location.h"

#include <cstdint>

class CIWorld;

class CIObject : public CILocation {
public:
    explicit CIObject(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    // New Object(world [, name])
    void ConstructFromArgs() override;
    void Destroy(int32_t releaseAll) override;
    void LocationChanged() override;
    void ForgetWorld() override;

    // The wrapper of an engine object of the world's lists (registered).
    static CILocation* Wrap(CInterpretor* interpretor, CILocationWorld* world, L3DObject* object);
    // Wrapping for the object kinds (plain, animated, clones, dummies).
    static void RegisterWrappers();

    bool IsRegistered() const { return m_registered; }
    CIWorld* GetScriptWorld() const;

private:
    bool m_registered = false;
};
