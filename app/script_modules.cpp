/*
 * Registers the script classes of all seven modules once per process, then wires up conversions
 * between modules. Location gets two functions that build and read Vector objects through
 * three-float arrays. Vector gets the Matrix object reader.
 */
#include "app/script_modules.h"

#include "graphics2d/graphics2d_classes.h"
#include "input/input_classes.h"
#include "media/media_classes.h"
#include "net/net_classes.h"
#include "script3d/ci_matrix.h"
#include "script3d/location.h"
#include "script3d/script3d_classes.h"
#include "scriptsys/ci_vector.h"
#include "scriptsys/scriptsys_classes.h"
#include "ui/ui_classes.h"

namespace {
// The 3D classes hand out and read vectors, but their module cannot see the
// Vector class's: the bridge is installed here.
CIBaseClassImpl* MakeVector(CInterpretor* in, float x, float y, float z) {
    CVector3 v;
    v.Set(x, y, z);
    return CIVector::MakeObject(in, v);
}
// Answers true on every call, so this side never reports a failure to Location. The components are
// copied out in x, y, z order.
bool ReadVector(CInterpretor* in, int32_t index, float out[3]) {
    const CVector3 v = CIVector::ReadArgument(in, index);
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    return true;
}
}  // namespace

void RegisterScriptModules() {
    // The static flag makes any later call return at once, so the classes are never registered
    // twice.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterGraphics2dClasses();
    RegisterUiClasses();
    RegisterScriptsysClasses();
    RegisterMediaClasses();
    RegisterInputClasses();
    RegisterNetClasses();
    RegisterScript3dClasses();
    // Both bridges are set only after every module has registered its classes.
    CILocation::SetVectorBridge(&MakeVector, &ReadVector);
    CIVector::SetMatrixReader(&CIMatrix::ReadMatrixObject);
}
