// CPrintInfo.
#include "fw/PrintInfo.h"
#include "fw/PrintDialog.h"
#include "fw/afxres.h"

// PD_NOPAGENUMS, part of the dialog's default flags, is left out here, so the user can choose a
// page range.
CPrintInfo::CPrintInfo()
    : m_pPD(new CPrintDialog(FALSE, PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOSELECTION)),
      m_bDocObject(FALSE), m_bPreview(FALSE), m_bDirect(FALSE), m_bContinuePrinting(TRUE),
      m_nCurPage(1), m_nNumPreviewPages(0), m_lpUserData(NULL), m_rectDraw(0, 0, 0, 0),
      m_nJobNumber(SP_ERROR), m_dwFlags(0), m_nOffsetPage(0)
{
    SetMinPage(1);        // pages count from one
    SetMaxPage(0xFFFF);   // how many is not known
}

CPrintInfo::~CPrintInfo()
{
    // CPrintDialog's destructor does not delete the DC, so it is released here, before the dialog
    // that holds the handle goes.
    if (m_pPD != NULL && m_pPD->m_pd.hDC != NULL)
    {
        ::DeleteDC(m_pPD->m_pd.hDC);
        m_pPD->m_pd.hDC = NULL;
    }
    delete m_pPD;
}

void CPrintInfo::SetMinPage(UINT nMinPage)
{
    m_pPD->m_pd.nMinPage = (WORD)nMinPage;
}

void CPrintInfo::SetMaxPage(UINT nMaxPage)
{
    // The field is 16 bits wide, so nMaxPage must not exceed 0xFFFF: 0x10000 would be stored as 0.
    m_pPD->m_pd.nMaxPage = (WORD)nMaxPage;
}

UINT CPrintInfo::GetMinPage() const
{
    return m_pPD->m_pd.nMinPage;
}

UINT CPrintInfo::GetMaxPage() const
{
    return m_pPD->m_pd.nMaxPage;
}

UINT CPrintInfo::GetFromPage() const
{
    // The raw field, whether or not a range was chosen; CPrintDialog::GetFromPage gives -1 without
    // one.
    return m_pPD->m_pd.nFromPage;
}

UINT CPrintInfo::GetToPage() const
{
    return m_pPD->m_pd.nToPage;
}

CString AFXAPI AfxPrintingString(UINT nID)
{
    CString str;
    // An empty resource string counts as missing, and the built-in text is used.
    if (str.LoadString(nID) && !str.IsEmpty())
        return str;
    switch (nID)
    {
    case AFX_IDP_NO_PRINTER:
        return CString("没有安装打印机。请先安装打印机，然后再打印或预览。");
    case AFX_IDP_FAILED_TO_START_PRINT:
        return CString("无法启动打印作业。");
    case AFX_IDS_PREVIEWPAGEDESC:
        // Two formats, each ended by a newline: the first takes one page number, the second the
        // first and last of a pair, such as 3 and 4.
        return CString("第 %u 页\n第 %u-%u 页\n");
    case AFX_IDS_ONEPAGE:
        return CString("单页(&N)");
    case AFX_IDS_TWOPAGE:
        return CString("两页(&T)");
    case AFX_IDS_PRINTPAGENUM:
        return CString("第 %u 页");
    default:
        break;
    }
    return str;
}
