#pragma once
// The default printer as the platform profile names it: section "windows",
// key "device", "printer name,driver,port" (at most 127 characters).
#include <string>

struct CPrinterName {
    std::string printer, driver, port;
};
// False when the text lacks one of the three parts.
bool ParsePrinterDevice(const std::string& device, CPrinterName* name);
