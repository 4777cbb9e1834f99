/*
 * Registers the 3D module's script classes in one fixed sequence. The class tables come first.
 * Services and class bindings follow, and the display render lists are installed between them.
 * Position, Matrix, Quaternion, PointArray, Point3D and Polygon are bound with a factory for their
 * script object and a null second entry. The geometry wrappers are set last.
 */
#include "script3d/script3d_classes.h"

#include "script3d/ci_blob.h"
#include "script3d/ci_camera.h"
#include "script3d/ci_light.h"
#include "script3d/ci_material.h"
#include "script3d/ci_matrix.h"
#include "script3d/ci_point3d.h"
#include "script3d/ci_point_array.h"
#include "script3d/ci_polygon.h"
#include "script3d/ci_quaternion.h"
#include "script3d/ci_position.h"
#include "script3d/ci_speaker.h"
#include "script3d/ci_texture.h"
#include "script3d/ci_world.h"
#include "script3d/ci_zone.h"
#include "script3d/directx_level.h"
#include "script3d/member_tables.h"
#include "script3d/render_choice.h"

void RegisterScript3dClasses() {
    RegisterScript3dClassTables();
    RegisterDirectXLevelService();
    RegisterClassBinding(kClassPosition, {&MakeScriptObject<CIPosition>, nullptr});
    RegisterRenderChoiceService();
    RegisterWorldClass();
    RegisterTextureClass();
    RegisterCameraClass();
    RegisterSpeakerClass();
    InstallDisplayRenderLists();
    RegisterMaterialClass();
    RegisterLightClass();
    RegisterZoneClass();
    RegisterBlobClass();
    RegisterClassBinding(kClassMatrix, {&MakeScriptObject<CIMatrix>, nullptr});
    RegisterClassBinding(kClassQuaternion, {&MakeScriptObject<CIQuaternion>, nullptr});
    RegisterClassBinding(kClassPointArray, {&MakeScriptObject<CIPointArray>, nullptr});
    RegisterClassBinding(kClassPoint3D, {&MakeScriptObject<CIPoint3D>, nullptr});
    RegisterClassBinding(kClassPolygon, {&MakeScriptObject<CIPolygon>, nullptr});
    // The object geometry wrappers are the Wrap functions of the Polygon and Point3D classes, both
    // bound just above.
    SetObjectGeometryWrappers(&CIPolygon::Wrap, &CIPoint3D::Wrap);
}
