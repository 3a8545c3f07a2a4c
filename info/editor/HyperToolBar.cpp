// The editor's toolbar: its layout, boxes, menus, colours and the commands
// it runs on the editor and its document.
#include "info/editor/HyperToolBar.h"
#include "html/HtmlNode.h"
#include "base/SharedTables.h"
#include "fw/ColorDialog.h"
#include "fw/Menu.h"
#include "info/editor/DomElement.h"
#include "info/editor/DomParagraph.h"
#include "info/editor/DomRule.h"
#include "info/editor/DomStyle.h"
#include "info/editor/DomTable.h"
#include "info/editor/DomTableCell.h"
#include "info/editor/HtmlEditor.h"
#include "info/editor/HtmlTextFunctions.h"
#include "info/editor/HyperHrProperties.h"
#include "info/editor/HyperParagraphProp.h"
#include "info/editor/HyperTableProperties.h"
#include "info/editor/TableInsertText.h"
#include "toolbars/ColorPalettePopupWnd.h"
#include "toolbars/KqPalDropColorPaletteControl.h"

// Runs the HTML editor from buttons, two font boxes, popup menus and colour pickers, and keeps
// their state in step with it. SetupForEditor must succeed first, since it stores the editor and
// builds the controls. The owner hands its messages to RelayOwnerMessage; clicks go on through
// OnCommandRange to ExecuteCommand, directly or once a menu entry or colour is chosen. In the
// other direction OnEditorNotify reads mode, command states and fonts back into the controls. The
// property dialogs and table commands enclose their changes to the document in BeginChange and
// DocumentChanged.
IMPLEMENT_DYNAMIC(CHyperToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CHyperToolBar, CToolBar)
    ON_CBN_SELCHANGE(CHyperToolBar::ID_FONT_NAME, OnFontNameChange)
    ON_CBN_SELCHANGE(CHyperToolBar::ID_FONT_SIZE, OnFontSizeChange)
    ON_CBN_EDITCHANGE(CHyperToolBar::ID_FONT_SIZE, OnFontSizeChange)
    ON_CBN_CLOSEUP(CHyperToolBar::ID_FONT_SIZE, OnFontSizeChange)
    ON_WM_TIMER()
    ON_MESSAGE(KQPAL_COLOR_CHOSEN, OnColourChosen)
    ON_MESSAGE(KQPAL_CANCELLED, OnColourChosen)
    ON_MESSAGE(KQPAL_MORE_COLORS, OnMoreColours)
END_MESSAGE_MAP()

