#pragma once
// Random member calls over every script class the registry holds: the
// generator behind the member-call fuzzer (fuzz/member_calls_fuzz.cpp) and the
// seeded runs of tests/ui/member_calls_test.cpp.
//
// The classes and their members are read from the registry and the class
// bindings when a program is generated, so a class registered later is
// covered without an edit here. A program:
// - sets Program.OnError to a handler, so that an error of a member call does
//   not stop the run (the call then gives what it gave, the next statement
//   runs);
// - makes objects of the registered classes into the slots o0..o7 with random
//   constructor arguments (a slot keeps one class, "New" again replaces it);
// - calls members chosen from each class's member table (every method and
//   event member; constants only as arguments) with arguments from a table of
//   edge values (0, -1, the integer limits, +-1e300, 3.5, empty, ordinary and
//   long texts, file names, an array, a function), the class constants, the
//   objects made so far and the results r0..r3 of earlier calls, and now and
//   then fewer arguments than the member reads (omitted ones);
// - members of the global objects (Math.Abs(...)) the same way;
// - writes event members (o.OnClick = H1, or = 0); the handlers H0..H2 run
//   member calls of their own, Delete included;
// - deletes objects, copies references between slots, and lets the operation
//   loop tick (Program.Wait: refreshes, animations, timers and events run
//   between the calls).
// Every call on a slot is guarded by the kind the slot holds (objects die by
// Delete, "New" may refuse), so only member calls raise errors.
//
// What it leaves out, and why: members that end or restart the run or the
// machine, touch the user's registry or printer, or wait for a person (typed
// input, a modal loop) (SkipMember below); where boxes block (the Windows
// build in process) also the modal boxes, dialogs and pop-up menus, which
// would wait for a click; where a launcher answers boxes (the end-to-end
// runs) the boxes and dialogs stay, but not what it cannot answer. Every text
// argument of Process is one known harmless command line.
#include "runtime/classes/class_registry.h"
#include "runtime/classes/script_class.h"
#include "tests/support/program_generator.h"

#include <cstring>
#include <string>
#include <vector>

