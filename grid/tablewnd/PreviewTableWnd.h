// CPreviewTableWnd: a child window of its own class "预览表格" hosting one
// report table (report kind 130, flags 0x8100), for a settings preview. The
// class is registered once for the module; the table is made with the
// window and deleted with the window's last message.
#pragma once
#include "fw/afxwin.h"

class CTableBaseWnd;

class CPreviewTableWnd : public CWnd
{
public:
    // Registers the window class when it is not yet registered (the
    // framework's resource exception when that fails).
    CPreviewTableWnd();
    virtual ~CPreviewTableWnd();

    // The child window and its table; FALSE when the window cannot be made
    // (and no table then).
    BOOL Create(const RECT& rect, CWnd* pParent, UINT nID, DWORD dwStyle);
    CTableBaseWnd* GetTable() const { return m_pTable; }

    static LPCSTR ClassName() { return "预览表格"; }

protected:
    CTableBaseWnd* m_pTable;

    afx_msg void OnNcDestroy();
    DECLARE_MESSAGE_MAP()
};