namespace {

// Shown when the editor refuses a command from a button or menu; BOX_FAILED is its counterpart for
// the two font boxes.
const char EXEC_FAILED[] = "The selection or cursor position is invalid for this function!";
const char BOX_FAILED[] = "The selection or cursor position is invalid!";

// Each row is index, command, style and image. The style picks from STYLES in SetupForEditor: 0
// button, 1 separator, 2 checkbox. For a separator the last number is a width in pixels, so rows 0
// and 1 reserve 150 and 45 pixels for the font boxes. The rows must stay in index order, because
// other code names buttons by position, such as 15 for the cell colour picker.
const CHyperToolBar::ButtonDef BUTTONS[CHyperToolBar::BUTTON_COUNT] = {
    {0, 33372, 1, 150}, {1, 33373, 1, 45}, {2, 0, 1, 5},      {3, 33374, 0, 2},   {4, 0, 1, 5},
    {5, 33375, 2, 3},   {6, 33376, 2, 4},  {7, 33377, 2, 5},  {8, 33378, 2, 6},   {9, 33379, 0, 7},
    {10, 33380, 0, 8},  {11, 33381, 0, 9}, {12, 33382, 0, 10}, {13, 0, 1, 5},     {14, 33383, 0, 11},
    {15, 33385, 0, 12}, {16, 33384, 0, 13}, {17, 33386, 0, 14}, {18, 0, 1, 5},    {19, 33389, 2, 15},
    {20, 33388, 2, 16}, {21, 33387, 2, 17}, {22, 33390, 2, 18}, {23, 33391, 2, 19}, {24, 33392, 0, 20},
    {25, 0, 1, 5},      {26, 33393, 2, 21}, {27, 33394, 2, 22}, {28, 33395, 0, 23}, {29, 0, 1, 5},
    {30, 33396, 0, 24}, {31, 33397, 0, 25}, {32, 33398, 0, 26}, {33, 33399, 0, 27}, {34, 33400, 0, 28},
    {35, 33401, 0, 29}, {36, 33402, 0, 30},
};

// Toolbar command and the editor command whose latched state checks it.
const UINT CHECKS[CHyperToolBar::CHECK_COUNT][2] = {
    {33394, 2139}, {33393, 2127}, {33375, 52}, {33376, 56}, {33377, 63}, {33378, 91},
    {33389, 59},   {33388, 57},   {33387, 60}, {33390, 2184}, {33391, 2185},
};

// The sizes offered run from 5 to 45, inside the 4 to 99 that OnTimer accepts; others in that
// range can be typed.
const char* const FONT_SIZES[] = {"",   "5",  "6",  "7",  "8",  "9",  "10", "11", "12", "13", "14", "15", "16",
                                  "17", "18", "20", "22", "24", "26", "28", "30", "32", "34", "36", "40", "45"};

// The result owns no memory, so callers need no VariantClear for it, unlike the string values
// built in ExecText.
VARIANT IntValue(LONG n)
{
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

struct FontFamilies
{
    std::vector<CString> names;
};

// Windows reports a family once for each character set it supports, so a name already held is
// skipped. Both paths return 1, because 0 would end the enumeration.
int CALLBACK OnFontFamily(const LOGFONTA* pFont, const TEXTMETRICA*, DWORD, LPARAM lParam)
{
    FontFamilies* pFamilies = (FontFamilies*)lParam;
    const CString strName = pFont->lfFaceName;
    for (const CString& s : pFamilies->names)
        if (s == strName)
            return 1;
    pFamilies->names.push_back(strName);
    return 1;
}

} // namespace

// The colours set here are what the pickers start from and what GetColourTextOf returns until the
// user chooses others. The pending colour code 0xFFFF matches no command, so a colour arriving
// before any picker was opened changes nothing.
CHyperToolBar::CHyperToolBar()
    : m_sizeLayout(0, 0), m_nLastIndex(-1), m_nBitmapId(BITMAP_ID), m_pHost(nullptr), m_pEditor(nullptr),
      m_nViewMode(0), m_bBoxesCreated(FALSE), m_pFont(nullptr), m_pSelf(nullptr), m_strTextColour("red"),
      m_strTextBackground("#AAFFBB"), m_strPageBackground("#FFDDAA"), m_strCellBackground("#CC8855"),
      m_crTextColour(0x000000FF), m_crTextBackground(0x00AAFFBB), m_crPageBackground(0x00FFDDAA),
      m_crCellBackground(0x00CC8855), m_nPendingColour(0xFFFF)
{
    // -1 is neither 0 nor 1, so the first notification from the editor sets each check mark
    // whatever its state.
    for (int& n : m_checkStates)
        n = -1;
}

// The child windows are destroyed here while their C++ objects still exist; the font, editor and
// host are only pointed to and are not deleted.
CHyperToolBar::~CHyperToolBar()
{
    m_buttons.clear();
    if (m_pDropDown && m_pDropDown->GetSafeHwnd() != NULL)
        m_pDropDown->DestroyWindow();
    m_pDropDown.reset();
    if (m_fontNameBox.GetSafeHwnd() != NULL)
        m_fontNameBox.DestroyWindow();
    if (m_fontSizeBox.GetSafeHwnd() != NULL)
        m_fontSizeBox.DestroyWindow();
}

const CHyperToolBar::ButtonDef* CHyperToolBar::GetButtonLayout()
{
    return BUTTONS;
}

CWnd* CHyperToolBar::GetColourDropDown() const
{
    return m_pDropDown.get();
}

// Takes the codes of ExecuteCommand: 9, 10 and 11 for text, text background and page; any other
// code yields the cell background.
const CString& CHyperToolBar::GetColourTextOf(int nCode) const
{
    switch (nCode)
    {
    case 9: return m_strTextColour;
    case 10: return m_strTextBackground;
    case 11: return m_strPageBackground;
    default: return m_strCellBackground;
    }
}

// Fills the font box with the names that are both installed and in HtmlEditorFontNames. The
// comparison is exact, so a font whose installed name is spelled differently is left out.
void CHyperToolBar::FillFontNames()
{
    // The allowed families that are installed, in the order the system
    // names them.
    FontFamilies families;
    LOGFONTA lf = {};
    // DEFAULT_CHARSET asks for the fonts of all character sets, not just those of one language.
    lf.lfCharSet = DEFAULT_CHARSET;
    HDC hDC = ::GetDC(NULL);
    ::EnumFontFamiliesExA(hDC, &lf, (FONTENUMPROCA)OnFontFamily, (LPARAM)&families, 0);
    ::ReleaseDC(NULL, hDC);
    for (const CString& strName : families.names)
        for (const char* pszAllowed : HtmlEditorFontNames)
            if (strName == pszAllowed)
                m_fontNameBox.AddString(strName);
    // If the font is missing, FindStringExact returns -1 and SetCurSel(-1) leaves the box without
    // a choice.
    m_fontNameBox.SetCurSel(m_fontNameBox.FindStringExact(-1, "宋体"));
}

// Binds the toolbar to its editor and host and builds its content. The toolbar, editor and host
// windows must already exist. The order matters: the buttons are laid out first, because the font
// boxes and the final width are measured from the button rectangles. FALSE means the toolbar is
// not ready for use.
BOOL CHyperToolBar::SetupForEditor(int nBitmapId, CHtmlEditor* pEditor, CWnd* pHost, BOOL /*bFlag*/)
{
    m_nBitmapId = nBitmapId;
    if (nBitmapId == -1)
        return FALSE;
    if (pEditor == nullptr || pHost == nullptr || pEditor->GetSafeHwnd() == NULL || pHost->GetSafeHwnd() == NULL ||
        m_hWnd == NULL)
        return FALSE;
    if (!LoadToolBar((UINT)nBitmapId))
        return FALSE;
    // A font given earlier through SetToolbarFont is kept; otherwise the boxes take the toolbar's
    // own font.
    if (m_pFont == nullptr)
        m_pFont = GetFont();
    m_pEditor = pEditor;
    m_pHost = pHost;
    m_pSelf = this;
    m_buttons.assign(BUTTONS, BUTTONS + BUTTON_COUNT);
    static const UINT STYLES[3] = {TBBS_BUTTON, TBBS_SEPARATOR, TBBS_CHECKBOX};
    for (const ButtonDef& b : m_buttons)
        SetButtonInfo(b.nIndex, (UINT)b.nCommand, STYLES[b.nStyle], b.nImage);
    m_nLastIndex = BUTTON_COUNT - 1;
    // Only real commands get an entry; the separators, with command 0, stay out. The value 1 lets
    // EnableToolButton switch a button on, any other value keeps it off.
    for (const ButtonDef& b : m_buttons)
        if (b.nCommand >= ID_PARAGRAPH_MENU)
            m_allowed[(UINT)b.nCommand] = 1;
    for (UINT n : {ID_PARAGRAPH_MENU, ID_NO_OPERATION, ID_SOURCE, ID_DOCUMENT_MENU})
        m_allowed[n] = 0;
    // The entries just set to 0 govern later calls of EnableToolButton; the buttons themselves are
    // greyed here.
    for (UINT n : {ID_PARAGRAPH_MENU, ID_NO_OPERATION, ID_SOURCE, ID_DOCUMENT_MENU})
        GetToolBarCtrl().EnableButton((int)n, FALSE);

    CRect rcButton;
    // Button 0 is the 150 pixel separator, whose place the font name box takes over.
    GetItemRect(0, &rcButton);
    CRect rcName = rcButton;
    rcName.right = rcName.left + 150;
    // The height of a combo box includes its open list, so 200 pixels are added for the list, not
    // for the closed box.
    rcName.bottom += 200;
    if (!m_fontNameBox.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST, rcName, this, ID_FONT_NAME))
        return FALSE;
    GetItemRect(1, &rcButton);
    // This box keeps the full width of separator 1, so its width follows the table entry, while
    // the name box repeats its 150 in code.
    CRect rcSize = rcButton;
    rcSize.bottom += 200;
    if (!m_fontSizeBox.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWN | CBS_AUTOHSCROLL, rcSize, this, ID_FONT_SIZE))
    {
        // The boxes exist both or not at all: m_bBoxesCreated is still FALSE here, and later code
        // tests only that flag before it touches either.
        m_fontNameBox.DestroyWindow();
        return FALSE;
    }
    m_bBoxesCreated = TRUE;
    if (m_pFont != nullptr)
    {
        m_fontNameBox.SetFont(m_pFont);
        m_fontSizeBox.SetFont(m_pFont);
    }
    FillFontNames();
    for (const char* pszSize : FONT_SIZES)
        m_fontSizeBox.AddString(pszSize);
    m_fontSizeBox.SetCurSel(m_fontSizeBox.FindStringExact(-1, "16"));

    CRect rcLast;
    GetItemRect(m_nLastIndex, &rcLast);
    // The length needed is the right edge of the last button plus 12 pixels: an edge at 700 gives
    // 712. The height is fixed at 26.
    m_sizeLayout = CSize(rcLast.right + 12, 26);
    return TRUE;
}