namespace membercalls {

// The one command line that Process runs: it does nothing and ends at once
// (the native stand-in cannot start it, which tries the failure path).
inline const char* HarmlessCommand() { return "cmd.exe /c exit 0"; }

// What becomes of a box, dialog or menu that waits for a person.
enum class EWaiting {
    kNothingShows,  // the headless build: nothing waits, every member is called
    kAnswered,      // a launcher answers each box and dialog (its OK, then a close)
    kBlocks,        // nothing answers: whatever waits for a click is left out
};

// Members the generator never calls. Where boxes block, also those that show
// a modal box, dialog or menu and wait; where they are answered, those that
// wait in a way the launcher does not answer (a pop-up menu, a modal loop of
// a window, a control panel) or switch the whole display.
inline bool SkipMember(const char* className, const char* member, EWaiting waiting) {
    static const char* const kNever[] = {
        "Program.End",     "Program.Restart",   // end the run
        "Program.OnError",                      // the program's own handler stays
        "Program.Wait",                         // the ticks below wait, briefly
        "System.ShutDown", "System.PowerOff",   "System.Restart", "System.BrowseURL",
        "System.Logout",                        // ends the session
        "System.InstallDLLFromBank",            // writes into the system's folders
        "SharedLibrary.CallFunction",           // runs whatever export a name finds
        "Registry.DeleteKey", "Registry.DeleteValue",  // the user's registry
        "Printer.Print",   "Printer.PrintScreen", "Printer.SendDocument",
        "CDAudio.OpenDoor", "Window.DoModal",
        "Window.Input",                         // waits for typed text
        // A result may name any file (the runner's own executable, a system
        // folder): these would delete, overwrite or move it, or walk the
        // whole drive from "\\".
        "Disk.Delete", "Disk.Rename", "Disk.CopyFile", "Disk.AppendFile",
        "Disk.SetCurrentDirectory", "Disk.ListFiles", "Binary.SaveData",
        // These reach the network: name look-ups of any text, connections to
        // any host, listening ports.
        "Nyx.Connect", "Nyx.HostServer", "NyxSocket.Connect", "NyxSocket.Listen",
    };
    const std::string name = std::string(className) + "." + member;
    for (const char* never : kNever)
        if (name == never)
            return true;
    if (waiting == EWaiting::kNothingShows)
        return false;
    const size_t n = std::strlen(member);
    auto endsWith = [&](const char* tail) {
        const size_t t = std::strlen(tail);
        return n >= t && std::strcmp(member + n - t, tail) == 0;
    };
    const bool answerable = (std::strcmp(className, "MessageBox") == 0 && endsWith("Box")) || endsWith("Dialog") ||
                            std::strcmp(member, "ChooseDirectory") == 0;
    if (answerable)
        return waiting == EWaiting::kBlocks;
    return std::strstr(member, "Popup") != nullptr || std::strstr(member, "ControlPanel") != nullptr ||
           std::strstr(member, "Modal") != nullptr || std::strcmp(member, "SetFullScreenMode") == 0;
}

// An event member: "On" and a capital (OnClick), never a constant.
inline bool IsEventMember(const CMemberRecord& record) {
    return (record.flags & kMemberConstant) == 0 && std::strncmp(record.name, "On", 2) == 0 &&
           record.name[2] >= 'A' && record.name[2] <= 'Z';
}

struct CClassPlan {
    int classId = 0;
    std::string name;
    bool global = false;                   // reached by its name (Math.Abs)
    bool textValued = false;               // "New" gives a text (String)
    std::vector<std::string> methods;      // callable members
    std::vector<std::string> events;       // event members
    std::vector<std::string> constants;    // Name.CONSTANT
};

// The classes that can be fuzzed now: every registered class with a binding
// (a factory). Global classes are reached through their global object.
inline std::vector<CClassPlan> RegisteredClasses(EWaiting waiting) {
    std::vector<CClassPlan> plans;
    for (int id = kFirstClassId; id <= kLastClassId; ++id) {
        const CClassBinding* binding = GetClassBinding(id);
        const CClassInfo* info = GetScriptClassInfo(id);
        if (binding == nullptr || binding->factory == nullptr || info == nullptr)
            continue;
        CClassPlan plan;
        plan.classId = id;
        plan.name = GetScriptClassName(id);
        plan.global = IsGlobalClass(id);
        plan.textValued = id == kClassString;  // the language makes "New String" a text
        for (const CMemberRecord* r = info->members + 1; r->name != nullptr; ++r) {
            if (r->flags & kMemberConstant)
                plan.constants.push_back(plan.name + "." + r->name);
            else if (SkipMember(plan.name.c_str(), r->name, waiting))
                continue;
            else if (IsEventMember(*r))
                plan.events.push_back(r->name);
            else
                plan.methods.push_back(r->name);
        }
        plans.push_back(std::move(plan));
    }
    return plans;
}

class CMemberCallGenerator {
public:
    static constexpr int kSlots = 8;
    static constexpr int kResults = 4;
    static constexpr int kHandlers = 3;

    CMemberCallGenerator(differential::CChoices& choices, EWaiting waiting, int statements = 40)
        : m_c(choices), m_statements(statements), m_plans(RegisteredClasses(waiting)) {
        for (size_t i = 0; i < m_plans.size(); ++i)
            (m_plans[i].global ? m_globals : m_creatable).push_back(static_cast<int>(i));
    }

