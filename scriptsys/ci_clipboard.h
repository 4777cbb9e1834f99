#pragma once
// CIClipboard: the script class "Clipboard", text, images and sounds moved
// between scripts and the platform clipboard (scriptsys/os_clipboard.h).
// What it reads came from other programs: the blocks are checked by
// scriptsys/clipboard_blocks.h, and a block that does not hold what it says
// gives an empty result.
#include "runtime/classes/script_class.h"

class CIClipboard : public CIBaseClassImpl {
public:
    explicit CIClipboard(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;

private:
    int32_t HasText();
    int32_t HasImage();
    int32_t GetText();
    int32_t GetImage();
    int32_t PutData();
    int32_t HasSound();
    int32_t GetSound();

    void PutSurface(CIBaseClassImpl* surface);
    void PutSound(CIBaseClassImpl* sound);
    int32_t Answer(int32_t value);
};