// May be called before SetupForEditor, which then applies the remembered font to the new boxes.
// Only the pointer is kept, so the font must outlive its use here.
void CHyperToolBar::SetToolbarFont(CFont* pFont, BOOL bRedraw)
{
    m_pFont = pFont;
    if (m_hWnd != NULL)
        SetFont(pFont, bRedraw);
    if (m_bBoxesCreated)
    {
        m_fontNameBox.SetFont(pFont, bRedraw);
        m_fontSizeBox.SetFont(pFont, bRedraw);
    }
}

// The permission in m_allowed overrides the caller: a command held there with a value other than 1
// is disabled even when TRUE is passed. A command without an entry follows bEnable.
void CHyperToolBar::EnableToolButton(UINT nCommand, BOOL bEnable)
{
    auto it = m_allowed.find(nCommand);
    if (it != m_allowed.end() && it->second != 1)
        bEnable = FALSE;
    GetToolBarCtrl().EnableButton((int)nCommand, bEnable);
}

// Only records the permission; the button changes at the next EnableToolButton for it, for example
// when the view mode changes.
void CHyperToolBar::SetButtonAllowed(UINT nCommand, int nAllowed)
{
    m_allowed[nCommand] = nAllowed;
}

void CHyperToolBar::ShowError(const char* pszText)
{
    ::MessageBoxA(GetSafeHwnd(), pszText, "Error", MB_OK | MB_ICONERROR);
}

// All commands sent to the editor by number pass through here, so a refusal is always reported to
// the user. Without an editor the result is FALSE and no message appears.
BOOL CHyperToolBar::Exec(UINT nCommand, const VARIANT& value, const char* pszFailure)
{
    if (m_pEditor == nullptr)
        return FALSE;
    if (m_pEditor->ExecCommand(nCommand, value, TRUE))
        return TRUE;
    ShowError(pszFailure);
    return FALSE;
}

BOOL CHyperToolBar::Exec(UINT nCommand)
{
    return Exec(nCommand, IntValue(0), EXEC_FAILED);
}

// Sends a text as a BSTR. The string belongs to this method and must live until Exec returns;
// VariantClear then frees it, whether or not the command succeeded.
BOOL CHyperToolBar::ExecText(UINT nCommand, const CString& strValue)
{
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BSTR;
    std::wstring wide = AnsiToWide((LPCSTR)strValue);
    v.bstrVal = ::SysAllocString(wide.c_str());
    BOOL bDone = Exec(nCommand, v, EXEC_FAILED);
    ::VariantClear(&v);
    return bDone;
}

