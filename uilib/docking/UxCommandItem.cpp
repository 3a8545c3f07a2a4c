/*
 * Holds a command's texts, state flags and usage count, and sends the command to a window. State
 * arrives through UpdateState, which routes a temporary command-UI object that writes back into
 * the item. Deliver counts the use before sending, and the count feeds the item's share of the
 * profile's total, by which IsRarelyUsed decides. The owner pointer links the item to its
 * profile's total, threshold and icons; without it usage is not counted and icon notifications do
 * nothing.
 */
#include "uilib/docking/UxCommandItem.h"
#include "base/RegisteredMessages.h"
#include "fw/ModuleState.h"
#include "uilib/docking/UxCommandIcon.h"
#include "uilib/docking/UxCommandItemUI.h"
#include "uilib/docking/UxCommandProfile.h"
#include "uilib/docking/UxCommandRanges.h"
#include "uilib/docking/UxMenuMessage.h"

// A new item is basic, so its usage is not counted until SetBasic(false). Icon index -1 means no
// icon.
CUxCommandItem::CUxCommandItem(UINT nCmdID)
    : m_pOwner(NULL), m_nCmdID(nCmdID), m_nIconIndex(-1), m_dwFlags(UXCMD_BASIC), m_dwUserValue(0), m_nUsage(0)
{
}

CUxCommandItem::CUxCommandItem(const CUxCommandItem& other) : CUxCommandItem(0)
{
    Assign(other);
}

CUxCommandItem::~CUxCommandItem() {}

void CUxCommandItem::Assign(const CUxCommandItem& other)
{
    m_pOwner = other.m_pOwner;
    m_nCmdID = other.m_nCmdID;
    m_nIconIndex = other.m_nIconIndex;
    m_dwFlags = other.m_dwFlags;
    m_strMenuText = other.m_strMenuText;
    m_strToolbarText = other.m_strToolbarText;
    m_strTooltipText = other.m_strTooltipText;
    m_strStatusTip = other.m_strStatusTip;
    m_strAccelText = other.m_strAccelText;
    m_dwUserValue = other.m_dwUserValue;
    m_nUsage = other.m_nUsage;
}

void CUxCommandItem::MergeFrom(const CUxCommandItem& other)
{
    if (other.m_nIconIndex != -1)
        m_nIconIndex = other.m_nIconIndex;
    // The two arrays pair source and target by position, so a text added to one must be added at
    // the same place in the other.
    const CString* from[] = {&other.m_strMenuText, &other.m_strToolbarText, &other.m_strTooltipText,
        &other.m_strStatusTip, &other.m_strAccelText};
    CString* to[] = {&m_strMenuText, &m_strToolbarText, &m_strTooltipText, &m_strStatusTip, &m_strAccelText};
    for (int i = 0; i < 5; i++)
        if (!from[i]->IsEmpty())
            *to[i] = *from[i];
}

// Precedence is the reverse of MergeFrom: what this item already has wins over the other's values.
void CUxCommandItem::FillMissingFrom(const CUxCommandItem& other)
{
    if (m_nIconIndex == -1)
        m_nIconIndex = other.m_nIconIndex;
    const CString* from[] = {&other.m_strMenuText, &other.m_strTooltipText, &other.m_strStatusTip,
        &other.m_strAccelText};
    CString* to[] = {&m_strMenuText, &m_strTooltipText, &m_strStatusTip, &m_strAccelText};
    for (int i = 0; i < 4; i++)
        if (to[i]->IsEmpty())
            *to[i] = *from[i];
}

void CUxCommandItem::CheckUsageOverflow()
{
    // The limit is one below the largest 32-bit value, so the total is halved before another
    // increment could wrap it to 0.
    if (m_pOwner != NULL && m_pOwner->m_nUsageTotal >= 0xFFFFFFFE)
        m_pOwner->HalveUsage();
}

void CUxCommandItem::ClearTips()
{
    m_strTooltipText.Empty();
    m_strStatusTip.Empty();
}

bool CUxCommandItem::LoadTipsFromResource()
{
    ClearTips();
    // String resource ids have 16 bits, so larger ids are not looked up. The tips are already
    // cleared, so each failure leaves both empty.
    if (!IsStorableCommandId(m_nCmdID) || m_nCmdID > 0xFFFF)
        return false;
    CString str;
    if (!str.LoadString(m_nCmdID))
        return false;
    str.Replace('\t', ' ');
    str.Remove('\r');
    str.Trim();
    if (str.IsEmpty())
        return false;
    // The last line break divides the prompt: "Open a file\r\nOpen" gives the status tip "Open a
    // file" and the tooltip "Open". Trimming came first, so a break at the very end does not count
    // and the whole text becomes the tooltip.
    const int n = str.ReverseFind('\n');
    if (n < 0)
        m_strTooltipText = str;
    else
    {
        m_strTooltipText = str.Mid(n + 1);
        m_strTooltipText.Trim();
        m_strStatusTip = str.Left(n);
        m_strStatusTip.Trim();
    }
    return true;
}

bool CUxCommandItem::IsReserved() const { return IsReservedCommand(m_nCmdID); }

bool CUxCommandItem::IsRarelyUsed() const
{
    if (IsBasic() || m_pOwner == NULL)
        return false;
    // Strictly below the threshold: with a threshold of 10, a command at 10 percent is not rare.
    return GetUsagePercent() < m_pOwner->m_nRarelyUsedPercent;
}

