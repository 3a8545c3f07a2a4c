// CEditView.
#include "fw/EditView.h"
#include "fw/Edit.h"
#include "fw/Document.h"
#include "fw/Archive.h"
#include "fw/CmdUI.h"
#include "fw/afxres.h"

#include <vector>

// Makes an edit control act as a view, with the text held by the control's window and not by the
// document. SerializeRaw moves that text to and from an archive as plain characters, so a document
// can pass its own archive on. The edit commands are forwarded to the control, and the update
// handlers enable them by the state of the selection, clipboard, text and undo buffer.
IMPLEMENT_DYNCREATE(CEditView, CCtrlView)

const DWORD CEditView::dwStyleDefault = AFX_WS_DEFAULT_VIEW | WS_HSCROLL | WS_VSCROLL |
    ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_MULTILINE | ES_NOHIDESEL;

BEGIN_MESSAGE_MAP(CEditView, CCtrlView)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedSel)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedSel)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateNeedSel)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateNeedClip)
    ON_UPDATE_COMMAND_UI(ID_EDIT_SELECT_ALL, OnUpdateNeedText)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_CONTROL_REFLECT_EX(EN_CHANGE, OnEditChange)
END_MESSAGE_MAP()

CEditView::CEditView()
    : CCtrlView("EDIT", dwStyleDefault)
{
}

CEditView::~CEditView()
{
}

UINT CEditView::GetBufferLength() const
{
    return (UINT)::GetWindowTextLength(m_hWnd);
}

// Writes no length or terminator, so loading takes the archive up to its end; anything stored
// after the text would be read as part of it.
void CEditView::SerializeRaw(CArchive& ar)
{
    if (ar.IsStoring())
    {
        int nLen = ::GetWindowTextLength(m_hWnd);
        // One character more than the text, because GetWindowText adds a terminator; only nLen
        // characters are written.
        std::vector<char> text((size_t)nLen + 1);
        ::GetWindowText(m_hWnd, text.data(), nLen + 1);
        ar.Write(text.data(), (UINT)nLen);
    }
    else
    {
        // The rest of the file, read in blocks.
        std::vector<char> text;
        char buffer[4096];
        UINT nRead;
        while ((nRead = ar.Read(buffer, sizeof(buffer))) > 0)
            text.insert(text.end(), buffer, buffer + nRead);
        // SetWindowText needs the terminator, and with it an empty archive still gives a valid
        // empty string.
        text.push_back('\0');
        ::SetWindowText(m_hWnd, text.data());
        Invalidate();
    }
}

void CEditView::Serialize(CArchive& ar)
{
    SerializeRaw(ar);
}

void CEditView::OnUpdateNeedSel(CCmdUI* pCmdUI)
{
    int nStart, nEnd;
    GetEditCtrl().GetSel(nStart, nEnd);
    // Equal ends mean a bare caret with nothing to cut, copy or clear.
    pCmdUI->Enable(nStart != nEnd);
}

void CEditView::OnUpdateNeedClip(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(::IsClipboardFormatAvailable(CF_TEXT));
}

void CEditView::OnUpdateNeedText(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(::GetWindowTextLength(m_hWnd) != 0);
}

void CEditView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetEditCtrl().CanUndo());
}

void CEditView::OnEditCut()
{
    GetEditCtrl().Cut();
}

void CEditView::OnEditCopy()
{
    GetEditCtrl().Copy();
}

void CEditView::OnEditPaste()
{
    GetEditCtrl().Paste();
}

void CEditView::OnEditClear()
{
    GetEditCtrl().Clear();
}

void CEditView::OnEditUndo()
{
    GetEditCtrl().Undo();
}

void CEditView::OnEditSelectAll()
{
    GetEditCtrl().SetSel(0, -1);
}

BOOL CEditView::OnEditChange()
{
    // Typing marks the document modified; the parent sees the change too.
    CDocument* pDoc = GetDocument();
    // A notice arriving while OnOpenDocument reads does not last, since that function clears the
    // flag after a successful load.
    if (pDoc != NULL)
        pDoc->SetModifiedFlag();
    return FALSE;
}
