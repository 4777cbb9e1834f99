#pragma once
// The set-up of the 3D script benchmarks: the script modules registered
// (before any interpreter is made), then the interpreter loaded without a
// package and ready to run, and a World on a small surface (null when any
// step fails).
#include "app/script_modules.h"
#include "graphics2d/surface_registry.h"
#include "runtime/interp/interpretor.h"
#include "script3d/ci_world.h"

namespace bench {
inline void RegisterModules() {
    RegisterScriptModules();
    RegisterSurfaceClient();
}

inline CIWorld* LoadWorld(CInterpretor& in) {
    if (in.Load(nullptr, nullptr) != 1)
        return nullptr;
    in.PrepareRun(nullptr);
    in.SetArgCount(2);
    in.GetArg(0)->SetInt(64);
    in.GetArg(1)->SetInt(48);
    CIBaseClassImpl* surface = in.CreateObject(kClassSurface);
    in.SetArgCount(1);
    in.GetArg(0)->SetObject(surface, 1);
    return static_cast<CIWorld*>(in.CreateObject(kClassWorld));
}
}  // namespace bench
