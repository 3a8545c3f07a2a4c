// The big-order panel window.
#include "grid/rightpanel/DefMassData.h"
#include "grid/rightpanel/GridMassData.h"
#include "grid/rightpanel/DlgMassSetting.h"
#include "grid/GridColors.h"
#include "controls/PimButton.h"

// Hosts the big-order grid under a caption strip that holds a settings button and the current
// level range. The grid keeps the levels: the caption is formatted from them at each paint, and
// EditLevels puts changed ones back, saves them and asks for data again. OnParentMsg sorts the
// grid's keys into those for the page and those that page the table, and builds the panel's
// request.
IMPLEMENT_DYNCREATE(CDefMassData, CDefRightBase)

BEGIN_MESSAGE_MAP(CDefMassData, CDefRightBase)
    ON_WM_CREATE()
    ON_COMMAND_RANGE(4096, 4352, OnLevelCommand)
END_MESSAGE_MAP()

namespace {
const int kCaptionFontItem = 2014;   // 图元内文本
}

CDefMassData::CDefMassData() : m_pSettings(NULL) {}

CDefMassData::~CDefMassData()
{
    // The base destructor can no longer reach this class's override, so the button has to be freed
    // from here; the base then finds m_pGrid already null.
    DestroyGrid();
}

void CDefMassData::DestroyGrid()
{
    if (m_pSettings != NULL)
    {
        if (m_pSettings->m_hWnd != NULL && ::IsWindow(m_pSettings->m_hWnd))
            m_pSettings->DestroyWindow();
        delete m_pSettings;
        // The null pointer lets DestroyGrid run again without a second delete.
        m_pSettings = NULL;
    }
    CDefRightBase::DestroyGrid();
}

int CDefMassData::OnCreate(LPCREATESTRUCT lpcs)
{
    // The base call makes the grid through the virtual CreateGrid, so the grid exists before the
    // button.
    if (CDefRightBase::OnCreate(lpcs) == -1)
        return -1;
    m_pSettings = new CPimButton;
    if (!m_pSettings->Create("", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(1, 0, 16, 16), this,
                             ID_MASS_SETTINGS_BUTTON))
    {
        delete m_pSettings;
        m_pSettings = NULL;
        // A button that can't be made does not stop the panel: it opens without one.
        return 0;
    }
    m_pSettings->SetBitmaps(IDB_MASS_SETTINGS, 0);
    m_pSettings->SetTooltipText("大单级别设置");
    return 0;
}

void CDefMassData::OnLevelCommand(UINT)
{
    EditLevels();
}

INT_PTR CDefMassData::EditLevels()
{
    CGridMassData* pGrid = dynamic_cast<CGridMassData*>(m_pGrid);
    if (pGrid == NULL)
        return IDCANCEL;
    // The dialog works on this copy, so any answer but OK leaves the grid's levels as they were.
    MassLevels levels = pGrid->GetLevels();
    CDlgMassSetting dialog(&levels, this);
    const INT_PTR nAnswer = dialog.DoModal();
    if (nAnswer != IDOK)
        return nAnswer;
    pGrid->SetLevels(levels);
    WriteMassLevels(levels);
    pGrid->RequestData(0, 0, 2, 0);
    // The panel itself draws the caption, so it must repaint to show the new levels.
    Invalidate(TRUE);
    return nAnswer;
}

CKqGridTable* CDefMassData::CreateGrid()
{
    return m_pGrid != NULL ? m_pGrid : MakeGrid(new CGridMassData, 1001, 1, 1, 1, 1);
}

CString CDefMassData::GetCaption() const
{
    const CGridMassData* pGrid = dynamic_cast<const CGridMassData*>(m_pGrid);
    const MassLevels levels = pGrid != NULL ? pGrid->GetLevels() : MassLevels();
    CString strText;
    // Levels count hundreds of lots: 4 and 8 give 400 and 800 in the caption.
    strText.Format(" >= %i手 < %i手的大单", (int)levels.nBegin * 100, (int)levels.nEnd * 100);
    return strText;
}

void CDefMassData::LayoutGrid(const RECT& rect)
{
    if (m_pGrid != NULL && m_pGrid->m_hWnd != NULL)
        m_pGrid->MoveWindow(rect.left, rect.top + MASS_CAPTION_HEIGHT, rect.right - rect.left,
                            rect.bottom - rect.top - MASS_CAPTION_HEIGHT, TRUE);
}

void CDefMassData::DrawPanel(CDC* pDC, const RECT& rect)
{
    const COLORREF crBack = GridColor(GRIDCOLOR_BACKGROUND);
    // The text starts 20 pixels in, clear of the button, which ends at 16.
    CRect rcCaption(rect.left + 20, rect.top, rect.right, rect.top + 20);
    pDC->FillSolidRect(CRect(rect.left, rect.top, rect.right, rect.top + MASS_CAPTION_HEIGHT), crBack);
    CFont* pOld = pDC->SelectObject(GridFont(kCaptionFontItem));
    // Each channel is inverted, so a black background gets white text.
    pDC->SetTextColor(RGB(255 - GetRValue(crBack), 255 - GetGValue(crBack), 255 - GetBValue(crBack)));
    const int nMode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(GetCaption(), &rcCaption, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SetBkMode(nMode);
    pDC->SelectObject(pOld);
}

LRESULT CDefMassData::OnParentMsg(WPARAM wParam, LPARAM lParam)
{
    // wParam holds either the grid's pointer, with a key record in lParam, or a panel id, with a
    // command record.
    if (m_pGrid != NULL && wParam == (WPARAM)m_pGrid && lParam != 0)
    {
        MSG* pRecord = (MSG*)lParam;
        switch (pRecord->wParam)
        {
        case VK_RETURN:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_F1:
        case VK_F2:
        case VK_F5:
            return SendKeyToActiveView((UINT)pRecord->wParam);
        case VK_UP:
            // The key is changed in the sender's own record, and 0 leaves it to the sender to act
            // on Page Up instead of Up.
            pRecord->wParam = VK_PRIOR;
            return 0;
        case VK_DOWN:
            pRecord->wParam = VK_NEXT;
            return 0;
        default:
            // Other keys go on to the base, which answers 0 for Left and Right and sends the rest
            // to the active view.
            break;
        }
    }
    PanelCommandInfo* pInfo = (PanelCommandInfo*)lParam;
    if (wParam == PANEL_BIG_ORDERS && pInfo != NULL && pInfo->nPanelId == PANEL_BIG_ORDERS)
    {
        CGridMassData* pGrid = dynamic_cast<CGridMassData*>(m_pGrid);
        short nLength = 0;
        const BYTE cIndex = pInfo->pArea != NULL ? *(const BYTE*)pInfo->pArea : 0;
        BYTE* pPacket = pGrid != NULL ? pGrid->MakeMassRequest(pInfo->pStock, cIndex, nLength, 0) : NULL;
        if (pInfo->pnLengthOut != NULL)
            *pInfo->pnLengthOut = nLength;
        pInfo->pPacket = pPacket;
        return (LRESULT)pPacket;
    }
    return CDefRightBase::OnParentMsg(wParam, lParam);
}
