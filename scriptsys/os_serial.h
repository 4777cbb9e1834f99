#pragma once
// Serial ports by name ("COM5"), opened for reading and writing, exclusively,
// as existing devices. The native build has no COM ports: opening fails.
#include <cstdint>

using OsSerialPort = intptr_t;
constexpr OsSerialPort kNoSerialPort = -1;

OsSerialPort OsSerialOpen(const char* name);
void OsSerialClose(OsSerialPort port);
// Read and write time-outs of `perByteMs` milliseconds per byte, with no
// interval time-out and no constant part; false when refused.
bool OsSerialSetTimeouts(OsSerialPort port, uint32_t perByteMs);
// The port's baud rate; false when its state cannot be read.
bool OsSerialGetRate(OsSerialPort port, uint32_t* rate);
bool OsSerialSetRate(OsSerialPort port, uint32_t rate);
// The bytes moved (fewer on a time-out or a failure).
uint32_t OsSerialWrite(OsSerialPort port, const void* data, uint32_t count);
uint32_t OsSerialRead(OsSerialPort port, void* data, uint32_t count);
