#include "scriptsys/os_serial.h"

// No port ever opens; every setting call fails, and reads and writes transfer 0 bytes.
OsSerialPort OsSerialOpen(const char*) { return kNoSerialPort; }
void OsSerialClose(OsSerialPort) {}
bool OsSerialSetTimeouts(OsSerialPort, uint32_t) { return false; }
bool OsSerialGetRate(OsSerialPort, uint32_t*) { return false; }
bool OsSerialSetRate(OsSerialPort, uint32_t) { return false; }
uint32_t OsSerialWrite(OsSerialPort, const void*, uint32_t) { return 0; }
uint32_t OsSerialRead(OsSerialPort, void*, uint32_t) { return 0; }
