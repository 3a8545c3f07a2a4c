/*
 * Edits the shared ticker settings directly: the handlers write into the object
 * GetNewsTickerSettings returns, so closing the sheet has nothing to store. The swatches share one
 * path: a click on the page finds the swatch, SwatchColour gives the address of its setting,
 * TakeColour stores the choice, and the repaint reads it back in OnCtlColor. Font and speed
 * changes also restart the tickers' timers, while the click mode is only stored.
 */
#include "info/ticker/SetProperty.h"
#include "info/ticker/NewsTickers.h"
#include "info/ticker/NewsTickerSettings.h"
#include "fw/ColorDialog.h"
#include "fw/DataExchange.h"
#include "fw/FontDialog.h"
#include <stdlib.h>

IMPLEMENT_DYNAMIC(CSetProperty, CPimPropertyPage)

BEGIN_MESSAGE_MAP(CSetProperty, CPimPropertyPage)
    ON_WM_CTLCOLOR()
    ON_WM_LBUTTONDOWN()
    ON_BN_CLICKED(IDC_TICKER_FONT, OnFont)
    ON_BN_CLICKED(IDC_TICKER_SINGLE_CLICK, OnSingleClick)
    ON_BN_CLICKED(IDC_TICKER_SECOND_CLICK, OnSecondClick)
    ON_NOTIFY(NM_RELEASEDCAPTURE, IDC_TICKER_SPEED, OnSpeedReleased)
END_MESSAGE_MAP()

namespace {

// The position here is also the index into m_brushes and m_brushColours. Each id needs a case in
// SwatchColour, because OnCtlColor and OnLButtonDown use its result without a null check.
const UINT SWATCH_IDS[3] = {IDC_TICKER_TEXT_SWATCH, IDC_TICKER_BACK_SWATCH, IDC_TICKER_WINDOW_SWATCH};

} // namespace

CSetProperty::CSetProperty() : CPimPropertyPage(IDD_TICKER_APPEARANCE)
{
    for (int i = 0; i < 3; i++)
        m_brushColours[i] = CLR_INVALID;
}

CSetProperty::~CSetProperty()
{
}

void CSetProperty::DoDataExchange(CDataExchange* pDX)
{
    CPimPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TICKER_WINDOW_SWATCH, m_windowSwatch);
    DDX_Control(pDX, IDC_TICKER_SPEED, m_speed);
    DDX_Control(pDX, IDC_TICKER_BACK_SWATCH, m_backSwatch);
    DDX_Control(pDX, IDC_TICKER_TEXT_SWATCH, m_textSwatch);
}

long CSetProperty::PeriodOfPosition(int nPos, int nMin, int nMax)
{
    if (nPos == 0)
        return 0;
    // The further right the thumb, the shorter the period: in 0 to 100, position 1 gives 100,
    // position 50 gives 51 and position 100 gives 1.
    return (long)(nMax - nMin - nPos + 1);
}

CString CSetProperty::FontCaption(const LOGFONTA& lf)
{
    // The length is bounded by the array, so a face name that fills it without a terminator is not
    // read past its end.
    CString strFace(lf.lfFaceName, (int)strnlen(lf.lfFaceName, LF_FACESIZE));
    CString str;
    // A negative lfHeight asks for a character height, so -12 and 12 both show as 12.
    str.Format("%s,%i", (LPCSTR)strFace, abs((int)lf.lfHeight));
    return str;
}

long* CSetProperty::SwatchColour(UINT nId)
{
    NewsTickerSettings& settings = GetNewsTickerSettings();
    switch (nId)
    {
    case IDC_TICKER_TEXT_SWATCH:
        return &settings.crText;
    case IDC_TICKER_BACK_SWATCH:
        return &settings.crBack;
    case IDC_TICKER_WINDOW_SWATCH:
        return &settings.crWindowBack;
    default:
        return NULL;
    }
}

BOOL CSetProperty::OnInitDialog()
{
    // The base call runs the data exchange that attaches m_speed to its control, so it must come
    // before the slider is used.
    CPimPropertyPage::OnInitDialog();
    NewsTickerSettings& settings = GetNewsTickerSettings();
    m_speed.SetRange(TICKER_SPEED_MIN, TICKER_SPEED_MAX);
    // The replacement goes into the settings themselves. A period of 0 would give position 101,
    // outside the range; 51 gives 101 - 51 = 50.
    if (settings.lPeriod == 0)
        settings.lPeriod = TICKER_PERIOD_OF_ZERO;
    m_speed.SetPos((int)(TICKER_SPEED_MAX + 1 - settings.lPeriod));
    SetDlgItemText(IDC_TICKER_FONT, FontCaption(settings.font));
    CheckRadioButton(IDC_TICKER_SINGLE_CLICK, IDC_TICKER_SECOND_CLICK,
                     settings.lSingleClick ? IDC_TICKER_SINGLE_CLICK : IDC_TICKER_SECOND_CLICK);
    return TRUE;
}