    std::string Generate() {
        m_out.clear();
        if (m_creatable.empty())
            return "x = 0;\n";
        // Each slot keeps one class for the whole program; the slots share a
        // few classes, so that objects meet those they work with (a sprite
        // the surfaces, a control its window) more often than by chance.
        int chosen[4];
        const int kinds = 2 + static_cast<int>(m_c.Below(3));
        for (int k = 0; k < kinds; ++k)
            chosen[k] = m_creatable[m_c.Below(static_cast<uint32_t>(m_creatable.size()))];
        for (int s = 0; s < kSlots; ++s)
            m_slotPlan[s] = chosen[m_c.Below(static_cast<uint32_t>(kinds))];
        m_out += "Function OnErr(code, text, place, column, row) { errors = errors + 1; }\n";
        for (int h = 0; h < kHandlers; ++h) {
            m_out += "Function H" + std::to_string(h) + "(a, b, c, d) {\n    hits = hits + 1;\n";
            m_inHandler = true;
            for (int n = static_cast<int>(m_c.Below(3)); n > 0; --n)
                Statement();
            m_inHandler = false;
            m_out += "}\n";
        }
        m_out += "errors = 0;\nhits = 0;\narr[0] = 1;\narr[1] = \"two\";\narr[2] = 3.5;\n";
        for (int s = 0; s < kSlots; ++s)
            m_out += Slot(s) + " = 0;\n";
        for (int r = 0; r < kResults; ++r)
            m_out += "r" + std::to_string(r) + " = 0;\n";
        m_out += "Program.OnError = OnErr;\n";
        // The first objects, so that calls find something early.
        for (int s = 0, n = 2 + static_cast<int>(m_c.Below(3)); s < n; ++s)
            New(static_cast<int>(m_c.Below(kSlots)));
        for (int i = 0; i < m_statements; ++i)
            Statement();
        m_out += "Program.Wait(" + std::to_string(WaitMs()) + ");\n";
        return m_out;
    }

private:
    static std::string Slot(int s) { return "o" + std::to_string(s); }
    const CClassPlan& PlanOf(int slot) const { return m_plans[static_cast<size_t>(m_slotPlan[slot])]; }

    // The test that the slot holds what its class makes.
    std::string Guard(int slot) const {
        return std::string(PlanOf(slot).textValued ? "Program.IsString(" : "Program.IsObject(") + Slot(slot) + ")";
    }

    void Line(const std::string& text) { m_out += (m_inHandler ? "    " : "") + text + "\n"; }

    void Statement() {
        const uint32_t pick = m_c.Below(100);
        const int slot = static_cast<int>(m_c.Below(kSlots));
        if (pick < 12) {
            New(slot);
        } else if (pick < 70) {
            const CClassPlan& plan = PlanOf(slot);
            if (plan.methods.empty())
                return;
            Line("If (" + Guard(slot) + ") " + Result() + Slot(slot) + "." + Pick(plan.methods) + Args(plan) + ";");
        } else if (pick < 78) {
            if (m_globals.empty())
                return;
            const CClassPlan& plan = m_plans[static_cast<size_t>(m_globals[m_c.Below(static_cast<uint32_t>(m_globals.size()))])];
            if (!plan.methods.empty())
                Line(Result() + plan.name + "." + Pick(plan.methods) + Args(plan) + ";");
        } else if (pick < 86) {
            const CClassPlan& plan = PlanOf(slot);
            if (plan.events.empty() || plan.textValued)
                return;
            const std::string handler = m_c.Chance(20) ? "0" : "H" + std::to_string(m_c.Below(kHandlers));
            Line("If (" + Guard(slot) + ") " + Slot(slot) + "." + Pick(plan.events) + " = " + handler + ";");
        } else if (pick < 91) {
            if (!PlanOf(slot).textValued)
                Line("If (" + Guard(slot) + ") Delete " + Slot(slot) + ";");
        } else if (pick < 97) {
            // Handlers wait for nothing: a Wait inside a call of script code
            // does not tick anyway.
            if (!m_inHandler)
                Line("Program.Wait(" + std::to_string(WaitMs()) + ");");
        } else {
            // A second reference to an object of the same class.
            for (int other = 0; other < kSlots; ++other)
                if (other != slot && m_slotPlan[other] == m_slotPlan[slot]) {
                    Line(Slot(slot) + " = " + Slot(other) + ";");
                    break;
                }
        }
    }

