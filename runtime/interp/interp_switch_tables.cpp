// The label tables of Switches whose labels are all integer constants or
// all text constants (see CSwitchTable): decoded once per Switch instruction
// and kept in a small cache, for the statement loop's Switch and for the
// labels a chain of statements copies.
#include "runtime/interp/interpretor.h"

#include <cstring>

const CInterpretor::CSwitchTable* CInterpretor::MakeSwitchTable(const uint8_t* instr, uint32_t firstLabel) {
    if (!m_fastPaths)
        return nullptr;
    if (!m_switchTables)
        m_switchTables.reset(new CSwitchTable[kSwitchCacheSize]);
    CSwitchTable& table = m_switchTables[(reinterpret_cast<uintptr_t>(instr) >> 2) & (kSwitchCacheSize - 1)];
    if (table.instr == instr)
        return table.usable ? &table : nullptr;
    table = CSwitchTable();
    table.instr = instr;
    CSwitchLabels& labels = table.labels;
    labels.instr = instr;
    bool texts = false;
    const uint8_t* base = CodeBase();
    const std::size_t size = m_program.code.size();
    int count = 0;
    for (uint32_t label = firstLabel; label != 0; ++count) {
        if (count == kSwitchLabels || label >= size || InstrCode(base + label) != kOpCase)
            return nullptr;
        const uint8_t* p = NextInstr(base + label);
        const uint16_t code = InstrCode(p);
        if (count == 0)
            texts = code == kOpString;
        if (texts != (code == kOpString))
            return nullptr;
        if (code == kOpString) {
            labels.texts[count] = m_program.StringConstantText(p);
            labels.lengths[count] = static_cast<uint32_t>(std::strlen(labels.texts[count]));
        }
        else if (IsIntConstant(code))
            labels.values[count] = ReadI32(p + kFieldValue);
        else if (code == kOpZero || code == kOpFalse || code == kOpOff)
            labels.values[count] = 0;
        else if (code == kOpTrue || code == kOpOn)
            labels.values[count] = 1;
        else
            return nullptr;
        // A lone constant: the label's ":" is written as a statement end.
        p = NextInstr(p);
        if (InstrCode(p) != kOpSemicolon)
            return nullptr;
        labels.targets[count] = NextInstr(p);
        label = ReadU32(base + label + kFieldJump);
    }
    labels.kind = texts ? CSwitchLabels::kTexts : CSwitchLabels::kIntegers;
    labels.count = static_cast<uint8_t>(count);
    labels.Index();
    table.usable = true;
    return &table;
}
