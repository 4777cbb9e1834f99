// The UV scroll: AnimUV on 100 materials of 1,000 polygons each, one tick
// of the animation list, beside LMaterial::OffsetTextureCoords called
// directly on the same materials by the same amount, in the same run. The
// ratio is the script side's cost per tick (not a timed test).
#include "bench_timing.h"
#include "bench_world.h"
#include "engine3d/material.h"
#include "engine3d/object.h"
#include "engine3d/point.h"
#include "engine3d/polygon.h"
#include "engine3d/world.h"
#include "runtime/classes/script_class.h"
#include "runtime/interp/interpretor.h"
#include "script3d/ci_material.h"
#include "script3d/ci_material_members.h"
#include "script3d/ci_world.h"

#include <cstdio>
#include <vector>

namespace {

// Each of the 100 materials gets its own mesh, so one tick scrolls 100 × 1,000 = 100,000 polygons.
constexpr int kMaterials = 100;
constexpr int kPolygons = 1000;
constexpr uint32_t kTickStep = 20;  // ms between two ticks

// An object of kPolygons triangles on the material.
L3DObject* Mesh(L3DWorld* world, LMaterial* material) {
    // The object is attached to the world; the caller owns it and deletes it after the timings.
    auto* object = new L3DObject("mesh", world, nullptr);
    LBasePoint* points = object->GetPoints();
    // Point sharing is turned off while the polygons are added and turned back on once all are in.
    points->DisableSharing();
    for (int i = 0; i < kPolygons; ++i) {
        const float x = float(i);
        LPolygon* polygon = world->CreatePolygon(object, 4, nullptr);
        polygon->AddNewPoint(x, 0, 0, 0, 0);
        polygon->AddNewPoint(x + 1, 0, 0, 1, 0);
        polygon->AddNewPoint(x, 1, 0, 0, 1);
        polygon->SetMaterial(material);
        object->AddPolygon(polygon, 0);
    }
    points->EnableSharing();
    return object;
}

// The ticker clock reads only this value, so time moves only when the timed loop advances it.
uint32_t g_now = 1000;

}  // namespace

int main() {
    bench::RegisterModules();
    CInterpretor in;
    CIWorld* world = bench::LoadWorld(in);
    // Without a loaded world there are no materials to make, and the benchmark exits with 1.
    if (world == nullptr)
        return 1;
    SetTickerClock(&in, [](void*) { return g_now; }, nullptr);
    L3DWorld* engine = world->GetEngineWorld();
    std::vector<CIBaseClassImpl*> materials;
    std::vector<L3DObject*> meshes;
    for (int i = 0; i < kMaterials; ++i) {
        in.SetArgCount(1);
        in.GetArg(0)->SetObject(world, 1);
        CIBaseClassImpl* material = in.CreateObject(kClassMaterial);
        materials.push_back(material);
        meshes.push_back(Mesh(engine, static_cast<CIMaterial*>(material)->GetEngineMaterial()));
        in.SetArgCount(2);
        in.GetArg(0)->SetDouble(1.0);
        in.GetArg(1)->SetDouble(0.5);
        in.Result()->Clear();
        in.m_currentMemberId = kMaterialAnimUV;
        // AnimUV is started with speeds 1.0 and 0.5; the direct side scales its offsets from the
        // same two numbers.
        material->CallMember(kMaterialAnimUV);
    }
    // Each of Best's runs moves the clock one 20 ms step before running the tickers, so every
    // timed run is exactly one tick.
    const double script = bench::Best([&] {
        g_now += kTickStep;
        RunTickers(&in, g_now);
    });
    // Worked out: du = 1.0 × 20 × kScrollPerMs and dv is half of it, the amount one tick scrolls.
    const float du = float(1.0 * kTickStep * CIMaterial::kScrollPerMs);
    const float dv = float(0.5 * kTickStep * CIMaterial::kScrollPerMs);
    const double direct = bench::Best([&] {
        for (CIBaseClassImpl* material : materials)
            static_cast<CIMaterial*>(material)->GetEngineMaterial()->OffsetTextureCoords(du, dv);
    });
    std::printf("AnimUV, one tick of %d materials of %d polygons, against OffsetTextureCoords directly\n",
                kMaterials, kPolygons);
    // A ratio above 1 means the script tick costs more than the direct calls.
    std::printf("  script %9.3f ms, engine %9.3f ms, ratio %6.2fx\n", script * 1e3, direct * 1e3, script / direct);
    // The meshes are deleted here; the materials are left to the interpreter's Unload.
    for (L3DObject* mesh : meshes) delete mesh;
    SetTickerClock(&in, nullptr, nullptr);
    in.Unload();
    return 0;
}
