// CDlgAutoInfoPrompt.
#include "info/popups/DlgAutoInfoPrompt.h"
#include "base/CommEventRecord.h"
#include "base/DragDataParam.h"
#include "base/IniFile.h"
#include "base/RegisteredMessages.h"
#include "base/SysPath.h"
#include "base/UserServiceInfo.h"
#include "fw/PaintDC.h"
#include "info/browser/InfoDataBrowse.h"
#include "info/webview/HtmlInfoDlg.h"
#include "pages/InfoCommandHooks.h"
#include "pages/KqChildFrame.h"
#include "pages/PageFrames.h"
#include <string.h>

namespace {

enum
{
    BOTTOM_MARGIN = 26,
    RIGHT_MARGIN = 4,
    LINK_WIDEN = 20,
    DRAG_BAND = 20,
    SETTINGS_PAGE = 4,
    DRAG_CODE_FILE_OR_PAGE = 0x1009,
    TEXT_FONT_HEIGHT = 14,
};

const char TEXT_CAPTION[] = "信息速递";
const char SETTINGS_TEXT[] = "设置";
const char SYSTEM_SECTION[] = "_系统信息_";

// The one popup of the program. Its address is handed to the constructor, which registers it with
// SetOwnerRef; GetAutoInfoPrompt stores the object here only once its window exists.
CDlgAutoInfoPrompt* g_pAutoInfoPrompt = NULL;
BYTE g_bSettingsRunning = 0;

// The title of a record, at most 64 characters.
CString RecordTitle(const InfoExpressRecord& record)
{
    // The length is bounded by the array, because a title that fills it completely has no
    // terminator.
    return CString(record.item.szTitle, (int)strnlen(record.item.szTitle, sizeof(record.item.szTitle)));
}

} // namespace

bool IsExpressColumnAllowed(const CUserServiceInfo* pInfo, long lService)
{
    // Service 0 is allowed even when no user information is there. Any other service needs loaded
    // information and an entry with a non-null value; the tests run in that order, so the map is
    // not touched through a null pointer.
    if (lService == 0)
        return true;
    void* pValue = NULL;
    if (pInfo == NULL || !pInfo->IsLoaded() || !pInfo->m_mapServiceStates.Lookup((void*)(INT_PTR)lService, pValue))
        return false;
    return pValue != NULL;
}

namespace {

// The file name of a path without its folder and extension.
CString ItemName(const char* pszPath, int nSize)
{
    CString strPath(pszPath, (int)strnlen(pszPath, nSize));
    const int nSlash = strPath.ReverseFind('\\') > strPath.ReverseFind('/') ? strPath.ReverseFind('\\')
                                                                             : strPath.ReverseFind('/');
    CString strName = strPath.Mid(nSlash + 1);
    const int nDot = strName.ReverseFind('.');
    return nDot >= 0 ? strName.Left(nDot) : strName;
}

} // namespace

// Holds -1 until a record has been accepted; from then on OnCommData keeps the index of the latest
// accepted one here.
long g_lInfoExpressPreselect = -1;
// Selects the prompt list file that SaveToPromptList writes to, so it has to be set before a
// record is delivered to the popup.
CString CDlgAutoInfoPrompt::s_strStoreUserId;

// Without bCreate this only reports the current popup, which may be NULL. With it, an open popup
// is destroyed first. A new one is made only if the global pointer is NULL after that; otherwise
// the object it still names is returned.
CDlgAutoInfoPrompt* GetAutoInfoPrompt(CWnd* pParent, BOOL bCreate)
{
    if (!bCreate)
        return g_pAutoInfoPrompt;
    if (g_pAutoInfoPrompt != NULL && g_pAutoInfoPrompt->GetSafeHwnd() != NULL)
        g_pAutoInfoPrompt->DestroyWindow();
    if (g_pAutoInfoPrompt != NULL)
        return g_pAutoInfoPrompt;
    CDlgAutoInfoPrompt* pPrompt = new CDlgAutoInfoPrompt(pParent, &g_pAutoInfoPrompt);
    // The constructor cannot return a failure, so a missing window is the sign that Create failed;
    // the object is then deleted and never published in the global pointer.
    if (pPrompt->GetSafeHwnd() == NULL)
    {
        delete pPrompt;
        return NULL;
    }
    g_pAutoInfoPrompt = pPrompt;
    return pPrompt;
}

