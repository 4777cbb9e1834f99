/*
 * Opens a serial port by device name for exclusive read and write access and hands its handle out
 * as an OsSerialPort. The timeout, rate, read and write calls all use that handle with blocking,
 * non-overlapped I/O.
 */
#include "scriptsys/os_serial.h"

#include <windows.h>

namespace {
HANDLE H(OsSerialPort port) { return reinterpret_cast<HANDLE>(port); }
}  // namespace

OsSerialPort OsSerialOpen(const char* name) {
    HANDLE h = CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    return h == INVALID_HANDLE_VALUE ? kNoSerialPort : reinterpret_cast<OsSerialPort>(h);
}

void OsSerialClose(OsSerialPort port) {
    if (port != kNoSerialPort) CloseHandle(H(port));
}

bool OsSerialSetTimeouts(OsSerialPort port, uint32_t perByteMs) {
    // Only the per-byte totals are set, with interval and constant terms zero. At 5 ms per byte, a
    // 10-byte read may take up to 50 ms. A perByteMs of 0 turns total timeouts off.
    COMMTIMEOUTS t = {};
    t.ReadTotalTimeoutMultiplier = perByteMs;
    t.WriteTotalTimeoutMultiplier = perByteMs;
    return SetCommTimeouts(H(port), &t) != FALSE;
}

bool OsSerialGetRate(OsSerialPort port, uint32_t* rate) {
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    if (!GetCommState(H(port), &dcb)) return false;
    *rate = dcb.BaudRate;
    return true;
}

bool OsSerialSetRate(OsSerialPort port, uint32_t rate) {
    DCB dcb = {};
    dcb.DCBlength = sizeof dcb;
    // The current state is read first, so only the baud rate changes.
    if (!GetCommState(H(port), &dcb)) return false;
    dcb.BaudRate = rate;
    return SetCommState(H(port), &dcb) != FALSE;
}

uint32_t OsSerialWrite(OsSerialPort port, const void* data, uint32_t count) {
    DWORD done = 0;
    // A failed call reports 0 bytes, even if some were moved.
    if (!WriteFile(H(port), data, count, &done, nullptr)) return 0;
    return done;
}

uint32_t OsSerialRead(OsSerialPort port, void* data, uint32_t count) {
    DWORD done = 0;
    if (!ReadFile(H(port), data, count, &done, nullptr)) return 0;
    return done;
}
