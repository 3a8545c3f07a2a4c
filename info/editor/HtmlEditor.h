// CHtmlEditor: the WYSIWYG editor in which an information item's HTML is
// written. It is a RichEdit 2.0 window over the editor's own document
// (CDomDocument), and the document is the model: keys and commands change
// the document, and the window's text is rebuilt from it as rich text
// (CDesignViewWriter: fonts, colours, headings, lists, rules, pictures and
// tables as the window can show them). A map between character positions
// of the window and text nodes of the document takes typed text to its node.
//
// Three view modes: design (editable), browse (the document shown read-only
// by the page renderer, CHtmlWnd, in the same place) and source (the HTML
// text in a second RichEdit window there). The editor tells its notify
// window what happens with message 867 (codes below).
#pragma once
#include "fw/RichEditCtrl.h"
#include "html/HtmlWnd.h"
#include "info/editor/DesignViewWriter.h"
#include "info/editor/DomDocument.h"
#include "info/editor/DomTextRange.h"
#include "info/editor/EditorPictures.h"
#include "info/editor/HtmlSourceEdit.h"
#include <map>
#include <string>
#include <tuple>
#include <vector>

class CHtmlNode;

class CHtmlEditor : public CRichEditCtrl
{
public:
    enum
    {
        WM_EDITOR_NOTIFY = 0x0363,
        NOTIFY_READY = 5000,
        NOTIFY_UI_CHANGED = 5001,
        NOTIFY_FOCUS_LOST = 5002,
        NOTIFY_FILTERED = 5003,
        NOTIFY_DOCUMENT_READY = 5004,
        // Window and timer identifiers grow with the editor's number.
        SOURCE_ID = 55553,
        VIEW_ID = 55554,
        READY_TIMER = 5006,
        // View modes (the numbers of the engine's commands).
        MODE_BROWSE = 2126,
        MODE_DESIGN = 2127,
        MODE_SOURCE = 2139,
    };

    CHtmlEditor();
    virtual ~CHtmlEditor();

    BOOL CreateEditor(CWnd* pPlaceholder, CWnd* pNotify, CWnd* pParent, BOOL bBodyOnlySource, BOOL bThemed,
                      BOOL bDesignMode);
    CDomDocument& GetDomDocument() { return m_document; }
    CWnd* GetParentWnd() const { return m_pParentWnd; }
    CHtmlSourceEdit& GetSourceWindow() { return m_source; }
    // The window that shows the document in browse mode.
    CHtmlWnd& GetBrowseWindow() { return m_browser; }
    int GetInstance() const { return m_nInstance; }

    virtual BOOL IsReady() const;
    UINT GetViewMode() const;
    UINT QueryCommandState(UINT nCommand) const;
    void SetViewMode(BOOL bSource, BOOL bDesign);
    void ShowEditor(BOOL bShow);
    BOOL MoveEditor(int x, int y, int cx, int cy, UINT nFlags);
    void NewDocument();
    // Asks where to save the document (proposing C:\DhtmlEdit.htm) and
    // writes its HTML there; Cancel writes nothing.
    void SaveToFile();

    // The editor's own commands; 5005 is the pixel font size at the caret
    // (a 32-bit integer). FALSE for a command the editor does not carry out.
    enum { COMMAND_FONT_SIZE_PX = 5005 };
    // The largest file the open command (2000) reads, and what it says of
    // a larger one.
    enum { MAX_FILE_BYTES = 16 * 1024 * 1024 };
    static const char FILE_TOO_LARGE[];
    BOOL ExecCommand(UINT nCommand, const VARIANT& value, BOOL bPrompt);
    BOOL QueryCommandValue(UINT nCommand, CString& strValue);

    // Loads an item; the filter runs once the document is ready.
    BOOL SetHtml(const CString& strHtml);
    void GetHtml(CString& strHtml) const { m_document.GetHtml(strHtml); }
    // Runs the tag filter, tells the notify window and reports what went.
    void RemoveUnsupportedTags();

    // The document's text as the window shows it, and the node behind a
    // character position.
    const std::wstring& GetShownText() const { return m_strShown; }