// Shows the popup menu that belongs to a button at the mouse position and returns the chosen code,
// which ExecuteCommand understands. 0 means that nothing was chosen or that the menu could not be
// created.
int CHyperToolBar::ChooseFromMenu(UINT nButton)
{
    const MenuItemDef* pItems = nullptr;
    size_t nItems = 0;
    switch (nButton)
    {
    case ID_PARAGRAPH_MENU: pItems = HtmlParagraphMenuItems; nItems = _countof(HtmlParagraphMenuItems); break;
    case ID_TABLE_MENU: pItems = HtmlTableMenuItems; nItems = _countof(HtmlTableMenuItems); break;
    case ID_RULE_MENU: pItems = HtmlDividerMenuItems; nItems = _countof(HtmlDividerMenuItems); break;
    default:
        // The document menu depends on the mode: navigation entries while browsing, editing
        // entries otherwise, also when there is no editor.
        if (m_pEditor != nullptr && m_pEditor->GetViewMode() == CHtmlEditor::MODE_BROWSE)
        {
            pItems = HtmlNavigateMenuItems;
            nItems = _countof(HtmlNavigateMenuItems);
        }
        else
        {
            pItems = HtmlEditMenuItems;
            nItems = _countof(HtmlEditMenuItems);
        }
        break;
    }
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return 0;
    for (size_t i = 0; i < nItems; ++i)
    {
        // Id 0 marks a separator in the item tables, so no real entry may use it; 0 is also the
        // result for a cancelled menu.
        if (pItems[i].nId == 0)
            menu.AppendMenu(MF_SEPARATOR);
        else
            menu.AppendMenu(MF_STRING, (UINT_PTR)pItems[i].nId, pItems[i].pszText);
    }
    POINT pt;
    ::GetCursorPos(&pt);
    // TPM_RETURNCMD makes the call wait for the choice and return its id, so the caller can go on
    // with it at once.
    return (int)menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, pt.x, pt.y, this);
}

// Translates toolbar command ids into the codes of ExecuteCommand. Colour buttons open a picker
// first, and menu buttons ask for an entry; ids outside the range are ignored.
void CHyperToolBar::OnCommandRange(UINT nCommand)
{
    if (nCommand < ID_PARAGRAPH_MENU || nCommand > ID_PASTE)
        return;
    switch (nCommand)
    {
    case ID_BOLD:
    case ID_ITALIC:
    case ID_UNDERLINE:
    // The four ids must stay consecutive: ID_BOLD gives 5, and each id after it the next code.
    case ID_STRIKE: ExecuteCommand(5 + (int)(nCommand - ID_BOLD)); break;
    // For the three colour buttons the command code and the button's index in BUTTONS are the same
    // number, hence 9, 9.
    case ID_TEXT_COLOUR: ShowColourPicker(9, 9, m_crTextColour); break;
    case ID_TEXT_BACKGROUND: ShowColourPicker(10, 10, m_crTextBackground); break;
    case ID_PAGE_BACKGROUND: ShowColourPicker(11, 11, m_crPageBackground); break;
    case ID_REMOVE_FORMAT: ExecuteCommand(12); break;
    case ID_HYPERLINK: ExecuteCommand(14); break;
    case ID_IMAGE: ExecuteCommand(16); break;
    case ID_NO_OPERATION: ExecuteCommand(17); break;
    case ID_ALIGN_RIGHT: ExecuteCommand(19); break;
    case ID_CENTRE: ExecuteCommand(20); break;
    case ID_ALIGN_LEFT: ExecuteCommand(21); break;
    case ID_NUMBERED: ExecuteCommand(22); break;
    case ID_BULLETED: ExecuteCommand(23); break;
    case ID_DESIGN: ExecuteCommand(26); break;
    case ID_SOURCE: ExecuteCommand(27); break;
    case ID_PARAGRAPH_MENU:
    case ID_TABLE_MENU:
    case ID_RULE_MENU:
    case ID_DOCUMENT_MENU:
    {
        const int nCode = ChooseFromMenu(nCommand);
        if (nCode == 0)
            break;
        // A cell colour has to be chosen before it can be applied, so the picker opens under
        // button 15 and code 4108 runs later, from ApplyColour.
        if (nCommand == ID_TABLE_MENU && nCode == 4108)
            ShowColourPicker(4108, 15, m_crCellBackground);
        else
            ExecuteCommand(nCode);
        break;
    }
    default:
        // Maps by distance from ID_UNDO, which gives 30, so the ids up to ID_PASTE must keep the
        // order of the cases from 30 on in ExecuteCommand.
        if (nCommand >= ID_UNDO && nCommand <= ID_PASTE)
            ExecuteCommand(30 + (int)(nCommand - ID_UNDO));
        break;
    }
}

// Runs the commands that act on one table cell. It returns without a message when the selection is
// not in a cell or the cell has no table. The editor must exist; ExecuteCommand has checked that.
void CHyperToolBar::CellCommand(int nCode)
{
    CDomDocument& doc = m_pEditor->GetDomDocument();
    m_pEditor->UpdateSelection();
    CDomTableCell cell;
    doc.GetSelectedCell(cell);
    if (!cell.IsValid())
        return;
    CDomTable table;
    cell.GetTable(table);
    if (!table.IsValid())
        return;
    if (nCode == 4107 && !cell.HasRightNeighbour())
    {
        // Nothing changes: no step is kept for Undo.
        ::MessageBoxA(GetSafeHwnd(), "You can only combine cells which have a right neighbour.", "Error",
                      MB_OK | MB_ICONERROR);
        return;
    }
    // Comes after all the checks and before the first change, so that a command given up above
    // leaves no step for Undo.
    m_pEditor->BeginChange();
    switch (nCode)
    {
    case 4104: table.DeleteRow(cell.GetRowIndex()); break;
    case 4105: table.DeleteColumn(cell.GetColumnIndex()); break;
    case 4106: cell.Split(); break;
    case 4107: cell.MergeRight(); break;
    case 4108:
    {
        std::wstring strColour = AnsiToWide((LPCSTR)m_strCellBackground);
        cell.SetBgColor(strColour.c_str());
        break;
    }
    }
    m_pEditor->DocumentChanged();
}

