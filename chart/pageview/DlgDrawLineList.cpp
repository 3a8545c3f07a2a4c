/*
 * Lists the line studies of one chart figure and hands the user's choice back to that figure as a
 * command. A row holds no link to its study: its number is the study's position in m_lineStudies,
 * so rows and list must lose the same entry together. The handlers do nothing when the figure,
 * view or study they need is null.
 */
#include "chart/pageview/DlgDrawLineList.h"
#include "chart/figure/KqMinuteFigure.h"
#include "chart/linestudies/DrawLineObj.h"
#include "chart/pageview/ChartDialogsRes.h"
#include "chart/viewhost/KqView.h"

IMPLEMENT_DYNAMIC(CDlgDrawLineList, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgDrawLineList, CPimBaseDialog)
    ON_BN_CLICKED(IDC_DRAW_LINE_PROPERTIES, OnProperties)
    ON_BN_CLICKED(IDC_DRAW_LINE_DELETE, OnDelete)
    ON_BN_CLICKED(IDC_DRAW_LINE_DELETE_ALL, OnDeleteAll)
    ON_LBN_DBLCLK(IDC_DRAW_LINE_ROWS, OnListDoubleClick)
    ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

namespace {

// The page view that runs the figure, as a window to own the dialog.
CWnd* ParentOf(CKqView* pView)
{
    return dynamic_cast<CWnd*>(pView);
}

// Line-study commands of the figure.
enum
{
    STUDY_PROPERTIES = 0,
    STUDY_DELETE = 2,
    STUDY_DELETE_ALL = 3,
};

} // namespace

CDlgDrawLineList::CDlgDrawLineList(CKqMinuteFigure* pFigure, CKqView* pView)
    : CPimBaseDialog(IDD_DRAW_LINE_LIST, ParentOf(pView)), m_pFigure(pFigure), m_pView(pView)
{
}

void CDlgDrawLineList::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_DRAW_LINE_ROWS, m_rows);
}

BOOL CDlgDrawLineList::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // The rows go in only after the base call, whose data exchange attaches m_rows to its control.
    FillRows();
    if (m_rows.GetCount() > 0)
        m_rows.SetCurSel(0);
    CenterWindow();
    return TRUE;
}

void CDlgDrawLineList::FillRows()
{
    if (m_pFigure == NULL)
        return;
    for (POSITION pos = m_pFigure->m_lineStudies.GetHeadPosition(); pos != NULL;)
    {
        const CDrawLineObj* pStudy = (const CDrawLineObj*)m_pFigure->m_lineStudies.GetNext(pos);
        KqListBoxItem item;
        item.crColor = pStudy->m_pen.lopnColor;
        item.strText = pStudy->GetDisplayName();
        m_rows.AddItem(&item);
    }
}

CDrawLineObj* CDlgDrawLineList::StudyAt(int nRow) const
{
    if (m_pFigure == NULL || nRow < 0)
        return NULL;
    // FindIndex gives null past the tail: with three studies, rows 0 to 2 find one and row 3 does
    // not.
    POSITION pos = m_pFigure->m_lineStudies.FindIndex(nRow);
    return pos != NULL ? (CDrawLineObj*)m_pFigure->m_lineStudies.GetAt(pos) : NULL;
}

void CDlgDrawLineList::OnProperties()
{
    if (m_pView == NULL)
        return;
    if (CDrawLineObj* pStudy = StudyAt(m_rows.GetCurSel()))
        m_pFigure->SelectLineStudy(pStudy, m_pView, STUDY_PROPERTIES, 0);
}

void CDlgDrawLineList::OnListDoubleClick()
{
    OnProperties();
}

void CDlgDrawLineList::OnDelete()
{
    const int nRow = m_rows.GetCurSel();
    // The study is looked up before its row goes: once row 1 of three is removed, number 1 stands
    // for the old row 2.
    CDrawLineObj* pStudy = StudyAt(nRow);
    if (pStudy == NULL || m_pView == NULL)
        return;
    m_rows.RemoveItem(nRow);
    m_pFigure->SelectLineStudy(pStudy, m_pView, STUDY_DELETE, 0);
}

void CDlgDrawLineList::OnDeleteAll()
{
    if (m_pFigure == NULL || m_pView == NULL)
        return;
    while (m_rows.GetCount() > 0)
        m_rows.RemoveItem(0);
    m_pFigure->LineStudyCommand(m_pView, STUDY_DELETE_ALL, 1);
}

void CDlgDrawLineList::OnLButtonDown(UINT nFlags, CPoint point)
{
    // The whole client area moves the dialog as its caption would. The rows
    // pass their own presses up too: those stay in the list.
    const DWORD dwAt = ::GetMessagePos();
    // The message position is in screen coordinates whichever window the press was aimed at. The
    // short casts keep positions left of or above the primary monitor negative.
    CPoint ptScreen((short)LOWORD(dwAt), (short)HIWORD(dwAt));
    CPoint ptClient = ptScreen;
    ScreenToClient(&ptClient);
    CWnd* pUnder = ChildWindowFromPoint(ptClient, CWP_SKIPINVISIBLE);
    // A posted caption press lets the system run its own window move; a press over a child window
    // does not start one.
    if (pUnder == NULL || pUnder->m_hWnd == m_hWnd)
        PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(ptScreen.x, ptScreen.y));
    CPimBaseDialog::OnLButtonDown(nFlags, point);
}