    // The selection of the window as pieces of text nodes (none for a
    // caret), and the selection in character positions.
    std::vector<CDomTextRange::Piece> GetSelectedPieces() const;
    void GetSelection(LONG& nStart, LONG& nEnd) const;
    void SetSelection(LONG nStart, LONG nEnd);
    // The element at the caret becomes the document's selected element.
    void UpdateSelection();
    // Before a change of the document: the state to go back to (Undo).
    void BeginChange();
    // The states kept for Undo and Redo are bounded by their bytes: the
    // oldest go first (the last change can always be undone).
    enum { UNDO_BYTES = 16 * 1024 * 1024 };
    size_t GetUndoBytes() const { return m_nUndoBytes; }
    size_t GetUndoSteps() const { return m_undo.size(); }
    // After a change: the window shows the document again, the selection
    // where it was.
    void DocumentChanged();
    BOOL Undo();
    BOOL Redo();
    // The selection on the clipboard as HTML and as text.
    void CopyAsHtml();
    // The selected HTML put back between the two texts; FALSE without a selection.
    BOOL WrapSelection(const wchar_t* pszOpen, const wchar_t* pszClose);
    // Loads a page read-only (browse mode) and keeps it in the history
    // that GoBack and GoForward walk; FALSE in source view.
    BOOL Navigate(const CString& strUrl, const CString& strHtml);
    // The program's own page of that resource name (res://<program>/<name>),
    // in browse mode; FALSE in source view or when there is no such page.
    BOOL NavigateResource(const CString& strName);
    BOOL GoBack();
    BOOL GoForward();

protected:
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

private:
    typedef CDesignViewWriter::Run Run;
    // The room before a list item's text for its number or bullet, twips.
    enum { MARKER_ROOM = 360 };

    void Notify(UINT nCode, bool bPost);
    void StartReadyTimer();
    void OnReadyTimer();
    void Render();
    void ShowInWindow(const CDesignViewWriter& writer);
    void PaintBullets();
    void ClearWindowText();
    void ShowInBrowser();
    std::shared_ptr<CHtmlImage> PictureOf(const std::string& strAddress);
    void KeepForUndo(std::vector<CString>& steps, const CString& strHtml);
    void TrimUndo();
    bool OnKeyDown(UINT nKey);
    BOOL ExecFormat(UINT nCommand, const VARIANT& value, BOOL bPrompt);
    BOOL ExecBlocks(UINT nCommand);
    BOOL Paste();
    BOOL CutSelection();
    void SplitParagraph();
    void InsertFragmentAtCaret(const std::wstring& strHtml);
    bool BlockLatched(UINT nCommand) const;
    void ShowHistoryPage();
    void InsertText(const std::wstring& strText);
    void TypeAnsiChar(UINT nChar, bool bWhole);
    void DeleteChar(bool bBackward);
    bool RunAt(LONG nPos, size_t& nRun) const;
    void SelectedFromCaret();
    LONG Caret() const;
    void SetCaret(LONG nPos);

    static int s_nInstances;

    CDomDocument m_document;
    CHtmlSourceEdit m_source;
    CHtmlWnd m_browser;
    CEditorPictures m_pictures;
    // The embedded bits of each picture shown, by picture and size.
    std::map<std::tuple<const CHtmlImage*, int, int>, std::string> m_pictureBits;
    BOOL m_bPictures;   // pictures can be embedded (the thread's OLE is ready)
    CWnd* m_pNotify;
    CWnd* m_pPlaceholder;
    CWnd* m_pParentWnd;
    HFONT m_hFont;
    int m_nInstance;
    BOOL m_bSource;
    BOOL m_bVisible;
    BOOL m_bBodyOnlySource;
    BOOL m_bReady;
    BOOL m_bFilterPending;
    BOOL m_bThemed;
    BOOL m_bDesignAtStart;
    BOOL m_bDesign;
    bool m_bSwallowChar;
    BYTE m_byLeadByte;   // the first byte of a double-byte character typed
    std::wstring m_strShown;
    std::vector<Run> m_runs;
    // Where the bulleted list items start in the window's text: the window
    // leaves their bullets' room, the editor draws them (the window's own
    // bullet is a character of the Symbol face, which a system without that
    // face shows as some other font's glyph).
    std::vector<LONG> m_bullets;
    // Undo and redo: the document's HTML before each change (a run of
    // typing is one change).
    std::vector<CString> m_undo;
    std::vector<CString> m_redo;
    size_t m_nUndoBytes;
    bool m_bTypingRun;
    // Pages shown in browse mode, and the one shown.
    std::vector<std::pair<CString, CString>> m_history;
    size_t m_nHistory;
};
