// Putting a newly written file in the place of the old one, in one step,
// for every writer that writes a temporary file first. A rename is refused
// while another handle holds the old file open (a reader of another thread
// or program: a virus scanner, an editor, a tool that looks at the file),
// on a busy machine for a hundred milliseconds and more; the writer's data
// would be lost. Such a refusal is waited out, within a bound. Only the
// system's own calls: the outside DLL stand-ins build it in as well.
#pragma once
#include <windows.h>

// How long a held target is waited for, and how often the move is tried
// meanwhile.
enum
{
    MOVE_IN_PLACE_WAIT_MS = 1000,
    MOVE_IN_PLACE_STEP_MS = 10,
};

// Moves lpszNew over lpszTarget (MOVEFILE_REPLACE_EXISTING |
// MOVEFILE_WRITE_THROUGH). While the refusal is that of an open target
// (access denied, sharing or lock violation, with neither a read-only file
// nor a folder in the way, which no wait ends) the move is tried again
// every MOVE_IN_PLACE_STEP_MS for up to MOVE_IN_PLACE_WAIT_MS. FALSE, with
// the last try's error as the last error, when the new file could not be
// put in place: lpszNew and the old file then stay as they are. The first
// wait, the replacement after a wait and a failure go to the notice.
// lpszLabel names the file in the notices (NULL: "文件" and the target's
// path); dwMoreFlags adds to the move's flags (MOVEFILE_COPY_ALLOWED for a
// new file that may lie on another volume).
BOOL AfxMoveFileInPlace(LPCSTR lpszNew, LPCSTR lpszTarget, LPCSTR lpszLabel = NULL, DWORD dwMoreFlags = 0);
BOOL AfxMoveFileInPlaceW(LPCWSTR lpszNew, LPCWSTR lpszTarget, LPCSTR lpszLabel = NULL, DWORD dwMoreFlags = 0);

// What the notice is told; dwWaited is the time since the first try,
// dwError the refusal's error.
enum
{
    MOVE_IN_PLACE_WAITING = 1,    // the target is held: the move waits
    MOVE_IN_PLACE_REPLACED = 2,   // put in place after a wait
    MOVE_IN_PLACE_STILL_HELD = 3, // still held at the bound: given up
    MOVE_IN_PLACE_REFUSED = 4,    // refused for another reason: given up
};
typedef void (*MoveInPlaceNoticeFn)(int nNotice, LPCSTR lpszLabel, DWORD dwWaited, DWORD dwError);
// Where the notices go (the program's run log); the notice before is
// returned. NULL: none.
MoveInPlaceNoticeFn AfxSetMoveInPlaceNotice(MoveInPlaceNoticeFn pfnNotice);
