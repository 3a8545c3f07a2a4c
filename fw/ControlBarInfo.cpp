// CControlBarInfo.
#include "fw/ControlBarInfo.h"
#include "fw/DockState.h"
#include "fw/Archive.h"
#include "fw/WinApp.h"

namespace {

// Profile entries of a bar's section.
const TCHAR szBarSection[] = "%s-Bar%d";
const TCHAR szBarID[] = "BarID";
const TCHAR szVisible[] = "Visible";
const TCHAR szHorz[] = "Horz";
const TCHAR szFloating[] = "Floating";
const TCHAR szXPos[] = "XPos";
const TCHAR szYPos[] = "YPos";
const TCHAR szMRUWidth[] = "MRUWidth";
const TCHAR szDocking[] = "Docking";
const TCHAR szMRUDockID[] = "MRUDockID";
const TCHAR szMRUDockLeftPos[] = "MRUDockLeftPos";
const TCHAR szMRUDockRightPos[] = "MRUDockRightPos";
const TCHAR szMRUDockTopPos[] = "MRUDockTopPos";
const TCHAR szMRUDockBottomPos[] = "MRUDockBottomPos";
const TCHAR szMRUFloatStyle[] = "MRUFloatStyle";
const TCHAR szMRUFloatXPos[] = "MRUFloatXPos";
const TCHAR szMRUFloatYPos[] = "MRUFloatYPos";
const TCHAR szBars[] = "Bars";
const TCHAR szBar[] = "Bar#%d";

} // namespace

// The starting place (-1, -1) and width 32767 stand for "not set": SaveState leaves such values
// out, and LoadState puts the same ones back for missing entries.
CControlBarInfo::CControlBarInfo()
    : m_nBarID(0), m_bVisible(FALSE), m_bFloating(FALSE), m_bHorz(FALSE), m_bDockBar(FALSE),
      m_pointPos(-1, -1), m_nMRUWidth(32767), m_bDocking(FALSE), m_uMRUDockID(0),
      m_rectMRUDockPos(0, 0, 0, 0), m_dwMRUFloatStyle(0), m_ptMRUFloatPos(0, 0), m_pBar(NULL)
{
}

// The order of the fields is the archive format, so the storing and loading branches must change
// together. Flags and identifiers travel as DWORDs. pDockState is used in both directions, and its
// version must already be known when this runs. m_bDockBar and m_pBar are left as they are.
void CControlBarInfo::Serialize(CArchive& ar, CDockState* pDockState)
{
    if (ar.IsStoring())
    {
        ar << (DWORD)m_nBarID;
        ar << (DWORD)m_bVisible;
        ar << (DWORD)m_bFloating;
        ar << (DWORD)m_bHorz;
        ar << (POINT)m_pointPos;
        // Version 1 archives end the fixed part here. Loading one leaves the width and the docking
        // fields below at the values the object already had.
        if (pDockState->GetVersion() > 1)
        {
            ar << (DWORD)m_nMRUWidth;
            ar << (DWORD)m_bDocking;
            // The flag goes out before the fields it governs, so the loading branch knows whether
            // they follow.
            if (m_bDocking)
            {
                ar << (DWORD)m_uMRUDockID;
                ar << (const RECT&)m_rectMRUDockPos;
                ar << m_dwMRUFloatStyle;
                ar << (POINT)m_ptMRUFloatPos;
            }
        }
        ar << (WORD)m_arrBarID.GetSize();
        // Entries go as full DWORDs because a placeholder carries a bit above the 16-bit
        // identifier: bar 0x0123 kept as a placeholder is 0x10123.
        for (INT_PTR i = 0; i < m_arrBarID.GetSize(); i++)
            ar << (DWORD)(UINT_PTR)m_arrBarID[i];
    }
    else
    {
        DWORD dw;
        ar >> dw; m_nBarID = dw;
        ar >> dw; m_bVisible = (BOOL)dw;
        ar >> dw; m_bFloating = (BOOL)dw;
        ar >> dw; m_bHorz = (BOOL)dw;
        POINT pt;
        ar >> pt;
        m_pointPos = pt;
        // Positions are stored as they are and passed to the dock state for scaling on the way in,
        // here and in LoadState.
        pDockState->ScalePoint(m_pointPos);
        if (pDockState->GetVersion() > 1)
        {
            ar >> dw; m_nMRUWidth = dw;
            ar >> dw; m_bDocking = (BOOL)dw;
            if (m_bDocking)
            {
                ar >> dw; m_uMRUDockID = dw;
                RECT rc;
                ar >> rc;
                m_rectMRUDockPos = rc;
                pDockState->ScaleRectPos(m_rectMRUDockPos);
                ar >> m_dwMRUFloatStyle;
                ar >> pt;
                m_ptMRUFloatPos = pt;
                pDockState->ScalePoint(m_ptMRUFloatPos);
            }
        }
        WORD nCount;
        ar >> nCount;
        // Loading into an object that was used before would otherwise append to its old list.
        m_arrBarID.RemoveAll();
        for (WORD i = 0; i < nCount; i++)
        {
            ar >> dw;
            m_arrBarID.Add((void*)(UINT_PTR)dw);
        }
    }
}

