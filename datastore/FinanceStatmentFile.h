// The finance statement history: one file per security, <code>.dat in the
// FinancialData folder, of 486-byte statements {6 code characters, int32 report date,
// int32 publication date, 118 float32 values}. A downloaded package (a
// 16-byte header {int32 type 20040401, int32, int32 version 2, int32}, then
// the statements back to back) is distributed into those files; the newest
// publication installed is kept as [LastUpdated] "hisfinance.dat" of the
// profile.
//
// The package is outside input: a statement's code becomes a file name only
// when it is letters and digits (at most six; others are skipped), and
// installing a package again changes no file: a statement whose report
// date its file holds replaces it only when it is a newer publication.
#pragma once
#include "fw/afx.h"
#include <map>
#include <vector>

struct InstallOrder;

enum
{
    FINANCE_PACKAGE_TYPE = 20040401,
    FINANCE_PACKAGE_VERSION = 2,
    FINANCE_PACKAGE_HEADER = 16,
    FINANCE_STATEMENT_SIZE = 486,
    FINANCE_STATEMENT_VALUES = 118,
};

#pragma pack(push, 1)
struct FinanceStatementRecord
{
    char szCode[6];
    long lReportDate;
    long lPublishDate;
    float fValues[FINANCE_STATEMENT_VALUES];
};
#pragma pack(pop)
static_assert(sizeof(FinanceStatementRecord) == FINANCE_STATEMENT_SIZE, "a stored statement");

#define FINANCE_HISTORY_KEY "hisfinance.dat"

// The folder (with its trailing backslash) for a null code, else the file
// of the code; empty for a code that is no file name (see above).
CString GetFinanceFilePath(LPCSTR lpszCode);
// The code of a statement as a file name: its characters before the first
// NUL when they are 1 to 6 letters or digits, else empty.
CString StatementCode(const FinanceStatementRecord& record);

class FinanceStatmentFile
{
public:
    FinanceStatmentFile();
    ~FinanceStatmentFile();

    // 1 with the open file of the code (made on first use), else 0.
    BOOL GetSecurityFile(LPCSTR lpszCode, HANDLE& hFile);
    // Writes the statements into their files: mode 0 or 1, a statement of a
    // report date the file holds replaces it (mode 1: only a newer
    // publication; mode 0: always), another is appended. Statements without
    // a value outside +-0.0005 are skipped. 1, or 0 after a failure.
    BOOL MergeRecords(const FinanceStatementRecord* pRecords, short nCount, BYTE bMode);
    // Installs a package file, reporting to the window ("PIM_DOWNLOADDATA_MSG"
    // 2, {5, total bytes, bytes done}) before each statement and at the end;
    // stops between statements when *pContinue is 0. The result text.
    CString Install(HWND hNotifyWnd, LPCSTR lpszSource, volatile LONG* pContinue);
    // Closes every open file; 1.
    BOOL CloseAll();

private:
    struct HeldStatement
    {
        LONGLONG nAt;           // offset of the statement in the file
        long lPublishDate;
    };
    struct OpenFile
    {
        HANDLE hFile;
        std::map<long, HeldStatement> reports;     // by report date
        LONGLONG nWritten;                         // whole statements on disk
        std::vector<FinanceStatementRecord> appended;  // to write after them
    };
    OpenFile* FileOf(const CString& strCode);
    // Writes a file's appended statements; false when the write failed.
    bool Flush(OpenFile* pFile);
    // One statement into its file; lNewest follows its publication when it
    // was written. False when skipped.
    bool MergeOne(const FinanceStatementRecord& record, BYTE bMode, long& lNewest);

    std::map<CString, OpenFile*>* m_pFiles;
};

// The statements of a security, sorted ascending by report date; TRUE when
// its file exists, is not empty and holds whole statements. A code starting
// "003" reads the file of "600" and the rest.
BOOL ReadSecurityFinanceHistory(LPCSTR lpszCode, std::vector<BYTE>& buffer);

// The installer behind SetFinanceStatementInstaller.
CString InstallFinanceStatements(const InstallOrder* pOrder, volatile LONG* pContinue);
void InstallFinanceStatementInstaller();
