// CDrawRHKPagedTable: a side-panel table that shows a long list page by
// page: row 0 is a title row with "<<<" and ">>>" to turn the pages, the
// rows below hold one page, filled column by column from a page store of
// every entry. The broker queues and the related securities build on it.
#pragma once
#include "chart/side/DrawRTable.h"

class CDrawRHKPagedTable : public CDrawRTable
{
public:
    CDrawRHKPagedTable();

    // Page count += ceil(n / entries per page); the store holds entries per
    // page x max(page count, 1) texts.
    void SetPageCapacity(int n);
    // -1: the current page (page 0 when it lies beyond the last page).
    // Copies the page's entries into the cells below the title row and
    // repaints.
    void ShowPage(int nPage);
    // Writes the entry of running number k (headers included) at its place.
    void PutEntry(int k, const CString& strText);
    // Empties the store: no pages.
    void ClearPages();
    // Title row: the left quarter turns to the previous page, the right
    // quarter to the next; -2 for such a click (taken or not), else the hit
    // cell's number (1-based, HitTestCell) or -1.
    int HitPaged(POINT point, CString* pstrText);
    virtual void Draw(CDC* pDC, int nA, int nB);

    int GetPageCount() const { return m_nPageCount; }
    int GetCurrentPage() const { return m_nCurrentPage; }
    int GetEntriesPerPage() const { return m_nEntriesPerPage; }
    int GetRowsPerPage() const { return m_nRowsPerPage; }
    const CString& GetTitle() const { return m_strTitle; }
    // The entry of running number k, "" outside the store.
    CString GetEntry(int k) const;
    // The title row's rectangle across the object (empty before a layout).
    BOOL GetTitleRect(RECT* pOut) const;

protected:
    CStringArray m_pages;
    CString m_strTitle;
    COLORREF* m_pTitleBack;     // null: "港股相关证券标题背景"
    COLORREF* m_pTitleText;     // null: "港股相关证券标题前景"
    int m_nPageCount;
    int m_nCurrentPage;
    int m_nEntriesPerPage;
    int m_nRowsPerPage;
};
