// CReplayDlg: "历史播放器：", the replay of a page's K-line figures: its
// toolbar plays (a timer moves one bar on at the speed in bars per minute)
// and pauses, steps one or ten bars back and on, and goes to the start or
// the end of the replay range; the go button moves to the bar nearest the
// chosen date and time. The first figure speaks for all: its position and
// end fill the "%d/%d" text and the slider. Closing ends the replay.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/DateTimeCtrl.h"
#include "fw/SliderCtrl.h"
#include "fw/ToolBar.h"

class CKqView;
class CDrawTechKLine;

class CReplayDlg : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CReplayDlg)
public:
    // pPage: the page view whose K-line figures replay.
    CReplayDlg(CKqView* pPage, CWnd* pParent);
    virtual ~CReplayDlg();

    // The timer period while playing, in ms (0 while paused).
    UINT GetTimerPeriod() const { return m_nTimerPeriod; }
    bool IsPlaying() const { return m_nPlaying != 0; }

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    void MoveBy(int n);
    void UpdateDisplay();
    void TogglePlaying();
    CDrawTechKLine* FirstFigure() const;

    afx_msg void OnToolCommand(UINT nID);
    afx_msg void OnGo();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

    CToolBar m_toolBar;
    CStatic m_positionText;
    CDateTimeCtrl m_datePicker;
    CDateTimeCtrl m_timePicker;
    CSliderCtrl m_slider;
    int m_nPlaying;
    CPtrList m_figures;
    int m_nSpeed;
    CButton m_goButton;
    CKqView* m_pPage;
    UINT m_nTimerPeriod;
};
