// The function a code address lies in, named from the symbol table that the
// linker leaves in a module's file (the test programs keep theirs though
// their debug information is stripped): a crash or memory-fault report can
// then say which function did it without a debugger at hand.
#pragma once
#include <windows.h>

namespace testsupport {

// "module!function+0xOFFSET (module+0xOFFSET)", or "module+0xOFFSET" when
// the module's file has no symbol table, or the bare address outside every
// module. Writes at most nSize bytes, the end included.
void NameCodeAddress(const void* pAddress, char* psz, size_t nSize);

}
