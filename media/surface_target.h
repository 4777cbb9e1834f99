#pragma once
// The drawing target among a media control's creation arguments: a Surface,
// or a Texture that mirrors a surface (then both are given).
class CISurface;
class CIBaseClassImpl;
class CValue;

// True, with the target set, when value names one; false for anything else.
bool ReadSurfaceTarget(const CValue* value, CISurface** surface, CIBaseClassImpl** texture);
