// The analysis unit's "插入内容" items and its menu.
#include "chart/pageview/InsertContentItems.h"
#include "chart/views/TabRight.h"
#include "grid/tablewnd/DetailKinds.h"
#include "pages/PageViewClasses.h"
#include "pages/WizardNumbers.h"
#include <map>
#include <memory>
#include <vector>

namespace {

struct PlainItem
{
    UINT nCommand;
    const char* pszText;
    const char* pszClass;
    long lValue;          // the record's first value (page kind)
    long lSecond;         // its second value
    WORD wMarketType;
    const char* pszCode;
    bool bShown;
};

// The items that open a chart or information page.
const PlainItem PLAIN_ITEMS[] = {
    { 40533, "走势图", "CViewQuote", 96, 48, 0, "000001", true },
    { 40534, "多日分时图", "CViewQuote", 115, 48, 0, "000001", true },
    { 40536, "日线图", "CViewQuote", 105, 6, 0, "000001", true },
    { 40537, "大盘分析", "CViewQuote", 17, 0, 0, "1A0001", true },   // market type: the stock tables'
    { 40538, "资讯索引", "CViewInfoIndex", 163, 0, 0, "000001", false },
    { 40539, "个股资料", "CViewInfo", 80, 96, 0, "000001", true },
    { 40586, "浏览器", "CViewInfo", 80, 28490, 0, "000001", true },
};

// The items that open a quote board or a detail table: the record is the
// board's report of a quick code, or the detail table of a detail code.
struct TableItem
{
    UINT nCommand;
    const char* pszText;
    bool bDetail;         // CViewDetail with a detail code, else CViewReport
    int nCode;            // quick code of the report, or the detail code
    WORD wMarketType;     // 0: the report's own
    bool bShown;
};

const UINT QUOTE_BOARD_POPUP = 40596;   // "行情报价表": the boards of five markets

const TableItem QUOTE_BOARDS[] = {
    { 40591, "沪深报价", false, 1, 0x1101, true },
    { 40592, "港股报价", false, 1, 0x210B, true },
    { 40593, "期货报价", false, 1, 0x4201, true },
    { 40594, "外盘报价", false, 1, 0x5100, true },
    { 40595, "外汇报价", false, 1, 0x8100, true },
};

// Between the boards and the chart items; then the detail tables, which
// come before 浏览器.
const TableItem REPORT_ITEMS[] = {
    { 40531, "行情报价表", false, 1, 0, false },
    { 40532, "排名报价表", false, 61, 0, false },
};
const TableItem DETAIL_ITEMS[] = {
    { 40584, "成交明细表", true, 112, 0x1101, true },
    { 40585, "分价表", true, 113, 0x1101, false },
};
const UINT DETAIL_ITEMS_BEFORE = 40586;

struct InfoPopup
{
    UINT nPopupCommand;   // the popup item's own key
    const char* pszText;
    const char* pszCode;  // the popup item's code
    UINT nFirstCommand;   // the first entry's command; the others follow
    std::vector<UINT> sideItems;
};

// The information popups: each entry opens the right-hand panel view on
// one of its side-panel items, titled by the item's long caption.
const std::vector<InfoPopup>& InfoPopups()
{
    static const std::vector<InfoPopup> s_popups = {
        { 40553, "股票信息", "000001", 40541,
          { 40000, 40010, 40002, 40003, 40004, 40030, 40031, 40032, 40008, 40034, 40039, 40040 } },
        { 40566, "港股信息", "0001", 40554,
          { 40012, 40010, 40002, 40003, 40013, 40014, 40015, 40016, 40017, 40018, 40019, 40020 } },
        { 40572, "股证信息", "9001", 40566, { 40021, 40010, 40002, 40003, 40022, 40023 } },
        { 40578, "期货信息", "9001", 40572, { 40026, 40025, 40002, 40003, 40024, 40028 } },
        { 40582, "外汇信息", "9001", 40579, { 40027, 40010, 40003 } },
    };
    return s_popups;
}

std::map<UINT, std::unique_ptr<InsertContentItem>>& ItemMap()
{
    static std::map<UINT, std::unique_ptr<InsertContentItem>> s_items;
    return s_items;
}

InsertContentItem* AddItem(UINT nCommand, LPCSTR lpszText, LPCSTR lpszClass, long lValue, long lSecond,
                           WORD wMarketType, LPCSTR lpszCode)
{
    std::unique_ptr<InsertContentItem> pItem(new InsertContentItem);
    pItem->nKind = 0;
    pItem->nCommand = nCommand;
    pItem->strText = lpszText;
    pItem->record.lValue = lValue;
    pItem->record.lKindWord = lSecond;
    pItem->record.key.wMarketType = wMarketType;
    for (int i = 0; i < 6 && lpszCode[i] != '\0'; ++i)
        pItem->record.key.szCode[i] = lpszCode[i];
    pItem->pszClassName = lpszClass;
    pItem->pViewClass = FindViewClass(lpszClass);
    InsertContentItem* p = pItem.get();
    ItemMap()[nCommand] = std::move(pItem);   // a later item takes the key over
    return p;
}

// The record of a table item: the report of its quick code or the detail
// table of its code, on its market (code 000001).
StockInfoRecord TableRecord(const TableItem& item)
{
    StockInfoRecord record;
    if (item.bDetail)
        SetDetailTableParams(&record, item.nCode);
    else
    {
        QuickCodeView quick;
        if (GetQuickCodeView(&quick, item.nCode))
        {
            record.lValue = quick.lKind;
            record.lKindWord = quick.lSelector;
            record.key.wMarketType = (WORD)quick.nThird;
        }
    }
    if (item.wMarketType != 0)
        record.key.wMarketType = item.wMarketType;
    memcpy(record.key.szCode, "000001", 6);
    return record;
}

// The item under its own command and text, or under those given.
void AddTableItem(const TableItem& item, UINT nCommand = 0, LPCSTR lpszText = NULL)
{
    const StockInfoRecord record = TableRecord(item);
    InsertContentItem* pItem =
        AddItem(nCommand != 0 ? nCommand : item.nCommand, lpszText != NULL ? lpszText : item.pszText,
                item.bDetail ? "CViewDetail" : "CViewReport", record.lValue, record.lKindWord,
                record.key.wMarketType, "000001");
    pItem->record = record;
}

void AppendEntry(CMenu& menu, UINT nFlags, UINT_PTR nId, LPCSTR lpszText)
{
    AppendInsertContentEntry(menu, nFlags, nId, lpszText);
}

// Makes the items and, when given, fills the "插入内容" popup.
void BuildItems(CMenu* pInsert)
{
    ItemMap().clear();
    CMenu boards;
    if (pInsert != NULL)
        boards.CreatePopupMenu();
    for (const TableItem& item : QUOTE_BOARDS)
    {
        AddTableItem(item);
        if (boards.m_hMenu != NULL)
            boards.AppendMenu(MF_STRING, item.nCommand, item.pszText);
    }
    // The popup's own item opens the first board.
    AddTableItem(QUOTE_BOARDS[0], QUOTE_BOARD_POPUP, "行情报价表");
    if (pInsert != NULL)
        AppendEntry(*pInsert, MF_POPUP | MF_STRING, (UINT_PTR)boards.Detach(), "行情报价表");
    for (const TableItem& item : REPORT_ITEMS)
        AddTableItem(item);
    for (const PlainItem& item : PLAIN_ITEMS)
    {
        if (item.nCommand == DETAIL_ITEMS_BEFORE)
            for (const TableItem& detail : DETAIL_ITEMS)
            {
                AddTableItem(detail);
                if (detail.bShown && pInsert != NULL)
                    AppendEntry(*pInsert, MF_STRING, detail.nCommand, detail.pszText);
            }
        AddItem(item.nCommand, item.pszText, item.pszClass, item.lValue, item.lSecond, item.wMarketType,
                item.pszCode);
        if (item.bShown && pInsert != NULL)
            AppendEntry(*pInsert, MF_STRING, item.nCommand, item.pszText);
    }
    for (const InfoPopup& popup : InfoPopups())
    {
        AddItem(popup.nPopupCommand, popup.pszText, "CViewRight", 0, 0, 0, popup.pszCode);
        CMenu entries;
        if (pInsert != NULL)
            entries.CreatePopupMenu();
        UINT nCommand = popup.nFirstCommand;
        for (UINT nSide : popup.sideItems)
        {
            CString strCaption;
            GetRightTabLabel(&strCaption, nSide, FALSE);
            AddItem(nCommand, strCaption, "CViewRight", 0, (long)nSide, 0, "000001");
            if (entries.m_hMenu != NULL)
                entries.AppendMenu(MF_STRING, nCommand, strCaption);
            ++nCommand;
        }
        if (pInsert != NULL)
            AppendEntry(*pInsert, MF_POPUP | MF_STRING, (UINT_PTR)entries.Detach(), popup.pszText);
    }
}

CMenu& UnitMenu()
{
    static CMenu s_menu;
    return s_menu;
}

} // namespace

