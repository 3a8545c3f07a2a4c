/*
 * Defines constant captions, menu rows, HTML fragments and column-name lists, and offers
 * bounds-checked or searching lookups for three of them. The finance lookup takes a one-based
 * item, the icon lookup a zero-based type, and the answer lookup scans for a function number. The
 * tables need no set-up, but the scroll bar height and status bar colour are 0 until their Read
 * functions have run. Pointers handed out refer to static storage, so callers must not free them.
 */
#include "base/SharedTables.h"

const char* const GradePeriodCaptions[4] = {"一月", "季度", "半年", "一年"};
const char* const GradeRuleCaptions[4] = {"指标类型", "最小值", "最大值", "佣金"};

// The braces fill MenuItemDef in field order (text, id, flags), so a change to the order of its
// fields must be repeated here.
#define MENU_ITEM(text, id) {text, id, MENU_ITEM_FLAGS}
#define MENU_SEPARATOR {"", 0, MENU_SEPARATOR_FLAGS}

// The size counts separators as well: 11 commands and 4 separators make 15. In a Win32 menu text
// the tab moves what follows into the shortcut column; it only displays the key and does not bind
// it.
const MenuItemDef HtmlTableMenuItems[15] = {
    MENU_ITEM("插入表格\tCtrl + T", 0x1002),
    MENU_ITEM("表格属性", 0x1003),
    MENU_SEPARATOR,
    MENU_ITEM("向上添加行", 0x1004),
    MENU_ITEM("向下添加行", 0x1005),
    MENU_ITEM("向左添加列", 0x1006),
    MENU_ITEM("向右添加列", 0x1007),
    MENU_SEPARATOR,
    MENU_ITEM("删除当前行", 0x1008),
    MENU_ITEM("删除当前列", 0x1009),
    MENU_SEPARATOR,
    MENU_ITEM("拆分单元格", 0x100A),
    MENU_ITEM("合并单元格", 0x100B),
    MENU_SEPARATOR,
    MENU_ITEM("表格背景色", 0x100C),
};

// The ids run on into the table menu, which starts at 0x1002. A new command in any of these menus
// needs an id that none of the others uses.
const MenuItemDef HtmlDividerMenuItems[2] = {
    MENU_ITEM("插入分割线", 0x1000),
    MENU_ITEM("分割线属性", 0x1001),
};

// Rows stand in display order, not id order, so a command must be recognised by its id and not by
// its position.
const MenuItemDef HtmlEditMenuItems[13] = {
    MENU_ITEM("打开", 0x20),
    MENU_ITEM("加载", 0x100E),
    MENU_ITEM("保存", 0x21),
    MENU_ITEM("清空", 0x100D),
    MENU_SEPARATOR,
    MENU_ITEM("剪切", 0x22),
    MENU_ITEM("复制", 0x23),
    MENU_ITEM("粘贴", 0x24),
    MENU_SEPARATOR,
    MENU_ITEM("恢复", 0x1F),
    MENU_ITEM("撤销", 0x1E),
    MENU_SEPARATOR,
    MENU_ITEM("颜色设置", 0x100F),
};

const MenuItemDef HtmlNavigateMenuItems[2] = {
    MENU_ITEM("向后", 0x1011),
    MENU_ITEM("向前", 0x1012),
};

const MenuItemDef HtmlParagraphMenuItems[1] = {
    MENU_ITEM("段落", 0x1013),
};

#undef MENU_ITEM
#undef MENU_SEPARATOR

const char HtmlNameListSnippet[] = "<DIV>RAZURAD_Replace_Name_List</DIV>";
// The marker for the text is also the beginning of the marker for the address. A plain replace-all
// has to fill the longer _Href marker first, or it would overwrite the front of it and leave
// "_Href" behind in the link.
const char HtmlInfoLinkSnippet[] =
    "<DIV><STRONG><a href=\"RAZURAD_Replace_Info_Href\"><font color=\"red\">RAZURAD_Replace_Info</font></a>"
    "<STRONG></DIV>";

// Blanks pad each text to 10 bytes so that the texts line up in a column.
const char* const StarRatingTexts[5] = {
    "★        ",
    "★★      ",
    "★★★    ",
    "★★★★  ",
    "★★★★★",
};

// Each kind equals its index, so a new row belongs at the end to keep the two in step.
const DownloadCategory DownloadCategories[6] = {
    {0, "午盘数据"}, {1, "盘后数据"}, {2, "每日资讯"}, {3, "股本信息"}, {4, "板块信息"}, {5, "财务数据"},
};