// The single place where a command code becomes an action. Codes 5 to 36 come from buttons, those
// from 4096 up from the menus; 15 and 4098, like 24 and 4096, are two codes for one action. The
// helpers called from here use m_pEditor without testing it and rely on the check at the top.
void CHyperToolBar::ExecuteCommand(int nCode)
{
    if (m_pEditor == nullptr || m_pEditor->GetSafeHwnd() == NULL)
        return;
    CDomDocument& doc = m_pEditor->GetDomDocument();
    switch (nCode)
    {
    case 5: Exec(52); break;
    case 6: Exec(56); break;
    case 7: Exec(63); break;
    case 8: Exec(91); break;
    // The colour comes from the member, not from a parameter, so ApplyColour must store it before
    // this runs.
    case 9: ExecText(55, m_strTextColour); break;
    case 10: ExecText(51, m_strTextBackground); break;
    case 11:
    {
        m_pEditor->BeginChange();
        CDomElement body(&doc, doc.GetBody(TRUE));
        body.SetAttribute("bgcolor", m_strPageBackground);
        m_pEditor->DocumentChanged();
        break;
    }
    case 12: Exec(2230); break;
    case 14: Exec(2124); break;
    case 15:
    case 4098: InsertTableDialog(); break;
    case 16: Exec(2168); break;
    case 19: Exec(60); break;
    case 20: Exec(57); break;
    case 21: Exec(59); break;
    case 22: Exec(2184); break;
    case 23: Exec(2185); break;
    case 24:
    case 4096: Exec(2150); break;
    case 26:
    case 27:
        // Both codes do the same: the check marks of the two buttons decide the mode, not which of
        // them was clicked.
        m_pEditor->SetViewMode(GetToolBarCtrl().IsButtonChecked(ID_SOURCE),
                               GetToolBarCtrl().IsButtonChecked(ID_DESIGN));
        break;
    case 30: Exec(43); break;
    case 31: Exec(29); break;
    case 32: Exec(2000); break;
    case 33:
        // The tags are removed first so that the file is written from the document after that
        // step.
        m_pEditor->RemoveUnsupportedTags();
        m_pEditor->SaveToFile();
        break;
    case 34: Exec(16); break;
    case 35: m_pEditor->CopyAsHtml(); break;
    case 36: Exec(26); break;
    case 4097: ShowRuleProperties(); break;
    case 4099: ShowTableProperties(); break;
    case 4100:
    case 4101:
        m_pEditor->UpdateSelection();
        m_pEditor->BeginChange();
        // One call serves both menu entries: 4100 passes false and 4101 true. The column pair 4102
        // and 4103 works the same way.
        doc.InsertRow(nCode == 4101);
        m_pEditor->DocumentChanged();
        break;
    case 4102:
    case 4103:
        m_pEditor->UpdateSelection();
        m_pEditor->BeginChange();
        doc.InsertColumn(nCode == 4103);
        m_pEditor->DocumentChanged();
        break;
    case 4104:
    case 4105:
    case 4106:
    case 4107:
    case 4108: CellCommand(nCode); break;
    case 4109: m_pEditor->NewDocument(); break;
    case 4112:
        if (!m_pEditor->WrapSelection(L"<Nobr>", L"</Nobr>"))
            ShowError(EXEC_FAILED);
        break;
    case 4113: m_pEditor->GoBack(); break;
    case 4114: m_pEditor->GoForward(); break;
    case 4115: ShowParagraphProperties(); break;
    default: break;   // 17, 4110 (load), 4111 (colour settings) and the rest
    }
}

// Formats a colour as HTML text, red first. The width of 2 pads with a blank, which Replace turns
// into a zero: RGB(0, 128, 255) gives "# 080FF" and then "#0080FF".
CString CHyperToolBar::ColourText(COLORREF cr)
{
    CString strText;
    strText.Format("#%2X%2X%2X", GetRValue(cr), GetGValue(cr), GetBValue(cr));
    strText.Replace(' ', '0');
    return strText;
}

// Opens the palette under a button and returns while it is still open; the choice comes back as a
// message. The code is kept in m_nPendingColour so that ApplyColour knows what the colour is for.
// An earlier palette is closed first, so there is one at a time.
void CHyperToolBar::ShowColourPicker(int nCode, int nButtonIndex, COLORREF crCurrent)
{
    m_nPendingColour = nCode;
    if (m_pDropDown)
    {
        if (m_pDropDown->GetSafeHwnd() != NULL)
            m_pDropDown->DestroyWindow();
        m_pDropDown.reset();
    }
    CRect rcButton;
    GetItemRect(nButtonIndex, &rcButton);
    ClientToScreen(&rcButton);
    m_pDropDown.reset(new CColorPalettePopupWnd);
    // The standard colour dialog stands in only if the palette has no window at all. It is modal,
    // so its colour is applied here rather than through a message.
    if (!m_pDropDown->ShowPopup(WS_POPUP | WS_VISIBLE | KQPAL_BELOW_ANCHOR, &rcButton, this, crCurrent, 300, 200) &&
        m_pDropDown->GetSafeHwnd() == NULL)
    {
        m_pDropDown.reset();
        CColorDialog dlg(RGB(255, 0, 0), CC_FULLOPEN, this);
        if (dlg.DoModal() == IDOK)
            ApplyColour(dlg.GetColor());
        return;
    }
    // Colours only: the palette's line-style choice has no place here.
    m_pDropDown->ShowLineStyleButton(FALSE, TRUE);
    m_pDropDown->Invalidate();
}

// Stores the colour twice, as a number for the next picker and as text for the command, then runs
// the pending command. With code 9 and RGB(255, 0, 0), the text colour becomes "#FF0000" and
// ExecuteCommand(9) sends it to the editor.
void CHyperToolBar::ApplyColour(COLORREF cr)
{
    switch (m_nPendingColour)
    {
    case 9: m_crTextColour = cr; m_strTextColour = ColourText(cr); break;
    case 10: m_crTextBackground = cr; m_strTextBackground = ColourText(cr); break;
    case 11: m_crPageBackground = cr; m_strPageBackground = ColourText(cr); break;
    case 4108: m_crCellBackground = cr; m_strCellBackground = ColourText(cr); break;
    default: break;
    }
    ExecuteCommand(m_nPendingColour);
}

