// The unit dialog of a split page.
#include "chart/views/DialogSplit.h"
#include "chart/views/ViewsRes.h"

// Builds a modeless dialog inside its own constructor and numbers it from a file-wide counter. The
// owner's pointer is stored before the window is created, so code that runs during creation
// already finds it filled.
IMPLEMENT_DYNAMIC(CDialogSplit, CPimBaseDialog)

BEGIN_MESSAGE_MAP(CDialogSplit, CPimBaseDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

namespace {

WORD s_wDialogCounter = 1;

// The messages the dialog leaves to the default window procedure.
bool IsPlainMessage(UINT message)
{
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_SIZE || message == WM_TIMER ||
           message == WM_MOVE || message == WM_MOVING;
}

} // namespace

CDialogSplit::CDialogSplit(CDialogSplit** ppOwnerRef, CWnd* pParent, UINT nTemplateId)
    : CPimBaseDialog(nTemplateId != 0 ? nTemplateId : (UINT)IDD_DIALOG_SPLIT, pParent), m_wUnitNumber(s_wDialogCounter++)
{
    // Numbers run from 1 to 0xFFFE: after 0xFFFE is handed out the counter reaches 0xFFFF and
    // returns to 1.
    if (s_wDialogCounter == 0xFFFF)
        s_wDialogCounter = 1;
    m_font.CreatePointFont(120, "楷体_GB2312");
    if (ppOwnerRef != NULL)
    {
        *ppOwnerRef = this;
        SetOwnerRef(ppOwnerRef);
    }
    if (Create(nTemplateId != 0 ? nTemplateId : (UINT)IDD_DIALOG_SPLIT, pParent))
        CWnd::ShowWindow(SW_SHOW);
}

CDialogSplit::~CDialogSplit() {}

void CDialogSplit::OnPaint()
{
    // Validated without drawing.
    CPaintDC dc(this);
}

LRESULT CDialogSplit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Returning here bypasses the message map, so a handler added for one of these messages would
    // not run.
    if (IsPlainMessage(message))
        return DefWindowProc(message, wParam, lParam);
    return CPimBaseDialog::WindowProc(message, wParam, lParam);
}
