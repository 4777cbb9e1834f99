/*
 * Splits the profile's "printer,driver,port" text, cut to 127 characters, at its first two commas.
 */
#include "scriptsys/printer_profile.h"

bool ParsePrinterDevice(const std::string& device, CPrinterName* name) {
    const std::string text = device.substr(0, 127);
    const size_t first = text.find(',');
    if (first == std::string::npos) return false;
    const size_t second = text.find(',', first + 1);
    if (second == std::string::npos) return false;
    name->printer = text.substr(0, first);
    name->driver = text.substr(first + 1, second - first - 1);
    // The port takes the rest, commas included; for example, "P,D,LPT1:,x" gives the port
    // "LPT1:,x".
    name->port = text.substr(second + 1);
    return !name->printer.empty() && !name->driver.empty();
}