const char NoPermissionText[] = "对不起，目前您没有权限查看该信息。\r\n可以通过提升会员等级获得相应权限。\r\n";

// The position carries the meaning: item 1 is the first caption and item 39 the last. Inserting or
// removing a caption in the middle would rename every item after it.
const char* const FinanceFieldNames[39] = {
    "应收款", "备用", "总股本", "国家股", "发起人法人股", "法人股", "B股", "H股", "流通A股", "职工股",
    "A2转配股", "总资产", "流动资产", "固定资产", "无形资产", "长期投资", "流动负债", "长期负债", "资本公积金",
    "每股公积金", "股东权益", "主营收入", "主营利润", "其他利润", "营业利润", "投资收益", "补贴收入",
    "营业外收支", "上年损益调整", "利润总额", "税后利润", "净利润", "未分配利润", "每股未分配", "每股收益",
    "每股净资产", "调整每股收益", "股东权益比", "资产收益率",
};

const char* GetFinanceFieldName(int nItem)
{
    // Items count from 1, so 0 is refused and 39 is accepted. The limit follows the size of the
    // table.
    if (nItem < 1 || nItem > (int)_countof(FinanceFieldNames))
        return NULL;
    // Item 3, for example, reads index 2, "总股本".
    return FinanceFieldNames[nItem - 1];
}

const WebTabRecord WebPageTabRecord = {320, "添加账户", "10045"};

const char* const HtmlEditorFontNames[8] = {
    "Arial", "MS Sans Serif", "Times New Roman", "仿宋_GB2312", "黑体", "楷体_GB2312", "隶书", "宋体",
};

// The ids have gaps (26022 is followed by 26030, and 26031 by 26035), so a row cannot be found by
// subtracting the first id.
const UserKeyMenuGroup UserKeyMenuGroups[9] = {
    {26018, "图表分析"}, {26019, "报表分析"}, {26020, "多图分析"},
    {26021, "主菜单"}, {26022, "信息浏览"}, {26030, "多图弹出菜单"},
    {26031, "技术分析弹出菜单"}, {26035, "分时走势弹出菜单"}, {26036, "大盘分析弹出菜单"},
};

const char IndicatorChooserPrompt[] = "请选择显示指标...";

// The tag is joined from adjacent literals at compile time, so the argument must itself be a
// string literal. "PDF" gives the path images\图标PDF.bmp, with a single backslash.
#define REPORT_ICON(name) "<IMG boder:none border=0 height=16 width=16 src=\"images\\图标" name ".bmp\">"
const char* const ResearchReportIconTags[5] = {
    REPORT_ICON("TXT"), REPORT_ICON("HTM"), REPORT_ICON("PDF"), REPORT_ICON("DOC"), REPORT_ICON("XLS"),
};
#undef REPORT_ICON

const char* GetResearchReportIconTag(int nType)
{
    // An unknown type is turned into an index instead of an error, so the result is never NULL: -1
    // and 5 both give entry 2. Reordering the table would change this fallback too.
    if (nType < 0 || nType >= (int)_countof(ResearchReportIconTags))
        nType = 2;
    return ResearchReportIconTags[nType];
}

const char* const TabMarketGroupNames[5] = {"股票", "港股", "期货", "外盘", "外汇"};

// The templates nest through their markers: this page takes the body table, the table takes an
// entry cell and the item columns, and each column takes the item rows. The page declares gb2312,
// so text put into it must be in that encoding.
const char LeftInfoPageTemplate[] =
    "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Transitional//EN\" "
    "\"http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd\">\r\n"
    "<html xmlns=\"http://www.w3.org/1999/xhtml\">\r\n"
    "<head>\r\n"
    "    <title>无标题文档</title>\r\n"
    "    <meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\r\n"
    "    <style type=\"text/css\">\r\n"
    "        .title1{font-size:15px; font-weight:bold; color:#6F273B}\r\n"
    "        .title2{font-size:14px;color:#ffffff}\r\n"
    "        .border1 {border-bottom:#FFFFFF thin none;border-top:#FFFFFF thin none;"
    "border-left:#FFFFFF thin none;border-right:#FFFFFF thin none;}\r\n"
    "        .border2 {border-bottom:#95277D 1px solid;border-top:#95277D 1px solid;"
    "border-left:#95277D 1px solid;border-right:#95277D 1px solid; padding-left:1px; padding-bottom:1px; "
    "padding-right:1px; padding-top:1px }\r\n"
    "        .left1{padding-left:1px; padding-bottom:1px; padding-right:1px; padding-top:1px}\r\n"
    "    </style>\r\n"
    "</head>\r\n"
    "<body bgcolor=\"#7c007f\" leftmargin=\"0\" topmargin=\"0\">\r\n"
    "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n"
    "    <tr>\r\n"
    "        <td bgcolor=\"#7c007f\">\r\n"
    "RAZURAD_Replace_Body_Table\r\n"
    "        </td>\r\n"
    "    </tr>\r\n"
    "</table>\r\n"
    "</body>\r\n"
    "</html>";