LRESULT CHyperToolBar::OnColourChosen(WPARAM wParam, LPARAM)
{
    ApplyColour((COLORREF)wParam);
    return 0;
}

// Opens the full colour dialog with the colour the palette passes along. The pending code is
// untouched, so the result goes to the same target; Cancel applies nothing.
LRESULT CHyperToolBar::OnMoreColours(WPARAM wParam, LPARAM)
{
    CColorDialog dlg((COLORREF)wParam, CC_FULLOPEN, this);
    if (dlg.DoModal() == IDOK)
        ApplyColour(dlg.GetColor());
    return 0;
}

// Sends the chosen font name to the editor. It builds the string value itself instead of calling
// ExecText, because a refusal here is reported with BOX_FAILED.
void CHyperToolBar::OnFontNameChange()
{
    CString strName;
    const int nSel = m_fontNameBox.GetCurSel();
    if (nSel < 0)
        return;
    m_fontNameBox.GetLBText(nSel, strName);
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BSTR;
    std::wstring wide = AnsiToWide((LPCSTR)strName);
    v.bstrVal = ::SysAllocString(wide.c_str());
    Exec(18, v, BOX_FAILED);
    ::VariantClear(&v);
}

void CHyperToolBar::OnFontSizeChange()
{
    // Setting a timer with the same id restarts it, so several events in a row lead to one
    // command: typing 1 and then 8 within 200 milliseconds applies 18 once.
    SetTimer(FONT_SIZE_TIMER, 200, NULL);
}

void CHyperToolBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != FONT_SIZE_TIMER)
    {
        CToolBar::OnTimer(nIDEvent);
        return;
    }
    // Windows timers repeat until they are killed; without this the size would be applied again
    // every 200 milliseconds.
    KillTimer(FONT_SIZE_TIMER);
    CString strText;
    // A choice from the list is the box's text only after the change.
    const int nSel = m_fontSizeBox.GetCurSel();
    if (nSel >= 0 && m_fontSizeBox.GetDroppedState())
        m_fontSizeBox.GetLBText(nSel, strText);
    else
        m_fontSizeBox.GetWindowText(strText);
    // Text without a leading number gives 0 and is dropped by the range test, as is a half-typed
    // 1. Sizes from 4 to 99 are sent on.
    const int nSize = atoi(strText);
    if (nSize < 4 || nSize > 99)
        return;
    Exec(CHtmlEditor::COMMAND_FONT_SIZE_PX, IntValue(nSize), BOX_FAILED);
}

// Sets the controls for the mode in m_nViewMode, so that member must be updated first. Editing
// controls work only in design mode, and EnableToolButton can still refuse a button.
void CHyperToolBar::UpdateButtons()
{
    const bool bDesign = m_nViewMode == CHtmlEditor::MODE_DESIGN;
    if (m_bBoxesCreated)
    {
        m_fontNameBox.EnableWindow(bDesign);
        m_fontSizeBox.EnableWindow(bDesign);
    }
    // The loops run over ranges of ids: a command added between two bounds is switched with design
    // mode as well.
    for (UINT n = ID_PARAGRAPH_MENU; n <= ID_NO_OPERATION; ++n)
        EnableToolButton(n, bDesign);
    for (UINT n = ID_ALIGN_RIGHT; n <= ID_RULE_MENU; ++n)
        EnableToolButton(n, bDesign);
    for (UINT n = ID_UNDO; n <= ID_PASTE; ++n)
        EnableToolButton(n, bDesign);
    // TRUE is only a request: SetupForEditor set the permission of this button and the next to 0,
    // so they stay grey until SetButtonAllowed gives them 1.
    EnableToolButton(ID_SOURCE, TRUE);
    EnableToolButton(ID_DOCUMENT_MENU, TRUE);
    EnableToolButton(ID_DESIGN, m_nViewMode != CHtmlEditor::MODE_SOURCE);
}

