// CRichEditCtrl: the rich edit control, version 2.0 (riched20.dll, class
// "RichEdit20A"): formatted text, character and paragraph formats,
// streaming in and out as text or RTF, finding, printing by ranges.
#pragma once
#include "fw/Wnd.h"
#include <richedit.h>
#include <richole.h>

// Offers the messages of a rich edit control as typed calls. They go through Send straight to
// m_hWnd, so they need a window made by Create or CreateEx; the constructor makes only the C++
// object. The object caches no text, format or selection: the control holds all of it and each
// query asks again. Positions are character indexes of the control, while GetTextLength answers in
// bytes, so the two should not be mixed.
class CDC;

// Loads riched20.dll once for the process; FALSE when it is missing.
BOOL AFXAPI AfxInitRichEdit2();

class CRichEditCtrl : public CWnd
{
    DECLARE_DYNAMIC(CRichEditCtrl)
public:
    CRichEditCtrl() {}
    virtual ~CRichEditCtrl();

    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    virtual BOOL CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    // Attributes
    BOOL CanUndo() const { return (BOOL)Send(EM_CANUNDO); }
    BOOL CanRedo() const { return (BOOL)Send(EM_CANREDO); }
    UNDONAMEID GetUndoName() const { return (UNDONAMEID)Send(EM_GETUNDONAME); }
    UNDONAMEID GetRedoName() const { return (UNDONAMEID)Send(EM_GETREDONAME); }
    int GetLineCount() const { return (int)Send(EM_GETLINECOUNT); }
    BOOL GetModify() const { return (BOOL)Send(EM_GETMODIFY); }
    void SetModify(BOOL bModified = TRUE) { Send(EM_SETMODIFY, bModified); }
    // The control accepts a new mode only while it holds no text.
    BOOL SetTextMode(UINT fMode) { return (BOOL)Send(EM_SETTEXTMODE, fMode); }
    UINT GetTextMode() const { return (UINT)Send(EM_GETTEXTMODE); }
    void GetRect(LPRECT lpRect) const { Send(EM_GETRECT, 0, (LPARAM)lpRect); }
    CPoint GetCharPos(long lChar) const;
    UINT GetOptions() const { return (UINT)Send(EM_GETOPTIONS); }
    // wOp says how dwFlags combines with the present options: ECOOP_SET replaces them, ECOOP_OR
    // adds, ECOOP_AND keeps only those given, ECOOP_XOR toggles.
    void SetOptions(WORD wOp, DWORD dwFlags) { Send(EM_SETOPTIONS, wOp, dwFlags); }
    // The message answers zero for success, so the result is negated: TRUE means that it worked.
    BOOL SetAutoURLDetect(BOOL bEnable = TRUE) { return !(BOOL)Send(EM_AUTOURLDETECT, bEnable); }
    UINT GetWordWrapMode() const { return (UINT)Send(EM_GETWORDWRAPMODE); }
    // Const because the C++ object does not change; the mode of the control does.
    UINT SetWordWrapMode(UINT uFlags) const { return (UINT)Send(EM_SETWORDWRAPMODE, uFlags); }
    int GetLine(int nIndex, LPTSTR lpszBuffer) const;
    int GetLine(int nIndex, LPTSTR lpszBuffer, int nMaxLength) const;
    // Format 0 asks whether anything now on the clipboard can be pasted.
    BOOL CanPaste(UINT nFormat = 0) const { return (BOOL)Send(EM_CANPASTE, nFormat); }
    void GetSel(long& nStartChar, long& nEndChar) const;
    void GetSel(CHARRANGE& cr) const { Send(EM_EXGETSEL, 0, (LPARAM)&cr); }
    // Zero sets the control's default limit and does not lift it; for long texts pass a large
    // number, as CRichEditView does.
    void LimitText(long nChars = 0) { Send(EM_EXLIMITTEXT, 0, nChars); }
    long LineFromChar(long nIndex) const { return (long)Send(EM_EXLINEFROMCHAR, 0, nIndex); }
    CPoint PosFromChar(UINT nChar) const;
    int CharFromPos(CPoint pt) const;
    void SetSel(long nStartChar, long nEndChar);
    void SetSel(CHARRANGE& cr) { Send(EM_EXSETSEL, 0, (LPARAM)&cr); }
    DWORD GetDefaultCharFormat(CHARFORMAT& cf) const;
    DWORD GetDefaultCharFormat(CHARFORMAT2& cf) const;
    DWORD GetSelectionCharFormat(CHARFORMAT& cf) const;
    DWORD GetSelectionCharFormat(CHARFORMAT2& cf) const;
    long GetEventMask() const { return (long)Send(EM_GETEVENTMASK); }
    long GetLimitText() const { return (long)Send(EM_GETLIMITTEXT); }
    DWORD GetParaFormat(PARAFORMAT& pf) const;
    DWORD GetParaFormat(PARAFORMAT2& pf) const;
    // The caller's buffer must hold the whole selection and its terminating null, since no size is
    // passed. The CString version below allocates enough by itself.
    long GetSelText(LPSTR lpBuf) const { return (long)Send(EM_GETSELTEXT, 0, (LPARAM)lpBuf); }
    CString GetSelText() const;
    WORD GetSelectionType() const { return (WORD)Send(EM_SELECTIONTYPE); }
    // With bSysColor set, the system's window background is used and cr is ignored. The former
    // colour is returned.
    COLORREF SetBackgroundColor(BOOL bSysColor, COLORREF cr)
        { return (COLORREF)Send(EM_SETBKGNDCOLOR, bSysColor, cr); }
    BOOL SetDefaultCharFormat(CHARFORMAT& cf);
    BOOL SetDefaultCharFormat(CHARFORMAT2& cf);
    BOOL SetSelectionCharFormat(CHARFORMAT& cf);
    BOOL SetSelectionCharFormat(CHARFORMAT2& cf);
    BOOL SetWordCharFormat(CHARFORMAT& cf);
    BOOL SetWordCharFormat(CHARFORMAT2& cf);
    // The character format of the selection (the older name).
    BOOL SetCharFormat(CHARFORMAT& cf) { return SetSelectionCharFormat(cf); }
    // The parent is notified only of events whose bits are set. The former mask is returned, so a
    // caller can silence the control during a long change and then restore it.
    DWORD SetEventMask(DWORD dwEventMask) { return (DWORD)Send(EM_SETEVENTMASK, 0, dwEventMask); }
    BOOL SetParaFormat(PARAFORMAT& pf);
    BOOL SetParaFormat(PARAFORMAT2& pf);
    BOOL SetTargetDevice(HDC hDC, long lLineWidth) { return (BOOL)Send(EM_SETTARGETDEVICE, (WPARAM)hDC, lLineWidth); }
    BOOL SetTargetDevice(CDC& dc, long lLineWidth);
    // In bytes of the ANSI code page (a Chinese character counts two), so
    // that a buffer of this size holds the text.
    long GetTextLength() const { return (long)Send(WM_GETTEXTLENGTH); }
    long GetTextLengthEx(DWORD dwFlags, UINT uCodePage = (UINT)-1) const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE) { return (BOOL)Send(EM_SETREADONLY, bReadOnly); }
    int GetFirstVisibleLine() const { return (int)Send(EM_GETFIRSTVISIBLELINE); }

    // Operations
    void EmptyUndoBuffer() { Send(EM_EMPTYUNDOBUFFER); }
    // Ends the current run of typing, so that what is typed next becomes an undo step of its own.
    void StopGroupTyping() { Send(EM_STOPGROUPTYPING); }
    // Returns the limit really set, which can be lower than the one asked for; 0 turns undo off.
    UINT SetUndoLimit(UINT nLimit) { return (UINT)Send(EM_SETUNDOLIMIT, nLimit); }
    // -1 means the line with the caret.
    int LineIndex(int nLine = -1) const { return (int)Send(EM_LINEINDEX, nLine); }
    int LineLength(int nLine = -1) const { return (int)Send(EM_LINELENGTH, nLine); }
    // The message takes the horizontal amount first, so the arguments are swapped here. Both are
    // relative to the present position.
    void LineScroll(int nLines, int nChars = 0) { Send(EM_LINESCROLL, nChars, nLines); }
    // By default the replacement cannot be undone; pass TRUE to let Undo take it back.
    void ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo = FALSE)
        { Send(EM_REPLACESEL, bCanUndo, (LPARAM)lpszNewText); }
    void SetRect(LPCRECT lpRect) { Send(EM_SETRECT, 0, (LPARAM)lpRect); }
    BOOL DisplayBand(LPRECT pDisplayRect) { return (BOOL)Send(EM_DISPLAYBAND, 0, (LPARAM)pDisplayRect); }
    // Searches the range in pFindText->chrg and returns the start of the match, or -1 for none;
    // the extent of the match is put into chrgText.
    long FindText(DWORD dwFlags, FINDTEXTEX* pFindText) const
        { return (long)Send(EM_FINDTEXTEX, dwFlags, (LPARAM)pFindText); }
    DWORD FindWordBreak(UINT nCode, DWORD nStart) const { return (DWORD)Send(EM_FINDWORDBREAK, nCode, nStart); }
    // Returns the index of the first character that did not fit, which is where the next page
    // starts. The control caches data between calls; a null pfr frees it, and should follow the
    // last page.
    long FormatRange(FORMATRANGE* pfr, BOOL bDisplay = TRUE)
        { return (long)Send(EM_FORMATRANGE, bDisplay, (LPARAM)pfr); }
    void HideSelection(BOOL bHide, BOOL bPerm) { Send(EM_HIDESELECTION, bHide, bPerm); }
    void PasteSpecial(UINT nClipFormat, DWORD dvAspect = 0, HMETAFILE hMF = 0);
    // Makes the control send its parent an EN_REQUESTRESIZE notification with the size it needs.
    void RequestResize() { Send(EM_REQUESTRESIZE); }
    // The control calls the callback in es repeatedly until it delivers no more bytes. Errors come
    // back in es.dwError, so check that as well as the count returned.
    long StreamIn(int nFormat, EDITSTREAM& es) { return (long)Send(EM_STREAMIN, nFormat, (LPARAM)&es); }
    long StreamOut(int nFormat, EDITSTREAM& es) { return (long)Send(EM_STREAMOUT, nFormat, (LPARAM)&es); }

    // Clipboard and undo
    BOOL Undo() { return (BOOL)Send(EM_UNDO); }
    BOOL Redo() { return (BOOL)Send(EM_REDO); }
    // Deletes the selection without putting it on the clipboard, unlike Cut.
    void Clear() { Send(WM_CLEAR); }
    void Copy() { Send(WM_COPY); }
    void Cut() { Send(WM_CUT); }
    void Paste() { Send(WM_PASTE); }

    // OLE
    IRichEditOle* GetIRichEditOle() const;
    // The control keeps the pointer for later calls, so the callback must remain valid as long as
    // the control may use it.
    BOOL SetOLECallback(IRichEditOleCallback* pCallback)
        { return (BOOL)Send(EM_SETOLECALLBACK, 0, (LPARAM)pCallback); }

protected:
    // The window's text length in bytes (the control may count characters).
    afx_msg LRESULT OnGetTextLength(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
        { return ::SendMessage(m_hWnd, message, wParam, lParam); }
};
