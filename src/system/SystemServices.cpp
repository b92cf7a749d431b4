/*
 * Sys() dereferences the pointer that SetSystemServices stored, so that call must come first.
 */
#include "system/SystemServices.h"

namespace {
SystemServices* g_services = nullptr;
}

SystemServices& Sys() { return *g_services; }

void SetSystemServices(SystemServices* services) { g_services = services; }
