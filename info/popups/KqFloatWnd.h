// CKqFloatWnd: the real-time commentary window "实时解盘", a small floating
// window at the bottom-right of the screen. It collects the short market
// comments the server pushes (answer 0x0A08): each row is a date line and
// a text; a comment cut short ends in "(点击查看更多)" and opens the full
// item in the information browser when clicked. A 20-pixel strip at the top
// carries the caption and the commands 查看, 设置 and 关闭.
//
// The page frame keeps one program-wide window (GetRealtimeWnd), made on
// the first answer; it deletes itself when closed. A window made without
// an owner pointer (the expert question bar's) only hides when closed.
#pragma once
#include "controls/PimBaseDialog.h"
#include "fw/afxwin.h"
#include "info/popups/RealtimeListBox.h"
#include <vector>

struct CommEventRecord;

enum
{
    IDD_REALTIME_INFO = 465,
    IDB_REALTIME_TITLE = 313,
    IDC_REALTIME_LIST = 1001,
    REALTIME_STRIP_HEIGHT = 20,
    REALTIME_ANSWER_TYPE = 0x0A08,
};

// Zones of the strip.
enum
{
    REALTIME_ZONE_NONE = 0,
    REALTIME_ZONE_VIEW = 1,    // 查看
    REALTIME_ZONE_SETTINGS = 2,// 设置
    REALTIME_ZONE_CLOSE = 3,   // 关闭
};

class CKqFloatWnd : public CPimBaseDialog
{
    DECLARE_DYNAMIC(CKqFloatWnd)
public:
    // Builds the window from the dialog template with the parent; ppOwner
    // (or null) is the owner's pointer, cleared when the window goes.
    CKqFloatWnd(UINT nIDTemplate, CWnd* pParent, CKqFloatWnd** ppOwner);
    virtual ~CKqFloatWnd();

    // A 0x0A08 answer: 1 taken, 0 not taken (switched off, a suppressed
    // category, no entries, or entries that do not lie whole within the
    // bytes); a packet of another type gives 1 without effect.
    int OnRealtimeAnswer(const void* pPacket, int nLength);
    // The rows of a 0x0A08 answer (the caller owns them) and its category:
    // the number of entries; 0 for no entries or one that runs past the
    // bytes (no rows then); -1 for a packet of another type.
    static int ReadRealtimeEntries(const void* pPacket, int nLength, WORD& wCategory,
                                   std::vector<RealtimeItemData*>& rows);
    // Appends a row that opens nothing: "a : b" then "c : d[stamp]"; the
    // date and time are the first 8 and last 6 characters of the stamp. 1.
    int AddTextItem(LPCSTR a, LPCSTR b, LPCSTR c, LPCSTR d, LPCSTR lpszStamp);
    // Without the force flag: 0 when "RealtimeInfoOpen" is 0; then 0 when
    // the id is in the "实时解盘" list, else 1.
    static int IsCategoryShown(int nCategoryId, BOOL bForce);
    // Opens the row's item from the favourites of the caption in the
    // information browser: 1, or 0 when there is nothing to open.
    int OpenItem(int nRow);

    RealtimeListBox* GetItemList() { return m_pList; }
    const CString& GetCaption() const { return m_strCaption; }
    // The strip zone of a client point.
    int HitTestZone(CPoint point) const;
    // The program's hand cursor.
    static HCURSOR GetHandCursor();

    virtual BOOL OnInitDialog();

protected:
    CBitmap m_bmpTitle;
    int m_nMarginLeft;
    int m_nMarginTop;
    int m_nMarginRight;
    int m_nMarginBottom;
    CString m_strCaption;
    CString m_strCategory;   // the name of the last answer's category, may be empty
    RealtimeListBox* m_pList;

    static RealtimeItemData* ReadServerItem(const BYTE* pEntry, int nAvailable);
    void RunZone(int nZone);

    virtual void OnOK() {}
    virtual void OnCancel();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg LRESULT OnNcHitTestMsg(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnClose();
    DECLARE_MESSAGE_MAP()
};

// The page frame's window, or null.
CKqFloatWnd* GetRealtimeWnd();
// The page frame's answer 0x0A08: the window is made on first use and
// given the answer; a window just made for an answer it does not take is
// closed; otherwise the window is restored or shown and brought to the top,
// and the keyboard focus goes back to the window that had it.
void TakeRealtimeAnswer(CWnd* pFrame, const CommEventRecord& answer);
// The page frame's commentary answers go to the window. Called once at
// start-up.
void InstallRealtimeInfoLink();
