#pragma once
// Random script programs over the operation set, and running one program
// with the fast paths on or off: the differential test (tests/runtime) and
// its libFuzzer target (fuzz/) compare the two outcomes.
//
// A program has global variables v0..v5 of every kind, arrays of 1 to 3
// dimensions, a script object with members and a method, a second one whose
// member holds the first (members reached through members), a few functions
// (each may call only those before it, and one recursion of bounded depth),
// then statements: assignments with every operator and compound operator
// (some of names, members and integer constants alone),
// ++/--, the conditional, nested If/Else, For and While loops of a few
// rounds, Switch over integers and texts with fall-through, Break and
// Continue, variables of a block's own (new names and Var), text building,
// and errors on purpose (division by zero, a text where a number is needed,
// an object in arithmetic, a missing function), and events posted to a
// handler that changes variables the program reads (delivered at the next
// statement boundary, also inside loop rounds and calls).
// Every loop has a counter no other statement writes, so every program ends.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "runtime/base/error_text.h"
#include "runtime/compiler/script_compiler.h"
#include "runtime/interp/interpretor.h"
#include "runtime/interp/script_array.h"
#include "tests/support/script_event_poster.h"

namespace differential {

// The choices: from a seed (splitmix64) or from fuzzer bytes (0 when used up).
class CChoices {
public:
    explicit CChoices(uint64_t seed) : m_state(seed) {}
    CChoices(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    uint32_t Below(uint32_t n) {
        if (n <= 1)
            return 0;
        return Next() % n;
    }
    bool Chance(uint32_t percent) { return Below(100) < percent; }

private:
    uint32_t Next() {
        if (m_data != nullptr) {
            uint32_t v = 0;
            for (int i = 0; i < 2; ++i)
                v = v << 8 | (m_at < m_size ? m_data[m_at++] : 0);
            return v;
        }
        uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return static_cast<uint32_t>((z ^ (z >> 31)) >> 16);
    }
    uint64_t m_state = 0;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0, m_at = 0;
};

class CProgramGenerator {
public:
    explicit CProgramGenerator(CChoices& choices) : m_c(choices) {}

    std::string Generate() {
        m_out.clear();
        m_otherDimensions = 1;
        Line("Function Obj(a, b) { This.x = a; This.y = b; This.Sum = ObjSum; This.Scale = ObjScale; This.Me = ObjMe; }");
        Line("Function ObjMe() { Return This; }");
        Line("Function ObjSum() { Return This.x + This.y; }");
        Line("Function ObjScale(k) { This.x = This.x * k; Return This.x; }");
        // The box has an x of its own: a member path must not read it for in.x.
        Line("Function Box(o) { This.in = o; This.x = 9; This.n = 0; This.Bump = BoxBump; }");
        Line("Function BoxBump(k) { This.in.x += k; This.n++; Return This.in.y - This.n; }");
        Line("Function Rec(n) { If (n <= 0) Return 1; Return n + Rec(n - 1); }");
        Line("Function Fib(n) { If (n < 2) Return n; Return Fib(n - 1) + Fib(n - 2); }");
        Line("Function Ten(a, b, c, d, e, f, g, h, i, j) { Return a - i + j; }");
        Line("Function Loc(n, t) { Var k = n * 2; If (n <= 0) Return k + t; Return Loc(n - 1, t) + k; }");
        Line("Function Mix(n, s) { u = s; For (j = 0; j < n; j++) If (j == 1) Var v0 = j * 3; Else u = u + v0; "
             "For (j = 0; j < n; j++) { e = j; u = u + e + v1; } Return u; }");
        // A block's variable made in every round of a call's loop, under a
        // name the program's blocks make too (and its top level now and
        // then: then the block writes that global), left by Continue, by a
        // jump out of its braces or by Return in some rounds.
        Line("Function Blk(n, s) { For (j = 0; j < n; j++) { If (j >= 0) { t1 = s + j; If (j == 1) Continue; "
             "If (s & 1) { Break; } s = s + t1 * 2; If (j == 4) Return s - t1; } } Return s; }");
        Line("Function Ev(a) { v5 = a; out = out + \"e\" + a + \",\"; }");
        // Locals made at every call hiding nothing, read after the calls
        // below them, one of them made in some calls only. (Not named like
        // the While loops' counters, w0, w1, ...: a call inside such a loop
        // would set its global counter back, and the loop never end.)
        Line("Function Lv(n, s) { lv1 = n * 3 + s; If (n > 0) lv2 = Lv(n - 1, s) - lv1; Else lv2 = s; "
             "If (n & 1) v6 = lv2; Return lv2 + lv1 * 2; }");
        // A block's variable inside a While inside an If of a recursive
        // call, dropped while the call goes on to read its parameters, its
        // locals, a global and This's member through a method.
        Line("Function Qd(n, s) { lq = s; If (n > 0) { kq = 0; While (kq < 3) { If (kq != 1) { tq = lq + kq; "
             "lq = tq * 2 - n + v1; } kq++; } lq = lq - Qd(n - 1, lq & 15) + o.Scale(1); } Return lq + n; }");
        m_functions = 0;
        const int functions = 1 + static_cast<int>(m_c.Below(3));
        for (int f = 0; f < functions; ++f) {
            m_out += "Function F" + std::to_string(f) + "(p, q) {\n";
            m_inFunction = true;
            m_depth = 1;
            for (int s = 0, n = 1 + static_cast<int>(m_c.Below(4)); s < n; ++s)
                Statement();
            // Now and then a function ends at its "}" (its calls give 0).
            if (m_c.Chance(80))
                m_out += "    Return " + (m_c.Chance(25) ? NameCondition(1) : Expression(1)) + ";\n";
            m_out += "}\n";
            m_inFunction = false;
            ++m_functions;
        }
        m_depth = 0;
        Line("fv = " + Callee() + ";");
        for (int v = 0; v < kVariables; ++v)
            Line("v" + std::to_string(v) + " = " + Constant() + ";");
        Line("o = New Obj(" + IntConstant() + ", " + IntConstant() + ");");
        Line("ob = New Box(o);");
        Line("pe = New Timer(); pe.OnTimeElapsed = Ev;");
        // The arrays are made at the top level (a name first assigned inside a
        // block is that block's own), then every cell is set: an unset cell
        // read in arithmetic stops the run.
        Line("a1[0] = 0; a2[0, 0] = 0; a3[0, 0, 0] = 0;");
        // Arrays whose cells the stores make as they come (past the end, in
        // new rows); their unset cells are only read now and then.
        Line("g1[0] = 0; g2[0, 0] = 0;");
        Line("For (z = 0; z < 64; z++) { a1[z & 3] = z; a2[z & 3, z >> 2 & 3] = z % 5; a3[z & 3, z >> 2 & 3, z >> 4] = z - 7; }");
        OtherArray();
        Line("out = \"\";");
        for (int s = 0, n = 4 + static_cast<int>(m_c.Below(14)); s < n; ++s)
            Statement();
        return m_out;
    }

private:
    static constexpr int kVariables = 6;