// The first row takes the heading cell and the second the item columns. The markers stand directly
// inside the rows, so what replaces them must bring its own td elements.
const char LeftInfoBodyTableTemplate[] =
    "<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">\r\n    <tr>\r\n"
    "RAZURAD_Replace_Table_Entry\r\n    </tr>\r\n    <tr>\r\nRAZURAD_Replace_Table_Item\r\n    </tr>\r\n</table>\r\n";

// The cell spans two columns so that the heading covers both item columns in the row below.
const char LeftInfoEntryCellTemplate[] =
    "<td height=\"22\" colspan=\"2\" align=\"center\" background=\"images/back.gif\" class=\"title1\">"
    "RAZURAD_Replace_Entry</td>\r\n";

// The dialog fills one copy of this column for each of its two columns.
const char LeftInfoItemColumnTemplate[] =
    "<td vAlign=top width=\"43%\" class=\"left1\">\r\n"
    "    <table vAlign=top width=\"100%\" border=\"1\" cellspacing=\"2\" cellpadding=\"0\" class=\"border1\">\r\n"
    "RAZURAD_Replace_Item_List\r\n    </table>\r\n</td>";

// The caption marker is the beginning of the address marker here as well, so the _Href one has to
// be replaced first.
const char LeftInfoItemRowTemplate[] =
    "<tr><td class=\"border2 title2\" align=\"center\"><a href=\"RAZURAD_Replace_Item_Href\">"
    "<font color=\"white\">RAZURAD_Replace_Item</font></a></td></tr>";

namespace {

const char* const s_aColumns20012[] = {
    "l_depart_no", "l_rank_no", "c_index_type", "l_rank_type", "vc_rank_name", "en_index_max", "en_index_min",
    "en_rank_fee", "en_rank_fee1", "en_rank_fee2", "en_rank_fee3", "l_rank_ts", "vc_agreement", "en_commision",
    "l_level"};
const char* const s_aColumns20018[] = {
    "l_service_no", "vc_service_site", "vc_service_name", "vc_service_type", "vc_service_content",
    "vc_send_time", "vc_sources", "vc_link", "l_color"};
const char* const s_aColumns20037[] = {
    "l_depart_no", "l_rank_no", "vc_rank_name", "l_service_no", "l_title", "vc_service_name", "vc_kind_link",
    "vc_service_site", "vc_service_type", "vc_service_content"};
const char* const s_aColumns20003[] = {
    "vc_operator_no", "vc_operator_name", "l_depart_no", "c_operator_kind", "c_status", "l_registe_date",
    "l_cancel_date", "vc_passwords", "l_login_times", "l_modipwd_date"};
const char* const s_aColumns20027[] = {
    "l_company_no", "l_depart_no", "vc_branch_no", "vc_region_no", "vc_depart_name", "vc_manager",
    "vc_address", "vc_tel_no", "vc_summary", "l_realcellindex"};
const char* const s_aColumns20010[] = {
    "vc_operator_no", "vc_operator_name", "l_menu_id", "vc_menu_site", "vc_window_id", "vc_menu_caption",
    "vc_window_caption", "vc_layout", "l_help_context", "l_imageindex"};
const char* const s_aColumns20054[] = {
    "l_service_no", "vc_service_site", "vc_service_name", "vc_service_type", "vc_service_content", "l_color",
    "l_crc_zx", "l_title"};
const char* const s_aColumns20056[] = {
    "l_depart_no", "vc_user_no", "vc_user_name", "vc_depart_name", "l_open_star", "l_date_zx", "l_hq_depart",
    "l_getzx_count", "l_getzx_date", "vc_remind_info", "l_pass", "l_falg", "l_zb_appliction",
    "l_vip_appliction", "vc_rank_no", "vc_applicate_rank"};
const char* const s_aColumns20061[] = {
    "c_func_type", "vc_operator_no", "l_service_no", "vc_operator_name", "vc_service_name"};
const char* const s_aColumns20020[] = {"l_depart_no", "vc_operator_no", "vc_operator_name", "c_status"};
const char* const s_aColumns20105[] = {"l_reservation_no", "vc_reservation_name", "vc_comments"};
const char* const s_aColumns20111[] = {"vc_answer", "vc_applicate_rank"};
// 20030 and 20082 share this table; the others with the same two names
// have one each.
const char* const s_aColumnsError[] = {"error_no", "error_info"};
const char* const s_aColumns20096[] = {"error_no", "error_info"};
const char* const s_aColumns20098[] = {"error_no", "error_info"};
const char* const s_aColumns20100[] = {"error_no", "error_info"};
const char* const s_aColumns20157[] = {"error_no", "error_info"};

} // namespace

