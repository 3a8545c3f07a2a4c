// CPrintInfo: the state of one print or print preview run, handed to the
// view's printing overridables: the print dialog with the printer DC and
// the page range, the current page, the drawing rectangle of the page and
// whether printing goes on.
#pragma once
#include "fw/FwDefs.h"
#include "fw/String.h"
#include "fw/Rect.h"

class CPrintDialog;

// The framework's prompt when printing finds no printer installed.
#define AFX_IDP_NO_PRINTER 0xF10F

class CPrintInfo
{
public:
    CPrintInfo();
    ~CPrintInfo();

    CPrintDialog* m_pPD;       // the print dialog (its m_pd.hDC: the printer DC, owned)
    BOOL m_bDocObject;
    BOOL m_bPreview;           // a print preview
    BOOL m_bDirect;            // printing without the dialog
    BOOL m_bContinuePrinting;  // FALSE ends the page loop
    UINT m_nCurPage;           // the page being printed
    UINT m_nNumPreviewPages;   // pages side by side in the preview (1 or 2)
    CString m_strPageDesc;     // "page\npages" formats of the preview's status
    LPVOID m_lpUserData;       // the view's own data
    CRect m_rectDraw;          // the printable area of the page (logical units)
    int m_nJobNumber;          // StartDoc's job number
    DWORD m_dwFlags;
    UINT m_nOffsetPage;

    void SetMinPage(UINT nMinPage);
    void SetMaxPage(UINT nMaxPage);   // 0xFFFF: not known
    UINT GetMinPage() const;
    UINT GetMaxPage() const;
    UINT GetFromPage() const;
    UINT GetToPage() const;
    UINT GetOffsetPage() const { return m_nOffsetPage; }

private:
    CPrintInfo(const CPrintInfo&);
    CPrintInfo& operator=(const CPrintInfo&);
};

// The framework's text for a printing prompt id: the program's string
// resource when it has one, else the built-in text.
CString AFXAPI AfxPrintingString(UINT nID);
