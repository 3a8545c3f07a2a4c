// The colour and font pages.
#include "features/settings/DlgColorSetting.h"
#include "base/DefaultItemTables.h"
#include "base/FontStyleItem.h"
#include "base/GdiHelpers.h"
#include "base/IniFile.h"
#include "base/LineStyleItem.h"
#include "base/PublicData.h"
#include "base/SettingSchemes.h"
#include "base/SysOptionItem.h"
#include "controls/AskUserText.h"
#include "features/settings/SettingSchemeSave.h"
#include "features/settings/SettingsHooks.h"
#include "features/settings/SettingsRes.h"
#include "features/settings/SystemSetProSheet.h"
#include "fw/DataExchange.h"

IMPLEMENT_DYNAMIC(CDlgColorSetting, CKqPropertyPageBase)

BEGIN_MESSAGE_MAP(CDlgColorSetting, CKqPropertyPageBase)
    ON_CBN_SELCHANGE(IDC_SET_SCHEMES, OnSchemeChange)
    ON_BN_CLICKED(IDC_SET_SAVE_SCHEME, OnSaveScheme)
    ON_BN_CLICKED(IDC_SET_SAVE_AS, OnSaveSchemeAs)
    ON_BN_CLICKED(IDC_SET_DELETE_SCHEME, OnDeleteScheme)
    ON_BN_CLICKED(IDC_SET_RESTORE, OnRestoreDefaults)
    ON_MESSAGE(KQLBM_SETCOLOR4, OnListSetColor)
    ON_MESSAGE(KQLBM_SETCOLOR5, OnListSetColor)
    ON_MESSAGE(KQLBM_SELCHANGE, OnListAsk1)
    ON_MESSAGE(WM_USER + 1002, OnListAskNone)
    ON_MESSAGE(KQLBM_FREEITEMS, OnListAskNone)
END_MESSAGE_MAP()

CDlgColorSetting::CDlgColorSetting(int nKind, CWnd* pOwner)
    : CKqPropertyPageBase((nKind & SCHEME_FONTS) ? IDD_SET_FONTS : IDD_SET_COLOURS, pOwner), m_nKind(nKind)
{
}

CDlgColorSetting::~CDlgColorSetting()
{
}

void CDlgColorSetting::DoDataExchange(CDataExchange* pDX)
{
    CKqPropertyPageBase::DoDataExchange(pDX);
    // Until the first exchange attaches the control, m_list.m_hWnd is null. FillItemList and
    // OnCancel test that handle to tell whether the page has a list at all.
    DDX_Control(pDX, IDC_SET_ITEMS, m_list);
}

CString CDlgColorSetting::ComboText()
{
    CString str;
    GetDlgItemText(IDC_SET_SCHEMES, str);
    return str;
}

BOOL CDlgColorSetting::OnInitDialog()
{
    CKqPropertyPageBase::OnInitDialog();
    // Kinds 9 and 2 both lose the button. OnCancel can still call RestoreDefaults for them.
    if (m_nKind & (SCHEME_COLORS | SCHEME_FONTS))
        if (CWnd* pRestore = GetDlgItem(IDC_SET_RESTORE))
            pRestore->ShowWindow(SW_HIDE);
    CString strColor, strFont, strHotKey;
    GetDisplaySettings()->GetStyleTemplates(strColor, strFont, strHotKey);
    CString strName = (m_nKind & SCHEME_FONTS) ? strFont : strColor;
    CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_SET_SCHEMES);
    CStringArray sections;
    GetConfigFilePath(m_nKind);   // a missing file is made empty
    // Each scheme is a section of the file, so the section names are the scheme names.
    ReadIniSectionKeys(NULL, sections, GetConfigFilePath(m_nKind));
    for (INT_PTR i = 0; i < sections.GetSize(); i++)
        pCombo->AddString(sections[i]);
    // With no scheme stored, a remembered name points at nothing. Emptying it makes FillItemList
    // list the current settings instead of applying a scheme, and makes a later Cancel fall back
    // to the defaults.
    if (sections.GetSize() == 0)
    {
        strName.Empty();
    }
    else if (!strName.IsEmpty())
    {
        pCombo->SelectString(-1, strName);
    }
    else
    {
        pCombo->SetCurSel(0);
        // The name is read back from the combo, not from sections[0], because a sorting combo may
        // put another name first.
        pCombo->GetLBText(0, strName);
    }
    m_strShown = strName;
    FillItemList(strName, FALSE);
    return TRUE;
}

