// InstallLocalData: the data import. It installs K-line data that comes
// from outside the client (a zip package, a folder of bar files, the DATA
// folder of another program with shase\DAY\ and sznse\DAY\, .qel and .dad
// files): every known security's day bars are read from each source and
// merged into its local bar file, so that installing never loses history
// (a source bar replaces the local bar of its time). Progress and a report
// text go to the order's notify window with "PIM_DOWNLOADDATA_MSG" (see
// ProgressRecord.h). The same entry starts the finance statement installer
// and the data generation, which other parts provide.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include <vector>
#include "base/KLineRecord.h"

class CLocalDataSource;

enum : WORD
{
    INSTALL_FLAG_QUERY_REPORT = 0x0400,   // only copy the last report into the order
    INSTALL_FLAG_INSTALL = 0x0008,
    INSTALL_FLAG_FINANCE = 0x8000,        // with INSTALL: finance statements
    INSTALL_FLAG_GENERATE = 0x0800,       // without INSTALL: data generation
};

// Kind flags of a source: the low byte is the period code (16, day bars).
enum
{
    SOURCE_KIND_FOLDER = 0x2000,
    SOURCE_KIND_OTHER_FILE = 0x6000,
};

struct InstallOrder
{
    WORD wFlags;
    HWND hNotifyWnd;        // receives the progress; the download notify window when that is not yet set
    CString strSource;      // a file or folder
    const void* pJob;       // the generation's job fields (INSTALL_FLAG_GENERATE)
    CString strReport;      // INSTALL_FLAG_QUERY_REPORT: receives the last report
};

// Runs the order on the calling thread (a worker thread: the notify window
// answers the progress messages on its own thread).
void InstallLocalData(InstallOrder* pOrder);

// The temporary folder of unpacked packages: the client folder's "$&Temp^\".
CString GetInstallTempFolder();

// Classifies a source. With a list: the sources to install are added
// (a zip package is unpacked into the temporary folder and each of its files
// added; a DATA folder gives its shase\DAY\ and sznse\DAY\ folders; other
// folders and .qel and .dad files themselves; a file of any other kind is
// not added) and NULL is returned. Without a list: the reader of the source
// (a new .qel or .dad reader the caller deletes, or the program-wide local
// data object for a folder), or NULL for a file of any other kind. The kind
// flags start at 16.
CLocalDataSource* ClassifyInstallSource(LPCSTR lpszPath, int& nKind, CStringArray* pList);

// Merges bars into the security's local bar file of the period: the
// source's bars (sorted by time; of equal times the last) replace the local
// bars of their time, the others stay; the file is replaced whole. A
// damaged local file is set aside first (name + ".bad"). The number of bars
// in the file, or 0 when nothing was written.
int MergeBarsIntoLocalFile(const StockKey& key, WORD wPeriodCode, const KLineRecord* pBars, int nCount);
// The working memory of merges: one of these kept across the securities of
// an installation makes a merge allocate nothing once it has grown to the
// largest file.
struct BarMergeBuffers
{
    std::vector<KLineRecord> source;   // the source's bars, then one of each time
    std::vector<KLineRecord> local;    // the local file's bars
    std::vector<KLineRecord> merged;
};
int MergeBarsIntoLocalFile(const StockKey& key, WORD wPeriodCode, const KLineRecord* pBars, int nCount,
                           BarMergeBuffers& buffers);

// The neighbours this entry starts: the finance statement installer and
// the data generation; each returns its report text. Without one the order
// reports that the feature is missing.
typedef CString (*FinanceStatementInstallerFn)(const InstallOrder* pOrder, volatile LONG* pContinue);
typedef CString (*DataGeneratorFn)(HWND hNotifyWnd, UINT nMessage, const void* pJob);
void SetFinanceStatementInstaller(FinanceStatementInstallerFn pfn);
void SetDataGenerator(DataGeneratorFn pfn);
