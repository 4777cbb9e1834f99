/*
 * Carries out the script methods of a text field: each takes the interpreter and the window, reads
 * optional arguments through `Given` and `IntArg`, sends edit messages with `Send`, and sets the
 * script result. Buffers taken from the interpreter's temporary pool are freed before each method
 * returns. `TextFieldEventOf` turns notification codes into event indices, and the number helpers
 * parse the window text.
 */
#include "ui/text_field.h"

#include "runtime/base/runtime_errors.h"
#include "runtime/base/sys_utils.h"
#include "ui/os_controls.h"
#include "ui/os_range_controls.h"
#include "ui/os_window.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

// The value is cut to 32 bits for the result; the 0 returned is the method's status.
int32_t Answer(CInterpretor* in, intptr_t value) {
    Result(in)->SetInt(static_cast<int32_t>(value));
    return 0;
}

void AnswerText(CInterpretor* in, const char* text) { Result(in)->SetString(text, 0); }

// An argument counts only if it exists and is not marked default.
bool Given(CInterpretor* in, int32_t i) { return i < GetArgCount(in) && !IsArgDefault(in, i); }

int32_t IntArg(CInterpretor* in, int32_t i, int32_t fallback) { return Given(in, i) ? GetArgInt(in, i) : fallback; }

intptr_t Send(void* window, uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0) {
    return OsSendMessage(window, message, wParam, lParam);
}

}  // namespace

// Returns the code's position in the table, which is the event number, or -1 for any code not in
// it.
int32_t TextFieldEventOf(int32_t code) {
    static const int32_t kCodes[kTextFieldEventCount] = {0x300, 0x100, 0x200, 0x501, 0x601, 0x602};
    for (int32_t i = 0; i < kTextFieldEventCount; ++i)
        if (kCodes[i] == code)
            return i;
    return -1;
}