// A call with a name recurses exactly once with NULL, so applying always comes before listing and
// the rows show the applied values. An empty string counts as no name.
void CDlgColorSetting::FillItemList(LPCSTR lpszName, BOOL bRefresh)
{
    if (lpszName != NULL && *lpszName != '\0')
    {
        ApplySettingScheme(lpszName, SCHEME_COLORS);
        if (bRefresh)
            RefreshActiveFrameDisplay();
        FillItemList(NULL, FALSE);
        return;
    }
    if (m_list.m_hWnd == NULL)
        return;
    CPublicData* pData = GetDisplaySettings();
    // Redrawing stays off while the rows are rebuilt and is turned on again at the end. A return
    // added in between would leave the list frozen.
    m_list.SetRedraw(FALSE);
    m_list.ResetContent();
    m_list.FreeItemData();
    if (m_nKind & SCHEME_COLORS)
    {
        CPtrArray* pColours = pData->GetColorList();
        for (INT_PTR i = 0; i < pColours->GetSize(); i++)
        {
            LineStyleItem* pColour = (LineStyleItem*)pColours->GetAt(i);
            KqListBoxItem item;
            item.nKind = KQLB_COLOR;
            item.nValue = (WORD)pColour->m_nKind;
            item.crColor = pColour->m_crColor;
            item.strText.Format(" %s ", (LPCSTR)pColour->m_strName);
            m_list.AddItem(&item);
        }
    }
    if (m_nKind & SCHEME_FONTS)
    {
        CPtrArray* pColours = pData->GetColorList();
        // The font rows are drawn in the sixteenth colour item's colour. A list of 15 or fewer
        // items has no index 15, so the rows fall back to black.
        const COLORREF crSample =
            pColours->GetSize() > 15 ? ((LineStyleItem*)pColours->GetAt(15))->m_crColor : RGB(0, 0, 0);
        CPtrArray* pFonts = pData->GetFontList();
        for (INT_PTR i = 0; i < pFonts->GetSize(); i++)
        {
            FontStyleItem* pFont = (FontStyleItem*)pFonts->GetAt(i);
            // Items without a font get no row, so a row number need not equal the index in the
            // font list. The id in nValue is what ties a row to its item.
            if (pFont->m_pFont == NULL)
                continue;
            KqListBoxItem item;
            item.nKind = KQLB_FONT;
            item.nValue = (WORD)pFont->m_nId;
            item.crColor = crSample;
            LOGFONT lf = {};
            // lfHeight is printed as stored, so a font created by character height shows a
            // negative number, such as "-12." after the face name.
            if (pFont->m_pFont->GetLogFont(&lf))
                item.strText.Format(" %s ( %s,%i. ) ", (LPCSTR)pFont->m_strName, lf.lfFaceName, (int)lf.lfHeight);
            else
                item.strText.Format(" %s ", (LPCSTR)pFont->m_strName);
            m_list.AddItem(&item);
        }
    }
    if (m_nKind & SCHEME_OPTIONS)
    {
        CPtrArray* pOptions = pData->GetOptionList();
        for (INT_PTR i = 0; i < pOptions->GetSize(); i++)
        {
            SysOptionItem* pOption = (SysOptionItem*)pOptions->GetAt(i);
            // Value options are edited by the parameter pages, so only the other kinds get a row
            // here.
            if (pOption->m_nKind == SYSOPTION_VALUE)
                continue;
            KqListBoxItem item;
            item.nKind = KQLB_OPTION;
            item.nSubKind = pOption->m_nKind;
            item.nValue = (WORD)pOption->m_nId;
            // For an option row this field carries the option's m_nKey and not a colour. Code that
            // reads crColor must look at nKind first.
            item.crColor = (COLORREF)pOption->m_nKey;
            item.strText.Format(" %s ", (LPCSTR)pOption->m_strName);
            m_list.AddItem(&item);
        }
    }
    if (m_list.GetCount() > 0)
        m_list.SetCurSel(0);
    m_list.SetRedraw(TRUE);
    m_list.Invalidate();
}

// The order matters: the old scheme is saved from the list while its rows are still there, then
// the new one is loaded, the display refreshed, the name recorded and the list rebuilt.
void CDlgColorSetting::OnSchemeChange()
{
    CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_SET_SCHEMES);
    const int nSel = pCombo->GetCurSel();
    CString strNew;
    if (nSel >= 0)
        pCombo->GetLBText(nSel, strNew);
    const CString strOld = m_strShown;
    // Choosing the scheme already shown saves nothing, but it is still loaded again below.
    if (strOld != strNew)
        SaveSettingScheme(strOld, &m_list, SCHEME_COLORS);
    if (strNew.IsEmpty())
        return;
    for (int nID : {IDC_SET_RESTORE, IDC_SET_SAVE_SCHEME, IDC_SET_DELETE_SCHEME})
        if (CWnd* p = GetDlgItem(nID))
            p->EnableWindow(TRUE);
    if (m_nKind & SCHEME_FONTS)
        LoadSettingScheme(strNew, strNew, SCHEME_FONTS);
    else
        ApplySettingScheme(strNew, m_nKind);
    RefreshActiveFrameDisplay();
    m_strShown = strNew;
    // The arguments follow the order of GetStyleTemplates: colour, font, hot key. Each page passes
    // a name only in its own place.
    if (m_nKind & SCHEME_FONTS)
        GetDisplaySettings()->SetStyleTemplates("", strNew, "");
    else
        GetDisplaySettings()->SetStyleTemplates(strNew, "", "");
    // The settings already hold the new scheme, so the list is filled without a name. Passing one
    // would apply it a second time.
    FillItemList(NULL, FALSE);
}