// Writes an entry mainly where the value differs from the default LoadState assumes, so a default
// changed in one method must be changed in the other. FALSE means the section was left empty.
BOOL CControlBarInfo::SaveState(LPCTSTR lpszProfileName, int nIndex)
{
    TCHAR szSection[256];
    wsprintf(szSection, szBarSection, lpszProfileName, nIndex);
    CWinApp* pApp = AfxGetApp();
    // A NULL entry name removes the whole section. Without this, a value omitted below would come
    // back from an earlier save instead of taking its default.
    pApp->WriteProfileString(szSection, NULL, NULL);

    // A docked dock bar that holds nothing says nothing.
    if (m_bDockBar && m_bVisible && !m_bFloating && m_pointPos.x == -1 && m_pointPos.y == -1 &&
        m_arrBarID.GetSize() <= 1)
        return FALSE;

    pApp->WriteProfileInt(szSection, szBarID, (int)m_nBarID);
    if (!m_bVisible)
        pApp->WriteProfileInt(szSection, szVisible, m_bVisible);
    // Horz is stored for floating bars alone; for a docked one LoadState answers TRUE whatever
    // m_bHorz was.
    if (m_bFloating)
    {
        pApp->WriteProfileInt(szSection, szHorz, m_bHorz);
        pApp->WriteProfileInt(szSection, szFloating, m_bFloating);
    }
    // The two coordinates are judged separately: (-1, 40) stores YPos alone, and XPos reads back
    // as -1.
    if (m_pointPos.x != -1)
        pApp->WriteProfileInt(szSection, szXPos, m_pointPos.x);
    if (m_pointPos.y != -1)
        pApp->WriteProfileInt(szSection, szYPos, m_pointPos.y);
    if (m_nMRUWidth != 32767)
        pApp->WriteProfileInt(szSection, szMRUWidth, (int)m_nMRUWidth);
    if (m_bDocking)
    {
        pApp->WriteProfileInt(szSection, szDocking, m_bDocking);
        pApp->WriteProfileInt(szSection, szMRUDockID, (int)m_uMRUDockID);
        pApp->WriteProfileInt(szSection, szMRUDockLeftPos, m_rectMRUDockPos.left);
        pApp->WriteProfileInt(szSection, szMRUDockTopPos, m_rectMRUDockPos.top);
        pApp->WriteProfileInt(szSection, szMRUDockRightPos, m_rectMRUDockPos.right);
        pApp->WriteProfileInt(szSection, szMRUDockBottomPos, m_rectMRUDockPos.bottom);
        pApp->WriteProfileInt(szSection, szMRUFloatStyle, (int)m_dwMRUFloatStyle);
        pApp->WriteProfileInt(szSection, szMRUFloatXPos, m_ptMRUFloatPos.x);
        pApp->WriteProfileInt(szSection, szMRUFloatYPos, m_ptMRUFloatPos.y);
    }

    // The leading empty entry alone is no list.
    if (m_arrBarID.GetSize() > 1)
    {
        pApp->WriteProfileInt(szSection, szBars, (int)m_arrBarID.GetSize());
        for (INT_PTR i = 0; i < m_arrBarID.GetSize(); i++)
        {
            // The longest index, as in "Bar#2147483647", takes 14 characters and the terminator,
            // which fits the 16.
            TCHAR szEntry[16];
            wsprintf(szEntry, szBar, (int)i);
            pApp->WriteProfileInt(szSection, szEntry, (int)(UINT_PTR)m_arrBarID[i]);
        }
    }
    return TRUE;
}