namespace text_field {

// Only the first 61 characters are parsed; shorter text is kept whole.
std::string NumberText(const std::string& text) { return text.substr(0, 61); }

// `strtoll` reads leading decimal digits and gives 0 when there are none; results are clamped, so
// "5000000000" gives `INT32_MAX`.
int32_t TextToInt(const std::string& text) {
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// Pixels are scaled by 4 over the unit width: 32 pixels at unit 8 gives 16, and unit 0 gives 0
// instead of dividing.
uint32_t TabStopUnits(uint32_t pixels, uint32_t unit) { return unit != 0 ? pixels * 4 / unit : 0; }

int32_t CanUndo(CInterpretor* in, void* window) { return Answer(in, Send(window, kEmCanUndo) != 0 ? 1 : 0); }

int32_t GetFirstVisibleLine(CInterpretor* in, void* window) { return Answer(in, Send(window, kEmGetFirstVisibleLine)); }

int32_t GetLineCount(CInterpretor* in, void* window) { return Answer(in, Send(window, kEmGetLineCount)); }

// The line number, 0 by default, is turned into a character index, whose line length is then asked
// for.
int32_t GetLineLength(CInterpretor* in, void* window) {
    const intptr_t index = Send(window, kEmLineIndex, static_cast<uintptr_t>(IntArg(in, 0, 0)));
    return Answer(in, Send(window, kEmLineLength, static_cast<uintptr_t>(index)));
}

int32_t GetLineContent(CInterpretor* in, void* window) {
    const int32_t line = IntArg(in, 0, 0);
    const intptr_t index = Send(window, kEmLineIndex, static_cast<uintptr_t>(line));
    // EM_GETLINE reads the capacity from a 16-bit word: longer lines are cut
    // at 65535 characters, and the text ends where the copy ended.
    const std::size_t length = static_cast<std::size_t>(
        std::min<intptr_t>(std::max<intptr_t>(Send(window, kEmLineLength, static_cast<uintptr_t>(index)), 0), 65535));
    // Three extra bytes cover the 2-byte capacity word, which the copied text overwrites, and the
    // terminator.
    void* buffer = nullptr;
    const uint32_t handle = AddTempBuffer(in, length + 3, &buffer);
    char* text = static_cast<char*>(buffer);
    const uint16_t capacity = static_cast<uint16_t>(length);
    std::memcpy(text, &capacity, sizeof capacity);
    // An empty line is not sent, which leaves `copied` at 0 and the text empty.
    const intptr_t copied = length > 0 ? Send(window, kEmGetLine, static_cast<uintptr_t>(line),
                                              reinterpret_cast<intptr_t>(text))
                                       : 0;
    // The terminator goes where the copy stopped, kept within 0 to `length`: copying 5 of 10
    // characters writes it at `text[5]`.
    text[std::min<std::size_t>(static_cast<std::size_t>(std::max<intptr_t>(copied, 0)), length)] = 0;
    AnswerText(in, text);
    FreeTempBuffer(in, handle);
    return 0;
}

int32_t SetReadOnly(CInterpretor* in, void* window) {
    Send(window, kEmSetReadOnly, IntArg(in, 0, 1) != 0 ? 1 : 0);
    return 0;
}

// Each argument is a tab stop in pixels and default arguments are skipped; the unit is the control
// font's average width, or else the low word of the dialog base units, and a zero unit returns
// without sending.
int32_t SetTabStops(CInterpretor* in, void* window) {
    const int32_t count = GetArgCount(in);
    if (count == 0)
        RaiseError(in, kErrorArgumentCount);
    uint32_t unit = OsGetDialogBaseUnits() & 0xFFFF;
    if (window != nullptr) {
        if (const int32_t width = OsGetControlFontAverageWidth(window))
            unit = static_cast<uint32_t>(width);
    }
    if (unit == 0)
        return 0;
    CRetryBlock<uint32_t> stops;
    if (!stops.Allocate(static_cast<std::size_t>(count)))
        RaiseError(in, kErrorOutOfMemory);
    uint32_t used = 0;
    for (int32_t i = 0; i < count; ++i)
        if (!IsArgDefault(in, i))
            stops.Get()[used++] = TabStopUnits(static_cast<uint32_t>(GetArgInt(in, i)), unit);
    Send(window, kEmSetTabStops, used, reinterpret_cast<intptr_t>(stops.Get()));
    return 0;
}

// An empty or reversed selection answers "". Otherwise the whole text is read and the selection
// sliced: in "hello world" with start 6 and end 20, the end is cut to 11 and the answer is
// "world".
int32_t GetSelectedText(CInterpretor* in, void* window) {
    uint32_t start = 0, end = 0;
    Send(window, kEmGetSel, reinterpret_cast<uintptr_t>(&start), reinterpret_cast<intptr_t>(&end));
    if (static_cast<int32_t>(end) - static_cast<int32_t>(start) <= 0) {
        AnswerText(in, "");
        return 0;
    }
    const intptr_t n = std::max<intptr_t>(Send(window, kWmGetTextLength), 0);
    char* all = nullptr;
    if (!AllocRetry(static_cast<std::size_t>(n) + 1, &all)) {
        AnswerText(in, "");
        return 0;
    }
    all[0] = 0;
    Send(window, kWmGetText, static_cast<uintptr_t>(n) + 1, reinterpret_cast<intptr_t>(all));
    all[n] = 0;
    // The selection may reach past the text that was read.
    const std::size_t last = std::min<std::size_t>(end, static_cast<std::size_t>(n));
    const std::size_t first = std::min<std::size_t>(start, last);
    void* buffer = nullptr;
    const uint32_t handle = AddTempBuffer(in, last - first + 1, &buffer);
    char* text = static_cast<char*>(buffer);
    std::memcpy(text, all + first, last - first);
    text[last - first] = 0;
    AnswerText(in, text);
    FreeTempBuffer(in, handle);
    FreeAndNull(&all);
    return 0;
}

// Either argument may be the text or the flag, and a later argument overrides an earlier one; the
// flag defaults to 1, a first-place flag is used as given, a second-place flag becomes 0 or 1, and
// a missing text is sent as "".
int32_t ReplaceSelection(CInterpretor* in, void* window) {
    const char* text = nullptr;
    int32_t flag = 1;
    if (Given(in, 0)) {
        if (GetArg(in, 0)->GetTag() == CValue::kText)
            text = GetArgString(in, 0);
        else
            flag = GetArgInt(in, 0);
    }
    if (Given(in, 1)) {
        if (GetArg(in, 1)->GetTag() == CValue::kText)
            text = GetArgString(in, 1);
        else
            flag = GetArgInt(in, 1) != 0 ? 1 : 0;
    }
    Send(window, kEmReplaceSel, static_cast<uintptr_t>(flag), reinterpret_cast<intptr_t>(text != nullptr ? text : ""));
    return 0;
}

// The first argument goes in `wParam` and the second in `lParam`, both 0 by default.
int32_t Scroll(CInterpretor* in, void* window) {
    Send(window, kEmLineScroll, static_cast<uintptr_t>(IntArg(in, 0, 0)), IntArg(in, 1, 0));
    return 0;
}

int32_t GetCharIndexFromLine(CInterpretor* in, void* window) {
    return Answer(in, Send(window, kEmLineIndex, static_cast<uintptr_t>(IntArg(in, 0, 0))));
}

// A null window parses empty text and answers 0.
int32_t GetInt(CInterpretor* in, void* window) {
    const std::string text = window != nullptr ? NumberText(OsGetWindowText(window)) : std::string();
    return Answer(in, TextToInt(text));
}

// Like `GetInt`, only the first 61 characters are parsed; a null window or text with no number
// gives 0.0.
int32_t GetFloat(CInterpretor* in, void* window) {
    const std::string text = window != nullptr ? NumberText(OsGetWindowText(window)) : std::string();
    Result(in)->SetDouble(std::strtod(text.c_str(), nullptr));
    return 0;
}

}  // namespace text_field
