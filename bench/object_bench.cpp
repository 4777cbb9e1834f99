// Object.AddPolygon with nine numbers, 1,000 and 10,000 times on one object,
// beside making and appending the same triangles through the engine
// directly (world polygon and vertices, L3DObject::AddPolygon without its
// refresh). One run; the times and ratios are printed (not a timed test):
// the script path must stay linear, so the ratio must not grow with the
// count.
#include "bench_timing.h"
#include "bench_world.h"
#include "engine3d/object.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/world.h"
#include "runtime/classes/script_class.h"
#include "runtime/interp/interpretor.h"
#include "script3d/ci_object_members.h"
#include "script3d/ci_world.h"

#include <cstdio>

namespace {

// Triangle i: a strip along x.
void Triangle(int i, float out[9]) {
    const float x = float(i % 1000), y = float(i / 1000);
    const float v[9] = {x, y, 0, x + 1, y, 0, x, y + 1, 0};
    for (int k = 0; k < 9; ++k) out[k] = v[k];
}

double ScriptPath(CInterpretor& in, CIWorld* world, int count) {
    return bench::Best([&] {
        in.SetArgCount(1);
        in.GetArg(0)->SetObject(world, 1);
        CIBaseClassImpl* object = in.CreateObject(kClassObject);
        float v[9];
        for (int i = 0; i < count; ++i) {
            Triangle(i, v);
            in.SetArgCount(9);
            for (int k = 0; k < 9; ++k) in.GetArg(k)->SetDouble(v[k]);
            in.Result()->Clear();
            in.m_currentMemberId = kObjectAddPolygon;
            object->CallMember(kObjectAddPolygon);
        }
        DeleteScriptObject(&in, object);
    });
}

double EnginePath(L3DWorld* world, int count) {
    return bench::Best([&] {
        auto* object = new L3DObject("direct", world, nullptr);
        LBasePoint* points = object->GetPoints();
        points->DisableSharing();
        float v[9];
        for (int i = 0; i < count; ++i) {
            Triangle(i, v);
            LPolygon* polygon = world->CreatePolygon(object, 4, nullptr);
            for (int k = 0; k < 9; k += 3) polygon->AddNewPoint(v[k], v[k + 1], v[k + 2], 1.0f, 1.0f);
            polygon->SetMaterial(world->GetDefaultMaterial());
            object->AddPolygon(polygon, 0);
        }
        points->EnableSharing();
        delete object;
    });
}

}  // namespace

int main() {
    bench::RegisterModules();
    CInterpretor in;
    CIWorld* world = bench::LoadWorld(in);
    if (world == nullptr)
        return 1;
    std::printf("Object.AddPolygon (nine numbers) on one object, against the engine directly\n");
    for (int count : {1000, 10000}) {
        const double script = ScriptPath(in, world, count);
        const double engine = EnginePath(world->GetEngineWorld(), count);
        std::printf("  %6d polygons: script %9.3f ms, engine %9.3f ms, ratio %6.2fx\n", count, script * 1e3,
                    engine * 1e3, script / engine);
    }
    in.Unload();
    return 0;
}
