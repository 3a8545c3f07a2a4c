/*
 * Takes a tab definition value apart into three combo boxes and puts a new one together from what
 * is selected there. On opening, the lookup tables are filled, the incoming value is parsed, and
 * the parsed fields preselect the page flag, market and popup menu. The numbers travel as item
 * data of the boxes, so confirming reads them from there and not from the shown texts. Changing
 * the page flag rebuilds the popup menu box, because the menus on offer depend on it.
 */
#include "pages/QajTabPropertySet.h"
#include "pages/TabSetRes.h"
#include "pages/ReportTabFiles.h"
#include "base/StringTokens.h"
#include <stdlib.h>

namespace
{
const int kBlockFlag = 200;
const int kUserBlockFlag = 300;
const char kBlockMenu[] = "板块";
const char kUserBlockMenu[] = "自选股";

// Without a match the current selection stays; FillPageFlags relies on this to keep the first
// entry for a flag that is not in the table.
void SelectByData(CComboBox& box, DWORD_PTR dwData)
{
    for (int i = 0; i < box.GetCount(); i++)
        if (box.GetItemData(i) == dwData)
        {
            box.SetCurSel(i);
            return;
        }
}

void SelectByText(CComboBox& box, const CString& strText)
{
    for (int i = 0; i < box.GetCount(); i++)
    {
        CString str;
        box.GetLBText(i, str);
        if (str == strText)
        {
            box.SetCurSel(i);
            return;
        }
    }
}
} // namespace

BEGIN_MESSAGE_MAP(QajTabPropertySet, CPimBaseDialog)
    ON_CBN_SELCHANGE(IDC_TP_PAGE_FLAG, OnPageFlagChange)
    ON_CBN_SELCHANGE(IDC_TP_POPUP_MENU, OnPopupMenuChange)
END_MESSAGE_MAP()

QajTabPropertySet::QajTabPropertySet(CWnd* pParent)
    : CPimBaseDialog(IDD_TAB_PROPERTY_SET, pParent), m_pageFlags(10), m_popupMenus(10), m_nPageFlag(kBlockFlag)
{
}

void QajTabPropertySet::DoDataExchange(CDataExchange* pDX)
{
    CPimBaseDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TP_PAGE_FLAG, m_pageFlagBox);
    DDX_Control(pDX, IDC_TP_MARKET, m_marketBox);
    DDX_Control(pDX, IDC_TP_POPUP_MENU, m_popupMenuBox);
}

void QajTabPropertySet::FillTables()
{
    m_pageFlags.RemoveAll();
    m_pageFlags.InitHashTable(17);
    m_pageFlags[kBlockFlag] = "板块股";
    m_pageFlags[kUserBlockFlag] = "自选股";
    m_pageFlags[8100] = "分类股";
    m_popupMenus.RemoveAll();
    m_popupMenus.InitHashTable(17);
    static const struct
    {
        int nNumber;
        const char* pszText;
    } kMenus[] = {{1, "沪深股票"}, {2, "港股"}, {4, "期货"}, {8, "外盘"}, {10, "外汇"},
                  {20, "板块"}, {40, "自选股"}, {80, "排名"}, {100, "自定义菜单"}, {200, "市场一级"}};
    for (const auto& menu : kMenus)
        m_popupMenus[menu.nNumber] = menu.pszText;
}

CString QajTabPropertySet::LookUp(LPCSTR lpszTable, int nNumber) const
{
    const CMap<int, int, CString, LPCSTR>* pTable = NULL;
    if (lstrcmpA(lpszTable, "弹出菜单掩码") == 0)
        pTable = &m_popupMenus;
    else if (lstrcmpA(lpszTable, "页面tag") == 0)
        pTable = &m_pageFlags;
    // Lookup leaves strText alone when the number is missing, so an unknown number and an unknown
    // table both come out empty.
    CString strText;
    if (pTable != NULL)
        pTable->Lookup(nNumber, strText);
    return strText;
}

void QajTabPropertySet::ParseValue()
{
    CStringArray parts;
    TokenizeString(m_strValue, ";", parts);
    // With fewer than three fields nothing is parsed, and the page flag stays at the 200 set by
    // the constructor.
    if (parts.GetSize() <= 2)
        return;
    m_nPageFlag = ReportTabNumber(parts[1], kBlockFlag);
    m_strPageFlagText.Format("%d", m_nPageFlag);
    CStringArray types;
    TokenizeString(parts[2], ",", types);
    // Only a single type can name a market. A list such as "1101,1201" leaves the name empty, so
    // the box opens without a selection and OnOK keeps the dialog open until one is picked.
    if (types.GetSize() == 1)
        m_strMarketName = NamedSubMarketOf((WORD)strtoul(types[0], NULL, 16));
    // In "82;200;1101;Name;20;" field 4 is "20", which the table turns into "板块".
    if (parts.GetSize() > 4)
        m_strPopupMenuName = LookUp("弹出菜单掩码", atoi(parts[4]));
}

