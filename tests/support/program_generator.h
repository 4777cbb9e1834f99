#pragma once
// Random script programs over the operation set, and running one program
// with the fast paths on or off: the differential test (tests/runtime) and
// its libFuzzer target (fuzz/) compare the two outcomes.
//
// A program has global variables v0..v5, each keeping to numbers or to
// texts, arrays of 1 to 3 dimensions, a script object with members and a
// method, a second one whose member holds the first (members reached
// through members), a third held by r, a few functions (each may call only
// those before it, one recursion of bounded depth, one called through a
// parameter, one whose local a function it calls makes a global of the same
// name), then statements: assignments with every operator and
// compound operator (some of names, members and integer constants alone),
// ++/--, the conditional (of numbers, texts and objects), nested If/Else,
// For and While loops of a few rounds, Switch over integers and texts with
// fall-through, Break and Continue (also from blocks deep in a round),
// variables of a block's own (new names and Var), text building, and
// events posted to a handler that changes variables the program reads
// (delivered at the next statement boundary, also inside loop rounds and
// calls).
// The generator follows the kinds each place may hold and mostly chooses
// operands that fit (numbers in arithmetic, texts joined and compared, a
// divisor made odd, indices inside the sizes), so that most programs run
// far; mistakes come on purpose, now and then anywhere (any operand, any
// index, any divisor) and mostly in a program's second half (division by
// zero, a text or an object or an array in arithmetic, a missing name or
// function, a negative index, recursion too deep, a wrong number of
// indices, Delete of a number, Continue in a Switch).
// Every loop has a counter no other statement writes, so every program ends.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "runtime/base/error_text.h"
#include "runtime/compiler/script_compiler.h"
#include "runtime/interp/interpretor.h"
#include "runtime/interp/values/script_array.h"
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
        Line("Function Obj(a, b) { This.x = a; This.y = b; This.Sum = ObjSum; This.Scale = ObjScale; This.Me = ObjMe; }");
        Line("Function ObjMe() { Return This; }");
        Line("Function ObjSum() { Return This.x + This.y; }");
        Line("Function ObjScale(k) { This.x = This.x * k; Return This.x; }");
        // The box has an x of its own: a member path must not read it for in.x.
        Line("Function Box(o) { This.in = o; This.x = 9; This.n = 0; This.Bump = BoxBump; This.Fwd = BoxFwd; }");
        Line("Function BoxBump(k) { This.in.x += k; This.n++; Return This.in.y - This.n; }");
        // Methods called on the object a member holds, through This: without
        // arguments, with arguments that only read and with one that calls.
        Line("Function BoxFwd(k) { Return This.in.Scale(1) + This.in.Sum() * (k & 3) + This.in.Scale(Rec(k & 1) & 1); }");
        // Members made by "=" on an object past its constructor's: plain, by
        // their first cell, in some calls only, one holding a method that
        // calls another through This.
        // A member array's cell read through This, by an index that calls.
        Line("Function ObjTwice() { Return This.Sum() * 2; }");
        Line("Function ObjCell(k) { Return This.cells[k & 3] * 2 + This.cells[(Rec(0) - 1 + k) & 3]; }");
        Line("Function Grow(k) { g = New Obj(k, 2); g.made = k; g.cells[k & 3] = k * 2; g.cells[k & 3] += 1; "
             "If (k & 1) g.odd = k; Else g.made += 1; g.Twice = ObjTwice; g.Cell = ObjCell; "
             "Return g.made + g.cells[k & 3] + g.Twice() + g.Cell(k); }");
        // A member array's cells assigned through This and through a name:
        // made by the first store, compound, an object over a number and a
        // number over it, an index that calls, a right side that calls the
        // method that rewrites the cells, one that replaces the array.
        Line("Function McPut(k) { For (j = 0; j < 4; j++) This.cells[j] = j + k; This.cells[k & 3] += Rec(k & 1); "
             "This.cells[Rec(0) + 2] = This; This.cells[3] = This.cells[k & 1] * 2; Return This.cells[(k + 1) & 3]; }");
        Line("Function McSwap(mo) { mo.cells = 0; mo.cells[1] = 40; Return 2; }");
        Line("Function Mcs(k) { mo = New Obj(k, 1); mo.Put = McPut; mo.cells[k & 3] = k * 3; mo.cells[1] = mo.Put(k); "
             "cv = mo.cells[1] + mo.cells[3]; mo.cells[0] = McSwap(mo); Return cv + mo.cells[1]; }");
        // Members made on This by a constructor while their right side runs
        // code: a method of the object a member holds, a member made on that
        // object, a function given This that makes a member on it, makes an
        // object and collects; objects given to parameters that are then
        // given numbers.
        Line("Function WrapPart(w, k) { w.part = k; g2 = New Obj(k, 3); Program.Flush(); Return g2.Sum(); }");
        Line("Function Wrap(k) { This.in = New Obj(k, 1); This.a = This.in.Scale(Rec(k & 1) + 1); "
             "This.in.w = This.a + Rec(k & 1); This.b = WrapPart(This, k); }");
        Line("Function Take(p, k) { p = k; Program.Flush(); Return p; }");
        Line("Function Wraps(k) { wr = New Wrap(k); Return wr.a + wr.in.w + wr.b + wr.part + Take(wr, 1) + "
             "Take(New Obj(k, 5), 2); }");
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
        // A local whose first store in some calls comes after a call that
        // makes a global of its name (This's member in a call without an
        // object): from then on every depth stores into that global, those
        // already past their store too.
        Line("Function Mg(k) { This.lm = k; Return k & 3; }");
        Line("Function Lm(n, s) { If (n == 2) Mg(s); lm = s + n; If (n > 0) lm = lm - Lm(n - 1, s); Return lm * 2; }");
        // A block's variable inside a While inside an If of a recursive
        // call, dropped while the call goes on to read its parameters, its
        // locals, a global and This's member through a method.
        Line("Function Qd(n, s) { lq = s; If (n > 0) { kq = 0; While (kq < 3) { If (kq != 1) { tq = lq + kq; "
             "lq = tq * 2 - n + v1; } kq++; } lq = lq - Qd(n - 1, lq & 15) + o.Scale(1); } Return lq + n; }");
        // A function passed as an argument and called through the parameter.
        Line("Function Twice(f, n) { Return f(f(n) & 7) + 1; }");
        // String members called on a text a member holds: arguments that
        // only read (names, This's members), that call, that change the
        // member meanwhile.
        Line("Function Tx(s) { This.s = s; This.n = 1; This.At = TxAt; }");
        Line("Function TxAt(k) { Return This.s.GetAscii(k & 3) * 2 + This.s.IndexOf(\"b\", This.n) + "
             "This.s.CharAt(TxSet(This, k)).Length(); }");
        Line("Function TxSet(t, k) { t.s = \"zz\" + k; Return k & 1; }");
        // The same members on a member's text and on a name's with
        // arguments of other kinds (a double, a number where a text is
        // wanted, a text where a number is), left out, and out of range;
        // each site more than once (a site's first call fills its cache).
        Line("Function TxKinds(k) { t = New Tx(\"a1b\" + k); tk = t.s; rk = 0; For (jk = 0; jk < 3; jk++) "
             "rk = rk * 3 + t.s.GetAscii(k - 2) + t.s.CharAt(k * 0.5).Length() + t.s.IndexOf(k & 1, 0) + "
             "tk.IndexOf(\"b\") + tk.GetAscii() + tk.SubString(k - 3, (k & 3) - 1).Length() + "
             "t.s.SubString(\"1\").Length() + tk.LastIndexOf(k & 1) + tk.CharAt(k & 7).Length() + "
             "t.s.SubString(k & 3).Length(); Return rk; }");
        Line("Function TxUse(k) { t = New Tx(\"ab\" + k); t.s += \"cb\"; Return t.s.GetAscii(k & 3) + "
             "t.s.LastIndexOf(\"b\") + t.s.Length() + t.s.SubString(k & 1, Rec(k & 1)).Length() + t.At(k) + "
             "t.s.Length() + TxKinds(k); }");
        // Each variable keeps to one kind, a number or a text (always one of
        // each); v5 takes the events' numbers.
        m_classes.clear();
        for (int v = 0; v < kVariables; ++v)
            m_classes["v" + std::to_string(v)] = v < kVariables - 1 && m_c.Chance(25) ? kText : kNumber;
        m_classes["v" + std::to_string(m_c.Below(kVariables - 1))] = kText;
        m_classes["v" + std::to_string(m_c.Below(kVariables - 1))] = kNumber;
        m_classes["nz"] = kNumber;
        // The dimensions of the array ca holds first (the functions index it
        // so).
        m_otherDimensions = 1 + static_cast<int>(m_c.Below(3));
        m_functions = 0;
        m_wildPerMille = kWildEarly;
        m_late = false;
        const int functions = 1 + static_cast<int>(m_c.Below(3));
        for (int f = 0; f < functions; ++f) {
            m_out += "Function F" + std::to_string(f) + "(p, q) {\n";
            m_inFunction = true;
            m_depth = 1;
            ResetKinds();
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
        ResetKinds();
        Line("fv = " + Callee() + ";");
        for (int v = 0; v < kVariables; ++v) {
            const std::string name = "v" + std::to_string(v);
            Line(name + " = " + (Wild() ? OtherConstant() : m_classes[name] == kText ? TextConstant() : NumberConstant()) +
                 ";");
        }
        Line("nz = 3;");
        Line("o = New Obj(" + IntConstant() + ", " + IntConstant() + ");");
        Line("ob = New Box(o);");
        Line("r = New Obj(" + IntConstant() + ", 4);");
        Line("pe = New Timer(); pe.OnTimeElapsed = Ev;");
        // The arrays are made at the top level (a name first assigned inside a
        // block is that block's own), then every cell is set: an unset cell
        // read in arithmetic stops the run.
        Line("a1[0] = 0; a2[0, 0] = 0; a3[0, 0, 0] = 0;");
        // Arrays whose cells the stores make as they come (past the end, in
        // new rows); their unset cells are only read now and then.
        Line("g1[0] = 0; g2[0, 0] = 0;");
        Line("For (z = 0; z < 64; z++) { a1[z & 3] = z; a2[z & 3, z >> 2 & 3] = z % 5; a3[z & 3, z >> 2 & 3, z >> 4] = z - 7; }");
        OtherArray(m_otherDimensions);
        Line("out = \"\";");
        // Mistakes made on purpose come mostly in the program's second half,
        // so that most programs run far before they stop.
        for (int s = 0, n = 4 + static_cast<int>(m_c.Below(14)); s < n; ++s) {
            m_late = s >= n / 2;
            m_wildPerMille = m_late ? kWildLate : kWildEarly;
            Statement();
        }
        return m_out;
    }

