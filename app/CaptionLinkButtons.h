// CaptionLinkButtons: the link buttons of the main frame's caption band,
// laid out from the band's right edge leftwards, each as wide as its text
// length plus one times the width of "A", 3 pixels apart. A press runs the
// button's action: 0 opens the target with the shell, 1 starts it as an
// outside program, 2 sends the command to the main window, 9999 shows or
// hides the trading bar (dock bar 4103, made when missing), any other kind
// runs the target as a command line. The program itself adds none.
#pragma once
#include "fw/afxwin.h"
#include "fw/afxcoll.h"

enum
{
    CAPTION_LINK_SHELL = 0,
    CAPTION_LINK_PROGRAM = 1,
    CAPTION_LINK_COMMAND = 2,
    CAPTION_LINK_TRADING_BAR = 9999,
    CAPTION_LINK_GAP = 3,
};

struct CaptionLinkButton
{
    CString strText;
    CRect rect;           // where it was laid out last (empty before)
    int nKind;
    CString strTarget;
    int nCommand;
    HFONT hFont;          // NULL: the band's font
};

class CaptionLinkButtons
{
public:
    CaptionLinkButtons();
    ~CaptionLinkButtons();

    void Add(LPCSTR lpszText, int nKind, LPCSTR lpszTarget = "", int nCommand = 0);
    void RemoveAll();
    int GetCount() const { return (int)m_buttons.GetSize(); }
    const CaptionLinkButton* GetAt(int i) const;
    // Lays the buttons out in the band; their total width (gaps included).
    int Layout(CDC* pDC, const CRect& rcBand);
    // Draws the laid-out buttons' texts.
    void Paint(CDC* pDC) const;
    // The button under the point (band coordinates), -1 for none.
    int HitTest(CPoint pt) const;
    // Runs the button's action for the main frame; FALSE for no button.
    BOOL Run(int nIndex, CFrameWnd* pMain) const;

private:
    CaptionLinkButtons(const CaptionLinkButtons&) = delete;
    CaptionLinkButtons& operator=(const CaptionLinkButtons&) = delete;

    CPtrArray m_buttons;   // CaptionLinkButton*, owned
};