    void Line(const std::string& text) { m_out += std::string(static_cast<size_t>(m_depth) * 4, ' ') + text + "\n"; }

    std::string IntConstant() {
        static const char* const kInts[] = {"0", "1", "2", "3", "7", "-1", "-5", "100", "0x7FFFFFFF", "-2147483647",
                                            "31", "32", "0xFF"};
        return kInts[m_c.Below(sizeof kInts / sizeof *kInts)];
    }
    // Text labels of several lengths, some equal to texts the programs make.
    std::string TextLabel() {
        static const char* const kLabels[] = {"a", "b", "c", "ab", "", "12", "x y", "1", "ab1"};
        return kLabels[m_c.Below(sizeof kLabels / sizeof *kLabels)];
    }
    std::string Double() {
        static const char* const kDoubles[] = {"1.5", "-0.25", "2.0", "0.0", "1e10"};
        return kDoubles[m_c.Below(5)];
    }
    std::string Constant() {
        static const char* const kOthers[] = {"1.5", "-0.25", "2.0", "0.0", "1e10", "\"\"", "\"ab\"", "\"12\"",
                                              "\"x y\"", "\"3.5\""};
        if (m_c.Chance(75))
            return m_c.Chance(80) ? IntConstant() : Double();
        return kOthers[m_c.Below(sizeof kOthers / sizeof *kOthers)];
    }
    // What fv holds: a function of one parameter, or now and then a number.
    std::string Callee() {
        static const char* const kCallees[] = {"Rec", "Fib", "Rec", "Fib", "5"};
        return kCallees[m_c.Below(sizeof kCallees / sizeof *kCallees)];
    }
    std::string Variable() { return "v" + std::to_string(m_c.Below(kVariables)); }
    // An index of a1, a2 or a3: a constant, a name masked, z (64 once the
    // arrays are filled) less a constant, or now and then a bare name (a
    // text, a double, a negative number or one past the sizes, which grows
    // the array).
    std::string Index() {
        switch (m_c.Below(20)) {
        case 0: case 1: case 2: case 3: return "(" + Variable() + " & 3)";
        case 4: case 5: case 6: return "z - " + std::to_string(61 + m_c.Below(4));
        case 7: return m_inFunction && m_c.Chance(50) ? "p" : Variable();
        default: return std::to_string(m_c.Below(4));
        }
    }
    // A place that can be assigned: a variable, an array cell, a member.
    std::string Place() {
        switch (m_c.Below(8)) {
        case 0: return "a1[" + Index() + "]";
        case 1: return "a2[" + Index() + ", " + Index() + "]";
        case 2: return "a3[" + Index() + ", " + Index() + ", " + Index() + "]";
        case 3: {
            // A member of the object, or one reached through the box's
            // member (the same object until one of them is replaced).
            static const char* const kMembers[] = {"o.x", "o.y", "o.x", "o.y", "ob.in.x", "ob.in.y", "ob.n"};
            return kMembers[m_c.Below(sizeof kMembers / sizeof *kMembers)];
        }
        case 4: return m_inFunction && m_c.Chance(50) ? (m_c.Chance(50) ? "p" : "q") : Variable();
        default: return Variable();
        }
    }
    // A cell of g1 or g2, which the store may have to make, the array grown
    // to hold it: indices from names and constants, now and then negative
    // (error 45).
    std::string GrowingIndex() {
        switch (m_c.Below(5)) {
        case 0: return std::to_string(m_c.Below(20));
        case 1: return "(" + Variable() + " & 15)";
        case 2: return "(" + Variable() + " & 7) + " + std::to_string(m_c.Below(5));
        case 3: return m_c.Chance(20) ? "(" + Variable() + " % 5)" : "z - " + std::to_string(50 + m_c.Below(14));
        default: return m_inFunction ? "(p & 7) + 1" : "(" + Variable() + " & 3) * 2";
        }
    }
    std::string GrowingPlace() {
        if (m_c.Chance(50))
            return "g1[" + GrowingIndex() + "]";
        return "g2[" + GrowingIndex() + ", " + GrowingIndex() + "]";
    }
    std::string Operand(int depth) {
        switch (m_c.Below(depth > 0 ? 14 : 8)) {
        case 0: case 1: return Constant();
        case 2: case 3: case 4: return m_c.Chance(1) ? GrowingPlace() : Place();
        case 5: return m_inFunction ? (m_c.Chance(50) ? "p" : "q") : Variable();
        case 6: {
            // A member call, or members behind a call's result, behind a
            // parenthesis and behind New's.
            static const char* const kChains[] = {"o.Sum()", "o.Sum()", "o.Me().x", "ob.in.Me().Sum()",
                                                  "(o).y", "(ob).in.Me().x", "(New Obj(2, 3)).Sum()"};
            return kChains[m_c.Below(7)];
        }
        case 7: return m_c.Chance(10) ? "\"t\"" : IntConstant();
        case 8: return "(" + Expression(depth - 1) + ")";
        case 9: {
            static const char* const kUnary[] = {"-", "!", "~"};
            return std::string(kUnary[m_c.Below(3)]) + Operand(depth - 1);
        }
        case 10: return Call(depth - 1);
        case 11: return "(" + Conditional(depth - 1) + ")";
        case 12: return "(" + Place() + (m_c.Chance(50) ? "++)" : "--)");
        default: return "Rec(" + std::to_string(m_c.Below(6)) + ")";
        }
    }
    // The conditional (only one way runs): another nested in its false
    // way, or an object tested (runtime error 18 on purpose).
    std::string Conditional(int depth) {
        const std::string test = m_c.Chance(3) ? "o" : Expression(depth);
        const std::string chosen = test + " ? " + Expression(depth) + " : ";
        if (m_c.Chance(20))
            return chosen + Expression(depth) + " ? " + Expression(depth) + " : " + Expression(depth);
        return chosen + Expression(depth);
    }
    std::string Call(int depth) {
        const uint32_t pick = m_c.Below(5);
        // A recursion deeper than a few dozen calls, with a local beside
        // the parameters at each depth.
        if (pick == 0 && m_c.Chance(30))
            return "Loc(" + std::to_string(m_c.Below(45)) + ", " + Expression(depth) + ")";
        if (pick == 0)
            return "Fib(" + std::to_string(m_c.Below(8)) + ")";
        // Variables of the call's own made in its loops, one hiding a global
        // the same instruction read before, one made afresh in each round.
        if (pick == 1 && m_c.Chance(20))
            return "Mix(" + std::to_string(m_c.Below(4)) + ", " + Expression(depth) + ")";
        if (pick == 1 && m_c.Chance(40))
            return "Blk(" + std::to_string(m_c.Below(7)) + ", " + Expression(depth) + ")";
        if (pick == 1)
            return m_c.Chance(25) ? "ob.Bump(" + Expression(depth) + ")" : "o.Scale(" + Expression(depth) + ")";
        if (pick == 2 && m_c.Chance(10))
            return "Missing(1)";  // runtime error on purpose
        if (pick == 2 && m_c.Chance(40))
            return GlobalMember(depth);
        // More arguments than a call keeps by position, one of them omitted.
        if (pick == 3 && m_c.Chance(25))
            return "Lv(" + std::to_string(m_c.Below(6)) + ", " + Expression(depth) + ")";
        if (pick == 3 && m_c.Chance(25))
            return "Qd(" + std::to_string(m_c.Below(5)) + ", " + Expression(depth) + ")";
        if (pick == 3 && m_c.Chance(20))
            return "Ten(" + Expression(depth) + ", , 3, 4, 5, 6, 7, 8, " + Operand(0) + ", " + Expression(depth) + ")";
        // A call through a variable that holds one function or another, or
        // a number (runtime error 44 on purpose).
        if (pick == 4 && m_c.Chance(25))
            return "fv((" + Expression(depth) + ") & 7)";
        // A function calls only those before it.
        if (m_functions == 0)
            return "Rec(2)";
        // (Now and then a conditional left bare as the last argument.)
        return "F" + std::to_string(m_c.Below(static_cast<uint32_t>(m_functions))) + "(" + Expression(depth) + ", " +
               (m_c.Chance(5) ? Conditional(depth) : Expression(depth)) + ")";
    }
    // A member of a global object, its class named or not; GetChar
    // refuses most codes (runtime error 14 on purpose).
    std::string GlobalMember(int depth) {
        switch (m_c.Below(6)) {
        case 0: return "Math.Abs(" + Expression(depth) + ")";
        case 1: return "Abs(" + Expression(depth) + ")";
        case 2: return "Math.Max(" + Expression(depth) + ", " + Expression(depth) + ")";
        case 3: return "Math.Min(" + Operand(0) + ", " + Expression(depth) + ")";
        case 4: return "Program.IsInteger(" + Expression(depth) + ")";
        default: return "Program.GetChar(" + Expression(depth) + ")";
        }
    }
    std::string Expression(int depth) {
        static const char* const kBinary[] = {"+", "-", "*", "/", "%", "<<", ">>", "&", "|", "^", "==",
                                              "!=", "<", ">", "<=", ">=", "&&", "||", "+", "+", "-", "*"};
        std::string e = Operand(depth);
        for (int i = 0, n = static_cast<int>(m_c.Below(4)); i < n; ++i)
            e += std::string(" ") + kBinary[m_c.Below(sizeof kBinary / sizeof *kBinary)] + " " + Operand(depth);
        return e;
    }
    // A double for a condition: fractions that truncate to 0, values past
    // the integers' range (truncated to INT32_MIN), 0.0 to divide by, and
    // operands that make an infinity or NaN.
    std::string ConditionDouble() {
        static const char* const kDoubles[] = {"0.5", "-2.5", "4.0", "0.0", "1e300", "3e9", "-2147483649.0",
                                               "2147483648.0", "1.5", "(1e300 * 1e300 - 1e300 * 1e300)"};
        return kDoubles[m_c.Below(sizeof kDoubles / sizeof *kDoubles)];
    }
    // An index of a cell read by a condition, in the forms a cell's own
    // operation works out (a name, a constant, a name plus or minus a
    // constant): mostly inside the sizes (a loop's counter, z less a
    // constant), now and then any kind, negative (error 45) or one past
    // the sizes (the array grown, the new cell unset: the run stops).
    std::string CellIndex() {
        const uint32_t pick = m_c.Below(40);
        if (pick < 12 && !m_counters.empty()) {
            const std::string& counter = m_counters[m_c.Below(static_cast<uint32_t>(m_counters.size()))];
            // A For counter runs 0 to 2, a While counter 1 to 3.
            if (pick < 8)
                return counter;
            return counter + (counter[0] == 'i' ? " + 1" : " - 1");
        }
        if (pick < 18)
            return "z - " + std::to_string(61 + m_c.Below(4));
        if (pick < 21)
            return m_inFunction && m_c.Chance(50) ? "p" : Variable();
        if (pick == 21)
            return m_c.Chance(50) ? "z - 60" : "-1";
        return std::to_string(m_c.Below(4));
    }
    // A cell of a1, a2 or a3 (every kind of content once assignments have
    // stored into them), or of ca, which holds one of them or, after some
    // assignments, another kind; now and then an unset cell of g1.
    std::string CellOperand() {
        if (m_c.Chance(3))
            return "g1[" + std::to_string(m_c.Below(12)) + "]";
        const bool other = m_c.Chance(20);
        const int dimensions = other ? m_otherDimensions : 1 + static_cast<int>(m_c.Below(3));
        std::string text = (other ? "ca[" : "a" + std::to_string(dimensions) + "[") + CellIndex();
        for (int d = 1; d < dimensions; ++d)
            text += ", " + CellIndex();
        return text + "]";
    }
    // ca given an array of one to three dimensions (the conditions after it
    // index it so) or, now and then, a number, a text or an object.
    void OtherArray() {
        if (m_c.Chance(15)) {
            static const char* const kOthers[] = {"5", "\"ab\"", "o", "1.5"};
            Line(std::string("ca = ") + kOthers[m_c.Below(4)] + ";");
            return;
        }
        m_otherDimensions = 1 + static_cast<int>(m_c.Below(3));
        Line("ca = a" + std::to_string(m_otherDimensions) + ";");
    }
    // A condition of names, members, cells and number constants alone:
    // every operator (a division by a name that holds 0 now and then),
    // "!", "-" and "~", parentheses; the names, members and cells hold any
    // kind, and a name plus 0.5 makes a double of an integer.
    std::string NameCondition(int depth) {
        static const char* const kBinary[] = {"+", "-", "*", "/", "%", "<<", ">>", "&", "|", "^", "==",
                                              "!=", "<", ">", "<=", ">=", "&&", "||", "&&", "||", "<", "=="};
        const auto operand = [&]() -> std::string {
            const uint32_t pick = m_c.Below(depth > 0 ? 11 : 9);
            std::string text = pick < 2   ? (m_c.Chance(50) ? ConditionDouble() : IntConstant())
                               : pick < 5 ? (m_inFunction && m_c.Chance(30) ? (m_c.Chance(50) ? "p" : "q")
                                             : m_c.Chance(25)                ? "(" + Variable() + " + 0.5)"
                                                                             : Variable())
                               : pick < 7 ? (m_c.Chance(50) ? "o.x" : "o.y")
                               : pick < 9 ? CellOperand()
                                          : "(" + NameCondition(depth - 1) + ")";
            if (m_c.Chance(15)) {
                static const char* const kUnary[] = {"!", "!", "-", "~"};
                text = kUnary[m_c.Below(4)] + text;
            }
            return text;
        };
        std::string e = operand();
        for (int i = 0, n = 1 + static_cast<int>(m_c.Below(4)); i < n; ++i)
            e += std::string(" ") + kBinary[m_c.Below(sizeof kBinary / sizeof *kBinary)] + " " + operand();
        return e;
    }
    std::string Condition() { return m_c.Chance(40) ? NameCondition(2) : Expression(1); }
    void Assignment() {
        static const char* const kAssign[] = {"=", "=", "=", "+=", "-=", "*=", "/=", "%=",
                                              "&=", "|=", "^=", "<<=", ">>="};
        const uint32_t form = m_c.Below(10);
        if (form == 0) {
            // Text building, in the forms that grow a text.
            const std::string t = Variable();
            switch (m_c.Below(5)) {
            case 0: Line(t + " = " + t + " + " + Operand(0) + ";"); return;
            case 1: Line(t + " = " + Operand(0) + " + " + t + ";"); return;
            case 3: Line(t + " = " + Operand(0) + " + " + Operand(0) + " + " + t + ";"); return;
            case 2: Line(t + " = " + t + " + " + Operand(0) + " + " + Operand(0) + ";"); return;
            default: Line(t + " = " + t + " + " + Expression(1) + ";"); return;
            }
        }
        if (form == 3 && m_c.Chance(30)) {
            Line("fv = " + Callee() + ";");
            return;
        }
        if (form == 3 && m_c.Chance(20)) {
            OtherArray();
            return;
        }
        // Now and then a reference: the object, a new one, or an array; or
        // the object deleted, which clears every value still holding it.
        if (form == 4 && m_c.Chance(20)) {
            static const char* const kReferences[] = {"o", "o", "a1", "New Obj(1, 2)", "New Obj(3, 4)"};
            if (m_c.Chance(15))
                Line("Delete o;");
            else if (m_c.Chance(10))
                Line("ob.in = " + std::string(m_c.Chance(50) ? "o" : "New Obj(5, 6)") + ";");
            else
                Line(Place() + " = " + kReferences[m_c.Below(5)] + ";");
            return;
        }
        if (form == 5 && m_c.Chance(40)) {
            Line(GrowingPlace() + " = " + Expression(m_c.Below(3)) + ";");
            return;
        }
        if (form == 1) {
            // A step by a constant, in each spelling.
            const std::string place = Place();
            switch (m_c.Below(4)) {
            case 0: Line(place + (m_c.Chance(50) ? "++;" : "--;")); break;
            case 1: Line(place + (m_c.Chance(50) ? " += " : " -= ") + IntConstant() + ";"); break;
            case 2: {
                // Now and then with the right side in parentheses.
                const std::string right = place + (m_c.Chance(50) ? " + " : " - ") + IntConstant();
                Line(place + " = " + (m_c.Chance(30) ? "(" + right + ")" : right) + ";");
                break;
            }
            default: Line(place + " = " + Place() + " + " + IntConstant() + ";"); break;
            }
            return;
        }
        if (form == 2) {
            Line("out = out + " + Expression(1) + " + \",\";");
            return;
        }
        if (form == 6 && m_c.Chance(60)) {
            NameAssignment();
            return;
        }
        // The program's own variable under a name that blocks make as
        // theirs: from then on those blocks write it.
        if (m_depth == 0 && m_c.Chance(5)) {
            Line("t" + std::to_string(m_c.Below(3)) + " = " + Expression(1) + ";");
            return;
        }
        // A conditional left bare on the right: the assignment before the
        // "?" is reduced first, and the way chosen only makes the
        // statement's value.
        if (m_c.Chance(4)) {
            Line(Place() + " = " + Conditional(m_c.Below(2)) + ";");
            return;
        }
        Line(Place() + " " + kAssign[m_c.Below(sizeof kAssign / sizeof *kAssign)] + " " + Expression(m_c.Below(3)) + ";");
    }
    // A name assigned (every compound operator too) from names, members
    // and integer constants alone, which hold any kind: now and then a
    // parameter, or a name no statement made before (a new variable, or
    // error 41 for a compound operator); or a cell, of a1, a2, a3 (any
    // content, bad indices) or of g1, g2 (made by the store, the array
    // grown), mostly by "=".
    void NameAssignment() {
        static const char* const kAssign[] = {"=", "=", "=", "+=", "-=", "*=", "/=", "%=",
                                              "&=", "|=", "^=", "<<=", ">>="};
        std::string target = Variable();
        if (m_c.Chance(30)) {
            const uint32_t pick = m_c.Below(5);
            // (Indices as a cell's own operation takes them, half the time.)
            const auto index = [&] { return m_c.Chance(50) ? CellIndex() : Index(); };
            target = pick < 3 ? "a" + std::to_string(pick + 1) + "[" + index() + (pick > 0 ? ", " + index() : "") +
                                    (pick > 1 ? ", " + index() : "") + "]"
                              : GrowingPlace();
            // The right side now and then a lone name, integer constant or
            // cell, which the store reads by itself.
            std::string right;
            switch (m_c.Below(10)) {
            case 0: right = Variable(); break;
            case 1: right = IntConstant(); break;
            case 2: case 3: right = CellOperand(); break;
            default: right = NameCondition(static_cast<int>(m_c.Below(3))); break;
            }
            Line(target + " " + (m_c.Chance(80) ? "=" : kAssign[m_c.Below(sizeof kAssign / sizeof *kAssign)]) + " " +
                 right + ";");
            return;
        }
        if (m_c.Chance(12)) {
            // A member of the object or of the box, which holds any kind
            // (or is gone with a deleted object).
            static const char* const kMembers[] = {"o.x", "o.y", "ob.n", "ob.x"};
            target = kMembers[m_c.Below(4)];
        } else if (m_inFunction && m_c.Chance(30))
            target = m_c.Chance(50) ? "p" : "q";
        else if (m_c.Chance(5))
            target = "n" + std::to_string(m_c.Below(2));
        // The right side now and then a lone cell, which a compound store
        // reads by itself.
        const std::string right = m_c.Chance(10) ? CellOperand() : NameCondition(static_cast<int>(m_c.Below(3)));
        Line(target + " " + kAssign[m_c.Below(sizeof kAssign / sizeof *kAssign)] + " " + right + ";");
    }
    void Block() {
        Line("{");
        ++m_depth;
        // Now and then a variable of the block's own, dropped at its end: a
        // new name (made again each time the block runs), or a Var that hides
        // a global for the rest of the block, maybe only in some rounds.
        std::string own;
        const uint32_t local = m_c.Below(10);
        if (local == 0) {
            // (Now and then from a lone cell, which the store reads by itself.)
            own = "t" + std::to_string(m_c.Below(3));
            Line(own + " = " + (m_c.Chance(30) ? CellOperand() : Expression(1)) + ";");
        } else if (local == 1) {
            const std::string condition = m_c.Chance(50) ? "If (" + Expression(1) + ") " : std::string();
            Line(condition + "Var " + Variable() + " = " + Expression(1) + ";");
        }
        for (int s = 0, n = 1 + static_cast<int>(m_c.Below(3)); s < n; ++s)
            Statement();
        // A block that made its own variable, left early now and then (in
        // a loop round, or by Return in a call).
        if (!own.empty() && m_c.Chance(25) && (m_loopDepth > 0 || m_inFunction)) {
            const std::string jump = m_loopDepth > 0 ? (m_c.Chance(50) ? "Break;" : "Continue;")
                                                     : "Return " + own + ";";
            Line("If (" + Expression(0) + ") " + jump);
        }
        if (!own.empty())
            Line("out = out + " + own + " + \",\";");
        --m_depth;
        Line("}");
    }
    void Statement() {
        uint32_t kind = m_depth >= 3 ? 0 : m_c.Below(12);
        // Loops only outside functions and not inside each other: a text
        // that doubles in every round then stays small.
        if ((kind == 7 || kind == 8) && (m_inFunction || m_loopDepth > 0))
            kind = 0;
        switch (kind) {
        case 6: {
            Line("If (" + Condition() + ")");
            Block();
            if (m_c.Chance(50)) {
                Line("Else");
                Block();
            }
            return;
        }
        case 7: {
            const std::string i = "i" + std::to_string(m_loops++);
            if (m_c.Chance(20)) {
                // A body of the integer rounds' shapes on variables of any
                // kind: rounds while they hold integers, else a chain from
                // a later round on.
                Line("For (" + i + " = 0; " + i + " < " + std::to_string(3 + m_c.Below(3)) + "; " + i + "++) { " +
                     Variable() + " = " + Variable() + " + " + Variable() + "; " + Variable() + " += " + Variable() +
                     "; }");
                return;
            }
            if (m_c.Chance(10)) {
                // Rounds enough for a store and a condition of names whose
                // integer steps keep missing (a name made a double) to stand
                // aside and be worked out on numbers of both kinds; then the
                // name an integer again.
                const std::string b = Variable();
                Line(b + " = " + b + " + 0.5;");
                Line("For (" + i + " = 0; " + i + " < 70; " + i + "++) { " + Variable() + " = " + b + " * " +
                     Variable() + " - " + Variable() + "; If (" + Variable() + " + " + b + " < " + Variable() +
                     ") " + Variable() + " += " + i + "; If (" + i + " == 66) " + b + " = " + i + "; }");
                return;
            }
            Line("For (" + i + " = 0; " + i + " < " + std::to_string(1 + m_c.Below(3)) + "; " + i + "++)");
            ++m_loopDepth;
            m_counters.push_back(i);
            LoopBody();
            m_counters.pop_back();
            --m_loopDepth;
            return;
        }
        case 8: {
            const std::string w = "w" + std::to_string(m_loops++);
            Line(w + " = 0;");
            Line("While (" + w + " < " + std::to_string(1 + m_c.Below(3)) + ") {");
            ++m_depth;
            ++m_loopDepth;
            m_counters.push_back(w);
            Line(w + "++;");
            for (int s = 0, n = 1 + static_cast<int>(m_c.Below(3)); s < n; ++s)
                Statement();
            m_counters.pop_back();
            --m_loopDepth;
            --m_depth;
            Line("}");
            return;
        }
        case 9: {
            const bool texts = m_c.Chance(30);
            Line("Switch (" + (texts ? std::string(m_c.Chance(50) ? "\"b\"" : Variable()) : Expression(1)) + ") {");
            ++m_depth;
            // The Default (when there is one) at any place among the labels,
            // so that a round can fall from it into a label.
            const int n = 1 + static_cast<int>(m_c.Below(4));
            const int defaultAt = m_c.Chance(50) ? static_cast<int>(m_c.Below(static_cast<uint32_t>(n) + 1)) : -1;
            for (int l = 0; l <= n; ++l) {
                if (l == defaultAt) {
                    Line("Default:");
                    ++m_depth;
                    Statement();
                    --m_depth;
                }
                if (l == n)
                    break;
                Line(texts ? "Case \"" + TextLabel() + "\":" : "Case " + IntConstant() + ":");
                ++m_depth;
                Statement();
                if (m_c.Chance(60))
                    Line("Break;");
                --m_depth;
            }
            --m_depth;
            Line("}");
            return;
        }
        case 10:
            if (m_c.Chance(20)) {
                static const char* const kErrors[] = {"v0 = 1 / 0;", "v1 = \"a\" * 2;", "v2 = o + 1;", "v3 = 5 % 0;"};
                Line(kErrors[m_c.Below(4)]);
                return;
            }
            if (m_c.Chance(15)) {
                Line("pe.Start(" + Expression(1) + ");");
                return;
            }
            Line(Call(1) + ";");
            return;
        default: Assignment(); return;
        }
    }
    void LoopBody() {
        Line("{");
        ++m_depth;
        for (int s = 0, n = 1 + static_cast<int>(m_c.Below(3)); s < n; ++s) {
            if (m_c.Chance(10)) {
                // Braced, the jump leaves a plain block on its way.
                const std::string jump = m_c.Chance(50) ? "Break;" : "Continue;";
                Line("If (" + (m_c.Chance(40) ? NameCondition(1) : Expression(0)) + ") " +
                     (m_c.Chance(30) ? "{ " + jump + " }" : jump));
                continue;
            }
            Statement();
        }
        --m_depth;
        Line("}");
    }