namespace {

// The page frame's answer 0x0906: a fresh popup for the quote link's user.
void TakeExpressAnswer(const CommEventRecord& answer)
{
    CString strUser;
    GetLoginUserId(&strUser, NULL);
    // Set before the message is sent, because OnCommData may save the record at once into this
    // user's list.
    CDlgAutoInfoPrompt::s_strStoreUserId = strUser;
    // SendMessage returns only after OnCommData has finished, so passing the address of the
    // caller's record is enough. The popup may have destroyed itself by then, so pPrompt must not
    // be used after this call.
    if (CDlgAutoInfoPrompt* pPrompt = GetAutoInfoPrompt(NULL, TRUE))
        pPrompt->SendMessage(g_nMsgCommData, 0, (LPARAM)&answer);
}

} // namespace

void InstallInfoExpressLink()
{
    g_infoCommandHooks.pfnExpressAnswer = &TakeExpressAnswer;
}

IMPLEMENT_DYNAMIC(CDlgAutoInfoPrompt, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDlgAutoInfoPrompt, CPimBaseDialog)
    ON_WM_PAINT()
    ON_WM_ERASEBKGND()
    ON_WM_MOUSEMOVE()
    ON_WM_LBUTTONDOWN()
    ON_WM_SETCURSOR()
    ON_REGISTERED_MESSAGE(g_nMsgCommData, OnCommData)
END_MESSAGE_MAP()

CDlgAutoInfoPrompt::CDlgAutoInfoPrompt(CWnd* pParent, CDlgAutoInfoPrompt** ppOwner)
    : CPimBaseDialog(IDD_INFO_EXPRESS, pParent), m_ppPromptOwner(ppOwner), m_nMode(EXPRESS_MODE_RECORD),
      m_bAccepted(0), m_bHover(0), m_pAnchor(NULL), m_pTextFont(NULL)
{
    memset(&m_record, 0, sizeof(m_record));
    if (ppOwner != NULL)
        SetOwnerRef(ppOwner);
    // OnInitDialog runs inside Create, so the zones, bitmaps and font are ready before
    // PlaceAndShow. No anchor is set yet, and the popup is therefore placed by the main window.
    if (Create(IDD_INFO_EXPRESS, pParent))
        PlaceAndShow();
}

CDlgAutoInfoPrompt::~CDlgAutoInfoPrompt()
{
    delete m_pTextFont;
}

