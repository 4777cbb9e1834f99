#pragma once
// CIDisplay: the script class "Display", one global object for the mouse
// cursor on the screen and for batches of 3D polygon changes (the
// interpreter's update lock). It keeps no state of its own.
#include "runtime/classes/script_class.h"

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
};
