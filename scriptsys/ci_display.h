#pragma once
// CIDisplay: the script class "Display", one global object for the mouse
// cursor on the screen and for batches of 3D polygon changes (the
// interpreter's update lock). It keeps no state of its own.
#include "runtime/classes/script_class.h"
#include "runtime/classes/display_render_lists.h"

// A place in the render driver lists: kind, device, driver, mode.
struct CDisplayPath {
    int32_t kind = 0;
    int32_t device = 0;
    int32_t driver = 0;
    int32_t mode = 0;
};

class CIDisplay : public CIBaseClassImpl {
public:
    explicit CIDisplay(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;

private:
    int32_t GetScreenXMouse();
    int32_t GetScreenYMouse();
    int32_t ShowMouseCursor();
    int32_t HideMouseCursor();
    int32_t BeginPolygonChange();
    int32_t EndPolygonChange();
    int32_t SetScreenMousePos();

    // Over the render driver lists (ci_display_drivers.cpp).
    int32_t GetDisplayInterface();
    int32_t SetDisplayInterface();
    int32_t IsDisplayInterfaceAvailable();
    int32_t GetDisplayInterfaceName();
    int32_t GetDisplayDeviceCount();
    int32_t GetDisplayDeviceName();
    int32_t GetDisplayDriverCount();
    int32_t GetDisplayDriverName();
    int32_t IsWindowedModeSupported();
    int32_t GetScreenModeCount();
    int32_t GetScreenModeWidth();
    int32_t GetScreenModeHeight();
    int32_t GetScreenModeDepth();
    int32_t GetDisplayDevice();
    int32_t GetDisplayDriver();
    int32_t EnableVBSync();
    IDisplayRenderLists* Lists();
    int32_t KindArg(int32_t i);
    int32_t IndexArg(int32_t i, int32_t count);
    // The interface and the first `depth` indexes of the arguments, checked.
    CDisplayPath PathArgs(int32_t depth);
    CDisplayMode ModeArgs();
    int32_t AnswerText(const char* text);
    int32_t AnswerInt(int32_t value);
};
