// OLE start-up of a thread: AfxOleInit in the application's (or a user
// interface thread's) initialisation, AfxOleTerm when it ends.
#pragma once
#include "fw/FwDefs.h"

// Initialises OLE on the calling thread (OleInitialize) the first time it
// is called there; later calls return TRUE. FALSE when OLE cannot start
// (for example, the thread already joined a multithreaded apartment).
BOOL AFXAPI AfxOleInit();

// Leaves the data this process put on the clipboard there (flushed) and,
// on a thread that AfxOleInit initialised, uninitialises OLE; with
// bJustRevoke only the clipboard is flushed.
void AFXAPI AfxOleTerm(BOOL bJustRevoke = FALSE);
