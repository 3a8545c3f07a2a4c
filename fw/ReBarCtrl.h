// CReBarCtrl: the rebar common control (bands holding child windows).
#pragma once
#include "fw/Wnd.h"
#include <commctrl.h>
#include "fw/ImageList.h"
#include "fw/Rect.h"

class CToolTipCtrl;

// Adds no data to CWnd: bands, colours and the image list live in the control, and the methods
// turn their arguments into RB_ messages sent to m_hWnd. The window must therefore exist before
// they are of use.
class CReBarCtrl : public CWnd
{
    DECLARE_DYNAMIC(CReBarCtrl)
public:
    CReBarCtrl() {}
    virtual ~CReBarCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect,
                          CWnd* pParentWnd, UINT nID);

    // Attributes
    UINT GetBandCount() const { return (UINT)::SendMessage(m_hWnd, RB_GETBANDCOUNT, 0, 0); }
    // cbSize is filled in; the caller sets fMask.
    BOOL GetBandInfo(UINT uBand, REBARBANDINFO* prbbi) const;
    // Only the members named in fMask are changed; the rest of the band keeps its settings.
    BOOL SetBandInfo(UINT uBand, REBARBANDINFO* prbbi);
    UINT GetBarHeight() const { return (UINT)::SendMessage(m_hWnd, RB_GETBARHEIGHT, 0, 0); }
    BOOL GetBarInfo(REBARINFO* prbi) const;
    BOOL SetBarInfo(REBARINFO* prbi);
    UINT GetRowCount() const { return (UINT)::SendMessage(m_hWnd, RB_GETROWCOUNT, 0, 0); }
    // RB_GETROWHEIGHT takes its index as a band and answers with the height of the row that holds
    // that band.
    UINT GetRowHeight(UINT uRow) const { return (UINT)::SendMessage(m_hWnd, RB_GETROWHEIGHT, uRow, 0); }
    COLORREF GetTextColor() const { return (COLORREF)::SendMessage(m_hWnd, RB_GETTEXTCOLOR, 0, 0); }
    // Returns the previous colour, so a caller can restore it later.
    COLORREF SetTextColor(COLORREF clr) { return (COLORREF)::SendMessage(m_hWnd, RB_SETTEXTCOLOR, 0, clr); }
    COLORREF GetBkColor() const { return (COLORREF)::SendMessage(m_hWnd, RB_GETBKCOLOR, 0, 0); }
    COLORREF SetBkColor(COLORREF clr) { return (COLORREF)::SendMessage(m_hWnd, RB_SETBKCOLOR, 0, clr); }
    // Redirects the control's notifications to pWnd and returns the window that received them
    // before. The parent in the window hierarchy does not change.
    CWnd* SetOwner(CWnd* pWnd)
    {
        return CWnd::FromHandle((HWND)::SendMessage(m_hWnd, RB_SETPARENT, (WPARAM)pWnd->GetSafeHwnd(), 0));
    }
    BOOL GetRect(UINT uBand, LPRECT prc) const
    {
        return (BOOL)::SendMessage(m_hWnd, RB_GETRECT, uBand, (LPARAM)prc);
    }
    // prc comes back as four border widths, one for each side of the band, not as a position.
    void GetBandBorders(int nBand, LPRECT prc) const
    {
        ::SendMessage(m_hWnd, RB_GETBANDBORDERS, nBand, (LPARAM)prc);
    }
    CToolTipCtrl* GetToolTips() const;
    void SetToolTips(CToolTipCtrl* pTip);
    CImageList* GetImageList() const;
    BOOL SetImageList(CImageList* pImageList);
    BOOL GetColorScheme(COLORSCHEME* lpcs);
    void SetColorScheme(const COLORSCHEME* lpcs);

    // Operations
    void BeginDrag(UINT uBand, DWORD dwPos = (DWORD)-1)
    {
        ::SendMessage(m_hWnd, RB_BEGINDRAG, uBand, dwPos);
    }
    void EndDrag() { ::SendMessage(m_hWnd, RB_ENDDRAG, 0, 0); }
    // Belongs between BeginDrag and EndDrag. dwPos packs x in the low word and y in the high word;
    // the default of -1 makes the control use the mouse position of the last message fetched.
    void DragMove(DWORD dwPos = (DWORD)-1) { ::SendMessage(m_hWnd, RB_DRAGMOVE, 0, dwPos); }
    BOOL DeleteBand(UINT uBand) { return (BOOL)::SendMessage(m_hWnd, RB_DELETEBAND, uBand, 0); }
    // The caller sets pt in client coordinates; the control fills in flags and iBand, and the
    // result is the band index or -1.
    int HitTest(RBHITTESTINFO* prbht) { return (int)::SendMessage(m_hWnd, RB_HITTEST, 0, (LPARAM)prbht); }
    // Inserting, moving or deleting a band can shift the indexes of others, while an ID stays with
    // its band. Look the index up again after such a change; -1 means no band has the ID.
    int IDToIndex(UINT uBandID) const { return (int)::SendMessage(m_hWnd, RB_IDTOINDEX, uBandID, 0); }
    // uIndex -1 appends; cbSize is filled in.
    BOOL InsertBand(UINT uIndex, REBARBANDINFO* prbbi);
    void MaximizeBand(UINT uBand) { ::SendMessage(m_hWnd, RB_MAXIMIZEBAND, uBand, 0); }
    void MinimizeBand(UINT uBand) { ::SendMessage(m_hWnd, RB_MINIMIZEBAND, uBand, 0); }
    // Back to the band's ideal width (cxIdeal).
    void RestoreBand(UINT uBand) { ::SendMessage(m_hWnd, RB_MAXIMIZEBAND, uBand, TRUE); }
    BOOL SizeToRect(CRect& rect) { return (BOOL)::SendMessage(m_hWnd, RB_SIZETORECT, 0, (LPARAM)(LPRECT)&rect); }
    BOOL ShowBand(UINT uBand, BOOL fShow = TRUE)
    {
        return (BOOL)::SendMessage(m_hWnd, RB_SHOWBAND, uBand, fShow);
    }
    BOOL MoveBand(UINT uFrom, UINT uTo) { return (BOOL)::SendMessage(m_hWnd, RB_MOVEBAND, uFrom, uTo); }
    void PushChevron(UINT uBand, LPARAM lAppValue)
    {
        ::SendMessage(m_hWnd, RB_PUSHCHEVRON, uBand, lAppValue);
    }
};
