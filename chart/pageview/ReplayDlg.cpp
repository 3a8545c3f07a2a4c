/*
 * Drives the replay of a page's K-line bars from a small player dialog. Opening it gathers the
 * page's CDrawTechKLine figures and puts each one in replay. The step commands, the timer and the
 * go button then lead to MoveBy, which steps the gathered figures by the same number of bars and
 * refreshes the text and slider from the first figure. Cancel stops the timer, ends each figure's
 * replay and empties the list, so it undoes what OnInitDialog began.
 */
#include "chart/pageview/ReplayDlg.h"
#include "chart/kline/CutTechAnalysis.h"
#include "chart/kline/DrawTechKLine.h"
#include "chart/kline/KLineBarTime.h"
#include "chart/pageview/ChartDialogsRes.h"
#include "chart/viewhost/KqView.h"

IMPLEMENT_DYNAMIC(CReplayDlg, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CReplayDlg, CPimBaseDialog)
    ON_BN_CLICKED(IDC_REPLAY_GO, OnGo)
    ON_COMMAND_RANGE(ID_REPLAY_PLAY, ID_REPLAY_PAUSE, OnToolCommand)
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

const UINT_PTR REPLAY_TIMER = 1;

} // namespace

// The 10 is the block size by which the list grows, not a number of figures; 120 is the speed the
// edit box first shows.
CReplayDlg::CReplayDlg(CKqView* pPage, CWnd* pParent)
    : CPimBaseDialog(IDD_REPLAY, pParent), m_nPlaying(0), m_figures(10), m_nSpeed(120), m_pPage(pPage),
      m_nTimerPeriod(0)
{
}

CReplayDlg::~CReplayDlg() {}

void CReplayDlg::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_REPLAY_POSITION, m_positionText);
    DDX_Control(pDX, IDC_REPLAY_DATE, m_datePicker);
    DDX_Control(pDX, IDC_REPLAY_TIME, m_timePicker);
    DDX_Control(pDX, IDC_REPLAY_SLIDER, m_slider);
    DDX_Control(pDX, IDC_REPLAY_GO, m_goButton);
    DDX_Text(pDX, IDC_REPLAY_SPEED, m_nSpeed);
}

BOOL CReplayDlg::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    if (!m_toolBar.CreateEx(this, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS, CRect(0, 0, 0, 0),
                            AFX_IDW_TOOLBAR) ||
        !m_toolBar.LoadToolBar(IDR_REPLAY_TOOLBAR))
        return FALSE;
    CToolBarCtrl& bar = m_toolBar.GetToolBarCtrl();
    // The order of these edits matters because each one shifts the buttons behind it. The
    // separator at 5 goes in before the one at 1; once both are in, they stand at 1 and 6. Button
    // 0 keeps its place, and TogglePlaying relies on that index.
    bar.DeleteButton(7);
    TBBUTTON separator = {};
    separator.fsStyle = TBSTYLE_SEP;
    bar.InsertButton(5, &separator);
    bar.InsertButton(1, &separator);
    m_toolBar.SetButtonStyle(0, TBBS_CHECKBOX);
    RepositionBars(AFX_IDW_TOOLBAR, AFX_IDW_CONTROLBAR_LAST, 0);

    m_nPlaying = 0;
    HBITMAP hGo = ::LoadBitmap(AfxGetResourceHandle(), MAKEINTRESOURCE(IDB_REPLAY_GO));
    m_goButton.SendMessage(BM_SETIMAGE, IMAGE_BITMAP, (LPARAM)hGo);
    const int nPageType = m_pPage != NULL ? m_pPage->GetPageType() : 0;
    // Without a page the type counts as 0, so the date picker is disabled.
    m_datePicker.EnableWindow(nPageType == 4 || nPageType == 5);
    CPtrList* pObjects = m_pPage != NULL ? m_pPage->GetFigureList() : NULL;
    for (POSITION pos = pObjects != NULL ? pObjects->GetHeadPosition() : NULL; pos != NULL;)
    {
        // The list holds untyped pointers, so the entry is first taken as CKqBase and then tested;
        // other kinds of figure give null and are skipped.
        CDrawTechKLine* pFigure = dynamic_cast<CDrawTechKLine*>(static_cast<CKqBase*>(pObjects->GetNext(pos)));
        if (pFigure == NULL)
            continue;
        // Stored as CDrawTechKLine, the same type the other methods cast back to; storing the
        // CKqBase pointer would make those casts wrong if the two addresses differed.
        m_figures.AddTail(pFigure);
        pFigure->BeginReplay();
        m_pPage->OnObjectChanged(pFigure);
    }
    UpdateDisplay();
    return TRUE;
}

// Null when the page had no K-line figure; callers then show 0/0 or do nothing.
CDrawTechKLine* CReplayDlg::FirstFigure() const
{
    return m_figures.IsEmpty() ? NULL : static_cast<CDrawTechKLine*>(m_figures.GetHead());
}

void CReplayDlg::UpdateDisplay()
{
    const CDrawTechKLine* pFirst = FirstFigure();
    const int nPosition = pFirst != NULL ? pFirst->GetReplayPosition() : 0;
    const int nEnd = pFirst != NULL ? pFirst->GetReplayEnd() : 0;
    CString str;
    str.Format("%d/%d", nPosition, nEnd);
    m_positionText.SetWindowText(str);
    m_slider.SetRange(0, nEnd, FALSE);
    m_slider.SetPos(nPosition);
}