BOOL CDlgAutoInfoPrompt::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    m_bAccepted = 0;
    m_bHover = 0;
    m_bmpBack.LoadBitmap(IDB_INFO_EXPRESS_BACK);
    m_bmpClose.LoadBitmap(IDB_INFO_EXPRESS_CLOSE);
    const struct
    {
        UINT nId;
        CRect* pRect;
    } zones[] = {{IDC_INFO_EXPRESS_SETTINGS, &m_rcSettingsArea}, {IDC_INFO_EXPRESS_CLOSE, &m_rcClose},
                 {IDC_INFO_EXPRESS_TEXT, &m_rcText}};
    // The dialog's controls serve as templates for the painted zones: their screen rectangles are
    // converted to client coordinates. A control that is absent leaves an empty rectangle, which
    // no point can hit.
    for (const auto& zone : zones)
    {
        zone.pRect->SetRectEmpty();
        if (CWnd* pControl = GetDlgItem(zone.nId))
        {
            pControl->GetWindowRect(zone.pRect);
            ScreenToClient(zone.pRect);
        }
    }
    // A provisional link zone, 20 pixels wider than the control. OnPaint later moves its left edge
    // to fit the text and keeps the right edge.
    m_rcSettingsLink = m_rcSettingsArea;
    m_rcSettingsLink.left -= LINK_WIDEN;
    BITMAP bm;
    if (m_bmpBack.GetSafeHandle() != NULL && m_bmpBack.GetBitmap(&bm))
    {
        CRect rcClient;
        GetClientRect(&rcClient);
        if (rcClient.Width() != bm.bmWidth || rcClient.Height() != bm.bmHeight)
            SetWindowPos(NULL, 0, 0, bm.bmWidth, bm.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_pTextFont = new CFont;
    m_pTextFont->CreateFont(TEXT_FONT_HEIGHT, 0, 0, 0, FW_NORMAL, FALSE, FALSE, 0, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    return TRUE;
}

// Puts the popup into the lower right corner of the anchor, or of the main window when there is
// none. With a reference ending at 1024, 768 and a popup of 200 by 120, the left edge is 1024 -
// 200 - 4 = 820 and the top 768 - 120 - 26 = 622.
void CDlgAutoInfoPrompt::PlaceAndShow()
{
    CWnd* pReference = m_pAnchor != NULL ? m_pAnchor : AfxGetMainWnd();
    if (pReference == NULL || pReference->GetSafeHwnd() == NULL || GetSafeHwnd() == NULL)
        return;
    CRect rcRef;
    pReference->GetWindowRect(&rcRef);
    CRect rcClient;
    GetClientRect(&rcClient);
    // A minimised window lies at large negative coordinates, so the screen is used instead. The
    // bottom margin then counts twice: on a screen 1080 high the reference bottom is 1054, and a
    // popup 120 high starts at 908.
    if (rcRef.right < 0 && rcRef.bottom < 0)
    {
        rcRef.right = ::GetSystemMetrics(SM_CXSCREEN);
        rcRef.bottom = ::GetSystemMetrics(SM_CYSCREEN) - BOTTOM_MARGIN;
    }
    // Comes unasked (a pushed item, a finished download): on top of all, but
    // the keyboard stays in the window the user is typing into.
    SetWindowPos(&wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetWindowPos(&wndTopMost, rcRef.right - rcClient.Width() - RIGHT_MARGIN,
                 rcRef.bottom - rcClient.Height() - BOTTOM_MARGIN, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    CPimBaseDialog::ShowWindow(SW_SHOWNOACTIVATE);
}

// The anchor must be stored before PlaceAndShow, which reads it. It is not owned, and is used only
// for the placing done during this call; null means the main window.
int CDlgAutoInfoPrompt::ShowTextPrompt(const CString& strText, const CString& strTarget, CWnd* pAnchor)
{
    m_strText = strText;
    m_strTarget = strTarget;
    m_pAnchor = pAnchor;
    m_nMode = EXPRESS_MODE_TEXT;
    PlaceAndShow();
    Invalidate();
    return 1;
}

LRESULT CDlgAutoInfoPrompt::OnCommData(WPARAM, LPARAM lParam)
{
    const CommEventRecord* pEvent = (const CommEventRecord*)lParam;
    // Only a whole express record: a packet of any other size is ignored.
    if (CompleteAnswerBytes(pEvent) != INFO_EXPRESS_RECORD_SIZE)
        return 0;
    InfoExpressRecord record;
    // Copied out of the packet, so the popup keeps its own record after the message has returned.
    memcpy(&record, pEvent->pPacket, sizeof(record));
    if (record.wType != INFO_EXPRESS_TYPE)
        return 0;
    m_bAccepted = 0;
    const CUserServiceInfo* pInfo = GetUserServiceInfo();
    // The record's group field may name a group of the user or the user's own id; either match
    // will do, but the service must be allowed as well.
    const bool bGroup = pInfo != NULL && (pInfo->MatchesGroup(record.item.lGroup) || pInfo->IsUserId(record.item.lGroup));
    if (!bGroup || !IsExpressColumnAllowed(pInfo, record.item.lService))
    {
        // A record not meant for this user closes the popup. Nothing may touch the members after
        // DestroyWindow, since the object can go with its window.
        DestroyWindow();
        return 0;
    }
    m_bAccepted = 1;
    m_record = record;
    // In record mode m_strText holds the title last painted, so a record that repeats it, in
    // whatever letter case, is not saved again. The comparison works only because OnPaint
    // refreshes that text.
    if (m_nMode == EXPRESS_MODE_RECORD && RecordTitle(m_record).CompareNoCase(m_strText) != 0)
        SaveToPromptList();
    g_lInfoExpressPreselect = m_record.lExpressIndex;
    Invalidate();
    return 0;
}

int CDlgAutoInfoPrompt::SaveToPromptList()
{
    return SavePromptRecord(GetPromptListPath(s_strStoreUserId), m_record);
}

void CDlgAutoInfoPrompt::GetShownTexts(CString& strCaption, CString& strBody) const
{
    if (m_nMode == EXPRESS_MODE_TEXT)
    {
        strCaption = TEXT_CAPTION;
        strBody = m_strText;
        return;
    }
    SplitExpressTitle(RecordTitle(m_record), strCaption, strBody);
}

int CDlgAutoInfoPrompt::HitTestZone(CPoint point) const
{
    // The order decides where zones overlap: text wins over the close button, and that over the
    // settings link.
    if (m_rcText.PtInRect(point))
        return EXPRESS_HIT_TEXT;
    if (m_rcClose.PtInRect(point))
        return EXPRESS_HIT_CLOSE;
    if (m_rcSettingsLink.PtInRect(point))
        return EXPRESS_HIT_SETTINGS;
    return EXPRESS_HIT_NONE;
}

BOOL CDlgAutoInfoPrompt::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased without drawing, which avoids flicker; OnPaint lays down
    // the bitmap or a white fill itself.
    return TRUE;
}

void CDlgAutoInfoPrompt::OnPaint()
{
    CPaintDC dc(this);
    CRect rcClient;
    GetClientRect(&rcClient);
    CDC memDC;
    memDC.CreateCompatibleDC(&dc);
    BITMAP bm;
    if (m_bmpBack.GetSafeHandle() != NULL && m_bmpBack.GetBitmap(&bm))
    {
        CBitmap* pOld = memDC.SelectObject(&m_bmpBack);
        dc.BitBlt(0, 0, bm.bmWidth, bm.bmHeight, &memDC, 0, 0, SRCCOPY);
        // The old bitmap goes back before the memory DC is used again or destroyed, because a
        // bitmap can be selected into only one DC at a time.
        memDC.SelectObject(pOld);
    }
    else
        dc.FillSolidRect(&rcClient, RGB(255, 255, 255));
    if (m_bmpClose.GetSafeHandle() != NULL && m_bmpClose.GetBitmap(&bm))
    {
        CBitmap* pOld = memDC.SelectObject(&m_bmpClose);
        dc.BitBlt(m_rcClose.left, m_rcClose.top, bm.bmWidth, bm.bmHeight, &memDC, 0, 0, SRCCOPY);
        memDC.SelectObject(pOld);
    }

    dc.SetBkMode(TRANSPARENT);
    // Measured and drawn with the DC's initial font, before m_pTextFont is selected further down;
    // selecting it earlier would change the link's width and hit zone. With a right edge of 230
    // and a text 24 wide, the zone starts at 206. As the right edge never moves here, repeated
    // painting gives the same result.
    const CSize sizeLink = dc.GetTextExtent(SETTINGS_TEXT);
    m_rcSettingsLink.left = m_rcSettingsLink.right - sizeLink.cx;
    const COLORREF crOld = dc.SetTextColor(m_bHover ? RGB(255, 0, 0) : ::GetSysColor(COLOR_WINDOWTEXT));
    CRect rcLink = m_rcSettingsLink;
    dc.DrawText(SETTINGS_TEXT, &rcLink, DT_RIGHT | DT_SINGLELINE | DT_VCENTER);
    dc.SetTextColor(crOld);

    // Besides supplying the text, this records the shown title that OnCommData compares the next
    // record with.
    if (m_nMode == EXPRESS_MODE_RECORD)
        m_strText = RecordTitle(m_record);
    CString strCaption, strBody;
    GetShownTexts(strCaption, strBody);
    CFont* pOldFont = m_pTextFont != NULL ? dc.SelectObject(m_pTextFont) : NULL;
    dc.SetTextColor(RGB(0, 0, 0));
    if (!strCaption.IsEmpty())
    {
        CRect rcCaption(rcClient.left + 10, rcClient.top + 8, m_rcSettingsArea.left - 5, rcClient.top + 28);
        // DT_NOPREFIX keeps an "&" in a title as a character instead of underlining the one after
        // it.
        dc.DrawText(strCaption, &rcCaption, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    CRect rcBody = m_rcText;
    dc.DrawText(strBody, &rcBody, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    if (pOldFont != NULL)
        dc.SelectObject(pOldFont);
}

void CDlgAutoInfoPrompt::OnMouseMove(UINT nFlags, CPoint point)
{
    const int bHover = m_rcSettingsLink.PtInRect(point) ? 1 : 0;
    // Repaints only when the pointer crosses the link's edge, and not for each movement inside or
    // outside it.
    if (bHover != m_bHover)
    {
        m_bHover = bHover;
        InvalidateRect(&m_rcSettingsLink);
    }
    CPimBaseDialog::OnMouseMove(nFlags, point);
}

BOOL CDlgAutoInfoPrompt::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    CPoint point;
    ::GetCursorPos(&point);
    ScreenToClient(&point);
    // The message carries no position, hence the query of the cursor above. Returning TRUE keeps
    // the default handling from setting the arrow again.
    if (nHitTest == HTCLIENT && m_rcText.PtInRect(point))
    {
        ::SetCursor(::LoadCursor(NULL, IDC_HAND));
        return TRUE;
    }
    return CPimBaseDialog::OnSetCursor(pWnd, nHitTest, message);
}

void CDlgAutoInfoPrompt::OnLButtonDown(UINT nFlags, CPoint point)
{
    switch (HitTestZone(point))
    {
    case EXPRESS_HIT_CLOSE:
        DestroyWindow();
        return;
    case EXPRESS_HIT_SETTINGS:
        RunSettings();
        return;
    case EXPRESS_HIT_TEXT:
        // The target or record is opened before the window is destroyed, because both calls read
        // members of this object.
        if (m_nMode == EXPRESS_MODE_TEXT)
            OpenTarget();
        else
            OpenRecord();
        DestroyWindow();
        return;
    default:
        // The top 20 pixels act as a caption: a press at y = 12 that hits no zone is handed to
        // Windows as a caption press and moves the popup, while one at y = 20 goes to the base
        // class.
        if (point.y < DRAG_BAND)
        {
            PostMessage(WM_NCLBUTTONDOWN, HTCAPTION, MAKELPARAM(point.x, point.y));
            return;
        }
        CPimBaseDialog::OnLButtonDown(nFlags, point);
    }
}

BOOL CDlgAutoInfoPrompt::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == IDC_INFO_EXPRESS_SETTINGS)
    {
        RunSettings();
        return TRUE;
    }
    return CPimBaseDialog::OnCommand(wParam, lParam);
}

void CDlgAutoInfoPrompt::OnCancel()
{
    // A modeless dialog is ended by destroying its window; the default handling would call
    // EndDialog, which is meant for modal ones.
    DestroyWindow();
}

void CDlgAutoInfoPrompt::RunSettings()
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    // The flag is global rather than a member, so a request arriving while ShowSystemSettings is
    // still running is ignored, even if it comes from a newer popup.
    if (pFrame != NULL && !g_bSettingsRunning)
    {
        g_bSettingsRunning = 1;
        pFrame->ShowSystemSettings(SETTINGS_PAGE);
        g_bSettingsRunning = 0;
    }
    if (GetSafeHwnd() != NULL)
        Invalidate();
}

void CDlgAutoInfoPrompt::OpenTarget()
{
    CKqChildFrame* pFrame = GetActiveChildFrame();
    if (pFrame == NULL)
        return;
    DragDataParam param;
    // A target longer than the field is cut, and the terminator is still written. The parameter
    // lives on the stack, which is why the message is sent and not posted.
    lstrcpynA(param.szText, m_strTarget, sizeof(param.szText));
    pFrame->SendMessage(g_nMsgCompileDragData, DRAG_CODE_FILE_OR_PAGE, (LPARAM)&param);
}

void CDlgAutoInfoPrompt::OpenRecord()
{
    // The accepted flag doubles as the browser mode, so the mode passed from here is 0 or 1 and
    // SetMode is not skipped.
    OpenExpressItem(m_record, m_bAccepted);
}

// Shows the information browser, then registers the record's item and starts its download. A
// negative nMode leaves the browser's mode as it is, and a path that yields no name stops after
// the browser is shown.
void OpenExpressItem(const InfoExpressRecord& record, int nMode)
{
    InfoBrowseList list;
    list.cKind = 2;
    CWnd* pBrowser = ShowInfoDataBrowse(NULL, list, FALSE);
    CDlgKqInfoDataBrowse* pDialog = dynamic_cast<CDlgKqInfoDataBrowse*>(pBrowser);
    if (pDialog != NULL && nMode >= 0)
        pDialog->SetMode(nMode);
    const CString strName = ItemName(record.szPath, sizeof(record.szPath));
    if (strName.IsEmpty())
        return;
    // For the name "news" the value is "news\news;news\%s". The "%s" is stored literally, because
    // the string is joined and not formatted. The entry is written before the download call, which
    // receives the same name and section.
    WriteIniString(SYSTEM_SECTION, strName, strName + "\\" + strName + ";" + strName + "\\%s",
                   GetSysPath(SYSPATH_SETTING) + "InfoTree.ini");
    CHtmlInfoDlg::DownloadInfoTitles(strName, SYSTEM_SECTION, pBrowser);
}
