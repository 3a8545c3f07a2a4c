// ReportTabRecord: one report tab of a report table window (or a fixed
// button of its strip with its sub-reports): its name, the report it opens,
// its column set and the grid last made for it.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"
#include "base/StockInfoRecord.h"

class CTableBaseWnd;
class CKqGridTable;

enum : DWORD
{
    REPORTTAB_BUTTON = 0x10000000,   // stands behind a fixed button, not a tab
};

struct ReportTabRecord
{
    ReportTabRecord();
    ~ReportTabRecord();   // the children too, deepest first

    // The name and the column set are cut, between characters, to 31 bytes.
    void SetName(LPCSTR lpszName);
    void SetColumnSet(LPCSTR lpszColumnSet);
    CString GetName() const { return CString(name); }
    CString GetColumnSet() const { return CString(columnSet); }
    BOOL IsButton() const { return (flags & REPORTTAB_BUTTON) != 0; }
    int GetChildCount() const { return (int)children.GetSize(); }
    ReportTabRecord* GetChild(int n) const
    {
        return n >= 0 && n < children.GetSize() ? static_cast<ReportTabRecord*>(children[n]) : NULL;
    }
    void AddChild(ReportTabRecord* pChild) { children.Add(pChild); }
    // Forgets the grid when it is this one (a replaced grid).
    void ForgetGrid(const CKqGridTable* pGrid);

    long reserved;
    DWORD flags;
    char name[32];
    StockInfoRecord descriptor;
    char columnSet[32];
    CTableBaseWnd* owner;
    CKqGridTable* grid;       // not owned
    CPtrArray children;       // ReportTabRecord*, owned

private:
    ReportTabRecord(const ReportTabRecord&) = delete;
    ReportTabRecord& operator=(const ReportTabRecord&) = delete;
};
