// The Display members over the render driver lists: the interface in use,
// its selection, and the devices, drivers and screen modes of each list.
#include "scriptsys/ci_display.h"
#include "runtime/classes/display_render_lists.h"

namespace {

// The interface constants, in list order (0 Direct3D, 1 software through
// DirectDraw, 2 OpenGL, 3 software).
constexpr uint32_t kInterfaceBase = 0x89AF0000u;
// The index is a constant's offset from kInterfaceBase and the value is its list kind:
// kInterfaceBase + 0 is kind 3, and kInterfaceBase + 2 is kind 0.
constexpr int32_t kKindOfConstant[] = {3, 1, 0, 2};
constexpr int32_t kListCount = 4;

// This is the reverse lookup: kind 2 is found at offset 3 and gives kInterfaceBase + 3. A kind not
// in the table gives 0.
uint32_t ConstantOfKind(int32_t kind) {
    for (int32_t low = 0; low < kListCount; ++low)
        if (kKindOfConstant[low] == kind)
            return kInterfaceBase + uint32_t(low);
    return 0;
}

}  // namespace

IDisplayRenderLists* CIDisplay::Lists() {
    // Without render lists every Display member that needs them raises unknown-member.
    IDisplayRenderLists* lists = GetDisplayRenderLists();
    if (lists == nullptr)
        RaiseError(m_interpretor, kErrorUnknownMember);
    return lists;
}

// An interface constant (literals above 0x7FFFFFFF arrive as doubles):
// its list, else runtime error 108. Absent: the interface in use.
int32_t CIDisplay::KindArg(int32_t i) {
    CInterpretor* in = m_interpretor;
    // An omitted argument takes the interface in use, and that kind is not checked against the
    // table.
    if (GetArgCount(in) <= i || IsArgDefault(in, i))
        return Lists()->CurrentKind(in);
    const CValue* arg = GetArg(in, i);
    uint32_t value = 0;
    if (arg->GetTag() == CValue::kInt) {
        // Negative ints reinterpret as large unsigned values, which the range test below then
        // judges.
        value = static_cast<uint32_t>(GetArgInt(in, i));
    } else if (arg->GetTag() == CValue::kDouble) {
        const double d = GetArgDouble(in, i);
        // Doubles outside the uint32_t range become 0 and fraction digits are dropped, so both an
        // out-of-range double and a bad value are refused below.
        value = d >= 0.0 && d <= 4294967295.0 ? static_cast<uint32_t>(d) : 0;
    }
    // Any other tag leaves value at 0, which also fails the range test.
    if (value < kInterfaceBase || value >= kInterfaceBase + kListCount)
        RaiseError(in, kErrorBadDisplayInterface);
    return kKindOfConstant[value - kInterfaceBase];
}

// An index into a list of `count` entries, 0 when absent; runtime error 88
// outside the list.
int32_t CIDisplay::IndexArg(int32_t i, int32_t count) {
    CInterpretor* in = m_interpretor;
    // An omitted index is 0, so even an omitted index raises against an empty list.
    const int32_t index = GetArgCount(in) <= i || IsArgDefault(in, i) ? 0 : GetArgInt(in, i);
    if (index < 0 || index >= count)
        RaiseError(in, kErrorMatrixIndex);  // code 88, shared with the matrix index
    return index;
}

CDisplayPath CIDisplay::PathArgs(int32_t depth) {
    CInterpretor* in = m_interpretor;
    CDisplayPath path;
    path.kind = KindArg(0);  // a bad constant is refused before the lists are asked
    IDisplayRenderLists* lists = Lists();
    // Each index is checked against the count of the level above it. Depth 2 therefore checks the
    // device first and then the driver within that device.
    if (depth > 0) path.device = IndexArg(1, lists->DeviceCount(in, path.kind));
    if (depth > 1) path.driver = IndexArg(2, lists->DriverCount(in, path.kind, path.device));
    if (depth > 2) path.mode = IndexArg(3, lists->ModeCount(in, path.kind, path.device, path.driver));
    return path;
}

int32_t CIDisplay::AnswerText(const char* text) {
    // A null name answers an empty string.
    Result(m_interpretor)->SetString(text != nullptr ? text : "", 0);
    return 0;
}