// The owner window calls this for its messages. TRUE means a command was taken and needs no
// further handling; an editor notification is acted on but still returns FALSE, so the owner can
// handle it too.
BOOL CHyperToolBar::RelayOwnerMessage(UINT message, WPARAM wParam)
{
    if (GetSafeHwnd() == NULL)
        return FALSE;
    if (message == CHtmlEditor::WM_EDITOR_NOTIFY)
        OnEditorNotify((UINT)wParam);
    // A high word of 0 marks a button or menu command. Notifications from the combo boxes carry
    // another code there and are left to the message map.
    if (message == WM_COMMAND && HIWORD(wParam) == 0 && LOWORD(wParam) >= ID_FONT_NAME && LOWORD(wParam) <= ID_PASTE)
    {
        OnCommandRange(LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

// Brings the toolbar in line with the editor after a notification. Values are compared with what
// was last shown, so controls are touched only when something differs.
void CHyperToolBar::OnEditorNotify(UINT nCode)
{
    if (m_pEditor == nullptr || m_pEditor->GetSafeHwnd() == NULL)
        return;
    CDomDocument& doc = m_pEditor->GetDomDocument();
    switch (nCode)
    {
    case CHtmlEditor::NOTIFY_UI_CHANGED:
    {
        const UINT nMode = m_pEditor->GetViewMode();
        if (nMode != m_nViewMode)
        {
            m_nViewMode = nMode;
            UpdateButtons();
        }
        for (int i = 0; i < CHECK_COUNT; ++i)
        {
            // Bit 4 of the state is OLE's latched flag, reduced here to 0 or 1 for the comparison
            // with m_checkStates.
            const int nChecked = (m_pEditor->QueryCommandState(CHECKS[i][1]) & 4) != 0 ? 1 : 0;
            if (nChecked != m_checkStates[i])
            {
                m_checkStates[i] = nChecked;
                GetToolBarCtrl().CheckButton((int)CHECKS[i][0], nChecked);
            }
        }
        // The font boxes are followed only in design mode, the one mode in which UpdateButtons
        // enables them.
        if (m_nViewMode != CHtmlEditor::MODE_DESIGN || !m_bBoxesCreated)
            break;
        CString strValue;
        // An open list is left alone, so that the user's choice is not overwritten while it is
        // being made. The shown name is then not updated either, and a later notification can
        // still bring it in.
        if (m_pEditor->QueryCommandValue(18, strValue) && !strValue.IsEmpty() && strValue != m_strFontNameShown &&
            !m_fontNameBox.GetDroppedState())
        {
            m_strFontNameShown = strValue;
            // SetCurSel sends no change message, so showing the font does not send a command back
            // to the editor. A font that is not in the list clears the choice.
            m_fontNameBox.SetCurSel(m_fontNameBox.FindStringExact(-1, strValue));
        }
        if (m_pEditor->QueryCommandValue(CHtmlEditor::COMMAND_FONT_SIZE_PX, strValue) && !strValue.IsEmpty() &&
            strValue != m_strFontSizeShown && !m_fontSizeBox.GetDroppedState())
        {
            m_strFontSizeShown = strValue;
            m_fontSizeBox.SetWindowText(strValue);
        }
        break;
    }
    case CHtmlEditor::NOTIFY_FILTERED:
    {
        // Size 16 and 宋体 are also what the font boxes select in SetupForEditor and FillFontNames;
        // a new default has to be changed in all these places.
        doc.SetStyleRuleProperty(L"BODY", 5, L"16");
        doc.SetStyleRuleProperty(L"TABLE", 5, L"16");
        doc.SetStyleRuleProperty(L"BODY", 6, L"宋体");
        doc.SetStyleRuleProperty(L"TABLE", 6, L"宋体");
        CDomElement body(&doc, doc.GetBody(TRUE));
        body.SetAttribute("topMargin", "2");
        body.SetAttribute("leftMargin", "3");
        break;
    }
    case CHtmlEditor::NOTIFY_DOCUMENT_READY:
        if (m_pHost != nullptr && m_pHost->GetSafeHwnd() != NULL)
            m_pHost->SetWindowText(UrlUnescape(doc.GetUrl()));
        break;
    default: break;
    }
}

// Asks for the data of a new table and inserts it as HTML at the selection. Rows and columns can
// be edited only here, and nothing is changed on Cancel or when no HTML results.
void CHyperToolBar::InsertTableDialog()
{
    CHyperTableProperties dlg(this);
    dlg.m_bSizeEditable = TRUE;
    if (dlg.DoModal() != IDOK)
        return;
    const CString strHtml = BuildInsertTableHtml(dlg.GetInsertValues());
    if (strHtml.IsEmpty())
        return;
    // The selection is read after the dialog has closed, just before it is used for the paste.
    m_pEditor->UpdateSelection();
    m_pEditor->BeginChange();
    m_pEditor->GetDomDocument().PasteHtml(AnsiToWide((LPCSTR)strHtml));
    m_pEditor->RemoveUnsupportedTags();
    m_pEditor->DocumentChanged();
}

namespace {

// The text without "px".
CString WithoutPx(const std::wstring& strValue)
{
    // Sizes appear in the dialog as bare numbers, "300px" as 300; StyleSize puts the unit back
    // when they are written.
    CString strText = WideToAnsi(strValue);
    strText.Replace("px", "");
    return strText;
}

// A size as the table's style takes it: "px" added unless it is a percentage.
std::wstring StyleSize(const CString& strText)
{
    // A percentage or an empty text passes unchanged: "50%" stays "50%", while "300" becomes
    // "300px".
    if (strText.IsEmpty() || strText.Find('%') >= 0)
        return AnsiToWide(strText);
    return AnsiToWide(strText + "px");
}

} // namespace

// Loads the table around the selection into the dialog and writes the values back on OK. The
// document is only read until then, so Cancel leaves it as it was and adds no Undo step.
void CHyperToolBar::ShowTableProperties()
{
    CDomDocument& doc = m_pEditor->GetDomDocument();
    m_pEditor->UpdateSelection();
    CHtmlNode* pSelected = doc.GetSelectedElement();
    // The selection may be deep inside a cell; Closest finds the table around it. Without a
    // selection or a table the object is invalid and the message below appears.
    CDomTable table(&doc, pSelected != nullptr ? pSelected->Closest(L"table") : nullptr);
    if (!table.IsValid())
    {
        ShowError("Please set the cursor into a table!");
        return;
    }
    CHyperTableProperties dlg(this);
    dlg.m_bSizeEditable = FALSE;
    // The counts are for display: the dialog greys both boxes, and they are not written back
    // below.
    dlg.m_strRows.Format("%u", (unsigned)table.GetRowCount());
    dlg.m_strColumns.Format("%u", (unsigned)table.GetColumnCount());
    dlg.m_nRules = table.GetRules();
    dlg.m_strBorder = WideToAnsi(table.GetBorder());
    dlg.m_strBorderColor = WideToAnsi(table.GetBorderColor());
    dlg.m_strBgColor = WideToAnsi(table.GetBgColor());
    dlg.m_strPadding = WideToAnsi(table.GetCellPadding());
    dlg.m_strSpacing = WideToAnsi(table.GetCellSpacing());
    // Width and height are read from the table's style, while the other values come through the
    // table object; the same split applies when writing.
    CDomStyle style(table.GetNode());
    dlg.m_strWidth = WithoutPx(style.GetProperty(STYLE_WIDTH));
    dlg.m_strHeight = WithoutPx(style.GetProperty(STYLE_HEIGHT));
    if (dlg.DoModal() != IDOK)
        return;
    m_pEditor->BeginChange();
    table.SetRules(dlg.m_nRules);
    table.SetBgColor(AnsiToWide(dlg.m_strBgColor));
    table.SetBorderColor(AnsiToWide(dlg.m_strBorderColor));
    table.SetBorder(AnsiToWide(dlg.m_strBorder));
    table.SetCellSpacing(AnsiToWide(dlg.m_strSpacing));
    table.SetCellPadding(AnsiToWide(dlg.m_strPadding));
    style.SetProperty(STYLE_WIDTH, StyleSize(dlg.m_strWidth));
    style.SetProperty(STYLE_HEIGHT, StyleSize(dlg.m_strHeight));
    m_pEditor->DocumentChanged();
}

// Edits the selected horizontal rule. The selected element itself must be the HR, as no search is
// made among its parents.
void CHyperToolBar::ShowRuleProperties()
{
    CDomDocument& doc = m_pEditor->GetDomDocument();
    m_pEditor->UpdateSelection();
    CHtmlNode* pSelected = doc.GetSelectedElement();
    CDomRule rule(pSelected != nullptr && pSelected->Is(L"hr") ? pSelected : nullptr);
    if (!rule.IsValid())
    {
        ShowError("Please select a <HR> element. (horizontal line)");
        return;
    }
    CHyperHrProperties dlg(this);
    dlg.m_strColor = WideToAnsi(rule.GetProperty(CDomRule::COLOR));
    dlg.m_strWidth = WideToAnsi(rule.GetProperty(CDomRule::WIDTH));
    dlg.m_strSize = WideToAnsi(rule.GetProperty(CDomRule::SIZE));
    // The entries mean what they say: 阴影 (0) shaded, 无阴影 (1) not.
    dlg.m_nFormat = rule.HasShade() ? CHyperHrProperties::FORMAT_SHADED : CHyperHrProperties::FORMAT_UNSHADED;
    if (dlg.DoModal() != IDOK)
        return;
    // Every value is written on OK, also those the user did not touch, all within one change.
    m_pEditor->BeginChange();
    rule.SetProperty(CDomRule::COLOR, AnsiToWide(dlg.m_strColor));
    rule.SetProperty(CDomRule::WIDTH, AnsiToWide(dlg.m_strWidth));
    rule.SetProperty(CDomRule::SIZE, AnsiToWide(dlg.m_strSize));
    rule.SetShade(dlg.m_nFormat == CHyperHrProperties::FORMAT_SHADED);
    m_pEditor->DocumentChanged();
}

// Edits the paragraph that holds the selection. Its measures are passed as texts with their units,
// without the px handling used for tables, so what is typed is what the style receives.
void CHyperToolBar::ShowParagraphProperties()
{
    CDomDocument& doc = m_pEditor->GetDomDocument();
    m_pEditor->UpdateSelection();
    CHtmlNode* pElement = CDomDocument::SkipUpThroughTags(doc.GetSelectedElement(),
                                                          L"<FONT><A><B><U><I><EM><STRONG><NOBR><DIV>");
    // The search can also end at nothing or at another element, such as a table cell; only a P is
    // accepted.
    if (pElement == nullptr || !pElement->Is(L"p"))
    {
        ShowError("Please set the cursor into a paragraph!");
        return;
    }
    CDomStyle style(pElement);
    CDomParagraph paragraph(pElement);
    CHyperParagraphProp dlg(this);
    dlg.m_strSpaceBefore = WideToAnsi(style.GetProperty(STYLE_MARGIN_TOP));
    dlg.m_strSpaceAfter = WideToAnsi(style.GetProperty(STYLE_MARGIN_BOTTOM));
    dlg.m_strLeftIndent = WideToAnsi(style.GetProperty(STYLE_MARGIN_LEFT));
    dlg.m_strRightIndent = WideToAnsi(style.GetProperty(STYLE_MARGIN_RIGHT));
    dlg.m_strFirstLineIndent = WideToAnsi(style.GetProperty(STYLE_TEXT_INDENT));
    dlg.m_strLineHeight = WideToAnsi(style.GetProperty(STYLE_LINE_HEIGHT));
    dlg.m_strLetterSpacing = WideToAnsi(style.GetProperty(STYLE_LETTER_SPACING));
    // The value is used as an index into the alignment box, so the numbers of GetAlign and
    // SetAlign must follow the order of its entries.
    dlg.m_nAlignment = paragraph.GetAlign();
    if (dlg.DoModal() != IDOK)
        return;
    m_pEditor->BeginChange();
    style.SetProperty(STYLE_MARGIN_TOP, AnsiToWide(dlg.m_strSpaceBefore));
    style.SetProperty(STYLE_MARGIN_BOTTOM, AnsiToWide(dlg.m_strSpaceAfter));
    style.SetProperty(STYLE_MARGIN_LEFT, AnsiToWide(dlg.m_strLeftIndent));
    style.SetProperty(STYLE_MARGIN_RIGHT, AnsiToWide(dlg.m_strRightIndent));
    style.SetProperty(STYLE_TEXT_INDENT, AnsiToWide(dlg.m_strFirstLineIndent));
    // Only the line height is taken back; the line-spacing choice has already done its work by
    // filling that text.
    style.SetProperty(STYLE_LINE_HEIGHT, AnsiToWide(dlg.m_strLineHeight));
    style.SetProperty(STYLE_LETTER_SPACING, AnsiToWide(dlg.m_strLetterSpacing));
    paragraph.SetAlign(dlg.m_nAlignment);
    m_pEditor->DocumentChanged();
}
