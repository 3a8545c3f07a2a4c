// The library's colour dialog.
#include "uilib/theme/UxColorPickerDlg.h"
#include "base/RegisteredMessages.h"
#include "fw/DataExchange.h"
#include "uilib/theme/UxColorPickerRes.h"
#include <stdlib.h>

namespace {

// The edits in field order: red, green, blue, hue, saturation, lightness,
// cyan, magenta, yellow; their spins alike.
const UINT kEdits[9] = {IDC_UX_RED, IDC_UX_GREEN, IDC_UX_BLUE, IDC_UX_HUE, IDC_UX_SAT, IDC_UX_LUM, IDC_UX_CYAN,
    IDC_UX_MAGENTA, IDC_UX_YELLOW};
const UINT kSpins[9] = {IDC_UX_RED_SPIN, IDC_UX_GREEN_SPIN, IDC_UX_BLUE_SPIN, IDC_UX_HUE_SPIN, IDC_UX_SAT_SPIN,
    IDC_UX_LUM_SPIN, IDC_UX_CYAN_SPIN, IDC_UX_MAGENTA_SPIN, IDC_UX_YELLOW_SPIN};
const UINT kLabels[9] = {IDC_UX_RED_LABEL, IDC_UX_GREEN_LABEL, IDC_UX_BLUE_LABEL, IDC_UX_HUE_LABEL, IDC_UX_SAT_LABEL,
    IDC_UX_LUM_LABEL, IDC_UX_CYAN_LABEL, IDC_UX_MAGENTA_LABEL, IDC_UX_YELLOW_LABEL};
// The views in view-index order.
const char* const kViewNames[CUxColorCtrl::VIEW_COUNT] = {"六边形调色板", "色调与饱和度", "饱和度与亮度", "色轮",
    "RGB 立方体", "RGB 色条", "灰度", "CMY 立方体", "CMY 色条", "红色通道", "绿色通道", "蓝色通道", "青色通道",
    "品红通道", "黄色通道", "原色与新色"};

// Rounds a 0..1 component to the 0..255 of the fields: 0.5 gives 128. Values above 1 are capped at
// 255.
int Scaled(double v)
{
    const int n = (int)(v * 255 + 0.5);
    return n > 255 ? 255 : n;
}

} // namespace

// The range macro covers every control ID from IDC_UX_RED to IDC_UX_YELLOW; OnEditChange drops an
// ID that GroupOf does not find among the edits.
BEGIN_MESSAGE_MAP(CUxColorPickerDlg, CUxResizableDialog)
    ON_CBN_SELENDOK(IDC_UX_COLOR_VIEW, OnViewSelEndOk)
    ON_CONTROL_RANGE(EN_CHANGE, IDC_UX_RED, IDC_UX_YELLOW, OnEditChange)
END_MESSAGE_MAP()

CUxColorPickerDlg::CUxColorPickerDlg(COLORREF clrInitial, COLORREF clrSelected, CWnd* pParentWnd)
    : CUxResizableDialog(IDD_UX_COLOR_PICKER, pParentWnd), m_clrInitial(clrInitial), m_clrSelected(clrSelected),
      m_bInitialized(false), m_bUpdating(false), m_hIcon(NULL), m_wndColor(CUxColorCtrl::VIEW_HEXAGON),
      m_wndPreview(CUxColorCtrl::VIEW_PREVIEW)
{
    // Loaded without LR_SHARED, so the dialog owns the icon and the destructor must destroy it. It
    // stays NULL if the resource is absent, which the later uses check.
    m_hIcon = (HICON)::LoadImage(AfxGetResourceHandle(), MAKEINTRESOURCE(IDD_UX_COLOR_PICKER), IMAGE_ICON, 0, 0, 0);
}

CUxColorPickerDlg::~CUxColorPickerDlg()
{
    if (m_hIcon != NULL)
        ::DestroyIcon(m_hIcon);
}

// Relies on kEdits holding the fields in threes, in the order of the GROUP_ values: saturation has
// index 4, and 4 / 3 = 1 is GROUP_HLS.
int CUxColorPickerDlg::GroupOf(UINT nID)
{
    for (int i = 0; i < 9; i++)
        if (kEdits[i] == nID)
            return i / 3;
    return -1;
}

