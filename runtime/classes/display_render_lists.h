#pragma once
// The render driver lists as the Display class reads them. The lists belong
// to the 3D module, which the Display class cannot see: that module installs its
// reader here when it registers. Kinds are the lists' positions (0 Direct3D,
// 1 software through DirectDraw, 2 OpenGL, 3 software); indexes given here
// are already checked against their counts.
#include <cstdint>

class CInterpretor;

struct CDisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
};

class IDisplayRenderLists {
public:
    virtual ~IDisplayRenderLists() = default;
    // The kind in use (chosen on first use).
    virtual int32_t CurrentKind(CInterpretor* in) = 0;
    // Asks for a kind with a device and a mode index (-1: the default).
    virtual void Select(CInterpretor* in, int32_t kind, int32_t device, int32_t mode) = 0;
    virtual int32_t IsAvailable(CInterpretor* in, int32_t kind) = 0;
    virtual const char* Name(CInterpretor* in, int32_t kind) = 0;
    virtual int32_t DeviceCount(CInterpretor* in, int32_t kind) = 0;
    virtual const char* DeviceName(CInterpretor* in, int32_t kind, int32_t device) = 0;
    virtual int32_t DriverCount(CInterpretor* in, int32_t kind, int32_t device) = 0;
    virtual const char* DriverName(CInterpretor* in, int32_t kind, int32_t device, int32_t driver) = 0;
    virtual int32_t IsWindowed(CInterpretor* in, int32_t kind, int32_t device, int32_t driver) = 0;
    virtual int32_t ModeCount(CInterpretor* in, int32_t kind, int32_t device, int32_t driver) = 0;
    virtual CDisplayMode Mode(CInterpretor* in, int32_t kind, int32_t device, int32_t driver, int32_t mode) = 0;
    virtual int32_t CurrentDevice(CInterpretor* in) = 0;
    virtual int32_t CurrentMode(CInterpretor* in) = 0;
};

// The installed reader (null: none; the members then raise runtime error 11).
void SetDisplayRenderLists(IDisplayRenderLists* lists);
IDisplayRenderLists* GetDisplayRenderLists();