    CChoices& m_c;
    std::string m_out;
    int m_depth = 0;
    int m_loops = 0;
    int m_loopDepth = 0;
    int m_functions = 0;
    bool m_inFunction = false;
    // The counters of the loops around the statement being written.
    std::vector<std::string> m_counters;
    // How many indices the cells of ca are read with (the dimensions of
    // the array last given to it).
    int m_otherDimensions = 1;
};

// A value as text, arrays and script objects with their contents.
inline std::string Describe(const CCompiledProgram& in, const CValue& value, int depth = 0);

inline std::string DescribeTable(const CCompiledProgram& in, const CVariableTable& table, int depth) {
    std::vector<std::string> lines;
    for (int b = 0; b < table.GetBucketCount(); ++b) {
        for (uint32_t p = table.GetBucketHead(b); p != 0;) {
            const uint32_t key = table.GetKeyAt(p);
            const CVariable* variable = table.GetNext(p);
            if (variable == nullptr)
                continue;
            const char* name = in.GetName(key);
            lines.push_back(std::string(name != nullptr ? name : "?") + "@" + std::to_string(variable->level) + "=" +
                            Describe(in, variable->value, depth + 1));
        }
    }
    std::sort(lines.begin(), lines.end());
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

inline std::string Describe(const CCompiledProgram& in, const CValue& value, int depth) {
    char number[64];
    switch (value.GetTag()) {
    case CValue::kInt: return "i" + std::to_string(value.GetInt());
    case CValue::kDouble: std::snprintf(number, sizeof number, "d%.17g", value.GetDouble()); return number;
    case CValue::kText: return "t\"" + std::string(value.GetText() != nullptr ? value.GetText() : "(null)") + "\"";
    case CValue::kFunction: return "f";
    case CValue::kArray: {
        CScriptArray* array = value.GetArray();
        if (array == nullptr)
            return "a(none)";
        std::string text = "a" + std::to_string(array->m_dimensionCount) + "[";
        for (int d = 0; d < array->m_dimensionCount; ++d)
            text += std::to_string(array->m_sizes[d]) + ",";
        text += "]{";
        for (uint32_t i = 0; i < array->GetCellCount() && depth < 4; ++i) {
            const CValue* cell = array->GetCell(i);
            text += cell != nullptr ? Describe(in, *cell, depth + 1) : "-";
            text += ";";
        }
        return text + "}";
    }
    case CValue::kObject: {
        CIBaseClassImpl* object = value.GetObject();
        if (object == nullptr)
            return "o(null)";
        std::string text = "o" + std::to_string(object->m_classId);
        if (object->m_classId == kScriptObjectClassId && depth < 3)
            text += "{" + DescribeTable(in, static_cast<CIBaseObjectVar*>(object)->m_variables, depth) + "}";
        return text;
    }
    default: return "k" + std::to_string(value.GetTag());
    }
}

// What a run shows: its error (text with line, empty when it ran to its end)
// and the global variables it left.
struct COutcome {
    std::string error;
    std::string variables;
    // The statement boundaries passed (the work between statements is done
    // at each; the tick period is made longer than any run, so that the
    // countdown counts them).
    int64_t boundaries = 0;
    // The countdown to the next period's work, as the run left it.
    int32_t countdown = 0;
};

const int32_t kCountingTickPeriod = 1 << 30;

// fastPaths false: the general evaluator alone; shortcuts false: the
// translation without the shape-matched shortcuts beside it; tickPeriod:
// the statements between two periods' work.
inline COutcome RunProgram(const std::string& source, bool fastPaths, bool shortcuts = true,
                           int32_t tickPeriod = kCountingTickPeriod) {
    COutcome outcome;
    CScriptCompiler compiler;
    compiler.AddSourceText("program", source.c_str(), static_cast<uint32_t>(source.size()), kModuleOwnsText);
    char text[256];
    if (!compiler.Compile()) {
        outcome.error = std::string("compile: ") + FormatErrorMessage(*compiler.GetLastError(), text, sizeof text, true);
        return outcome;
    }
    CCompiledProgram program = compiler.TakeProgram();
    CInterpretor interpretor;
    BindEventPoster poster;  // New Timer(): posts events to its handler
    interpretor.m_fastPaths = fastPaths;
    interpretor.m_shortcuts = shortcuts;
    try {
        interpretor.PrepareRun(&program);
        interpretor.m_tickPeriod = tickPeriod;
        if (!interpretor.Run(&program, 0))
            outcome.error = FormatErrorMessage(*interpretor.GetLastError(), text, sizeof text, true);
    } catch (const CIError& error) {
        outcome.error = std::string("thrown: ") + FormatErrorMessage(error, text, sizeof text, true);
    }
    outcome.variables = DescribeTable(program, interpretor.m_variables, 0);
    // The first boundary starts the period.
    outcome.boundaries = int64_t{kCountingTickPeriod} - interpretor.TickCountdown() + 1;
    outcome.countdown = interpretor.TickCountdown();
    return outcome;
}

}  // namespace differential
