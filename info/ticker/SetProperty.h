// CSetProperty: the "外观设置" page of the ticker's settings sheet: the three
// colours as swatches, the font, the scroll speed and how an entry opens.
// Every change goes at once into the program's ticker settings.
#pragma once
#include "controls/PimPropertyPage.h"
#include "fw/SliderCtrl.h"
#include "fw/Static.h"

enum
{
    IDD_TICKER_APPEARANCE = 133,
    IDC_TICKER_TEXT_SWATCH = 1010,
    IDC_TICKER_BACK_SWATCH = 1004,
    IDC_TICKER_WINDOW_SWATCH = 1014,
    IDC_TICKER_FONT = 1008,
    IDC_TICKER_SPEED = 1009,
    IDC_TICKER_SINGLE_CLICK = 1011,
    IDC_TICKER_SECOND_CLICK = 1012,
    TICKER_SPEED_MIN = 0,
    TICKER_SPEED_MAX = 100,
    // The period a stored period of 0 shows as (position 50).
    TICKER_PERIOD_OF_ZERO = 51,
};

class CSetProperty : public CPimPropertyPage
{
    DECLARE_DYNAMIC(CSetProperty)
public:
    CSetProperty();
    virtual ~CSetProperty();

    virtual BOOL OnInitDialog();
    virtual void OnOK() {}
    virtual void OnCancel() {}

    // The period of a thumb position in [nMin, nMax]: nMax - nMin - nPos + 1
    // milliseconds, 0 (no scrolling) at position 0.
    static long PeriodOfPosition(int nPos, int nMin, int nMax);
    // "%s,%i": the face name and the absolute height.
    static CString FontCaption(const LOGFONTA& lf);
    // The setting a swatch edits, or null.
    static long* SwatchColour(UINT nId);
    // After a colour (or font) choice: the setting takes the colour when one
    // was chosen, the swatch is repainted and the tickers' timers restart.
    void TakeColour(UINT nId, BOOL bChosen, COLORREF crChosen);
    // After the font dialog: the ticker font is made from the chosen one.
    void TakeFont(const LOGFONTA& lf);

    CStatic m_textSwatch;
    CStatic m_backSwatch;
    CStatic m_windowSwatch;
    CSliderCtrl m_speed;

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnFont();
    afx_msg void OnSingleClick();
    afx_msg void OnSecondClick();
    afx_msg void OnSpeedReleased(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    CBrush m_brushes[3];
    COLORREF m_brushColours[3];
    HBRUSH SwatchBrush(int nIndex, COLORREF cr);
};