// _countof works only on a real array, so the count is taken here, before the table is reduced to
// a pointer that no longer knows its length.
#define COLUMNS(function, table) {function, table, (int)_countof(table)}
// The rows are not sorted by function number (20037 comes before 20003), which rules out a binary
// search. Each number occurs once, so the first match is the only one.
const ServiceColumnTable ServiceAnswerColumns[18] = {
    COLUMNS(20012, s_aColumns20012), COLUMNS(20018, s_aColumns20018), COLUMNS(20037, s_aColumns20037),
    COLUMNS(20003, s_aColumns20003), COLUMNS(20027, s_aColumns20027), COLUMNS(20010, s_aColumns20010),
    COLUMNS(20054, s_aColumns20054), COLUMNS(20056, s_aColumns20056), COLUMNS(20061, s_aColumns20061),
    COLUMNS(20020, s_aColumns20020), COLUMNS(20105, s_aColumns20105), COLUMNS(20111, s_aColumns20111),
    COLUMNS(20030, s_aColumnsError), COLUMNS(20082, s_aColumnsError), COLUMNS(20096, s_aColumns20096),
    COLUMNS(20098, s_aColumns20098), COLUMNS(20100, s_aColumns20100), COLUMNS(20157, s_aColumns20157),
};
#undef COLUMNS

// Walks the table from the start and stops at the first match. For 20020 it returns four names;
// 20030 and 20082 return the same pointer.
const char* const* FindServiceAnswerColumns(long nFunction, int* pnCount)
{
    for (const ServiceColumnTable& table : ServiceAnswerColumns)
        if (table.nFunction == nFunction)
        {
            // The count is optional, and a caller that wants only the names may pass NULL.
            if (pnCount != NULL)
                *pnCount = table.nCount;
            return table.ppszColumns;
        }
    // The count is cleared on failure too, so a loop bounded by it does not run over the NULL
    // result or a stale number.
    if (pnCount != NULL)
        *pnCount = 0;
    return NULL;
}

const char GradeNotVerifiedText[] =
    "非常抱歉，您本次登录没有通过验证，暂时无法使用该功能。\r\n如果想使用请尝试退出并重新登录。";

// The doubled percent signs belong to the stored texts.
const char* const GradeStepPrompts[6] = {
    "请您选择申请等级方式。【选择“退出”，取消申请】",
    "您选择的申请方式是：%%s",
    "请您选择申请等级。【选择“上一步”，返回】",
    "请您选择申请等级和缴费时间。【选择“上一步”，返回】",
    "您选择的申请等级是：%%s1",
    "您选择的申请等级是：%%s1，缴费时间是%%s2，缴费金额为：%%s3",
};

// Code that uses this height must run after ReadScrollBarHeight; until then it is 0.
int HScrollBarHeight = 0;
// The initial 0 is also the valid colour black, so the value cannot show whether it has been read
// yet.
COLORREF StatusBarFaceColor = 0;
long OpenStarCopy = 0;

void ReadScrollBarHeight()
{
    // The height is in pixels.
    HScrollBarHeight = ::GetSystemMetrics(SM_CYHSCROLL);
}

void ReadStatusBarFaceColor()
{
    // The result is a copy, so a later change of the system colours does not reach it unless this
    // runs again.
    StatusBarFaceColor = ::GetSysColor(COLOR_BTNFACE);
}