int32_t CIDisplay::AnswerInt(int32_t value) {
    Result(m_interpretor)->SetInt(value);
    return 0;
}

int32_t CIDisplay::GetDisplayInterface() {
    // A current kind missing from the table raises unknown-interface instead of answering 0.
    const uint32_t constant = ConstantOfKind(Lists()->CurrentKind(m_interpretor));
    if (constant == 0)
        RaiseError(m_interpretor, kErrorUnknownDisplayInterface);
    return AnswerInt(static_cast<int32_t>(constant));
}

int32_t CIDisplay::SetDisplayInterface() {
    CInterpretor* in = m_interpretor;
    // Here the interface is required, unlike in KindArg, where an omitted one falls back to the
    // current interface.
    if (GetArgCount(in) < 1 || IsArgDefault(in, 0))
        RaiseError(in, kErrorBadDisplayInterface);
    const int32_t kind = KindArg(0);
    // An omitted device or driver reaches Select as -1; given indexes are passed without a range
    // check here.
    const auto index = [&](int32_t i) { return GetArgCount(in) <= i || IsArgDefault(in, i) ? -1 : GetArgInt(in, i); };
    Lists()->Select(in, kind, index(1), index(2));
    return 0;
}

int32_t CIDisplay::IsDisplayInterfaceAvailable() {
    if (GetArgCount(m_interpretor) < 1 || IsArgDefault(m_interpretor, 0))
        RaiseError(m_interpretor, kErrorBadDisplayInterface);
    const int32_t kind = KindArg(0);
    // Any nonzero availability is answered as 1.
    return AnswerInt(Lists()->IsAvailable(m_interpretor, kind) != 0 ? 1 : 0);
}

int32_t CIDisplay::GetDisplayInterfaceName() {
    // With no argument the name is that of the interface in use.
    const int32_t kind = KindArg(0);
    return AnswerText(Lists()->Name(m_interpretor, kind));
}

int32_t CIDisplay::GetDisplayDeviceCount() {
    const int32_t kind = KindArg(0);
    return AnswerInt(Lists()->DeviceCount(m_interpretor, kind));
}

int32_t CIDisplay::GetDisplayDeviceName() {
    const CDisplayPath p = PathArgs(1);
    return AnswerText(Lists()->DeviceName(m_interpretor, p.kind, p.device));
}

int32_t CIDisplay::GetDisplayDriverCount() {
    const CDisplayPath p = PathArgs(1);
    return AnswerInt(Lists()->DriverCount(m_interpretor, p.kind, p.device));
}

int32_t CIDisplay::GetDisplayDriverName() {
    const CDisplayPath p = PathArgs(2);
    return AnswerText(Lists()->DriverName(m_interpretor, p.kind, p.device, p.driver));
}

int32_t CIDisplay::IsWindowedModeSupported() {
    const CDisplayPath p = PathArgs(2);
    return AnswerInt(Lists()->IsWindowed(m_interpretor, p.kind, p.device, p.driver));
}

int32_t CIDisplay::GetScreenModeCount() {
    const CDisplayPath p = PathArgs(2);
    return AnswerInt(Lists()->ModeCount(m_interpretor, p.kind, p.device, p.driver));
}

CDisplayMode CIDisplay::ModeArgs() {
    // Depth 3 checks device, driver and mode indexes before the mode is fetched.
    const CDisplayPath p = PathArgs(3);
    return Lists()->Mode(m_interpretor, p.kind, p.device, p.driver, p.mode);
}

// Each of these calls ModeArgs anew, so the arguments are checked again on every call.
int32_t CIDisplay::GetScreenModeWidth() { return AnswerInt(ModeArgs().width); }
int32_t CIDisplay::GetScreenModeHeight() { return AnswerInt(ModeArgs().height); }
int32_t CIDisplay::GetScreenModeDepth() { return AnswerInt(ModeArgs().depth); }
int32_t CIDisplay::GetDisplayDevice() { return AnswerInt(Lists()->CurrentDevice(m_interpretor)); }
int32_t CIDisplay::GetDisplayDriver() { return AnswerInt(Lists()->CurrentMode(m_interpretor)); }