private:
    static constexpr int kVariables = 6;
    // The kinds a place may hold when a statement runs: a set, of more than
    // one kind where ways that differ meet (an If and its Else, a loop's
    // rounds, a Switch's labels) or where a store chose anything.
    static constexpr uint8_t kInt = 1, kDouble = 2, kText = 4, kObject = 8, kArray = 16, kFunction = 32, kUnset = 64;
    static constexpr uint8_t kNumber = kInt | kDouble, kAnything = 127;
    using CKinds = std::map<std::string, uint8_t>;
    // The chance (per thousand) of each choice to take anything instead of
    // what fits: a text in arithmetic, a missing name, a zero divisor, an
    // index out of the sizes...
    static constexpr uint32_t kWildEarly = 2, kWildLate = 7;

    void Line(const std::string& text) { m_out += std::string(static_cast<size_t>(m_depth) * 4, ' ') + text + "\n"; }

    // (At the top of the range: fuzzer bytes used up read as 0, which
    // must not make every choice wild.)
    bool Wild() {
        if (m_c.Below(1000) < 1000 - m_wildPerMille)
            return false;
        m_wildUsed = true;
        return true;
    }
    uint8_t KindOf(const std::string& place) const {
        const auto found = m_kinds.find(place);
        return found != m_kinds.end() ? found->second : kUnset;
    }
    // Whether the place holds only kinds among want.
    bool Holds(const std::string& place, uint8_t want) const { return (KindOf(place) & ~want) == 0; }
    // The kinds of a program's start: every variable of its kind, every
    // member and cell a number, the objects made, the new names unmade.
    void ResetKinds() {
        m_kinds = m_classes;
        for (const char* number : {"p", "q", ".x", ".y", ".n", ".bx", "a1", "a2", "a3"})
            m_kinds[number] = kNumber;
        for (const char* object : {"o", "ob.in", "r"})
            m_kinds[object] = kObject;
        m_kinds["g1"] = m_kinds["g2"] = kNumber | kUnset;
        m_kinds["fv"] = kFunction;
        m_kinds["ca"] = kArray;
        m_kinds["ca.dims"] = static_cast<uint8_t>(1u << (m_otherDimensions - 1));
    }
    // Where two ways meet: each place may hold what it held on either.
    void Join(const CKinds& other) {
        for (const auto& [place, kinds] : other)
            m_kinds[place] = KindOf(place) | kinds;
        for (auto& [place, kinds] : m_kinds)
            if (other.find(place) == other.end())
                kinds |= kUnset;
    }
    // A store: a variable holds what was stored; a member or a cell (others
    // of the same name or array may differ) adds it.
    void Store(const std::string& place, uint8_t kinds) {
        if (place.empty())
            return;
        if (place[0] == '.' || place[0] == 'a' || place[0] == 'g')
            m_kinds[place] = KindOf(place) | kinds;
        else
            m_kinds[place] = kinds;
    }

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
    std::string NumberConstant() { return m_c.Chance(80) ? IntConstant() : Double(); }
    std::string TextConstant() {
        static const char* const kTexts[] = {"\"\"", "\"ab\"", "\"12\"", "\"x y\"", "\"3.5\"", "\"b\"", "\"a\""};
        return kTexts[m_c.Below(sizeof kTexts / sizeof *kTexts)];
    }
    std::string OtherConstant() { return m_c.Chance(50) ? NumberConstant() : TextConstant(); }
    // A number that is not 0, or a name or operand made odd: the right of
    // "/" and "%" (now and then anything: a division by zero on purpose).
    std::string Divisor(int depth) {
        static const char* const kNonZero[] = {"1", "2", "3", "7", "-1", "-5", "100", "0x7FFFFFFF", "1.5", "-0.25",
                                               "1e10", "31"};
        if (Wild())
            return Operand(depth);
        switch (m_c.Below(4)) {
        case 0: return "(" + NumberVariable() + " | 1)";
        case 1: return "(" + Operand(depth) + " | 1)";
        default: return kNonZero[m_c.Below(sizeof kNonZero / sizeof *kNonZero)];
        }
    }
    // What fv holds: a function of one parameter, or now and then a number.
    std::string Callee() {
        static const char* const kCallees[] = {"Rec", "Fib"};
        if (Wild())
            return "5";
        return kCallees[m_c.Below(2)];
    }
    std::string Variable() { return "v" + std::to_string(m_c.Below(kVariables)); }
    // A variable that holds only kinds among want ("" when none does), now
    // and then any.
    std::string VariableOf(uint8_t want) {
        if (Wild())
            return Variable();
        std::vector<std::string> fitting;
        for (int v = 0; v < kVariables; ++v)
            if (Holds("v" + std::to_string(v), want))
                fitting.push_back("v" + std::to_string(v));
        return fitting.empty() ? std::string() : fitting[m_c.Below(static_cast<uint32_t>(fitting.size()))];
    }
    // A variable that holds a number; or, when none does, a parameter or
    // nz, which only such stores write.
    std::string NumberVariable() {
        const std::string v = VariableOf(kNumber);
        if (!v.empty())
            return v;
        return m_inFunction ? (m_c.Chance(50) ? "p" : "q") : "nz";
    }
    // A member of an object, when the object is there and the member holds
    // a number (anything now and then).
    bool MemberFits(const std::string& owner, const std::string& member, uint8_t want = kNumber) {
        return Wild() || (Holds(owner, kObject) && Holds(member, want));
    }
    // An index of a1, a2 or a3: a constant, a number masked, z (64 once
    // the arrays are filled) less a constant, or now and then a bare name
    // (a text, a double, a negative number or one past the sizes, which
    // grows the array).
    std::string Index() {
        if (Wild())
            return m_inFunction && m_c.Chance(50) ? "p" : Variable();
        switch (m_c.Below(20)) {
        case 0: case 1: case 2: case 3: return "(" + NumberVariable() + " & 3)";
        case 4: case 5: case 6: return "z - " + std::to_string(61 + m_c.Below(4));
        case 7: return "(" + (m_inFunction && m_c.Chance(50) ? std::string("p") : NumberVariable()) + " & 3)";
        default: return std::to_string(m_c.Below(4));
        }
    }
    // A place that can be assigned: a variable, an array cell, a member;
    // kind names the place in m_kinds, owner the object a member is of.
    struct CPlace {
        std::string text, kind, owner;
    };
    CPlace AnyPlace() {
        switch (m_c.Below(9)) {
        case 0: return {"a1[" + Index() + "]", "a1", ""};
        case 1: return {"a2[" + Index() + ", " + Index() + "]", "a2", ""};
        case 2: return {"a3[" + Index() + ", " + Index() + ", " + Index() + "]", "a3", ""};
        case 3: {
            // A member of the object, or one reached through the box's
            // member (the same object until one of them is replaced), or of
            // the other object.
            static const CPlace kMembers[] = {{"o.x", ".x", "o"},         {"o.y", ".y", "o"},
                                              {"o.x", ".x", "o"},         {"o.y", ".y", "o"},
                                              {"ob.in.x", ".x", "ob.in"}, {"ob.in.y", ".y", "ob.in"},
                                              {"ob.n", ".n", "ob"},       {"r.x", ".x", "r"}};
            return kMembers[m_c.Below(sizeof kMembers / sizeof *kMembers)];
        }
        case 4:
            if (m_inFunction && m_c.Chance(50)) {
                const std::string parameter = m_c.Chance(50) ? "p" : "q";
                return {parameter, parameter, ""};
            }
            [[fallthrough]];
        default: {
            const std::string v = Variable();
            return {v, v, ""};
        }
        }
    }
    bool Fits(const CPlace& place, uint8_t want) const {
        return (place.owner.empty() || place.owner == "ob" || Holds(place.owner, kObject)) && Holds(place.kind, want);
    }
    // A place that holds a number (anything now and then).
    CPlace NumberPlace() {
        if (Wild())
            return AnyPlace();
        for (int tries = 0; tries < 8; ++tries) {
            CPlace place = AnyPlace();
            if (Fits(place, kNumber))
                return place;
        }
        const std::string v = NumberVariable();
        return {v, v, ""};
    }
    std::string Place() { return NumberPlace().text; }
    // A cell of g1 or g2, which the store may have to make, the array grown
    // to hold it: indices from names and constants, now and then negative
    // (error 45).
    std::string GrowingIndex() {
        switch (m_c.Below(5)) {
        case 0: return std::to_string(m_c.Below(20));
        case 1: return "(" + NumberVariable() + " & 15)";
        case 2: return "(" + NumberVariable() + " & 7) + " + std::to_string(m_c.Below(5));
        case 3: return Wild() ? "(" + Variable() + " % 5)" : "z - " + std::to_string(50 + m_c.Below(14));
        default: return m_inFunction ? "(p & 7) + 1" : "(" + NumberVariable() + " & 3) * 2";
        }
    }
    CPlace GrowingPlace() {
        if (m_c.Chance(50))
            return {"g1[" + GrowingIndex() + "]", "g1", ""};
        return {"g2[" + GrowingIndex() + ", " + GrowingIndex() + "]", "g2", ""};
    }
    // A member call (also on a member's object, and through This in a
    // method), or members behind a call's result, behind a
    // parenthesis, behind New's and behind a conditional that chooses
    // one of two objects.
    std::string MemberChain(int depth) {
        switch (m_c.Below(9)) {
        case 0: case 1: if (MemberFits("o", ".x") && Holds(".y", kNumber)) return "o.Sum()"; break;
        case 2: if (MemberFits("o", ".x")) return m_c.Chance(50) ? "o.Me().x" : "(o).y"; break;
        case 3: if (MemberFits("ob.in", ".x") && Holds(".y", kNumber)) return "ob.in.Me().Sum()"; break;
        case 4: if (MemberFits("ob.in", ".x")) return "(ob).in.Me().x"; break;
        case 5:
            if (MemberFits("r", ".x") && Holds("o", kObject))
                return "(" + Condition(depth) + " ? o : r)." + (m_c.Chance(50) ? "x" : "Sum()");
            break;
        case 6: if (MemberFits("r", ".x") && Holds(".y", kNumber)) return "r.Sum()"; break;
        case 7:
            if (MemberFits("ob.in", ".x") && Holds(".y", kNumber))
                return m_c.Chance(50) ? "ob.in.Sum()" : "ob.Fwd(" + IntConstant() + ")";
            break;
        default: break;
        }
        return "(New Obj(2, 3)).Sum()";
    }
    // A unary operator before an operand ("-" before "-5" in parentheses:
    // "--" is the decrement).
    static std::string Unary(const std::string& op, const std::string& operand) {
        return op == "-" && operand[0] == '-' ? op + "(" + operand + ")" : op + operand;
    }
    // An operand that gives a number (anything now and then).
    std::string Operand(int depth) {
        switch (m_c.Below(depth > 0 ? 16 : 8)) {
        case 0: case 1: return Wild() ? OtherConstant() : NumberConstant();
        case 2: case 3: case 4: return Wild() ? GrowingPlace().text : Place();
        case 5: return m_inFunction ? (m_c.Chance(50) ? "p" : "q") : NumberVariable();
        case 6: return MemberChain(depth);
        case 7: return Wild() ? "\"t\"" : IntConstant();
        case 8: return "(" + Expression(depth - 1) + ")";
        case 9: {
            static const char* const kUnary[] = {"-", "!", "~"};
            return Unary(kUnary[m_c.Below(3)], Operand(depth - 1));
        }
        case 10: return Call(depth - 1);
        case 11: return "(" + Conditional(depth - 1) + ")";
        case 12: return "(" + Place() + (m_c.Chance(50) ? "++)" : "--)");
        case 13: {
            // Texts compared with texts or numbers.
            static const char* const kCompare[] = {"==", "!=", "<", ">", "<=", ">="};
            return "(" + (m_c.Chance(10) ? "out" : TextExpression(depth - 1)) + " " + kCompare[m_c.Below(6)] + " " +
                   (m_c.Chance(50) ? TextOperand(depth - 1) : Operand(depth - 1)) + ")";
        }
        case 14:
            // Objects compared: the same object, or another.
            if (Holds("o", kObject) && Holds("r", kObject))
                return std::string("(") + (m_c.Chance(50) ? "o" : "ob.in") + (m_c.Chance(50) ? " == " : " != ") +
                       (m_c.Chance(50) ? "r" : "o") + ")";
            [[fallthrough]];
        default: return "Rec(" + std::to_string(m_c.Below(6)) + ")";
        }
    }
    // An operand that gives a text: a text variable or constant, a
    // conditional of texts, a text expression in parentheses.
    std::string TextOperand(int depth) {
        switch (m_c.Below(depth > 0 ? 6 : 4)) {
        case 0: case 1: {
            const std::string v = VariableOf(kText);
            if (!v.empty())
                return v;
            return TextConstant();
        }
        case 4: return "(" + Condition(depth - 1) + " ? " + TextExpression(depth - 1) + " : " + TextExpression(depth - 1) + ")";
        case 5: return "(" + TextExpression(depth - 1) + ")";
        default: return Wild() ? Operand(depth) : TextConstant();
        }
    }
    // A text followed by texts and numbers added or taken away: only the
    // first operand is a variable's text, so that no text doubles in a
    // statement.
    std::string TextExpression(int depth) {
        std::string e = TextOperand(depth);
        for (int i = 0, n = static_cast<int>(m_c.Below(3)); i < n; ++i)
            e += std::string(m_c.Chance(75) ? " + " : " - ") +
                 (m_c.Chance(50) ? TextConstant() : m_c.Chance(50) ? Operand(depth) : NumberConstant());
        return e;
    }
    std::string ExpressionOf(uint8_t kinds, int depth) {
        return kinds == kText ? TextExpression(depth) : Expression(depth);
    }
    // The conditional (only one way runs): another nested in its false
    // way, or an object tested (runtime error 18 on purpose).
    std::string Conditional(int depth) {
        const std::string test = Wild() ? "o" : Expression(depth);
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
        if (pick == 0 && m_c.Chance(25))
            return "Grow((" + Expression(depth) + ") & 7)";
        if (pick == 0 && m_c.Chance(25))
            return "Mcs((" + Expression(depth) + ") & 7)";
        if (pick == 0 && m_c.Chance(25))
            return "Wraps((" + Expression(depth) + ") & 7)";
        if (pick == 0)
            return "Fib(" + std::to_string(m_c.Below(8)) + ")";
        // Variables of the call's own made in its loops, one hiding a global
        // the same instruction read before, one made afresh in each round.
        if (pick == 1 && m_c.Chance(20) && (Wild() || (Holds("v0", kNumber) && Holds("v1", kNumber))))
            return "Mix(" + std::to_string(m_c.Below(4)) + ", " + Expression(depth) + ")";
        if (pick == 1 && m_c.Chance(40))
            return "Blk(" + std::to_string(m_c.Below(7)) + ", " + Expression(depth) + ")";
        if (pick == 1 && m_c.Chance(25) && MemberFits("ob.in", ".x") && Holds(".y", kNumber))
            return "ob.Bump(" + Expression(depth) + ")";
        if (pick == 1 && MemberFits("o", ".x"))
            return "o.Scale(" + Expression(depth) + ")";
        if (pick == 2 && m_c.Chance(10) && Wild())
            return "Missing(1)";  // runtime error on purpose
        if (pick == 2 && m_c.Chance(40))
            return GlobalMember(depth);
        // More arguments than a call keeps by position, one of them omitted.
        if (pick == 3 && m_c.Chance(25))
            return "Lv(" + std::to_string(m_c.Below(6)) + ", " + Expression(depth) + ")";
        if (pick == 3 && m_c.Chance(15))
            return "Lm(" + std::to_string(m_c.Below(5)) + ", " + Expression(depth) + ")";
        if (pick == 3 && m_c.Chance(25) && (Wild() || (Holds("v1", kNumber) && MemberFits("o", ".x"))))
            return "Qd(" + std::to_string(m_c.Below(5)) + ", " + Expression(depth) + ")";
        if (pick == 3 && m_c.Chance(20))
            return "Ten(" + Expression(depth) + ", , 3, 4, 5, 6, 7, 8, " + Operand(0) + ", " + Expression(depth) + ")";
        // A call through a variable that holds one function or another, or
        // a number (runtime error 44 on purpose); a function passed on.
        if (pick == 4 && m_c.Chance(40) && (Wild() || Holds("fv", kFunction))) {
            if (m_c.Chance(30))
                return "Twice(" + std::string(m_c.Chance(50) ? "fv" : "Fib") + ", (" + Expression(depth) + ") & 7)";
            return "fv((" + Expression(depth) + ") & 7)";
        }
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
        switch (m_c.Below(7)) {
        case 6: return "TxUse(" + Expression(depth) + ")";
        case 0: return "Math.Abs(" + Expression(depth) + ")";
        case 1: return "Abs(" + Expression(depth) + ")";
        case 2: return "Math.Max(" + Expression(depth) + ", " + Expression(depth) + ")";
        case 3: return "Math.Min(" + Operand(0) + ", " + Expression(depth) + ")";
        case 4:
            return "Program.IsInteger(" + (m_c.Chance(30) ? TextExpression(depth) : Expression(depth)) + ")";
        default: return Wild() ? "Program.GetChar(" + Expression(depth) + ")" : "Abs(" + Operand(depth) + ")";
        }
    }
    // Each binary operator has a rank of its own (higher binds tighter:
    // "%" before "/", "<<" before "%"; "||" before "&&"), equal ranks
    // reduce left to right.
    static int Rank(const std::string& op) {
        static const char* const kRanks[] = {"&&", "||", "", "", "", "", "", "", "", "", "", "",
                                             ">=", "<=", "==", "<",  ">",  "!=", "", "", "", "",
                                             "+",  "-",  "/", "*",  "&",  "|",  "^", "%", "<<", ">>"};
        for (size_t r = 0; r < sizeof kRanks / sizeof *kRanks; ++r)
            if (op == kRanks[r])
                return static_cast<int>(r) + 1;
        return 0;
    }
    // The operator after an operand: after a divisor none that binds
    // tighter than its "/" or "%" (it would make the divisor part of
    // its operand), but now and then any. divisorRank is the rank of op
    // when it divides (its right operand must not be 0), else 0.
    std::string NextOperator(std::string op, int& divisorRank) {
        if (divisorRank != 0 && Rank(op) > divisorRank && !Wild())
            op = m_c.Chance(50) ? "+" : "-";
        divisorRank = op == "/" || op == "%" ? Rank(op) : 0;
        return op;
    }
    std::string Expression(int depth) {
        static const char* const kBinary[] = {"+", "-", "*", "/", "%", "<<", ">>", "&", "|", "^", "==",
                                              "!=", "<", ">", "<=", ">=", "&&", "||", "+", "+", "-", "*"};
        std::string e = Operand(depth);
        int divisorRank = 0;
        for (int i = 0, n = static_cast<int>(m_c.Below(4)); i < n; ++i) {
            const std::string op = NextOperator(kBinary[m_c.Below(sizeof kBinary / sizeof *kBinary)], divisorRank);
            e += " " + op + " " + (divisorRank != 0 ? Divisor(depth) : Operand(depth));
        }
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
    // constant, a constant plus a name, a name or constant in
    // parentheses): mostly inside the sizes (a loop's counter, z less a
    // constant), now and then any kind, negative (error 45) or one past
    // the sizes (the array grown, the new cell unset: the run stops).
    std::string CellIndex() {
        if (Wild()) {
            if (m_c.Chance(30))
                return m_c.Chance(50) ? "z - 60" : "-1";
            return m_inFunction && m_c.Chance(50) ? "p" : Variable();
        }
        const uint32_t pick = m_c.Below(40);
        if (pick < 12 && !m_counters.empty()) {
            const std::string& counter = m_counters[m_c.Below(static_cast<uint32_t>(m_counters.size()))];
            // A For counter runs 0 to 2, a While counter 1 to 3.
            if (pick < 6)
                return counter;
            if (pick < 8)
                return "(" + counter + ")";
            if (pick < 10)
                return counter + (counter[0] == 'i' ? " + 1" : " - 1");
            return (counter[0] == 'i' ? "1 + " : "-1 + ") + counter;
        }
        if (pick < 20)
            return "z - " + std::to_string(61 + m_c.Below(4));
        if (pick < 24)
            return "(" + std::to_string(m_c.Below(4)) + ")";
        return std::to_string(m_c.Below(4));
    }
    // A cell of a1, a2 or a3 that holds numbers, or of ca while it holds
    // one of them with known dimensions (not in a function: its calls come
    // anywhere); now and then any of them, or an unset cell of g1.
    std::string CellOperand() {
        if (Wild() && m_c.Chance(30))
            return "g1[" + std::to_string(m_c.Below(12)) + "]";
        const uint8_t dims = KindOf("ca.dims");
        bool other = m_c.Chance(20) && !m_inFunction && Holds("ca", kArray) && (dims == 1 || dims == 2 || dims == 4) &&
                     Holds("a" + std::to_string(m_otherDimensions), kNumber);
        other = other || (m_c.Chance(5) && Wild());
        int dimensions = other ? m_otherDimensions : 1 + static_cast<int>(m_c.Below(3));
        for (int tries = 0; !other && tries < 3 && !Holds("a" + std::to_string(dimensions), kNumber); ++tries)
            dimensions = 1 + static_cast<int>(m_c.Below(3));
        std::string text = (other ? "ca[" : "a" + std::to_string(dimensions) + "[") + CellIndex();
        for (int d = 1; d < dimensions; ++d)
            text += ", " + CellIndex();
        return text + "]";
    }
    // ca given an array of one to three dimensions (the conditions after it
    // index it so) or, now and then, a number, a text or an object.
    void OtherArray(int dimensions = 0) {
        if (Wild()) {
            static const char* const kOthers[] = {"5", "\"ab\"", "o", "1.5"};
            Line(std::string("ca = ") + kOthers[m_c.Below(4)] + ";");
            Store("ca", kAnything);
            return;
        }
        m_otherDimensions = dimensions > 0 ? dimensions : 1 + static_cast<int>(m_c.Below(3));
        Line("ca = a" + std::to_string(m_otherDimensions) + ";");
        Store("ca", kArray);
        Store("ca.dims", static_cast<uint8_t>(1u << (m_otherDimensions - 1)));
    }
    // A condition of names, members, cells and number constants alone:
    // every operator (a divisor made odd or a constant not 0, but now and
    // then anything), "!", "-" and "~", parentheses; the names, members and
    // cells hold numbers (now and then anything), and a name plus 0.5
    // makes a double of an integer.
    std::string NameCondition(int depth) {
        static const char* const kBinary[] = {"+", "-", "*", "/", "%", "<<", ">>", "&", "|", "^", "==",
                                              "!=", "<", ">", "<=", ">=", "&&", "||", "&&", "||", "<", "=="};
        static const char* const kNonZero[] = {"1", "2", "3", "7", "-1", "-5", "100", "0x7FFFFFFF", "0.5", "-2.5",
                                               "3e9", "1e300"};
        const auto operand = [&](bool divisor) -> std::string {
            const uint32_t pick = m_c.Below(depth > 0 ? 11 : 9);
            // A divisor that may be 0 is made odd, a constant one is not 0
            // (but now and then anything).
            divisor = divisor && !Wild();
            if (divisor && pick < 2)
                return kNonZero[m_c.Below(sizeof kNonZero / sizeof *kNonZero)];
            std::string text;
            if (pick < 2)
                text = m_c.Chance(50) ? ConditionDouble() : IntConstant();
            else if (pick < 5)
                text = m_inFunction && m_c.Chance(30) ? (m_c.Chance(50) ? "p" : "q")
                       : m_c.Chance(25)               ? "(" + NumberVariable() + " + 0.5)"
                                                      : NumberVariable();
            else if (pick < 7)
                text = MemberFits("o", ".x") && Holds(".y", kNumber) ? (m_c.Chance(50) ? "o.x" : "o.y")
                                                                      : NumberVariable();
            else if (pick < 9)
                text = CellOperand();
            else
                text = "(" + NameCondition(depth - 1) + ")";
            if (m_c.Chance(15)) {
                static const char* const kUnary[] = {"!", "!", "-", "~"};
                text = Unary(kUnary[m_c.Below(4)], text);
            }
            return divisor ? "(" + text + " | 1)" : text;
        };
        std::string e = operand(false);
        int divisorRank = 0;
        for (int i = 0, n = 1 + static_cast<int>(m_c.Below(4)); i < n; ++i) {
            const std::string op = NextOperator(kBinary[m_c.Below(sizeof kBinary / sizeof *kBinary)], divisorRank);
            e += " " + op + " " + operand(divisorRank != 0);
        }
        return e;
    }
    std::string Condition(int depth = 1) {
        if (Wild())
            return TextOperand(0);
        return m_c.Chance(40) ? NameCondition(depth + 1) : Expression(depth);
    }
    // The right side of a store into a place of the kinds given, and the
    // kinds it leaves there (anything when a choice went wild).
    std::pair<std::string, uint8_t> Value(uint8_t kinds, int depth) {
        m_wildUsed = false;
        std::string text = ExpressionOf(kinds, depth);
        return {text, m_wildUsed ? kAnything : kinds == kText ? kText : kNumber};
    }
    void Assign(const CPlace& place, const std::string& op, const std::string& right, uint8_t kinds) {
        Line(place.text + " " + op + " " + right + ";");
        Store(place.kind, op == "=" ? kinds : kinds | KindOf(place.kind));
    }
    void Assignment() {
        static const char* const kAssign[] = {"=", "=", "=", "+=", "-=", "*=", "/=", "%=",
                                              "&=", "|=", "^=", "<<=", ">>="};
        const uint32_t form = m_c.Below(10);
        if (form == 0) {
            // Text building, in the forms that grow a text, and the
            // compound operators of texts.
            std::string t = VariableOf(kText);
            if (t.empty())
                t = "out";
            const std::string tail = m_c.Chance(50) ? TextConstant() : Operand(0);
            switch (m_c.Below(7)) {
            case 0: Line(t + " = " + t + " + " + tail + ";"); break;
            case 1: Line(t + " = " + tail + " + " + t + ";"); break;
            case 3: Line(t + " = " + Operand(0) + " + " + tail + " + " + t + ";"); break;
            case 2: Line(t + " = " + t + " + " + tail + " + " + Operand(0) + ";"); break;
            case 4: Line(t + " += " + tail + ";"); break;
            case 5: Line(t + " -= " + (m_c.Chance(70) ? TextConstant() : tail) + ";"); break;
            default: Line(t + " = " + t + " + (" + Expression(1) + ");"); break;
            }
            return;
        }
        if (form == 3 && m_c.Chance(30)) {
            m_wildUsed = false;
            Line("fv = " + Callee() + ";");
            Store("fv", m_wildUsed ? kAnything : kFunction);
            m_wildUsed = false;
            return;
        }
        if (form == 3 && m_c.Chance(20)) {
            // (In a function only on purpose: its calls come anywhere.)
            if (!m_inFunction || Wild())
                OtherArray();
            return;
        }
        // Now and then a reference: the object, a new one, or an array; or
        // the object deleted, which clears every value still holding it.
        if (form == 4 && m_c.Chance(20)) {
            static const char* const kReferences[] = {"o", "o", "a1", "New Obj(1, 2)", "New Obj(3, 4)"};
            if (!Holds("o", kObject) && !m_inFunction) {
                Line("o = New Obj(" + IntConstant() + ", " + IntConstant() + ");");
                Store("o", kObject);
            } else if (m_c.Chance(15) && ((!m_inFunction && m_loopDepth == 0 && Holds("o", kObject)) || Wild())) {
                // (Not in a loop's round or a call: the next would delete
                // what is no object.)
                Line("Delete o;");
                // Whatever held it holds it no more.
                for (const char* holder : {"o", "ob.in", "r"})
                    Store(holder, kObject | kUnset);
            } else if (m_c.Chance(10)) {
                Line("ob.in = " + std::string(m_c.Chance(50) && Holds("o", kObject) ? "o" : "New Obj(5, 6)") + ";");
                Store("ob.in", kObject);
            } else if (Wild()) {
                const CPlace place = AnyPlace();
                Line(place.text + " = " + kReferences[m_c.Below(5)] + ";");
                Store(place.kind, kAnything);
            } else {
                Line(std::string("r = ") + (Holds("o", kObject) && m_c.Chance(40) ? "o" : kReferences[3 + m_c.Below(2)]) +
                     ";");
                Store("r", kObject);
            }
            return;
        }
        if (form == 5 && m_c.Chance(40)) {
            const auto [right, kinds] = Value(kNumber, static_cast<int>(m_c.Below(3)));
            Assign(GrowingPlace(), "=", right, kinds);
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
            // (In parentheses: "+" binds less than most operators.)
            Line("out = out + (" + (m_c.Chance(30) ? TextExpression(1) : Expression(1)) + ") + \",\";");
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
        const CPlace place = m_c.Chance(80) ? NumberPlace() : AnyPlace();
        const uint8_t kinds = Fits(place, kText) ? kText : kNumber;
        if (m_c.Chance(4)) {
            m_wildUsed = false;
            const std::string right = Conditional(static_cast<int>(m_c.Below(2)));
            Assign(place, "=", right, m_wildUsed ? kAnything : kNumber);
            return;
        }
        std::string op = kAssign[m_c.Below(sizeof kAssign / sizeof *kAssign)];
        if (kinds == kText && op != "=" && !Wild())
            op = m_c.Chance(70) ? "+=" : "-=";
        const auto [right, rightKinds] = Value(op == "+=" || op == "-=" ? kNumber : kinds,
                                                static_cast<int>(m_c.Below(3)));
        // A divisor of a compound store made odd, but now and then.
        // (A text's compound store binds more than "&&" and "||": its right
        // side in parentheses.)
        const bool divides = op == "/=" || op == "%=";
        Assign(place, op,
               divides && !Wild()              ? "(" + right + ") | 1"
               : kinds == kText && op != "=" ? "(" + right + ")"
                                               : right,
               kinds == kText ? kText | (rightKinds & kAnything & ~kNumber) : rightKinds);
    }
    // A name assigned (every compound operator too) from names, members
    // and integer constants alone: now and then a parameter, or a name no
    // statement made before (a new variable; a compound operator only on
    // purpose, error 41), a text variable joined or added to; or a cell, of
    // a1, a2, a3 or of g1, g2 (made by the store, the array grown), mostly
    // by "=".
    void NameAssignment() {
        static const char* const kAssign[] = {"=", "=", "=", "+=", "-=", "*=", "/=", "%=",
                                              "&=", "|=", "^=", "<<=", ">>="};
        const auto pickOp = [&](bool compoundFits) {
            const std::string op = kAssign[m_c.Below(sizeof kAssign / sizeof *kAssign)];
            return compoundFits || op == "=" || Wild() ? op : std::string("=");
        };
        // The right side: a condition of names alone, made odd after "/="
        // and "%=".
        const auto right = [&](const std::string& op, const std::string& condition) {
            return (op == "/=" || op == "%=") && !Wild() ? "(" + condition + ") | 1" : condition;
        };
        if (m_c.Chance(30)) {
            const uint32_t pick = m_c.Below(5);
            // (Indices as a cell's own operation takes them, half the time.)
            const auto index = [&] { return m_c.Chance(50) ? CellIndex() : Index(); };
            const CPlace target =
                pick < 3 ? CPlace{"a" + std::to_string(pick + 1) + "[" + index() + (pick > 0 ? ", " + index() : "") +
                                      (pick > 1 ? ", " + index() : "") + "]",
                                  "a" + std::to_string(pick + 1), ""}
                         : GrowingPlace();
            // The right side now and then a lone name, integer constant or
            // cell, which the store reads by itself.
            m_wildUsed = false;
            std::string value;
            switch (m_c.Below(10)) {
            case 0: value = NumberVariable(); break;
            case 1: value = IntConstant(); break;
            case 2: case 3: value = CellOperand(); break;
            default: value = NameCondition(static_cast<int>(m_c.Below(3))); break;
            }
            const bool wild = m_wildUsed;
            // (A compound store into a cell g1 or g2 may not have made
            // yet: error 41 on purpose.)
            const std::string op = m_c.Chance(80) ? "=" : pickOp(Fits(target, kNumber) && target.kind[0] == 'a');
            Assign(target, op, right(op, value), wild ? kAnything : kNumber);
            return;
        }
        CPlace target;
        static const CPlace kMembers[] = {{"o.x", ".x", "o"}, {"o.y", ".y", "o"}, {"ob.n", ".n", "ob"},
                                          {"ob.x", ".bx", "ob"}};
        const CPlace& member = kMembers[m_c.Below(4)];
        if (m_c.Chance(12) && (Fits(member, kAnything) || Wild())) {
            // A member of the object or of the box (or of a deleted object,
            // on purpose).
            target = member;
        } else if (m_inFunction && m_c.Chance(30)) {
            target.text = target.kind = m_c.Chance(50) ? "p" : "q";
        } else if (m_c.Chance(5)) {
            target.text = target.kind = "n" + std::to_string(m_c.Below(2));
        } else {
            target.text = target.kind = Variable();
        }
        m_wildUsed = false;
        if (Fits(target, kText) && !target.text.empty() && target.text[0] == 'v') {
            // A text variable: texts joined, or texts and numbers added.
            const std::string op = Wild() ? pickOp(false) : m_c.Chance(50) ? "=" : m_c.Chance(70) ? "+=" : "-=";
            // (A compound store binds more than "&&" and "||": the
            // condition in parentheses.)
            const std::string value =
                op == "=" ? TextExpression(1) : m_c.Chance(50) ? TextOperand(0) : "(" + NameCondition(1) + ")";
            Assign(target, op, value, m_wildUsed ? kAnything : kText);
            return;
        }
        // The right side now and then a lone cell, which a compound store
        // reads by itself.
        const std::string op = pickOp(Fits(target, kNumber));
        const bool number = op == "=" || Fits(target, kNumber);
        const std::string value = m_c.Chance(10) ? CellOperand() : NameCondition(static_cast<int>(m_c.Below(3)));
        Assign(target, op, right(op, value), m_wildUsed || !number ? kAnything : kNumber);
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
            const std::string v = Variable();
            Line(condition + "Var " + v + " = " + ExpressionOf(KindOf(v) == kText ? kText : kNumber, 1) + ";");
        } else if (local == 2) {
            // A Var of a new name: made afresh each time a block runs,
            // declared again in each round of a loop whose body it is in
            // (a For body is no block of its own), hiding the one of an
            // outer block; now and then bare (it holds 0).
            own = "d" + std::to_string(m_c.Below(2));
            Line("Var " + own + (m_c.Chance(20) ? std::string(";") : " = " + Expression(1) + ";"));
        }
        for (int s = 0, n = 1 + static_cast<int>(m_c.Below(3)); s < n; ++s)
            Statement();
        // A block that made its own variable, left early now and then (in
        // a loop round, or by Return in a call).
        if (!own.empty() && m_c.Chance(25) && (m_loopDepth > 0 || m_inFunction)) {
            const std::string jump = m_loopDepth > 0 ? (m_c.Chance(50) ? "Break;" : "Continue;")
                                                     : "Return " + own + ";";
            Line("If (" + Expression(0) + ") " + jump);
        } else if (m_loopDepth > 0 && m_switchDepth == 0 && m_c.Chance(15)) {
            // A jump out of the loop from blocks deep inside its round.
            Line("If (" + Condition(0) + ") " + (m_c.Chance(50) ? "Break;" : "Continue;"));
        }
        if (!own.empty())
            Line("out = out + " + own + " + \",\";");
        --m_depth;
        Line("}");
    }
    // A statement that stops the run on purpose, each kind of error alike.
    void Mistake() {
        static const char* const kMistakes[] = {
            "v0 = 1 / 0;",        "n2 = 1.5 % 0.0;",      "n2 = \"a\" * 2;",      "n2 = 1 << \"a\";",
            "n2 = o + 1;",        "Delete v0;",           "n2 = nowhere + 1;",    "n2 = a1 + 1;",
            "Missing(1);",        "n2 = New Nothing(1);", "a1[-1] = 1;",          "n2 = a1[0x7FFFFFFF];",
            "n2 = Rec(100000);",  "n2 = a2[1];",          "n2 = z(1);",           "n2 = Program.GetChar(-1);",
            "n2 = r.x.y;",
        };
        Line(kMistakes[m_c.Below(sizeof kMistakes / sizeof *kMistakes)]);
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
            const CKinds before = m_kinds;
            Block();
            if (m_c.Chance(50)) {
                const CKinds afterThen = m_kinds;
                m_kinds = before;
                Line("Else");
                Block();
                Join(afterThen);
            } else
                Join(before);
            return;
        }
        case 7: {
            const std::string i = "i" + std::to_string(m_loops++);
            const CKinds before = m_kinds;
            if (m_c.Chance(20)) {
                // A body of the integer rounds' shapes on variables of any
                // kind: rounds while they hold integers, else a chain from
                // a later round on.
                Line("For (" + i + " = 0; " + i + " < " + std::to_string(3 + m_c.Below(3)) + "; " + i + "++) { " +
                     NumberVariable() + " = " + NumberVariable() + " + " + NumberVariable() + "; " + NumberVariable() +
                     " += " + NumberVariable() + "; }");
                return;
            }
            if (m_c.Chance(10)) {
                // Rounds enough for a store and a condition of names whose
                // integer steps keep missing (a name made a double) to stand
                // aside and be worked out on numbers of both kinds; then the
                // name an integer again.
                const std::string b = NumberVariable();
                Line(b + " = " + b + " + 0.5;");
                Line("For (" + i + " = 0; " + i + " < 70; " + i + "++) { " + NumberVariable() + " = " + b + " * " +
                     NumberVariable() + " - " + NumberVariable() + "; If (" + NumberVariable() + " + " + b + " < " +
                     NumberVariable() + ") " + NumberVariable() + " += " + i + "; If (" + i + " == 66) " + b + " = " +
                     i + "; }");
                return;
            }
            Line("For (" + i + " = 0; " + i + " < " + std::to_string(1 + m_c.Below(3)) + "; " + i + "++)");
            ++m_loopDepth;
            m_counters.push_back(i);
            LoopBody();
            m_counters.pop_back();
            --m_loopDepth;
            Join(before);
            return;
        }
        case 8: {
            const std::string w = "w" + std::to_string(m_loops++);
            Line(w + " = 0;");
            Line("While (" + w + " < " + std::to_string(1 + m_c.Below(3)) + ") {");
            ++m_depth;
            ++m_loopDepth;
            m_counters.push_back(w);
            const CKinds before = m_kinds;
            Line(w + "++;");
            for (int s = 0, n = 1 + static_cast<int>(m_c.Below(3)); s < n; ++s)
                Statement();
            Join(before);
            m_counters.pop_back();
            --m_loopDepth;
            --m_depth;
            Line("}");
            return;
        }
        case 9: {
            const bool texts = m_c.Chance(30);
            std::string subject;
            if (texts) {
                subject = m_c.Chance(30) ? "\"b\"" : VariableOf(kText);
                if (subject.empty())
                    subject = TextExpression(0);
            } else
                subject = Expression(1);
            Line("Switch (" + subject + ") {");
            ++m_depth;
            ++m_switchDepth;
            const CKinds before = m_kinds;
            // The Default (when there is one) at any place among the labels,
            // so that a round can fall from it into a label.
            const int n = 1 + static_cast<int>(m_c.Below(4));
            const int defaultAt = m_c.Chance(50) ? static_cast<int>(m_c.Below(static_cast<uint32_t>(n) + 1)) : -1;
            for (int l = 0; l <= n; ++l) {
                // A label is reached from the Switch or by falling through.
                Join(before);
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
                else if (m_loopDepth > 0 && Wild())
                    Line("Continue;");  // error 26 on purpose
                --m_depth;
            }
            Join(before);
            --m_switchDepth;
            --m_depth;
            Line("}");
            return;
        }
        case 10:
            if (m_late && !m_inFunction && m_c.Chance(25)) {
                Mistake();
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
    int m_switchDepth = 0;
    int m_functions = 0;
    bool m_inFunction = false;
    // In the program's second half (mistakes on purpose come there).
    bool m_late = false;
    uint32_t m_wildPerMille = kWildEarly;
    // Whether a choice went wild since it was last cleared.
    bool m_wildUsed = false;
    // The kinds each variable keeps to, and what each place may hold now.
    CKinds m_classes, m_kinds;
    // The counters of the loops around the statement being written.
    std::vector<std::string> m_counters;
    // How many indices the cells of ca are read with (the dimensions of
    // the array last given to it).
    int m_otherDimensions = 1;
};

// A value as text, arrays and script objects with their contents.
inline std::string Describe(const CCompiledProgram& in, const CValue& value, int depth = 0);

inline std::string DescribeTable(const CCompiledProgram& in, const CIBaseObjectVar& table, int depth) {
    std::vector<std::string> lines;
    table.ForEachVariable([&](uint32_t key, const CVariable* variable) {
        const char* name = in.GetName(key);
        lines.push_back(std::string(name != nullptr ? name : "?") + "@" + std::to_string(variable->Level()) + "=" +
                        Describe(in, variable->value, depth + 1));
    });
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
            text += "{" + DescribeTable(in, *static_cast<CIBaseObjectVar*>(object), depth) + "}";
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

// fastPaths false: the general evaluator alone; tickPeriod: the statements
// between two periods' work.
inline COutcome RunProgram(const std::string& source, bool fastPaths, int32_t tickPeriod = kCountingTickPeriod) {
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
    try {
        interpretor.PrepareRun(&program);
        interpretor.m_tickPeriod = tickPeriod;
        if (!interpretor.Run(&program, 0))
            outcome.error = FormatErrorMessage(*interpretor.GetLastError(), text, sizeof text, true);
    } catch (const CIError& error) {
        outcome.error = std::string("thrown: ") + FormatErrorMessage(error, text, sizeof text, true);
    }
    outcome.variables = DescribeTable(program, interpretor, 0);
    // The first boundary starts the period.
    outcome.boundaries = int64_t{kCountingTickPeriod} - interpretor.TickCountdown() + 1;
    outcome.countdown = interpretor.TickCountdown();
    return outcome;
}

}  // namespace differential
