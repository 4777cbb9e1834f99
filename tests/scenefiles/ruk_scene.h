/*
 * Builds the inputs that the scene-file tests load. RukText joins lines into CR LF text, FullScene
 * writes a scene with every kind of section behind a chosen version line, and TextStream exposes
 * such text as a memory stream. GeometryWorld ties a world to a test target over a GeometryDriver,
 * and the NameOf helpers copy names out so tests can compare them as strings.
 */
#pragma once
// Text scenes written for the tests from the format's tables, and a world
// over real vertices and polygons to load them into.
#include "engine3d/material.h"
#include "engine3d/object.h"
#include "engine3d/world.h"
#include "runtime/io/memory_stream.h"
#include "tests/engine3d/engine_fixture.h"

#include <string>

// Lines joined with CR LF; a line "[X]" starts a section.
inline std::string RukText(std::initializer_list<const char*> lines) {
    // Each line, the last included, ends in CR LF, so an empty entry gives the blank line that
    // separates sections.
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

// The names of loaded elements, to find and compare them by.
inline std::string NameOf(const L3DObject* object) {
    // The name is copied into a 256-byte buffer, and GetName receives its size.
    char name[256];
    object->GetName(name, sizeof name);
    return name;
}

inline std::string NameOf(const LMaterial* material) {
    char name[256];
    material->GetName(name, sizeof name);
    return name;
}

// Members are built in declaration order: driver, then target over driver, then world over target.
// Reordering them would hand out pointers to objects not yet built.
struct GeometryWorld {
    GeometryDriver driver;
    TestTarget target{&driver};
    L3DWorld world{&target};
};

struct TextStream {
    // After the move, stream reads text's own buffer, so text must stay unchanged while the stream
    // is in use. The size is cast to int32_t for Attach.
    explicit TextStream(std::string bytes) : text(std::move(bytes)) { stream.Attach(text.data(), int32_t(text.size())); }
    std::string text;
    CMemoryStream stream;
};

// A scene of every kind of section: a camera with fog, three materials (two
// named "Wall"), a texture, a static and a dynamic object (with a clone and
// two children, key tracks and animations), lights (a sound section among
// them), a zone, a sound and a blob. The version line comes first.
inline std::string FullScene(const char* version) {
    // The version text goes verbatim after SCR_Version =, so tests can pass values that are not
    // plain numbers, such as 1.4.
    std::string head = std::string("SCR_Version = ") + version;
    // The tests rely on these details: the second Wall is green, and Robot's third polygon uses
    // corner 99, past its five points. Arm's polygon names the absent material Unknown, the
    // Nothing animation starts with -1, and a Sound section sits between the two lights, apart
    // from Bell in BASESOUND.
    return RukText({"[SCRIPT_INFORMATION]", head.c_str(), "",
                    "[3DWORLD]", "WOR_RenderType = DIRECT3D", "WOR_FlagWorld = SHOW_CLUSTER",
                    "WOR_BackFaceCulling = 1", "WOR_AutoDelete = 1", "WOR_NbCamera = 1", "WOR_UserData = 77",
                    "WOR_BKGNDTexFileName = 'NoBKGND'", "",
                    "[OBJECT]", "OBJ_Objecttype = 'Camera'", "CAM_Focus = 45.00000", "CAM_FogState = 2",
                    "CAM_FogColor = RGB(10,20,30)", "CAM_FogStart = 0.25000", "CAM_FogEnd = 0.75000",
                    "CAM_FogDensity = 0.50000", "CAM_Name = 'Eye'", "LOC_Position = POS3D(0.00000,10.00000,-100.00000)",
                    "",
                    "[BASEMATERIAL]", "BMA_NbMaterial = 3", "",
                    "[MATERIAL]", "MAT_MatName = 'Wall'", "MAT_Flag = FLAT", "MAT_ColorMat = RGB(255,0,0)", "",
                    "[MATERIAL]", "MAT_MatName = 'Wall'", "MAT_Flag = FLAT", "MAT_ColorMat = RGB(0,255,0)", "",
                    "[MATERIAL]", "MAT_MatName = 'Brick'", "MAT_TextureFileName = 'textures\\brick.png'",
                    "MAT_TextureName = 'BrickTex'", "MAT_TextureTilingX = 2.00000", "MAT_ColorMat = RGB(255,255,255)", "",
                    "[BASETEXTURE]", "BMA_NbTexture = 1", "",
                    "[TEXTURE]", "TEX_TextureFileName = 'sky.png'", "TEX_TextureName = 'Sky'",
                    "TEX_TextureTilingY = 3.00000", "TEX_TextureTransparency = 1", "TEX_TranspColor = RGB(1,2,3)", "",
                    "[BASECLUSTER]", "BCL_NbStaticObj = 1", "BCL_NbDynamicObj = 1", "BCL_FlagClusters = GOURAUD", "",
                    "[OBJECT]", "OBJ_Objecttype = 'Default'", "OBJ_ObjName = 'Floor'",
                    "OBJ_FlagObject = OBJ_STATIC|GOURAUD", "OBJ_NbBase = 1", "BPO_NbPoint = 4",
                    "P3D_Definition = P3DDEF(-50.00000,0.00000,-50.00000,0.00000,0.00000)",
                    "P3D_Definition = P3DDEF(50.00000,0.00000,-50.00000,1.00000,0.00000)",
                    "P3D_Definition = P3DDEF(50.00000,0.00000,50.00000,1.00000,1.00000)",
                    "P3D_Definition = P3DDEF(-50.00000,0.00000,50.00000,0.00000,1.00000)", "OBJ_NbPolygon = 1",
                    "POL_Definition = POLDEF(0,1,2,3,Brick)", "",
                    "[OBJECT]", "OBJ_Objecttype = 'Default'", "OBJ_ObjName = 'Robot'",
                    "OBJ_FlagObject = OBJ_DYNAMIQUE|COLLISION", "OBJ_UserData = 5", "OBJ_NbClone = 1",
                    "OBJ_NbChildren = 2", "LOC_Position = POS3D(1.00000,2.00000,3.00000)",
                    "OBJ_TRACK_Rotate = TRACKDEF(0,2)",
                    "OBJ_KEYSDEF_Rotate_0 = KEYDEF(0.00000,0.00000,0.00000,0.00000,0.00000,0.00000)",
                    "OBJ_KEYSDAT_Rotate_0 = QUAT(0.50000,0.00000,1.00000,0.00000)",
                    "OBJ_KEYSDEF_Rotate_1 = KEYDEF(10.00000,0.00000,0.00000,0.00000,0.00000,0.00000)",
                    "OBJ_KEYSDAT_Rotate_1 = QUAT(0.50000,0.00000,1.00000,0.00000)",
                    "OBJ_TRACK_Translate = TRACKDEF(0,1)",
                    "OBJ_KEYSDEF_Translate_0 = KEYDEF(4.00000,0.00000,0.00000,0.00000,0.00000,0.00000)",
                    "OBJ_KEYSDAT_Translate_0 = VEC3D(7.00000,8.00000,9.00000)",
                    "OBJ_NbBase = 1", "LAM_StartFrame = 0", "LAM_EndFrame = 10", "LAM_CurFrame = 0", "LAM_NbAnim = 2",
                    "LAM_AnimDef = ANIMDEF(Walk,1,2,8,3,0,0,0)", "LAM_AnimDef = ANIMDEF(Nothing,-1,0,0,0,0,0,0)",
                    "LAM_FlagAnimKine = ANIM_LOOP", "BPO_NbPoint = 5",
                    "P3D_Definition = P3DDEF(0.00000,0.00000,0.00000,0.25000,0.50000)",
                    "P3D_Definition = P3DDEF(10.00000,0.00000,0.00000,0.00000,0.00000)",
                    "P3D_Definition = P3DDEF(0.00000,10.00000,0.00000,0.00000,0.00000)",
                    "P3D_Definition = P3DDEF(0.00000,0.00000,10.00000,0.00000,0.00000)",
                    "P3D_Definition = P3DDEF(5.00000,5.00000,5.00000,0.00000,0.00000)", "OBJ_NbPolygon = 3",
                    "POL_Definition = POLDEF(0,1,2,Wall)", "POL_Definition = POLDEF(0,2,3,Wall)",
                    "POL_Definition = POLDEF(0,1,99,Wall)", "",
                    "[OBJECT]", "OBJ_Objecttype = 'Object Clone'", "OBJ_ObjName = 'RobotCopy'",
                    "LOC_Position = POS3D(50.00000,0.00000,0.00000)", "",
                    "[OBJECT]", "OBJ_Objecttype = 'Default'", "OBJ_ObjName = 'Arm'", "OBJ_ObjParent = Robot",
                    "OBJ_NbBase = 1", "BPO_NbPoint = 3", "P3D_Definition = P3DDEF(0.00000,0.00000,0.00000,0.00000,0.00000)",
                    "P3D_Definition = P3DDEF(1.00000,0.00000,0.00000,0.00000,0.00000)",
                    "P3D_Definition = P3DDEF(0.00000,1.00000,0.00000,0.00000,0.00000)", "OBJ_NbPolygon = 1",
                    "POL_Definition = POLDEF(0,1,2,Unknown)", "",
                    "[OBJECT]", "OBJ_Objecttype = 'Dummy'", "OBJ_ObjName = 'Leg'", "OBJ_ObjParent = Robot", "",
                    "[AMBIANTLIGHT]", "LIA_COLOR = RGB(0,0,255)", "LIA_AMBIANTINT = 40", "",
                    "[BASELIGHT]", "BLI_NbDynamicLight = 1", "BLI_NbStaticLight = 1", "",
                    "[OBJECT]", "OBJ_Objecttype = 'Light'", "OBJ_ObjName = Lamp", "OBJ_FlagObject = OBJ_STATIC",
                    "LIG_Rayon = 100", "LIT_ColorUp = RGB(255,0,0)", "",
                    "[OBJECT]", "OBJ_Objecttype = 'Sound'", "SND_SoundName = 'passed.wav'", "",
                    "[OBJECT]", "OBJ_Objecttype = 'Light Ambiant'", "OBJ_ObjName = Glow", "LIG_Rayon = 30", "",
                    "[BASE3DZONE]", "B3Z_Nb3DZone = 1", "",
                    "[OBJECT]", "OBJ_Objecttype = '3DZone'", "OBJ_ObjName = Door", "3DZ_LengthX = 20", "",
                    "[BASESOUND]", "BSO_NbSound = 1", "",
                    "[OBJECT]", "OBJ_Objecttype = 'Sound'", "OBJ_ObjName = Bell", "SND_SoundName = 'bell.wav'", "",
                    "[BASEBLOB3D]", "B3B_NbBlob3D = 1", "",
                    "[OBJECT]", "OBJ_Objecttype = 'Blob3D'", "OBJ_ObjName = 'Puff'", "3DB_Width = 30",
                    "3DB_MatName = 'Brick'", "3DB_Opacity = 128"});
}
