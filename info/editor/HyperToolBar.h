// CHyperToolBar: the formatting toolbar above the information editor: a
// font-name box, a font-size box and 29 buttons for character formats,
// colours, alignment, lists, tables, horizontal rules, view modes, the
// clipboard and undo. Each button, menu entry and box choice becomes an
// operation of the editor or of its document; the editor's notifications
// (message 867, handed over by the owner) keep the buttons' enabled and
// checked states and the boxes in step. Colours are chosen in the palette
// drop-down, or in the colour dialog when the drop-down cannot open.
#pragma once
#include "fw/ComboBox.h"
#include "fw/ToolBar.h"
#include <map>
#include <memory>
#include <vector>

class CColorPalettePopupWnd;
class CHtmlEditor;

class CHyperToolBar : public CToolBar
{
    DECLARE_DYNAMIC(CHyperToolBar)
public:
    enum
    {
        BAR_ID = 0xE800,
        BITMAP_ID = 468,
        ID_FONT_NAME = 33372,
        ID_FONT_SIZE = 33373,
        ID_PARAGRAPH_MENU = 33374,
        ID_BOLD = 33375,
        ID_ITALIC = 33376,
        ID_UNDERLINE = 33377,
        ID_STRIKE = 33378,
        ID_TEXT_COLOUR = 33379,
        ID_TEXT_BACKGROUND = 33380,
        ID_PAGE_BACKGROUND = 33381,
        ID_REMOVE_FORMAT = 33382,
        ID_HYPERLINK = 33383,
        ID_TABLE_MENU = 33384,
        ID_IMAGE = 33385,
        ID_NO_OPERATION = 33386,
        ID_ALIGN_RIGHT = 33387,
        ID_CENTRE = 33388,
        ID_ALIGN_LEFT = 33389,
        ID_NUMBERED = 33390,
        ID_BULLETED = 33391,
        ID_RULE_MENU = 33392,
        ID_DESIGN = 33393,
        ID_SOURCE = 33394,
        ID_DOCUMENT_MENU = 33395,
        ID_UNDO = 33396,
        ID_PASTE = 33402,
        FONT_SIZE_TIMER = 33403,
        BUTTON_COUNT = 37,
        CHECK_COUNT = 11,
    };

    // One place of the bar: a button, a separator (its width in the image
    // field) or a check box.
    struct ButtonDef
    {
        INT32 nIndex;
        INT32 nCommand;
        INT32 nStyle;   // 0 button, 1 separator, 2 check box
        INT32 nImage;
    };

    CHyperToolBar();
    virtual ~CHyperToolBar();

    // 1 when the buttons, boxes and layout are set up for the editor.
    BOOL SetupForEditor(int nBitmapId, CHtmlEditor* pEditor, CWnd* pHost, BOOL bFlag);
    void SetToolbarFont(CFont* pFont, BOOL bRedraw = TRUE);
    // WM_COMMAND 33372-33402, forwarded by the owner.
    void OnCommandRange(UINT nCommand);
    void ExecuteCommand(int nCode);
    // The editor's message 867, forwarded by the owner with its wParam.
    void OnEditorNotify(UINT nCode);
    // The owner's window procedure hands each message here first: the
    // editor's notification is taken (and passed on), the bar's commands
    // 33372-33402 are run; TRUE when the message needs nothing more.
    BOOL RelayOwnerMessage(UINT message, WPARAM wParam);
    void EnableToolButton(UINT nCommand, BOOL bEnable);
    void SetButtonAllowed(UINT nCommand, int nAllowed);

    void ShowColourPicker(int nCode, int nButtonIndex, COLORREF crCurrent);
    void ApplyColour(COLORREF cr);
    // "#RRGGBB" of the colour.
    static CString ColourText(COLORREF cr);

    // The property dialogs of tables, rules and paragraphs.
    void InsertTableDialog();
    void ShowTableProperties();
    void ShowRuleProperties();
    void ShowParagraphProperties();

    CComboBox& GetFontNameBox() { return m_fontNameBox; }
    CComboBox& GetFontSizeBox() { return m_fontSizeBox; }
    CWnd* GetColourDropDown() const;
    int GetPendingColourCode() const { return m_nPendingColour; }
    const CString& GetColourTextOf(int nCode) const;
    CSize GetLayoutSize() const { return m_sizeLayout; }
    static const ButtonDef* GetButtonLayout();

protected:
    afx_msg void OnFontNameChange();
    afx_msg void OnFontSizeChange();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg LRESULT OnColourChosen(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMoreColours(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    BOOL Exec(UINT nCommand, const VARIANT& value, const char* pszFailure);
    BOOL Exec(UINT nCommand);
    BOOL ExecText(UINT nCommand, const CString& strValue);
    int ChooseFromMenu(UINT nButton);
    void ShowError(const char* pszText);
    void FillFontNames();
    void UpdateButtons();
    void CellCommand(int nCode);

    std::map<UINT, int> m_allowed;
    CSize m_sizeLayout;
    int m_nLastIndex;
    int m_nBitmapId;
    CWnd* m_pHost;
    CHtmlEditor* m_pEditor;
    UINT m_nViewMode;
    CComboBox m_fontNameBox;
    CComboBox m_fontSizeBox;
    BOOL m_bBoxesCreated;
    CFont* m_pFont;
    std::vector<ButtonDef> m_buttons;
    CWnd* m_pSelf;
    CString m_strTextColour;
    CString m_strTextBackground;
    CString m_strPageBackground;
    CString m_strCellBackground;
    COLORREF m_crTextColour;
    COLORREF m_crTextBackground;
    COLORREF m_crPageBackground;
    COLORREF m_crCellBackground;
    int m_nPendingColour;
    std::unique_ptr<CColorPalettePopupWnd> m_pDropDown;
    int m_checkStates[CHECK_COUNT];
    CString m_strFontNameShown;
    CString m_strFontSizeShown;
};
