// AfxOleInit / AfxOleTerm.
#include "fw/OleInit.h"
#include "fw/OleDataSource.h"
#include <ole2.h>

namespace {
// One flag per thread, because OleInitialize and OleUninitialize have to be paired on the same
// thread.
thread_local BOOL t_bOleInitialized = FALSE;
}

BOOL AFXAPI AfxOleInit()
{
    if (t_bOleInitialized)
        return TRUE;
    if (FAILED(::OleInitialize(NULL)))
        return FALSE;
    t_bOleInitialized = TRUE;
    return TRUE;
}

void AFXAPI AfxOleTerm(BOOL bJustRevoke)
{
    COleDataSource::FlushClipboard();
    // A thread that AfxOleInit did not start must not uninitialise OLE.
    if (bJustRevoke || !t_bOleInitialized)
        return;
    t_bOleInitialized = FALSE;
    ::OleUninitialize();
}
