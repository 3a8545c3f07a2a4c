// A finance statement package as downloaded: installed from a file of the
// work folder into the client's FinancialData folder, then every file
// written read back as a history.
#include "FuzzHelpers.h"
#include "MemoryFolder.h"
#include "base/SysPath.h"
#include "datastore/FinanceStatmentFile.h"

using namespace fuzz;

namespace {

std::string g_strFolder;

Bytes Statement(const char* pszCode, long lReport, long lPublish)
{
    FinanceStatementRecord r = {};
    memcpy(r.szCode, pszCode, std::min<size_t>(strlen(pszCode), 6));
    r.lReportDate = lReport;
    r.lPublishDate = lPublish;
    r.fValues[0] = 1.5f;
    return Bytes((const BYTE*)&r, (const BYTE*)&r + sizeof(r));
}

void StatementSeeds(std::vector<Bytes>& seeds)
{
    Bytes b;
    Add(b, (long)FINANCE_PACKAGE_TYPE);
    Add(b, (long)0);
    Add(b, (long)FINANCE_PACKAGE_VERSION);
    Add(b, (long)0);
    Add(b, Statement("600000", 20231231, 20240320));
    Add(b, Statement("600000", 20231231, 20240420));
    Add(b, Statement("..\\a", 20240331, 20240420));
    Add(b, Statement("000002", 20240331, 20240420));
    seeds.push_back(b);
}

void StatementSetUp()
{
    g_strFolder = MakeFastWorkFolder("fuzzstatements");
    // The package, the installed files and the program's settings (the
    // date of the newest statement) stay in memory; on the disk road they
    // go to disk as well.
    HoldFolder(g_strFolder);
    HoldFolder((LPCSTR)GetFinanceFilePath(NULL));
    HoldFolder((LPCSTR)GetSysPath(SYSPATH_SETTING));
}

void StatementTearDown()
{
    ReleaseFolders();
    DeleteFolderTree(GetFinanceFilePath(NULL));
    RemoveWorkFolder(g_strFolder);
}

void RunStatements(const BYTE* pData, size_t nSize)
{
    FolderInput folders(AlsoThroughDisk(pData, nSize));
    DeleteFolderTree(GetFinanceFilePath(NULL));
    const std::string strPath = g_strFolder + "package.dat";
    HANDLE h = CreateFileA(strPath.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, 0, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return;
    DWORD dw = 0;
    if (nSize > 0)
        WriteFile(h, pData, (DWORD)nSize, &dw, NULL);
    CloseHandle(h);
    {
        FinanceStatmentFile file;
        file.Install(NULL, strPath.c_str(), NULL);
    }
    WIN32_FIND_DATAA fd;
    HANDLE hFind = FindFirstFileA(GetFinanceFilePath(NULL) + "*.dat", &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do
    {
        std::string strCode = fd.cFileName;
        strCode = strCode.substr(0, strCode.find('.'));
        std::vector<BYTE> history;
        if (ReadSecurityFinanceHistory(strCode.c_str(), history) && history.size() % FINANCE_STATEMENT_SIZE != 0)
            abort();
    } while (FindNextFileA(hFind, &fd));
    FindClose(hFind);
}

} // namespace

FUZZ_TARGET(statements, "file.statements", "file", StatementSeeds, RunStatements, StatementSetUp,
            StatementTearDown);