void AppendInsertContentEntry(CMenu& menu, UINT nFlags, UINT_PTR nId, LPCSTR lpszText)
{
    const UINT nCount = menu.GetMenuItemCount();
    if (nCount > 0 && nCount % INSERT_CONTENT_COLUMN == 0)
        nFlags |= MF_MENUBREAK;
    menu.AppendMenu(nFlags, nId, lpszText);
}

InsertContentItem* FindInsertContentItem(UINT nCommand)
{
    if (ItemMap().empty())
        BuildItems(NULL);
    auto it = ItemMap().find(nCommand);
    if (it == ItemMap().end())
        return NULL;
    InsertContentItem* pItem = it->second.get();
    // The page views register their classes at start; an item made before
    // that finds its class now.
    if (pItem->pViewClass == NULL)
        pItem->pViewClass = FindViewClass(pItem->pszClassName);
    return pItem;
}

CMenu* GetUnitMenu()
{
    CMenu& menu = UnitMenu();
    if (menu.m_hMenu != NULL)
        return &menu;
    if (!menu.LoadMenu(UNIT_MENU_ID))
        return NULL;
    CMenu* pFirst = menu.GetSubMenu(0);
    CMenu insert;
    if (pFirst == NULL || !insert.CreatePopupMenu())
    {
        menu.DestroyMenu();
        return NULL;
    }
    BuildItems(&insert);
    pFirst->AppendMenu(MF_POPUP | MF_STRING, (UINT_PTR)insert.Detach(), "插入内容");
    return &menu;
}
