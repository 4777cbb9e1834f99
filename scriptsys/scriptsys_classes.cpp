/*
 * Binds each script class of this module to the runtime by its class constant. Each binding pairs
 * the class's object factory, MakeScriptObject for its CI type, with an optional constant
 * answerer. RegisterScriptsysClassTables is called once, before any binding.
 */
#include "scriptsys/scriptsys_classes.h"

#include "runtime/classes/script_class.h"
#include "scriptsys/ci_binary.h"
#include "scriptsys/ci_clipboard.h"
#include "scriptsys/ci_display.h"
#include "scriptsys/ci_editor.h"
#include "scriptsys/ci_printer.h"
#include "scriptsys/ci_selector.h"
#include "scriptsys/ci_disk.h"
#include "scriptsys/ci_file.h"
#include "scriptsys/ci_ini.h"
#include "scriptsys/ci_math.h"
#include "scriptsys/ci_process.h"
#include "scriptsys/ci_program.h"
#include "scriptsys/ci_registry.h"
#include "scriptsys/ci_serial.h"
#include "scriptsys/ci_shared_library.h"
#include "scriptsys/ci_string.h"
#include "scriptsys/ci_system.h"
#include "scriptsys/ci_timer.h"
#include "scriptsys/ci_tray_icon.h"
#include "scriptsys/ci_vector.h"
#include "scriptsys/member_tables.h"

void RegisterScriptsysClasses() {
    RegisterScriptsysClassTables();
    // A null second member means the class has no constant answerer of its own.
    RegisterClassBinding(kClassMath, {&MakeScriptObject<CIMath>, nullptr});
    RegisterClassBinding(kClassFile, {&MakeScriptObject<CIFile>, nullptr});
    RegisterClassBinding(kClassString, {&MakeScriptObject<CIString>, nullptr});
    RegisterClassBinding(kClassIni, {&MakeScriptObject<CIIni>, nullptr});
    RegisterClassBinding(kClassProcess, {&MakeScriptObject<CIProcess>, nullptr});
    RegisterClassBinding(kClassProgram, {&MakeScriptObject<CIProgram>, nullptr});
    RegisterClassBinding(kClassVector, {&MakeScriptObject<CIVector>, nullptr});
    RegisterClassBinding(kClassBinary, {&MakeScriptObject<CIBinary>, nullptr});
    // Disk is the first of three classes, with System and Editor, that bind their own
    // AnswerConstant.
    RegisterClassBinding(kClassDisk, {&MakeScriptObject<CIDisk>, &CIDisk::AnswerConstant});
    RegisterClassBinding(kClassRegistry, {&MakeScriptObject<CIRegistry>, nullptr});
    RegisterClassBinding(kClassSystem, {&MakeScriptObject<CISystem>, &CISystem::AnswerConstant});
    RegisterClassBinding(kClassTimer, {&MakeScriptObject<CITimer>, nullptr});
    RegisterClassBinding(kClassTrayIcon, {&MakeScriptObject<CITrayIcon>, nullptr});
    RegisterClassBinding(kClassSharedLibrary, {&MakeScriptObject<CISharedLibrary>, nullptr});
    RegisterClassBinding(kClassSerial, {&MakeScriptObject<CISerial>, nullptr});
    RegisterClassBinding(kClassSelector, {&MakeScriptObject<CISelector>, nullptr});
    RegisterClassBinding(kClassPrinter, {&MakeScriptObject<CIPrinter>, nullptr});
    RegisterClassBinding(kClassDisplay, {&MakeScriptObject<CIDisplay>, nullptr});
    RegisterClassBinding(kClassClipboard, {&MakeScriptObject<CIClipboard>, nullptr});
    // Adding a class takes its header among the includes and one binding here under its class
    // constant.
    RegisterClassBinding(kClassEditor, {&MakeScriptObject<CIEditor>, &CIEditor::AnswerConstant});
}