// Rebuilds the state from the profile, filling gaps with defaults. The result tells whether the
// section described a bar: without a BarID entry the identifier is 0 and the answer is FALSE.
// m_bDockBar is not set here.
BOOL CControlBarInfo::LoadState(LPCTSTR lpszProfileName, int nIndex, CDockState* pDockState)
{
    TCHAR szSection[256];
    wsprintf(szSection, szBarSection, lpszProfileName, nIndex);
    CWinApp* pApp = AfxGetApp();

    m_nBarID = pApp->GetProfileInt(szSection, szBarID, 0);
    m_bVisible = (BOOL)pApp->GetProfileInt(szSection, szVisible, TRUE);
    m_bHorz = (BOOL)pApp->GetProfileInt(szSection, szHorz, TRUE);
    m_bFloating = (BOOL)pApp->GetProfileInt(szSection, szFloating, FALSE);
    m_pointPos = CPoint((int)pApp->GetProfileInt(szSection, szXPos, -1),
                        (int)pApp->GetProfileInt(szSection, szYPos, -1));
    pDockState->ScalePoint(m_pointPos);
    m_nMRUWidth = pApp->GetProfileInt(szSection, szMRUWidth, 32767);
    m_bDocking = (BOOL)pApp->GetProfileInt(szSection, szDocking, 0);
    // Without a docking flag the MRU fields keep their present values, as in Serialize.
    if (m_bDocking)
    {
        m_uMRUDockID = pApp->GetProfileInt(szSection, szMRUDockID, 0);
        m_rectMRUDockPos = CRect((int)pApp->GetProfileInt(szSection, szMRUDockLeftPos, 0),
                                 (int)pApp->GetProfileInt(szSection, szMRUDockTopPos, 0),
                                 (int)pApp->GetProfileInt(szSection, szMRUDockRightPos, 0),
                                 (int)pApp->GetProfileInt(szSection, szMRUDockBottomPos, 0));
        pDockState->ScaleRectPos(m_rectMRUDockPos);
        m_dwMRUFloatStyle = pApp->GetProfileInt(szSection, szMRUFloatStyle, 0);
        m_ptMRUFloatPos = CPoint((int)pApp->GetProfileInt(szSection, szMRUFloatXPos, 0),
                                 (int)pApp->GetProfileInt(szSection, szMRUFloatYPos, 0));
        pDockState->ScalePoint(m_ptMRUFloatPos);
    }

    int nBars = (int)pApp->GetProfileInt(szSection, szBars, 0);
    m_arrBarID.RemoveAll();
    // The bound keeps a damaged count from running on, and a negative one gives an empty list. A
    // missing entry reads as 0, which ends a row.
    for (int i = 0; i < nBars && i < 0x10000; i++)
    {
        TCHAR szEntry[16];
        wsprintf(szEntry, szBar, i);
        m_arrBarID.Add((void*)(UINT_PTR)pApp->GetProfileInt(szSection, szEntry, 0));
    }
    return m_nBarID != 0;
}
