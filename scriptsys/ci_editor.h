#pragma once
// CIEditor: the script class "Editor", the document and menu state of an
// editing host. This runtime has no such host: the members answer neutral
// values, the menu commands are plain numbers, and the three event handlers
// are stored but never fired, so that scripts written for a host still run.
#include "runtime/classes/script_class.h"

class CIEditor : public CIBaseClassImpl {
public:
    enum Slot { kMainMenu, kActivate, kDeactivate, kSlotCount };

    explicit CIEditor(CInterpretor* interpretor);

    void CallMember(int32_t memberId) override;
    void Destroy(int32_t releaseAll) override;
    // The class's constants come from its own table, not the registry's.
    static void AnswerConstant(CInterpretor* interpretor);

    CFunctionRecord* Handler(Slot slot) const { return m_handlers[slot]; }

private:
    int32_t GetFileName();
    int32_t DoNothing();
    int32_t SetHandler();
    int32_t Constant();

    CFunctionRecord* m_handlers[kSlotCount] = {};
};