void QajTabPropertySet::FillPageFlags()
{
    m_pageFlagBox.ResetContent();
    for (POSITION pos = m_pageFlags.GetStartPosition(); pos != NULL;)
    {
        int nNumber;
        CString strText;
        m_pageFlags.GetNextAssoc(pos, nNumber, strText);
        // AddString returns the index where the text landed, so each number stays with its text
        // even in a sorted box.
        m_pageFlagBox.SetItemData(m_pageFlagBox.AddString(strText), (DWORD_PTR)nNumber);
    }
    m_pageFlagBox.SetCurSel(0);
    SelectByData(m_pageFlagBox, (DWORD_PTR)m_nPageFlag);
}

void QajTabPropertySet::FillMarkets()
{
    m_marketBox.ResetContent();
    CStringArray names;
    CDWordArray types;
    ListNamedSubMarkets(0, names, types);
    for (INT_PTR i = 0; i < names.GetSize(); i++)
        m_marketBox.SetItemData(m_marketBox.AddString(names[i]), types[i]);
    if (!m_strMarketName.IsEmpty())
        SelectByText(m_marketBox, m_strMarketName);
}

void QajTabPropertySet::FillPopupMenus(int nPageFlag)
{
    m_popupMenuBox.ResetContent();
    m_popupMenuBox.SetItemData(m_popupMenuBox.AddString(""), 0);
    for (POSITION pos = m_popupMenus.GetStartPosition(); pos != NULL;)
    {
        int nNumber;
        CString strText;
        m_popupMenus.GetNextAssoc(pos, nNumber, strText);
        BOOL bOffered;
        // Flag 200 offers only "板块", flag 300 only "自选股", and 8100 the other eight menus.
        if (nPageFlag == kBlockFlag)
            bOffered = strText == kBlockMenu;
        else if (nPageFlag == kUserBlockFlag)
            bOffered = strText == kUserBlockMenu;
        else
            bOffered = strText != kBlockMenu && strText != kUserBlockMenu;
        if (bOffered)
            m_popupMenuBox.SetItemData(m_popupMenuBox.AddString(strText), (DWORD_PTR)nNumber);
    }
    // Selects the menu read from the incoming value if the flag offers it; a choice made since
    // then is not remembered.
    if (!m_strPopupMenuName.IsEmpty())
        SelectByText(m_popupMenuBox, m_strPopupMenuName);
}

BOOL QajTabPropertySet::OnInitDialog()
{
    CPimBaseDialog::OnInitDialog();
    // The order matters: parsing looks up the menu text in the tables, and the boxes preselect
    // from what parsing stored.
    FillTables();
    ParseValue();
    FillPageFlags();
    FillMarkets();
    FillPopupMenus(m_nPageFlag);
    SetWindowText(m_strName + "属性设置");
    return TRUE;
}

void QajTabPropertySet::OnPageFlagChange()
{
    const int nSel = m_pageFlagBox.GetCurSel();
    if (nSel >= 0)
        FillPopupMenus((int)m_pageFlagBox.GetItemData(nSel));
}

void QajTabPropertySet::OnPopupMenuChange()
{
    if (m_marketBox.GetCount() > 0 && m_marketBox.GetCurSel() < 0)
        MessageBox("请选择市场类别!", "提示", MB_OK | MB_ICONINFORMATION);
}

void QajTabPropertySet::OnOK()
{
    const int nFlag = m_pageFlagBox.GetCurSel();
    if (nFlag < 0)
    {
        MessageBox("请选择页面标志!", "提示", MB_OK | MB_ICONINFORMATION);
        return;
    }
    CString strValue;
    strValue.Format("82;%d;", (int)m_pageFlagBox.GetItemData(nFlag));
    const int nMarket = m_marketBox.GetCurSel();
    if (nMarket < 0)
    {
        // Without a market the value is not complete: the dialog stays.
        m_strValue = strValue + ";" + m_strName + ";";
        return;
    }
    CString strType;
    // Written in hex without a prefix, matching the base 16 that ParseValue reads. Anything longer
    // keeps its low 16 bits, so ffff8101 becomes 8101.
    strType.Format("%0x", (unsigned)m_marketBox.GetItemData(nMarket));
    if (strType.GetLength() > 4)
        strType = strType.Right(4);
    strValue += strType + ";" + m_strName + ";";
    const int nMenu = m_popupMenuBox.GetCurSel();
    // Entry 0 is the blank one, so it and a missing selection both leave the menu field out:
    // "82;200;1101;Name;" instead of "82;200;1101;Name;20;".
    if (nMenu > 0)
    {
        CString strMenu;
        strMenu.Format("%d;", (int)m_popupMenuBox.GetItemData(nMenu));
        strValue += strMenu;
    }
    m_strValue = strValue;
    EndDialog(IDOK);
}