void CDlgColorSetting::OnSaveScheme()
{
    const CString strName = ComboText();
    if (strName.IsEmpty())
    {
        OnSaveSchemeAs();
        return;
    }
    SaveSettingScheme(strName, &m_list, SCHEME_COLORS);
}

// Loops until the name is usable and not yet in the combo, or the user gives up with an empty
// answer or anything but Yes. A name already listed is never returned, so the caller cannot
// overwrite a listed scheme.
CString CDlgColorSetting::AskNewName()
{
    CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_SET_SCHEMES);
    for (;;)
    {
        const CString strName =
            AskUserText(this, "方案另存为", (m_nKind & SCHEME_FONTS) ? "字体方案名称：" : "色彩方案名称：");
        if (strName.IsEmpty())
            return CString();
        // The name becomes a section heading in the scheme file, where a bracket or line break
        // would spoil the heading.
        if (!IsUsableSchemeName(strName))
        {
            MessageBox("方案名称不能含有 [ ] = ; 、换行和路径字符，也不能是设备名。", "提示", MB_OK | MB_ICONINFORMATION);
            continue;
        }
        bool bTaken = false;
        for (int i = 0; i < pCombo->GetCount() && !bTaken; i++)
        {
            CString strEntry;
            pCombo->GetLBText(i, strEntry);
            // Case is ignored: with "Dark" in the combo, "dark" counts as taken.
            bTaken = strEntry.CompareNoCase(strName) == 0;
        }
        if (!bTaken)
            return strName;
        const CString strAsk = "命名为：\"" + strName + "\"的摸板已经存在，重新输入新的名字吗？";
        if (MessageBox(strAsk, "提示", MB_YESNO | MB_ICONINFORMATION) != IDYES)
            return CString();
    }
}

void CDlgColorSetting::OnSaveSchemeAs()
{
    const CString strName = AskNewName();
    if (strName.IsEmpty())
        return;
    CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_SET_SCHEMES);
    // AddString returns the place the entry really got, which also holds for a sorted combo.
    // SetCurSel sends no CBN_SELCHANGE, so OnSchemeChange does not run and the edits being saved
    // stay in the list.
    pCombo->SetCurSel(pCombo->AddString(strName));
    m_strShown = strName;
    SaveSettingScheme(strName, &m_list, SCHEME_COLORS);
}