void CUxColorPickerDlg::DoDataExchange(CDataExchange* pDX)
{
    CUxResizableDialog::DoDataExchange(pDX);
    for (int i = 0; i < 9; i++)
    {
        DDX_Control(pDX, (int)kSpins[i], m_spins[i]);
        DDX_Control(pDX, (int)kEdits[i], m_edits[i]);
    }
    DDX_Control(pDX, IDC_UX_COLOR_VIEW, m_comboView);
    DDX_Control(pDX, IDCANCEL, m_btnCancel);
    DDX_Control(pDX, IDOK, m_btnOK);
}

BOOL CUxColorPickerDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (m_hIcon != NULL)
    {
        SendMessage(WM_SETICON, ICON_BIG, (LPARAM)m_hIcon);
        SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)m_hIcon);
    }
    if (!m_strCaption.IsEmpty())
    {
        CString strTitle = m_strCaption;
        // Of a caption with several lines only the text after the last line break is used, so
        // "A\nB" gives "B". If nothing follows the break, the title from the dialog template
        // stays.
        if (strTitle.Find('\n', 1) > 0)
            strTitle = strTitle.Mid(strTitle.ReverseFind('\n') + 1);
        if (!strTitle.IsEmpty())
            SetWindowText(strTitle);
    }
    m_wndColor.m_clrReference = m_wndColor.m_clrPrevious = m_clrInitial;
    m_wndColor.m_clrCurrent = m_clrSelected;
    m_wndPreview.m_clrReference = m_wndPreview.m_clrCurrent = m_wndPreview.m_clrPrevious = m_clrInitial;
    // The position in the list is the view index that OnViewSelEndOk passes to SetMode, so the
    // names must stay in view order and the list must not sort them.
    for (int i = 0; i < CUxColorCtrl::VIEW_COUNT; i++)
        m_comboView.AddString(kViewNames[i]);
    m_comboView.SetCurSel(0);
    AddAnchor(IDC_UX_COLOR_VIEW, AnchorLeftTop, AnchorRightTop);
    AddAnchor(IDC_UX_COLOR_CTRL, AnchorLeftTop, AnchorRightBottom);
    for (int i = 0; i < 9; i++)
    {
        AddAnchor(kLabels[i], AnchorRightTop);
        AddAnchor(kEdits[i], AnchorRightTop);
        AddAnchor(kSpins[i], AnchorRightTop);
    }
    for (UINT nID : {(UINT)IDC_UX_COLOR_PREVIEW, (UINT)IDC_UX_NEW_LABEL, (UINT)IDC_UX_OLD_LABEL})
        AddAnchor(nID, AnchorRightTop);
    AddAnchor((UINT)IDOK, AnchorLeftBottom);
    AddAnchor((UINT)IDCANCEL, AnchorLeftBottom);
    ShowSizeGrip(true);
    m_wndColor.SubclassDlgItem(IDC_UX_COLOR_CTRL, this);
    m_wndPreview.SubclassDlgItem(IDC_UX_COLOR_PREVIEW, this);
    // The message takes the upper limit in the low word and the lower limit in the high word,
    // hence 255 before 0.
    for (int i = 0; i < 9; i++)
        m_spins[i].SendMessage(UDM_SETRANGE, 0, MAKELPARAM(255, 0));
    // Set only now, so that change messages from the edits during the setup above are ignored by
    // OnEditChange.
    m_bInitialized = true;
    if (!m_bUpdating)
    {
        m_bUpdating = true;
        UpdateFields(m_wndColor.m_clrCurrent, true, true, true);
        m_bUpdating = false;
    }
    m_wndPreview.SetColor(m_clrInitial, false);
    return TRUE;
}

// Callers set m_bUpdating first, because each SetWindowText sends EN_CHANGE, which would otherwise
// come back through OnEditChange. They also leave out the group being typed in, so its text and
// caret are not disturbed.
void CUxColorPickerDlg::UpdateFields(COLORREF clr, bool bRGB, bool bCMY, bool bHLS)
{
    CString str;
    auto Show = [&](int n, int v) {
        str.Format("%d", v);
        m_edits[n].SetWindowText(str);
    };
    if (bRGB)
    {
        Show(0, GetRValue(clr));
        Show(1, GetGValue(clr));
        Show(2, GetBValue(clr));
    }
    if (bCMY)
    {
        Show(6, 255 - GetRValue(clr));
        Show(7, 255 - GetGValue(clr));
        Show(8, 255 - GetBValue(clr));
    }
    if (bHLS)
    {
        const CUxColorCtrl::Hls hls = CUxColorCtrl::RGBtoHLS(clr);
        Show(3, Scaled(hls.H));
        Show(4, Scaled(hls.S));
        Show(5, Scaled(hls.L));
    }
    if (clr != m_wndColor.m_clrCurrent)
        m_wndColor.SetColor(clr, false);
    if (clr != m_wndPreview.m_clrCurrent)
        m_wndPreview.SetColor(clr, false);
    // Read back from the control, so that the dialog's result is the colour the control really
    // holds.
    m_clrSelected = m_wndColor.m_clrCurrent;
}