HBRUSH CSetProperty::SwatchBrush(int nIndex, COLORREF cr)
{
    // The brush is cached per swatch and remade only when the colour differs. The page keeps
    // owning the handle it returns, as Windows goes on using it after OnCtlColor ends.
    if (m_brushColours[nIndex] != cr || m_brushes[nIndex].GetSafeHandle() == NULL)
    {
        m_brushes[nIndex].DeleteObject();
        m_brushes[nIndex].CreateSolidBrush(cr);
        m_brushColours[nIndex] = cr;
    }
    return (HBRUSH)m_brushes[nIndex].GetSafeHandle();
}

HBRUSH CSetProperty::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pWnd != NULL && nCtlColor == CTLCOLOR_STATIC)
    {
        const UINT nId = (UINT)pWnd->GetDlgCtrlID();
        for (int i = 0; i < 3; i++)
        {
            if (SWATCH_IDS[i] != nId)
                continue;
            const COLORREF cr = (COLORREF)*SwatchColour(nId);
            // Text and background get the same colour, so any caption in the swatch disappears
            // into it.
            pDC->SetTextColor(cr);
            pDC->SetBkColor(cr);
            return SwatchBrush(i, cr);
        }
    }
    return CPimPropertyPage::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CSetProperty::OnLButtonDown(UINT nFlags, CPoint point)
{
    for (int i = 0; i < 3; i++)
    {
        CWnd* pSwatch = GetDlgItem(SWATCH_IDS[i]);
        if (pSwatch == NULL)
            continue;
        CRect rc;
        pSwatch->GetWindowRect(&rc);
        // The click point is in the page's client coordinates, so the swatch's screen rectangle is
        // converted before the test.
        ScreenToClient(&rc);
        if (!rc.PtInRect(point))
            continue;
        CColorDialog dlg((COLORREF)*SwatchColour(SWATCH_IDS[i]), 0, this);
        const BOOL bChosen = dlg.DoModal() == IDOK;
        TakeColour(SWATCH_IDS[i], bChosen, dlg.GetColor());
        return;
    }
    CPimPropertyPage::OnLButtonDown(nFlags, point);
}

void CSetProperty::TakeColour(UINT nId, BOOL bChosen, COLORREF crChosen)
{
    long* pColour = SwatchColour(nId);
    if (bChosen && pColour != NULL)
    {
        *pColour = (long)crChosen;
        CWnd* pSwatch = GetDlgItem(nId);
        if (pSwatch != NULL)
            pSwatch->Invalidate();
    }
    // The timers restart after a cancelled dialog too; only the colour and the repaint depend on
    // bChosen.
    RestartTickerTimers(1);
}

void CSetProperty::OnFont()
{
    NewsTickerSettings& settings = GetNewsTickerSettings();
    LOGFONTA lf = settings.font;
    CFontDialog dlg(&lf, CF_SCREENFONTS | CF_EFFECTS | CF_INITTOLOGFONTSTRUCT, NULL, this);
    if (dlg.DoModal() != IDOK)
        return;
    LOGFONTA lfChosen;
    dlg.GetCurrentFont(&lfChosen);
    TakeFont(lfChosen);
}

void CSetProperty::TakeFont(const LOGFONTA& lf)
{
    LOGFONTA lfChosen = lf;
    lfChosen.lfFaceName[LF_FACESIZE - 1] = '\0';
    // The setting changes only once the ticker font could be made, so a failure keeps the earlier
    // font stored.
    if (RemakeTickerFont(lfChosen))
    {
        GetNewsTickerSettings().font = lfChosen;
        RestartTickerTimers(1);
    }
    if (m_hWnd != NULL)
        SetDlgItemText(IDC_TICKER_FONT, FontCaption(lfChosen));
}

void CSetProperty::OnSingleClick()
{
    GetNewsTickerSettings().lSingleClick = 1;
}

void CSetProperty::OnSecondClick()
{
    GetNewsTickerSettings().lSingleClick = 0;
}

void CSetProperty::OnSpeedReleased(NMHDR*, LRESULT* pResult)
{
    int nMin = 0, nMax = 0;
    m_speed.GetRange(nMin, nMax);
    const long lPeriod = PeriodOfPosition(m_speed.GetPos(), nMin, nMax);
    GetNewsTickerSettings().lPeriod = lPeriod;
    RestartTickerTimers(lPeriod);
    *pResult = 0;
}
