// The program's version record: the client's module marker, the display
// name and the version text, found in Torqu.exe's bytes by the about box
// and the update check (controls/ModuleVersion.h). Kept by the linker.
#include "app/ClientVersion.h"

extern "C" __attribute__((used)) const char g_szTorquVersionRecord[] =
    "TORQUMARK=module+version+record+of+client=TORQUMARK\0客户端主程序\0R02" CLIENT_VERSION_TEXT;
