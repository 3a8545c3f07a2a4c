// The kill-mid-write tests start this executable again as the writer:
//   --writer NAME --dir FOLDER --stop N --torn 0|1 --event NAME
// runs one writer (after its set-up, which is not counted) with the
// counting file layer, stopping at changing call N (0: never; --torn 1: a
// write stopped after half of its bytes); its exit code is then the number
// of changing calls.
#include "FileOpHooks.h"
#include "KillWriters.h"
#include "fw/afxwin.h"
#include "support/GuardHeap.h"
#include "support/TestRun.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

int main(int argc, char** argv)
{
    testsupport::InstallGuardHeapIfAsked();
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    // The program's own application object (its sources are built in, for
    // the page saved by its frames); its profile lives in the client
    // folder's Setting\ folder, as the program sets it.
    killwrite::UseClientProfile(*AfxGetApp());
    if (argc > 1 && strcmp(argv[1], "--writer") == 0)
    {
        std::string strWriter, strDir, strEvent;
        LONG nStop = 0;
        BOOL bTorn = FALSE;
        for (int i = 1; i + 1 < argc; i += 2)
        {
            const std::string a = argv[i];
            if (a == "--writer")
                strWriter = argv[i + 1];
            else if (a == "--dir")
                strDir = std::string(argv[i + 1]) + "\\";
            else if (a == "--stop")
                nStop = strtol(argv[i + 1], NULL, 10);
            else if (a == "--torn")
                bTorn = strtol(argv[i + 1], NULL, 10) != 0;
            else if (a == "--event")
                strEvent = argv[i + 1];
        }
        const killwrite::Writer* pWriter = killwrite::FindWriter(strWriter);
        HANDLE hEvent = strEvent.empty() ? NULL : OpenEventA(EVENT_MODIFY_STATE, FALSE, strEvent.c_str());
        if (pWriter == NULL || (nStop != 0 && hEvent == NULL))
            return -1;
        if ((pWriter->pfnSetUp != NULL && !pWriter->pfnSetUp(strDir)) ||
            !killwrite::InstallFileOpHooks(nStop, bTorn, hEvent))
            return -1;
        pWriter->pfnWrite(strDir);
        return (int)killwrite::CountedFileOps();
    }
    return testsupport::RunTests(argc, argv);
}