// Moves every gathered figure by n bars, negative for back. A step of 0 still refreshes the text
// and slider.
void CReplayDlg::MoveBy(int n)
{
    for (POSITION pos = m_figures.GetHeadPosition(); pos != NULL;)
    {
        CDrawTechKLine* pFigure = static_cast<CDrawTechKLine*>(m_figures.GetNext(pos));
        if (pFigure->StepReplay(n) && m_pPage != NULL)
            m_pPage->OnObjectChanged(pFigure);   // its area repaints
    }
    UpdateDisplay();
}

void CReplayDlg::OnToolCommand(UINT nID)
{
    const CDrawTechKLine* pFirst = FirstFigure();
    const int nEnd = pFirst != NULL ? pFirst->GetReplayEnd() : 0;
    switch (nID)
    {
    case ID_REPLAY_PLAY:
    case ID_REPLAY_PAUSE:
        TogglePlaying();
        return;
    case ID_REPLAY_FAST_BACK: MoveBy(-10); return;
    case ID_REPLAY_FAST_FORWARD: MoveBy(10); return;
    case ID_REPLAY_FORWARD: MoveBy(1); return;
    case ID_REPLAY_BACK: MoveBy(-1); return;
    // Start and end are asked for as a step of the whole range: with an end of 200 these pass -200
    // and 200, whatever the present position.
    case ID_REPLAY_TO_START: MoveBy(-nEnd); return;
    case ID_REPLAY_TO_END: MoveBy(nEnd); return;
    default: MoveBy(0); return;
    }
}

void CReplayDlg::TogglePlaying()
{
    CWnd* pSpeed = GetDlgItem(IDC_REPLAY_SPEED);
    if (!m_nPlaying)
    {
        // Button 0 serves as both play and pause: its command and image are swapped here, so the
        // next click arrives under the other ID.
        m_toolBar.SetButtonInfo(0, ID_REPLAY_PAUSE, TBBS_CHECKBOX, 7);
        m_toolBar.GetToolBarCtrl().CheckButton(ID_REPLAY_PAUSE, TRUE);
        // An empty or nought speed counts as one bar a minute.
        BOOL bRead = FALSE;
        // Read as signed, so that -5 comes back negative and falls to 1 instead of becoming a huge
        // unsigned number.
        const int nSpeed = (int)GetDlgItemInt(IDC_REPLAY_SPEED, &bRead, TRUE);
        m_nSpeed = bRead && nSpeed >= 1 ? nSpeed : 1;
        if (pSpeed != NULL)
            pSpeed->EnableWindow(FALSE);
        // Milliseconds per bar, by whole division: 120 bars a minute give 500 ms, 1 gives 60000
        // ms. The speed box is locked while playing because the period is worked out just once,
        // here.
        m_nTimerPeriod = (UINT)(60000 / m_nSpeed);
        SetTimer(REPLAY_TIMER, m_nTimerPeriod, NULL);
        m_nPlaying = 1;
    }
    else
    {
        m_toolBar.SetButtonInfo(0, ID_REPLAY_PLAY, TBBS_CHECKBOX, 0);
        m_toolBar.GetToolBarCtrl().CheckButton(ID_REPLAY_PLAY, FALSE);
        if (pSpeed != NULL)
            pSpeed->EnableWindow(TRUE);
        KillTimer(REPLAY_TIMER);
        m_nTimerPeriod = 0;
        m_nPlaying = 0;
    }
}

void CReplayDlg::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == REPLAY_TIMER)
    {
        MoveBy(1);
        return;
    }
    CPimBaseDialog::OnTimer(nIDEvent);
}

void CReplayDlg::OnGo()
{
    CDrawTechKLine* pFirst = FirstFigure();
    if (pFirst == NULL)
        return;
    SYSTEMTIME date = {}, time = {};
    m_datePicker.GetTime(&date);
    m_timePicker.GetTime(&time);
    BarCalendar cal = {date.wYear, date.wMonth, date.wDay, time.wHour, time.wMinute, time.wSecond};
    const CCutTechAnalysis* pPage = dynamic_cast<const CCutTechAnalysis*>(pFirst->m_pParent);
    // The wanted time must be encoded for the same period as the bars it is compared with; 6
    // stands in when the figure's parent is not a CCutTechAnalysis.
    const int nPeriod = pPage != NULL ? pPage->GetPeriod() : 6;
    const DWORD dwWanted = EncodeBarTime(cal, nPeriod, MULTI_UNIT_DAYS);
    for (POSITION pos = m_figures.GetHeadPosition(); pos != NULL;)
    {
        const int nTarget = static_cast<CDrawTechKLine*>(m_figures.GetNext(pos))->FindNearestBar(dwWanted);
        if (nTarget != -1)
        {
            // The first figure that finds a bar decides, and -1 means it found none. The move is
            // relative to the first figure: target 42 with the first at 30 steps all of them by
            // 12.
            MoveBy(nTarget - pFirst->GetReplayPosition());
            return;
        }
    }
}

void CReplayDlg::OnOK()
{
    // Enter does not close the player.
}

void CReplayDlg::OnCancel()
{
    if (m_nPlaying)
        KillTimer(REPLAY_TIMER);
    for (POSITION pos = m_figures.GetHeadPosition(); pos != NULL;)
    {
        CDrawTechKLine* pFigure = static_cast<CDrawTechKLine*>(m_figures.GetNext(pos));
        // Each figure leaves replay and repaints before the list is emptied and the dialog closes.
        pFigure->EndReplay();
        if (m_pPage != NULL)
            m_pPage->OnObjectChanged(pFigure);
    }
    m_figures.RemoveAll();
    CPimBaseDialog::OnCancel();
}