    void New(int slot) {
        const CClassPlan& plan = PlanOf(slot);
        Line(Slot(slot) + " = New " + plan.name + Args(plan) + ";");
    }

    int WaitMs() {
        static const int kMs[] = {1, 10, 30, 60};
        return kMs[m_c.Below(4)];
    }

    std::string Result() {
        return m_c.Chance(40) ? "r" + std::to_string(m_c.Below(kResults)) + " = " : "";
    }

    const std::string& Pick(const std::vector<std::string>& list) {
        return list[m_c.Below(static_cast<uint32_t>(list.size()))];
    }

    std::string Args(const CClassPlan& plan) {
        // Mostly a few; now and then many (up to the 15 a call takes).
        const int count = m_c.Chance(90) ? static_cast<int>(m_c.Below(6)) : static_cast<int>(m_c.Below(16));
        std::string text = "(";
        for (int i = 0; i < count; ++i)
            text += (i ? ", " : "") + Arg(plan);
        return text + ")";
    }

    std::string Arg(const CClassPlan& plan) {
        static const char* const kNumbers[] = {
            "0",   "1",    "-1",        "2",          "3",          "8",          "16",  "24",
            "32",  "90",   "255",       "256",        "1000",       "0x7FFFFFFF", "0x80000000",
            "0x7FFFFFFE",  "-2147483647", "65536",    "3.5",        "-0.5",       "1e300", "-1e300",
            "0.0001",      "100",       "640",        "480",        "-100",       "15",  "0xFFFFFF",
        };
        static const char* const kTexts[] = {
            "\"\"",        "\"abc\"",         "\"f0.txt\"",      "\"d0/f1.ini\"", "\"img.bmp\"",
            "\"img.png\"", "\"pic.jpg\"",     "\"Section\"",     "\"Key\"",       "\"Arial\"",
            "\"1,2,3\"",   "\"%s %d %n\"",    "\"a b\\tc\\n\"",  "\"\\\\\"",      "\"-5\"",
        };
        if (plan.name == "Process" && m_c.Chance(50))
            return std::string("\"") + HarmlessCommand() + "\"";
        const uint32_t pick = m_c.Below(100);
        if (pick < 40)
            return kNumbers[m_c.Below(sizeof kNumbers / sizeof *kNumbers)];
        if (pick < 55) {
            if (plan.name == "Process")
                return std::string("\"") + HarmlessCommand() + "\"";
            return kTexts[m_c.Below(sizeof kTexts / sizeof *kTexts)];
        }
        if (pick < 75)
            return Slot(static_cast<int>(m_c.Below(kSlots)));
        if (pick < 83)
            return "r" + std::to_string(m_c.Below(kResults));
        if (pick < 91) {
            // A constant of this class or of any other.
            const CClassPlan& from = m_c.Chance(70) ? plan : m_plans[m_c.Below(static_cast<uint32_t>(m_plans.size()))];
            if (!from.constants.empty())
                return Pick(from.constants);
            return "0";
        }
        if (pick < 94)
            return "arr";
        if (pick < 96)
            return "H" + std::to_string(m_c.Below(kHandlers));
        if (pick < 98)
            return plan.name == "Process" ? std::string("\"") + HarmlessCommand() + "\"" : "\"" + std::string(300, 'x') + "\"";
        return "arr[" + std::to_string(m_c.Below(3)) + "]";
    }

    differential::CChoices& m_c;
    int m_statements;
    std::vector<CClassPlan> m_plans;
    std::vector<int> m_creatable, m_globals;
    int m_slotPlan[kSlots] = {};
    bool m_inHandler = false;
    std::string m_out;
};

}  // namespace membercalls
