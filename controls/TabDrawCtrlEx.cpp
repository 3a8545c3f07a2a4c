// CTabDrawCtrlEx.
#include "controls/TabDrawCtrlEx.h"
#include "controls/KitPageLink.h"
#include "base/PublicData.h"
#include "base/LineStyleItem.h"
#include "base/FontStyleItem.h"

// Supplies the base tab control with colours, border pen and font looked up in the display
// settings, with a built-in value wherever the settings or the item are missing. The colour
// getters go through ItemColor at each call, so a changed setting is seen at the next request.
// Keys pressed on the tabs take another path: ForwardKey finds the active frame and its page view
// and sends them there, and the control's own handling runs when there is no such view.
IMPLEMENT_DYNAMIC(CTabDrawCtrlEx, CPimDrawTabCtrl)

BEGIN_MESSAGE_MAP(CTabDrawCtrlEx, CPimDrawTabCtrl)
    ON_WM_KEYDOWN()
    ON_WM_CHAR()
END_MESSAGE_MAP()

namespace {

// Colour items of the display settings.
enum : short
{
    ITEM_BACKGROUND = 4,       // 背景
    ITEM_TAB_BACK = 48,        // Tab背景
    ITEM_TAB_TEXT = 49,        // Tab文本
    ITEM_TAB_SEL_BACK = 50,    // Tab击活背景
    ITEM_TAB_SEL_TEXT = 51,    // Tab击活文本
    ITEM_TAB_BORDER = 52,      // Tab边框
    FONT_TAB_TEXT = 2008,      // Tab标签文本
};

const LPARAM kForwardedKey = (LPARAM)0xFFFF0000u;

} // namespace

CTabDrawCtrlEx::CTabDrawCtrlEx() : m_crAnswer(0) {}

CTabDrawCtrlEx::~CTabDrawCtrlEx() {}

COLORREF CTabDrawCtrlEx::ItemColor(short nKind, COLORREF crDefault)
{
    CPublicData* pData = GetDisplaySettings();
    LineStyleItem* pItem = pData != NULL ? pData->FindColorItem(nKind) : NULL;
    return pItem != NULL ? pItem->GetColor() : crDefault;
}

int CTabDrawCtrlEx::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CPimDrawTabCtrl::OnCreate(lpcs) == -1)
        return -1;
    // Without a font item in the settings the control keeps the font it already has.
    CFont* pFont = GetTabFont();
    if (pFont != NULL)
        SendMessage(WM_SETFONT, (WPARAM)pFont->m_hObject, TRUE);
    SendMessage(TCM_SETMINTABWIDTH, 0, 0);
    OSVERSIONINFOA version = {sizeof(version)};
    ::GetVersionExA(&version);
    // The horizontal tab padding is 4 pixels on the Windows 9x platform and 2 on others; the
    // vertical padding is 0.
    const int cxPadding = version.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS ? 4 : 2;
    SendMessage(TCM_SETPADDING, 0, MAKELPARAM(cxPadding, 0));
    return 0;
}

COLORREF* CTabDrawCtrlEx::GetTabTextColor()
{
    // The six colour getters share m_crAnswer and return its address, so the next getter call
    // overwrites the value. A caller that needs two colours at once must copy the first one.
    m_crAnswer = ItemColor(ITEM_TAB_TEXT, RGB(229, 229, 229));
    return &m_crAnswer;
}

COLORREF* CTabDrawCtrlEx::GetTabBkColor()
{
    m_crAnswer = ItemColor(ITEM_TAB_BACK, RGB(0, 0, 0));
    return &m_crAnswer;
}

COLORREF* CTabDrawCtrlEx::GetCtrlBkColor()
{
    m_crAnswer = ItemColor(ITEM_BACKGROUND, RGB(0, 0, 0));
    return &m_crAnswer;
}

COLORREF* CTabDrawCtrlEx::GetSelTextColor()
{
    m_crAnswer = ItemColor(ITEM_TAB_SEL_TEXT, RGB(255, 60, 60));
    return &m_crAnswer;
}

COLORREF* CTabDrawCtrlEx::GetSelBkColor()
{
    m_crAnswer = ItemColor(ITEM_TAB_SEL_BACK, RGB(0, 0, 0));
    return &m_crAnswer;
}

COLORREF* CTabDrawCtrlEx::GetBorderColor()
{
    m_crAnswer = ItemColor(ITEM_TAB_BORDER, RGB(128, 0, 0));
    return &m_crAnswer;
}

void CTabDrawCtrlEx::CreateBorderPen(CPen* pPen)
{
    if (pPen == NULL)
        return;
    CPublicData* pData = GetDisplaySettings();
    LineStyleItem* pItem = pData != NULL ? pData->FindColorItem(ITEM_TAB_BORDER) : NULL;
    // Style 0 is PS_SOLID and therefore valid, so just a negative style falls back. A width of 0
    // or less becomes 1.
    const int nStyle = pItem != NULL && pItem->m_nPenStyle >= 0 ? (int)pItem->m_nPenStyle : PS_SOLID;
    const int nWidth = pItem != NULL && pItem->m_nPenWidth > 0 ? (int)pItem->m_nPenWidth : 1;
    pPen->CreatePen(nStyle, nWidth, pItem != NULL ? pItem->GetColor() : RGB(128, 0, 0));
}

CFont* CTabDrawCtrlEx::GetTabFont()
{
    CPublicData* pData = GetDisplaySettings();
    FontStyleItem* pItem = pData != NULL ? pData->FindFontItem(FONT_TAB_TEXT) : NULL;
    return pItem != NULL ? pItem->GetFont() : NULL;
}

CImageList* CTabDrawCtrlEx::GetTabImageList()
{
    return NULL;   // the display settings hold no tab pictures yet
}

BOOL CTabDrawCtrlEx::ForwardKey(UINT nKey)
{
    CKitPageLink* pLink = GetKitPageLink();
    CFrameWnd* pFrame = pLink->GetActiveFrame();
    CWnd* pView = pFrame != NULL ? pLink->GetActivePageView(pFrame) : NULL;
    if (pView == NULL || !::IsWindow(pView->m_hWnd))
        return FALSE;
    // A page view that is a CView is made the frame's active view before it gets the key; another
    // kind of window just gets the message.
    if (pView->IsKindOf(RUNTIME_CLASS(CView)))
        pLink->SetActiveView(pFrame, (CView*)pView);
    // SendMessage returns after the view has dealt with the key, so TRUE means delivered, not that
    // the view had a use for it.
    pView->SendMessage(WM_KEYDOWN, nKey, kForwardedKey);
    return TRUE;
}

void CTabDrawCtrlEx::OnKeyDown(UINT nChar, UINT, UINT)
{
    if (!ForwardKey(nChar))
        Default();
}

void CTabDrawCtrlEx::OnChar(UINT nChar, UINT, UINT)
{
    if (!ForwardKey(nChar))
        Default();
}
