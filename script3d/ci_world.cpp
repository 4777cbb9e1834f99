/*
 * Binds the script class World to one engine world. Construction reads the arguments, then builds
 * in order the driver, a driver-only target, the L3DWorld and the driver's render target, and may
 * then load a scene. Each surface that shows the world gets its own CRenderTarget through
 * CreateRenderAPI. Script cameras sit in a slot list where emptied slots are reused, and after
 * AttachCamera exactly the attached camera is active. Release runs in reverse order, and the
 * engine world is deleted with 3D updates suspended.
 */
#include "script3d/ci_world.h"

#include "graphics2d/ci_surface.h"
#include "render/driver.h"
#include "render/render_api.h"
#include "runtime/package/program_container.h"
#include "script3d/ci_object.h"
#include "script3d/render_choice.h"
#include "script3d/render_target.h"
#include "script3d/texture_export.h"
#include "script3d/world_scene.h"

#include <algorithm>
#include <new>

namespace {

// A render target that only names the driver: the engine world's first
// vertices (its axis marker) are made through it before the real target,
// which needs the world, exists.
class CDriverOnlyTarget : public LRenderTargetLink {
public:
    explicit CDriverOnlyTarget(LDriverLink* driver) : m_driver(driver) {}
    LDriverLink* GetDriverLink() const override { return m_driver; }

private:
    LDriverLink* m_driver;
};

}  // namespace

CIWorld::CIWorld(CInterpretor* interpretor)
    : CIBaseClassImpl(interpretor, kClassWorld, true) {}

CIWorld::~CIWorld() = default;

// ---- construction ----

void CIWorld::ConstructFromArgs() {
    CInterpretor* in = m_interpretor;
    const char* file = nullptr;
    int32_t element = 0;
    bool hasElement = false;
    CIBaseClassImpl* target = nullptr;
    // Arguments may come in any order. An object is the window or surface, text is a scene file, a
    // default value is skipped, and any other value is a scene element index. A later argument of
    // the same kind replaces an earlier one.
    for (int32_t i = 0; i < GetArgCount(in); ++i) {
        const CValue* value = GetArg(in, i);
        switch (value->GetTag()) {
        case CValue::kObject:
            // Only a non-null Window or Surface object is accepted here; any other object raises
            // kErrorBadArgument.
            if (value->GetObject() == nullptr ||
                (value->GetObject()->m_classId != kClassWindow && value->GetObject()->m_classId != kClassSurface))
                RaiseError(in, kErrorBadArgument);
            target = value->GetObject();
            break;
        case CValue::kText: file = GetArgString(in, i); break;
        case CValue::kDefault: break;
        default: element = GetArgInt(in, i), hasElement = true; break;
        }
    }
    // Without a target argument the current window is taken, and either way the target must have a
    // surface, else kErrorNoRenderDriver is raised.
    if (target == nullptr)
        target = GetCurrentWindow(in);
    if (target == nullptr || SurfaceOfRenderTarget(target) == nullptr)
        RaiseError(in, kErrorNoRenderDriver);
    MakeEngineWorld();
    // An element index wins over a file, so New World("a.scn", 2) loads packaged element 2 and
    // ignores the file.
    if (hasElement)
        LoadSceneElement(this, element);
    else if (file != nullptr)
        LoadSceneFile(this, file, kWorldLoadDefaultMask);
    AssignInstanceNumber();
}

void CIWorld::MakeEngineWorld() {
    CInterpretor* in = m_interpretor;
    // The world uses the interpreter's current driver id, and a registry that cannot create that
    // driver raises kErrorNoRenderDriver.
    m_driverId = GetRenderDriverId(in);
    m_driver = RenderAPIRegistry().Create(m_driverId);
    if (m_driver == nullptr)
        RaiseError(in, kErrorNoRenderDriver);
    // Both allocations use nothrow: if either fails, m_world stays null and kErrorOutOfMemory is
    // raised.
    m_driverOnly.reset(new (std::nothrow) CDriverOnlyTarget(m_driver));
    if (m_driverOnly)
        m_world = new (std::nothrow) L3DWorld(m_driverOnly.get(), &ExportWorldTexture);
    if (m_world == nullptr)
        RaiseError(in, kErrorOutOfMemory);
    m_world->SetScriptOwner(this);
    // Only a driver that is an LAPICLBK makes the render target. Otherwise m_renderTarget stays
    // null, and CreateRenderAPI then answers null to every surface.
    if (auto* driver = dynamic_cast<LAPICLBK*>(m_driver))
        m_renderTarget = driver->CreateRenderAPI(m_world);
    if (m_renderTarget != nullptr)
        m_world->SetRenderTarget(m_renderTarget);
    // The interpreter renders through the driver of its latest world.
    SetRenderDriverId(in, m_driverId);
}

// ---- life ----

void CIWorld::Destroy(int32_t releaseAll) {
    // The engine world goes before the camera list and the base class are cleared; delete this
    // comes last so no member is touched afterwards.
    ReleaseEngineWorld();
    m_cameras.clear();
    CIBaseClassImpl::Destroy(releaseAll);
    delete this;
}