bool CUxCommandItem::UpdateState(CCmdTarget* pTarget, UINT nIndex)
{
    if (IsSystemCommand(m_nCmdID) || IsMdiWindowCommand(m_nCmdID))
    {
        Enable(true);
        return true;
    }
    if (pTarget == NULL)
        return false;
    CUxCommandItemUI ui(this);
    ui.m_nIndex = nIndex;
    ui.m_nIndexMax = 0;
    // TRUE asks the routing to disable a command for which it finds no handler. The ui object
    // passes what a handler sets straight to this item.
    return ui.DoUpdate(pTarget, TRUE) != FALSE;
}

bool CUxCommandItem::DeliverToOwner(CWnd* pWnd, bool bSend)
{
    if (pWnd == NULL || pWnd->GetSafeHwnd() == NULL)
        return false;
    // A popup is served by its owner. A child window has none, so its parent is the target.
    HWND hTarget = ::GetWindow(pWnd->GetSafeHwnd(), GW_OWNER);
    if (hTarget == NULL)
        hTarget = ::GetParent(pWnd->GetSafeHwnd());
    return Deliver(hTarget, bSend);
}

bool CUxCommandItem::Deliver(CWnd* pWnd, bool bSend)
{
    return Deliver(pWnd ? pWnd->GetSafeHwnd() : (HWND)NULL, bSend);
}

bool CUxCommandItem::Deliver(HWND hWnd, bool bSend)
{
    if (hWnd == NULL)
        return false;
    // A sent command runs its handler before SendMessage returns, so the use is counted first and
    // no member is read afterwards.
    IncrementUsage();
    UINT nMsg = WM_COMMAND;
    LPARAM lParam = 0;
    if (IsSystemCommand(m_nCmdID))
    {
        nMsg = WM_SYSCOMMAND;
        POINT pt = {0, 0};
        ::GetCursorPos(&pt);
        // Each coordinate is cut to 16 bits: x = -5 is stored as 0xFFFB, which reads back as -5
        // when taken as a signed word.
        lParam = MAKELPARAM(pt.x, pt.y);
    }
    if (bSend)
        return ::SendMessage(hWnd, nMsg, m_nCmdID, lParam) != 0;
    // The record with the menu text is posted before the command, so the receiver gets it first.
    UxMenuMessageRecord* pRecord = UxNextMenuMessageRecord(m_nCmdID, m_strMenuText);
    ::PostMessage(hWnd, g_nMsgAllMenuMsg, m_nCmdID, (LPARAM)(UINT_PTR)pRecord);
    return ::PostMessage(hWnd, nMsg, m_nCmdID, lParam) != FALSE;
}

UINT CUxCommandItem::GetUsagePercent() const
{
    const UINT nTotal = GetProfileUsageTotal();
    if (nTotal == 0)
        return 0;
    // The product needs 64 bits: 50,000,000 uses * 100 is 5,000,000,000, beyond a UINT. The
    // division rounds down, so 1 use of 3 gives 33.
    return (UINT)((ULONGLONG)m_nUsage * 100 / nTotal);
}

void CUxCommandItem::IncrementUsage()
{
    if (IsBasic() || IsUsageFixed() || m_pOwner == NULL)
        return;
    // Count and total rise together, so the percentage stays a share of the whole; the overflow
    // check follows at once.
    m_nUsage++;
    m_pOwner->m_nUsageTotal++;
    CheckUsageOverflow();
}

void CUxCommandItem::ResetUsage()
{
    if (IsBasic() || IsUsageFixed())
        return;
    m_nUsage = 0;
}

UINT CUxCommandItem::GetProfileUsageTotal() const { return m_pOwner ? m_pOwner->m_nUsageTotal : 0; }
UINT CUxCommandItem::GetProfileRarelyUsedPercent() const { return m_pOwner ? m_pOwner->m_nRarelyUsedPercent : 10; }

void CUxCommandItem::SetProfileRarelyUsedPercent(UINT nPercent)
{
    if (m_pOwner)
        m_pOwner->m_nRarelyUsedPercent = nPercent > 100 ? 100 : nPercent;
}

void CUxCommandItem::OnSysColorChange()
{
    // The item keeps no icon pointer, so the profile is asked each time by command id. Without a
    // profile or an icon nothing happens.
    if (CUxCommandIcon* pIcon = m_pOwner ? m_pOwner->GetCommandIcon(m_nCmdID) : NULL)
        pIcon->SyncWithPaintManager();
}

void CUxCommandItem::OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
{
    if (CUxCommandIcon* pIcon = m_pOwner ? m_pOwner->GetCommandIcon(m_nCmdID) : NULL)
        pIcon->OnSettingChange(uFlags, lpszSection);
}

void CUxCommandItem::OnDisplayChange(int nBitsPerPixel, int cx, int cy)
{
    if (CUxCommandIcon* pIcon = m_pOwner ? m_pOwner->GetCommandIcon(m_nCmdID) : NULL)
        pIcon->OnDisplayChange(nBitsPerPixel, cx, cy);
}

void CUxCommandItem::OnThemeChanged(WPARAM wParam, LPARAM lParam)
{
    if (CUxCommandIcon* pIcon = m_pOwner ? m_pOwner->GetCommandIcon(m_nCmdID) : NULL)
        pIcon->OnThemeChanged(wParam, lParam);
}

CString CUxCommandItem::GetMenuDisplayText() const
{
    if (!m_strMenuText.IsEmpty())
        return m_strMenuText;
    if (!m_strTooltipText.IsEmpty())
        return m_strTooltipText;
    return m_strToolbarText;
}

bool CUxCommandItem::IsUsageSaved() const
{
    // These counts are not kept between runs, whatever their value; for other commands a count of
    // 0 is left out too.
    if (IsBasic() || IsUsageFixed() || IsTemporary() || IsSystemCommand(m_nCmdID))
        return false;
    return m_nUsage != 0;
}
