/*
 * Answers the print services a test installed, or the platform's when none is installed.
 */
#include "scriptsys/print_services.h"

namespace {
CPrintServices* g_installed = nullptr;
}

CPrintServices& PrintServices() { return g_installed ? *g_installed : PlatformPrintServices(); }

void SetPrintServices(CPrintServices* services) { g_installed = services; }