void CDlgColorSetting::OnDeleteScheme()
{
    CComboBox* pCombo = (CComboBox*)GetDlgItem(IDC_SET_SCHEMES);
    const int nSel = pCombo->GetCurSel();
    if (nSel < 0)
        return;
    CString strName;
    pCombo->GetLBText(nSel, strName);
    const CString strAsk = "您确定删除命名为：\"" + strName + "\"的摸板吗？";
    if (MessageBox(strAsk, "提示", MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The null key and value remove the whole section, as with WritePrivateProfileString.
    WriteIniString(strName, NULL, NULL, GetConfigFilePath(m_nKind));
    pCombo->DeleteString(nSel);
    pCombo->SetCurSel(0);
}

void CDlgColorSetting::OnRestoreDefaults()
{
    RestoreDefaults();
}

// Writes the defaults straight into the shared display settings, matching table rows to items by
// id. Rows without an item are skipped, and items without a row keep their values. Nothing is
// saved to a scheme here.
void CDlgColorSetting::RestoreDefaults()
{
    CPublicData* pData = GetDisplaySettings();
    if (m_nKind & SCHEME_COLORS)
    {
        for (int i = 0; i < g_nDefaultColors; i++)
        {
            const DefaultColorRow& row = g_aDefaultColors[i];
            LineStyleItem* pColour = pData->FindColorItem(row.nId);
            if (pColour == NULL)
                continue;
            pColour->m_nPenStyle = row.nPenStyle;
            pColour->m_nPenWidth = row.nPenWidth;
            // With the flag set, the other bits are a GetSysColor index: flag | 5 gives
            // GetSysColor(5), the window background. Without it the value is the colour itself.
            // System colours are read at the moment of the reset and do not follow later changes.
            pColour->m_crColor = (row.dwColor & DEFAULT_SYSCOLOR_FLAG)
                                     ? ::GetSysColor((int)(row.dwColor & ~DEFAULT_SYSCOLOR_FLAG))
                                     : (COLORREF)row.dwColor;
        }
        // This covers value options as well, which the colour page does not list. The parameter
        // pages show them, hence the reload posted below.
        for (int i = 0; i < g_nDefaultOptions; i++)
        {
            SysOptionItem* pOption = pData->FindOptionItem(g_aDefaultOptions[i].nId);
            if (pOption != NULL)
                pOption->m_strText = g_aDefaultOptions[i].pszText;
        }
    }
    if (m_nKind & SCHEME_FONTS)
    {
        for (int i = 0; i < g_nDefaultFonts; i++)
        {
            const DefaultFontRow& row = g_aDefaultFonts[i];
            FontStyleItem* pFont = pData->FindFontItem(row.nId);
            if (pFont == NULL || pFont->m_pFont == NULL)
                continue;
            // The new font is made before the old one is deleted, so a failed creation leaves the
            // item with its working font. The item owns the font, and its old pointer is invalid
            // after the swap.
            CFont* pNew = CreateNamedFont(row.pszFace, row.nHeight, row.nStyle);
            if (pNew == NULL)
                continue;
            delete pFont->m_pFont;
            pFont->m_pFont = pNew;
        }
    }
    FillItemList(NULL, FALSE);
    CSystemSetProSheet* pSheet = DYNAMIC_DOWNCAST(CSystemSetProSheet, GetParent());
    if (pSheet != NULL)
        for (int nId : {IDD_SET_BASIC, IDD_SET_ADVANCED})
        {
            CPropertyPage* pPage = pSheet->FindPage(nId);
            // Posted, not sent, so the reload runs after this method has finished. A page without
            // a window has no controls to reload.
            if (pPage != NULL && pPage->m_hWnd != NULL)
                pPage->PostMessage(WM_COMMAND, ID_SET_RELOAD);
        }
    // Clearing every bit of both words first turns off the switches that are not among the
    // defaults; setting alone would leave them on. This runs for the font page too.
    pData->ClearOptionBits(0xFFFFFFFF, 0xFFFFFFFF);
    pData->SetOptionBits(CPublicData::GetDefaultDisplayOptions(0), CPublicData::GetDefaultDisplayOptions(1));
    RefreshActiveFrameDisplay();
}

void CDlgColorSetting::OnOK()
{
    // A page that was never opened has no window, so it has neither a combo text nor rows to save.
    if (m_hWnd != NULL)
    {
        SaveSettingScheme(ComboText(), &m_list, SCHEME_COLORS);
        RefreshActiveFrameDisplay();
    }
    CKqPropertyPageBase::OnOK();
}

// Edits go into the shared settings at once, so Cancel must undo them by loading the stored scheme
// again. It returns to the scheme shown last, not the one at opening: after a change from A to B,
// B is applied again.
void CDlgColorSetting::OnCancel()
{
    if (m_list.m_hWnd != NULL)
    {
        // Without a scheme name there is nothing stored to go back to, so the defaults are used.
        if (GetDlgItem(IDC_SET_SCHEMES) == NULL || m_strShown.IsEmpty())
        {
            RestoreDefaults();
        }
        else if (m_nKind & SCHEME_FONTS)
        {
            // the font page takes its shown scheme's fonts again
            LoadSettingScheme(m_strShown, m_strShown, SCHEME_FONTS);
            GetDisplaySettings()->SetStyleTemplates("", m_strShown, "");
            RefreshActiveFrameDisplay();
        }
        else
        {
            // A result of -1 is treated as a scheme that could not be applied, and the defaults
            // take its place. RestoreDefaults refreshes the display itself, so only the other
            // branch does so here.
            if (ApplySettingScheme(m_strShown, SCHEME_COLORS) == -1)
                RestoreDefaults();
            else
                RefreshActiveFrameDisplay();
            GetDisplaySettings()->SetStyleTemplates(m_strShown, "", "");
        }
    }
    CKqPropertyPageBase::OnCancel();
}

LRESULT CDlgColorSetting::OnListSetColor(WPARAM wParam, LPARAM)
{
    // The chosen colour arrives in wParam and goes to the list's current row. Both colour messages
    // are mapped to this handler.
    m_list.SetCurItemColor((COLORREF)wParam);
    return 0;
}

LRESULT CDlgColorSetting::OnListAsk1(WPARAM, LPARAM)
{
    return 1;
}

LRESULT CDlgColorSetting::OnListAskNone(WPARAM, LPARAM)
{
    return 0;
}