// The while loop ends only because each ForgetWorld takes its location off m_locations through
// LocationLeft, and each pass reads the current last entry.
void CIWorld::ReleaseEngineWorld() {
    // Every location lets go of its engine data while the engine world still
    // lives; the ones that own an engine object free it now.
    while (!m_locations.empty())
        m_locations.back()->ForgetWorld();
    // Each surface target is told the world is gone, and the list is cleared so a later
    // TargetReleased finds nothing to erase.
    for (CRenderTarget* target : m_targets)
        target->WorldGone();
    m_targets.clear();
    if (m_world != nullptr) {
        Suspend3DUpdates(m_interpretor, 1);
        // The driver's render targets let go of the world first: OpenGL's
        // releases its textures and context through it, which must not
        // happen after the world is gone.
        if (auto* driver = dynamic_cast<LAPICLBK*>(m_driver))
            driver->DetachAll();
        // m_world is nulled before the delete, so anything that reaches this object from here on
        // sees no engine world, and CallMember answers 0.
        L3DWorld* world = m_world;
        m_world = nullptr;
        world->SetScriptOwner(nullptr);
        delete world;
        Suspend3DUpdates(m_interpretor, 0);
    }
    // The render target is deleted only after the world, and through the same driver that created
    // it.
    if (m_renderTarget != nullptr) {
        if (auto* driver = dynamic_cast<LAPICLBK*>(m_driver))
            driver->DeleteRenderAPI(m_renderTarget);
        m_renderTarget = nullptr;
    }
    if (m_driver != nullptr) {
        RenderAPIRegistry().Destroy(m_driver);
        m_driver = nullptr;
    }
    // The driver-only target goes last because the world was built on it.
    m_driverOnly.reset();
}

void CIWorld::LocationJoined(CILocation* location) {
    // A location that joins twice is listed once.
    if (std::find(m_locations.begin(), m_locations.end(), location) == m_locations.end())
        m_locations.push_back(location);
}

void CIWorld::LocationLeft(CILocation* location) {
    auto it = std::find(m_locations.begin(), m_locations.end(), location);
    // A location that was never listed is ignored.
    if (it != m_locations.end())
        m_locations.erase(it);
}

// ---- the surface's binding ----

ISurfaceRenderAPI* CIWorld::GetRenderAPI() { return m_targets.empty() ? nullptr : m_targets.front(); }

// Answers null for another driver's id, or when the world or its render target is missing. A new
// target takes the clear color of the world's render target and is appended, so GetRenderAPI keeps
// answering the oldest target still held.
ISurfaceRenderAPI* CIWorld::CreateRenderAPI(int32_t driver) {
    if (driver != m_driverId || m_renderTarget == nullptr || m_world == nullptr)
        return nullptr;
    CRenderTarget* target = CRenderTarget::Make(this, dynamic_cast<LAPICLBK*>(m_driver), m_driverId);
    if (target == nullptr)
        return nullptr;
    target->SetClearColor(m_renderTarget->clearColor);
    m_targets.push_back(target);
    return target;
}

void CIWorld::TargetReleased(CRenderTarget* target) {
    // Erase-remove drops every entry of the target; a target that is not listed changes nothing.
    m_targets.erase(std::remove(m_targets.begin(), m_targets.end(), target), m_targets.end());
}

// ---- the camera list ----

void CIWorld::AttachCamera(CIWorldCamera* camera) {
    // A camera without a render target is ignored without an error.
    if (camera == nullptr || !camera->HasRenderTarget())
        return;
    if (camera->GetRenderDriver() != m_driverId)
        RaiseError(m_interpretor, kErrorCameraOtherDriver);
    // The camera's own slots are emptied first, so it is listed once, and then the first empty
    // slot is reused. Example: attaching C to [A, null, B] gives [A, C, B]; attaching A again
    // empties slot 0 and refills it, so the list stays [A, C, B].
    std::replace(m_cameras.begin(), m_cameras.end(), camera, static_cast<CIWorldCamera*>(nullptr));
    auto empty = std::find(m_cameras.begin(), m_cameras.end(), nullptr);
    if (empty != m_cameras.end())
        *empty = camera;
    else
        m_cameras.push_back(camera);
    ActivateCamera(camera);
}

void CIWorld::ActivateCamera(CIWorldCamera* camera) {
    for (CIWorldCamera* listed : m_cameras)
        if (listed != nullptr)
            listed->SetActive(listed == camera);
}

void CIWorld::ForgetCamera(CIWorldCamera* camera) {
    // If any remaining camera is still active, nothing else changes. Otherwise the first non-null
    // slot becomes active, and an empty list leaves no camera active.
    std::replace(m_cameras.begin(), m_cameras.end(), camera, static_cast<CIWorldCamera*>(nullptr));
    CIWorldCamera* first = nullptr;
    for (CIWorldCamera* listed : m_cameras) {
        if (listed == nullptr)
            continue;
        if (listed->IsActive())
            return;
        if (first == nullptr)
            first = listed;
    }
    if (first != nullptr)
        first->SetActive(true);
}

void CIWorld::RefreshViews() {
    // Updates are suspended while ReleaseEngineWorld deletes the engine world, so no camera
    // redraws then.
    if (Are3DUpdatesSuspended(m_interpretor))
        return;
    // A camera's redraw may forget cameras: walk a copy.
    const std::vector<CIWorldCamera*> cameras = m_cameras;
    for (CIWorldCamera* camera : cameras)
        if (camera != nullptr && std::find(m_cameras.begin(), m_cameras.end(), camera) != m_cameras.end())
            camera->Redraw();
}

void CIWorld::ResultEngineObject(L3DObject* object) {
    CILocation::ResultFromEngineObject(m_interpretor, this, object);
}

void RegisterWorldClass() {
    // Object's wrappers are registered before the Object class binding.
    RegisterClassBinding(kClassWorld, {&MakeScriptObject<CIWorld>, nullptr});
    CIObject::RegisterWrappers();
    RegisterClassBinding(kClassObject, {&MakeScriptObject<CIObject>, nullptr});
}