void CUxColorPickerDlg::OnEditChange(UINT nID)
{
    const int nGroup = GroupOf(nID);
    if (!m_bInitialized || m_bUpdating || nGroup < 0)
        return;
    OnFieldChanged(nGroup);
}

// Recomputes the colour from all three fields of the edited group. An empty or non-numeric field
// reads as 0 through atol. A value outside 0..255 brings up a message and leaves the colour and
// the other fields as they were. m_bUpdating has to be cleared on each way out, or later edits
// would be ignored.
void CUxColorPickerDlg::OnFieldChanged(int nGroup)
{
    m_bUpdating = true;
    long v[3];
    for (int i = 0; i < 3; i++)
    {
        CEdit& edit = m_edits[nGroup * 3 + i];
        CString str;
        edit.GetWindowText(str);
        v[i] = atol(str);
        if (v[i] < 0 || v[i] > 255)
        {
            CString strMessage;
            if (!strMessage.LoadString(IDS_UX_COLOR_RANGE))
                strMessage = "Value must be in range 0..255";
            AfxMessageBox(strMessage, MB_OK);
            edit.SetFocus();
            m_bUpdating = false;
            return;
        }
    }
    switch (nGroup)
    {
    case GROUP_RGB:
        UpdateFields(RGB(v[0], v[1], v[2]), false, true, true);
        break;
    case GROUP_CMY:
        UpdateFields(RGB(255 - v[0], 255 - v[1], 255 - v[2]), true, false, true);
        break;
    default:
    {
        // Half a step is added before scaling, so a field of 100 becomes 100.5 / 255, about 0.394.
        // For 255 the result would exceed 1, hence the cap.
        const double H = (v[0] + 0.5) / 255 > 1 ? 1 : (v[0] + 0.5) / 255;
        const double S = (v[1] + 0.5) / 255 > 1 ? 1 : (v[1] + 0.5) / 255;
        const double L = (v[2] + 0.5) / 255 > 1 ? 1 : (v[2] + 0.5) / 255;
        // The fields come as hue, saturation, lightness, but HLStoRGB takes lightness second. The
        // HLS fields are not rewritten, since a trip through whole RGB values could change what
        // was typed.
        UpdateFields(CUxColorCtrl::HLStoRGB(H, L, S), true, true, false);
        break;
    }
    }
    m_bUpdating = false;
}

void CUxColorPickerDlg::OnViewSelEndOk()
{
    if (!m_bInitialized)
        return;
    const int n = m_comboView.GetCurSel();
    if (n >= 0 && n < CUxColorCtrl::VIEW_COUNT)
        m_wndColor.SetMode(n);
}

LRESULT CUxColorPickerDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // A registered message has a number known only at run time, so it cannot be a case label. The
    // test for 0 keeps WM_NULL from matching if the registration gave no number.
    if (message != 0 && message == g_nMsgUxColorCtrlColorChanged)
    {
        if (!m_bUpdating && lParam != 0)
        {
            m_bUpdating = true;
            UpdateFields(((const COLORREF*)lParam)[1], true, true, true);
            m_bUpdating = false;
        }
        return 0;
    }
    switch (message)
    {
    case WM_QUERYDRAGICON:
        return (LRESULT)m_hIcon;
    case WM_CONTEXTMENU:
        return 0;
    case WM_SIZE:
    {
        // The base class handles the new size first; the whole dialog is then repainted at once
        // instead of waiting for the next paint message.
        const LRESULT r = CUxResizableDialog::WindowProc(message, wParam, lParam);
        if (GetSafeHwnd() != NULL)
        {
            Invalidate();
            UpdateWindow();
        }
        return r;
    }
    default:
        return CUxResizableDialog::WindowProc(message, wParam, lParam);
    }
}
