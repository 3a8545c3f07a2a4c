// The information editor's commands: character formats, fonts and colours
// over selections across text nodes, paragraph alignment and lists, rules,
// links and images, the clipboard, undo and redo, the split of a paragraph
// at the caret, and the pages of browse mode.
#include "info/editor/HtmlEditor.h"
#include "fw/File.h"
#include "fw/FileDialog.h"
#include "html/HtmlLoader.h"
#include "html/HtmlNode.h"
#include "info/editor/AddressPrompt.h"
#include "info/editor/DomStyle.h"
#include "info/editor/HtmlTextFunctions.h"
#include "info/editor/HtmlWriter.h"
#include <algorithm>

namespace {

// The inline tags of each character format: the first is the one written,
// all of them count as the format and are taken away when it is removed.
struct FormatTags
{
    // The command number that ExecCommand and QueryCommandState receive for this format.
    UINT nCommand;
    const wchar_t* pszTag;
    // Written as a run of tags in angle brackets, the form Unwrap takes and QueryCommandState cuts
    // apart at each closing bracket. A new entry must keep that form.
    const wchar_t* pszAll;
};

const FormatTags FORMATS[] = {
    {52, L"b", L"<b><strong>"},
    {56, L"i", L"<i><em>"},
    {63, L"u", L"<u>"},
    {91, L"strike", L"<strike><s>"},
};

// Null means that the command is not one of these character formats. ExecFormat and
// QueryCommandState rely on that to pass the number on to their other branches.
const FormatTags* FindFormat(UINT nCommand)
{
    for (const FormatTags& f : FORMATS)
        if (f.nCommand == nCommand)
            return &f;
    return nullptr;
}

// What command 2230 takes away. The anchor tag is not in the list, so clearing the formats leaves
// links in place.
const wchar_t ALL_FORMATS[] = L"<b><strong><i><em><u><strike><s><font><span><sub><sup>";

// Decides how far a caret's word reaches in ExecFormat. Blank, no-break space and tab end a word;
// punctuation does not, so in "end." the full stop is formatted with the letters.
bool IsWordChar(wchar_t c)
{
    return c != L' ' && c != L'\xA0' && c != L'\t';
}

// A value as wide text: strings as they are, numbers in decimal.
std::wstring ValueText(const VARIANT& value)
{
    // The length comes from the BSTR itself, so a zero character inside does not cut the text
    // short. A null BSTR takes the path below instead.
    if (value.vt == VT_BSTR && value.bstrVal != NULL)
        return std::wstring(value.bstrVal, ::SysStringLen(value.bstrVal));
    return AnsiToWide(VariantToString(value));
}

// An address a published item may carry: not empty and no script.
bool IsSafeAddress(const std::wstring& strAddress)
{
    // The comparison runs on a copy without blanks and control characters and in lower case, so "
    // Java Script:x" is compared as "javascript:x" and refused. The address itself is not changed,
    // and one made of blanks alone counts as empty.
    std::wstring compact;
    for (wchar_t c : strAddress)
        if (c > L' ')
            compact += (wchar_t)towlower(c);
    return !compact.empty() && compact.compare(0, 11, L"javascript:") != 0 && compact.compare(0, 9, L"vbscript:") != 0;
}

// The FONT element that holds the text node and nothing else: its parent
// when it is one, else a new one around it.
CHtmlNode* OwnFont(CHtmlNode* pText)
{
    // The text node must have a parent. A FONT that holds just this node is used again, so setting
    // a face and then a colour on the same text gives one element with two attributes rather than
    // two nested ones.
    CHtmlNode* pParent = pText->m_pParent;
    if (pParent->Is(L"font") && pParent->m_children.size() == 1)
        return pParent;
    const size_t nIndex = CDomTextRange::IndexOf(pText);
    std::unique_ptr<CHtmlNode> pFont(new CHtmlNode(CHtmlNode::ELEMENT));
    pFont->m_strTag = L"font";
    pFont->m_pParent = pParent;
    pText->m_pParent = pFont.get();
    // The text node moves into the new element and leaves an empty slot in its parent, which the
    // element fills two lines below. The siblings keep their positions, and pointers to the text
    // node stay valid.
    pFont->m_children.push_back(std::move(pParent->m_children[nIndex]));
    CHtmlNode* pResult = pFont.get();
    pParent->m_children[nIndex] = std::move(pFont);
    return pResult;
}

} // namespace

void CHtmlEditor::GetSelection(LONG& nStart, LONG& nEnd) const
{
    // Without a window the selection reads as 0 to 0, a caret at the start.
    CHARRANGE cr = {0, 0};
    if (m_hWnd != NULL)
        ::SendMessage(m_hWnd, EM_EXGETSEL, 0, (LPARAM)&cr);
    nStart = std::min(cr.cpMin, cr.cpMax);
    nEnd = std::max(cr.cpMin, cr.cpMax);
    if (nEnd < 0)   // all of it
        nEnd = (LONG)m_strShown.size();
}

// Both ends are held within the shown text, because callers restore positions taken before a
// change that may have shortened it. With 10 characters shown, 8 to 14 becomes 8 to 10.
void CHtmlEditor::SetSelection(LONG nStart, LONG nEnd)
{
    const LONG nLength = (LONG)m_strShown.size();
    CHARRANGE cr = {std::min(std::max(nStart, 0L), nLength), std::min(std::max(nEnd, 0L), nLength)};
    SendMessage(EM_EXSETSEL, 0, (LPARAM)&cr);
}

// Cuts the selection against each run of the last Render and turns window positions into offsets
// in the run's text node. The pieces point into the document, so they must be used before the
// nodes they name are removed.
std::vector<CDomTextRange::Piece> CHtmlEditor::GetSelectedPieces() const
{
    std::vector<CDomTextRange::Piece> pieces;
    LONG nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    if (nEnd <= nStart)
        return pieces;
    for (const Run& r : m_runs)
    {
        // Characters with no text node behind them give no piece, so a selection made up of them
        // counts as empty for the commands.
        if (r.pText == nullptr)
            continue;
        // A run at 5 with 6 characters and a selection from 8 to 20 overlap from 8 to 11, which
        // gives the piece 3 to 6 of the node's text.
        const LONG nFrom = std::max(nStart, r.nStart), nTo = std::min(nEnd, r.nStart + r.nLength);
        if (nFrom < nTo)
            pieces.push_back({r.pText, (size_t)(nFrom - r.nStart), (size_t)(nTo - r.nStart)});
    }
    return pieces;
}

void CHtmlEditor::UpdateSelection()
{
    SelectedFromCaret();
}

// m_nUndoBytes is one sum over both stacks. Whoever takes a state off either stack must subtract
// its length, or TrimUndo works from a wrong total.
void CHtmlEditor::KeepForUndo(std::vector<CString>& steps, const CString& strHtml)
{
    steps.push_back(strHtml);
    m_nUndoBytes += (size_t)strHtml.GetLength();
}

// The oldest states go, redo's first, until those kept fit their bytes;
// the newest undo state stays whatever its size.
void CHtmlEditor::TrimUndo()
{
    // The front of the redo stack is the state furthest ahead of the present, so the steps nearest
    // to the user are kept longest.
    while (m_nUndoBytes > UNDO_BYTES && !m_redo.empty())
    {
        m_nUndoBytes -= (size_t)m_redo.front().GetLength();
        m_redo.erase(m_redo.begin());
    }
    // The states to drop are counted first and erased in one go. Three undo states of 7 MB make 21
    // MB, so the first goes and 14 MB remain; a single state of 20 MB stays, since nDrop + 1 is
    // not below 1.
    size_t nDrop = 0;
    while (m_nUndoBytes > UNDO_BYTES && nDrop + 1 < m_undo.size())
        m_nUndoBytes -= (size_t)m_undo[nDrop++].GetLength();
    m_undo.erase(m_undo.begin(), m_undo.begin() + (ptrdiff_t)nDrop);
}

// Must run before the document is touched, since it stores the state as it is now. A command that
// gives up early should do so before this call, or the user gets an undo step that changes
// nothing.
void CHtmlEditor::BeginChange()
{
    CString strHtml;
    m_document.GetSnapshot(strHtml);
    // A new change starts a new line of states, so those kept for Redo no longer follow from it.
    // Their bytes leave the sum before the stack is cleared.
    for (const CString& s : m_redo)
        m_nUndoBytes -= (size_t)s.GetLength();
    m_redo.clear();
    KeepForUndo(m_undo, strHtml);
    TrimUndo();
    m_bTypingRun = false;
}

// The positions are read first because Render rebuilds the window's text. SetSelection then fits
// them to the new length, and the notification is posted rather than sent.
void CHtmlEditor::DocumentChanged()
{
    LONG nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    Render();
    SetSelection(nStart, nEnd);
    Notify(NOTIFY_UI_CHANGED, true);
}

BOOL CHtmlEditor::Undo()
{
    // An empty stack still returns TRUE: the command was carried out, there was just nothing to go
    // back to. Redo does the same.
    if (m_undo.empty())
        return TRUE;
    // The present state goes to the redo stack before the document is replaced, otherwise Redo
    // would have nothing to return to.
    CString strNow;
    m_document.GetSnapshot(strNow);
    KeepForUndo(m_redo, strNow);
    m_document.SetHtml(m_undo.back());
    m_nUndoBytes -= (size_t)m_undo.back().GetLength();
    m_undo.pop_back();
    // Trimming waits until the restored state is off the stack and out of the sum, so its bytes do
    // not push out other states. Redo states go first, which can include the one just stored.
    TrimUndo();
    m_bTypingRun = false;
    DocumentChanged();
    return TRUE;
}

BOOL CHtmlEditor::Redo()
{
    if (m_redo.empty())
        return TRUE;
    CString strNow;
    m_document.GetSnapshot(strNow);
    // Stored with KeepForUndo and not with BeginChange, which would clear the redo stack and with
    // it the state about to be restored.
    KeepForUndo(m_undo, strNow);
    m_document.SetHtml(m_redo.back());
    m_nUndoBytes -= (size_t)m_redo.back().GetLength();
    m_redo.pop_back();
    TrimUndo();
    m_bTypingRun = false;
    DocumentChanged();
    return TRUE;
}

// Without selected text the clipboard keeps what it had. The same range supplies both forms, so
// HTML and plain text cover the same characters.
void CHtmlEditor::CopyAsHtml()
{
    CDomTextRange range(&m_document, GetSelectedPieces());
    if (range.IsEmpty())
        return;
    SetClipboardHtml(EncodeEntities(range.GetHtml()), WideToAnsi(range.GetText()));
}

BOOL CHtmlEditor::CutSelection()
{
    CDomTextRange range(&m_document, GetSelectedPieces());
    if (range.IsEmpty())
        return TRUE;
    // The copy has to come before the deletion, because it reads the selection from the window and
    // the nodes again.
    CopyAsHtml();
    LONG nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    BeginChange();
    range.Delete();
    Render();
    // The deleted text began at nStart, so the caret lands where it was.
    SetSelection(nStart, nStart);
    return TRUE;
}

// Puts inline nodes into the text right at the caret, and leaves fragments with a block element,
// or a caret at no run, to PasteHtml at the selected element. It neither stores an undo state nor
// renders; callers do both, and m_runs does not know the new nodes until then.
void CHtmlEditor::InsertFragmentAtCaret(const std::wstring& strHtml)
{
    std::vector<std::unique_ptr<CHtmlNode>> nodes = CDomDocument::ParseFragment(strHtml);
    bool bBlocks = false;
    for (auto& p : nodes)
        bBlocks = bBlocks || CDomTextRange::IsBlock(p.get());
    size_t nRun = 0;
    const LONG nCaret = Caret();
    if (!RunAt(nCaret, nRun) || bBlocks)
    {
        SelectedFromCaret();
        m_document.PasteHtml(strHtml);
        return;
    }
    const Run r = m_runs[nRun];
    // For a run without a text node the fragment goes after the last child of the run's block.
    CHtmlNode* pParent = r.pBlock;
    size_t nIndex = pParent->m_children.size();
    if (r.pText != nullptr)
    {
        const size_t nOffset = (size_t)(nCaret - r.nStart);
        pParent = r.pText->m_pParent;
        // At offset 0 the fragment goes before the text node. Otherwise the node keeps the part
        // before the caret and the fragment follows it: with "Hello" as child 2 and the caret
        // after "Hel", "Hel" stays at 2, the first new node becomes 3 and "lo" moves behind.
        nIndex = CDomTextRange::IndexOf(r.pText) + (nOffset == 0 ? 0 : 1);
        CDomTextRange::SplitText(r.pText, nOffset);
    }
    for (auto& p : nodes)
    {
        p->m_pParent = pParent;
        // The index moves on with each insertion, so the nodes keep the order they had in the
        // fragment.
        pParent->m_children.insert(pParent->m_children.begin() + (ptrdiff_t)nIndex++, std::move(p));
    }
}

// Prefers the clipboard's HTML and falls back to its plain text. The clipboard is closed before
// the document is changed, and with nothing usable on it the method returns TRUE without an undo
// state.
BOOL CHtmlEditor::Paste()
{
    static UINT s_nHtmlFormat = ::RegisterClipboardFormatA("HTML Format");
    std::wstring strHtml;
    if (!::OpenClipboard(m_hWnd))
        return FALSE;
    // The handle stays the property of the clipboard: it is locked for reading and unlocked again,
    // but must not be freed here.
    if (HANDLE hData = ::GetClipboardData(s_nHtmlFormat))
    {
        const char* p = (const char*)::GlobalLock(hData);
        if (p != nullptr)
            strHtml = ClipboardHtmlFragment(p, ::GlobalSize(hData));
        ::GlobalUnlock(hData);
    }
    else if (HANDLE hText = ::GetClipboardData(CF_TEXT))
    {
        const char* p = (const char*)::GlobalLock(hText);
        if (p != nullptr)
        {
            CHtmlNode text(CHtmlNode::TEXT);
            // The search for the end is bounded by the size of the memory block, so text without a
            // closing zero is not read past its end.
            text.m_strText = AnsiToWide(CString(p, (int)strnlen(p, ::GlobalSize(hText))));
            // The plain text goes through a text node and the writer, so from here on both
            // clipboard forms are HTML and share one path.
            strHtml = CHtmlWriter::OuterHtml(&text);
        }
        ::GlobalUnlock(hText);
    }
    ::CloseClipboard();
    if (strHtml.empty())
        return TRUE;
    // Stored before the selection is deleted, so a single Undo takes away the pasted content and
    // brings back what it replaced.
    BeginChange();
    CDomTextRange range(&m_document, GetSelectedPieces());
    LONG nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    if (!range.IsEmpty())
    {
        range.Delete();
        // InsertFragmentAtCaret finds its place through m_runs, which still describes the text
        // before the deletion. Without this Render it could work on nodes that are gone.
        Render();
        SetSelection(nStart, nStart);
    }
    InsertFragmentAtCaret(strHtml);
    // What came in is filtered once the document is ready again.
    m_bFilterPending = TRUE;
    Render();
    SetSelection(nStart, nStart);
    StartReadyTimer();
    return TRUE;
}

// Takes the selection out as HTML and inserts it again with the two texts around it. With "<b>"
// and "</b>" around the selected "one", the fragment inserted is "<b>one</b>".
BOOL CHtmlEditor::WrapSelection(const wchar_t* pszOpen, const wchar_t* pszClose)
{
    CDomTextRange range(&m_document, GetSelectedPieces());
    if (range.IsEmpty())
        return FALSE;
    // Must be read before the deletion below, which takes the same nodes out of the document. An
    // outer Div around the range's HTML is removed, as it would make the fragment a block.
    std::wstring strHtml = AnsiToWide(StripOuterTag(EncodeEntities(range.GetHtml()), "Div"));
    LONG nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    BeginChange();
    range.Delete();
    // The runs and the caret have to match the shortened document before the insertion looks for
    // its place.
    Render();
    SetSelection(nStart, nStart);
    InsertFragmentAtCaret(std::wstring(pszOpen) + strHtml + pszClose);
    DocumentChanged();
    return TRUE;
}

// Splits the block at the caret in the document and renders it again. Text in the middle gives two
// blocks, and a caret at either edge gives an empty block on that side.
void CHtmlEditor::SplitParagraph()
{
    const LONG nCaret = Caret();
    size_t nRun = 0;
    if (!RunAt(nCaret, nRun))
        return;
    const Run r = m_runs[nRun];
    // From the text node, or the run's block when there is none, the search climbs to the nearest
    // block element. Without one it returns before an undo state is stored.
    CHtmlNode* pBlock = r.pText != nullptr ? CDomTextRange::BlockOf(r.pText) : r.pBlock;
    while (pBlock != nullptr && !CDomTextRange::IsBlock(pBlock))
        pBlock = pBlock->m_pParent;
    if (pBlock == nullptr)
        return;
    BeginChange();
    if (pBlock->Is(L"td") || pBlock->Is(L"th") || pBlock->Is(L"body"))
    {
        // Text right in a cell or the body: the text and inline elements
        // around the caret become a paragraph first, which then splits.
        size_t nFirst = pBlock->m_children.size(), nLast = 0;
        if (r.pText != nullptr)
        {
            CHtmlNode* pTop = r.pText;
            // Climbs from the text to the direct child of the cell or body, since whole children
            // are moved. Text inside a B element, for instance, takes that whole element along.
            while (pTop->m_pParent != pBlock)
                pTop = pTop->m_pParent;
            nFirst = nLast = CDomTextRange::IndexOf(pTop);
            // Widens the range to both sides up to the next block. For the children text, b,
            // table, text with the caret in the b, it becomes 0 to 1, and the table and what
            // follows stay outside.
            while (nFirst > 0 && !CDomTextRange::IsBlock(pBlock->m_children[nFirst - 1].get()))
                --nFirst;
            while (nLast + 1 < pBlock->m_children.size() && !CDomTextRange::IsBlock(pBlock->m_children[nLast + 1].get()))
                ++nLast;
        }
        std::unique_ptr<CHtmlNode> pParagraph(new CHtmlNode(CHtmlNode::ELEMENT));
        pParagraph->m_strTag = L"p";
        // Without a text node nFirst is the child count and nLast is 0, so the test fails even for
        // an empty cell (0 <= 0, but 0 is not below 0) and an empty paragraph is added at the end.
        if (nFirst <= nLast && nLast < pBlock->m_children.size())
        {
            // The nodes are moved and not copied, so r.pText still names the caret's text node for
            // the split below. The emptied slots are erased right after.
            for (size_t i = nFirst; i <= nLast; ++i)
                pParagraph->Append(std::move(pBlock->m_children[i]));
            pBlock->m_children.erase(pBlock->m_children.begin() + (ptrdiff_t)nFirst,
                                     pBlock->m_children.begin() + (ptrdiff_t)nLast + 1);
        }
        else
            nFirst = pBlock->m_children.size();
        pParagraph->m_pParent = pBlock;
        CHtmlNode* pMade = pParagraph.get();
        pBlock->m_children.insert(pBlock->m_children.begin() + (ptrdiff_t)nFirst, std::move(pParagraph));
        // From here on the new paragraph is the block to split, as if it had been there before.
        pBlock = pMade;
    }
    if (!(pBlock->Is(L"p") || pBlock->Is(L"div") || pBlock->Is(L"li")) || pBlock->m_pParent == nullptr)
    {
        // Another block (a heading kept by hand, a centred block): a new
        // paragraph follows it.
        if (m_document.InsertAfter(pBlock, L"<P></P>"))
            Render();
        // The break takes one position in the window, so the caret moves on by one, but not beyond
        // the end of the text.
        SetCaret(std::min((LONG)m_strShown.size(), nCaret + 1));
        return;
    }
    // Stays null when the run has no text node, as in an empty paragraph, and that case then ends
    // in the branch for the end of a block.
    CHtmlNode* pNew = nullptr;
    if (r.pText != nullptr)
    {
        const size_t nOffset = (size_t)(nCaret - r.nStart);
        // With the caret after "Hel" in "Hello" the offset is 3: the text node is cut into "Hel"
        // and "lo", and what follows the first part moves to a new block.
        if (nOffset == 0)
            pNew = CDomTextRange::SplitBefore(pBlock, r.pText);
        else
        {
            CDomTextRange::SplitText(r.pText, nOffset);
            pNew = CDomTextRange::SplitAfter(pBlock, r.pText);
        }
        // Getting the same block back means that nothing stands before the text, so there was
        // nothing to split off.
        if (pNew == pBlock)
        {
            // At the very start: an empty paragraph comes before it.
            std::unique_ptr<CHtmlNode> pEmpty = CDomTextRange::ShallowCopy(pBlock);
            pEmpty->m_pParent = pBlock->m_pParent;
            auto& siblings = pBlock->m_pParent->m_children;
            siblings.insert(siblings.begin() + (ptrdiff_t)CDomTextRange::IndexOf(pBlock), std::move(pEmpty));
            pNew = pBlock;
        }
    }
    if (pNew == nullptr)
    {
        // At the end: an empty paragraph of the same look follows.
        std::unique_ptr<CHtmlNode> pEmpty = CDomTextRange::ShallowCopy(pBlock);
        pEmpty->m_pParent = pBlock->m_pParent;
        auto& siblings = pBlock->m_pParent->m_children;
        siblings.insert(siblings.begin() + (ptrdiff_t)(CDomTextRange::IndexOf(pBlock) + 1), std::move(pEmpty));
    }
    Render();
    // After "Hel" and "lo" are parted at position 3, the break stands at 3 and "lo" starts at 4,
    // where the caret goes.
    SetCaret(std::min((LONG)m_strShown.size(), nCaret + 1));
}

// Tells whether the caret's block has the alignment or list kind of a command. Just the block's
// own ALIGN is read, not that of the elements around it. ExecBlocks also uses the answer to decide
// whether a list command removes the list.
bool CHtmlEditor::BlockLatched(UINT nCommand) const
{
    size_t nRun = 0;
    if (!RunAt(Caret(), nRun))
        return false;
    const Run& r = m_runs[nRun];
    CHtmlNode* pBlock = r.pText != nullptr ? CDomTextRange::BlockOf(r.pText) : r.pBlock;
    if (pBlock == nullptr)
        return false;
    switch (nCommand)
    {
    case 2184: return pBlock->Is(L"li") && pBlock->m_pParent != nullptr && pBlock->m_pParent->Is(L"ol");
    case 2185: return pBlock->Is(L"li") && pBlock->m_pParent != nullptr && pBlock->m_pParent->Is(L"ul");
    }
    const std::wstring strAlign = CHtmlWriter::Upper(pBlock->Attr(L"align"));
    switch (nCommand)
    {
    case 57: return strAlign == L"CENTER" || pBlock->Is(L"center");
    case 60: return strAlign == L"RIGHT";
    // A block without ALIGN counts as left aligned. One with another value, such as JUSTIFY,
    // latches none of the three commands.
    case 59: return strAlign.empty() || strAlign == L"LEFT";
    }
    return false;
}

// The mode commands answer in each view, with 4 for the current one. The others give 0 outside
// design mode, and there 3, or 7 (3 + 4) when latched.
UINT CHtmlEditor::QueryCommandState(UINT nCommand) const
{
    switch (nCommand)
    {
    case MODE_BROWSE: return !m_bSource && !m_bDesign ? 4 : 0;
    case MODE_DESIGN: return !m_bSource && m_bDesign ? 4 : 0;
    case MODE_SOURCE: return m_bSource ? 4 : 0;
    }
    if (!m_bDesign || m_bSource)
        return 0;
    // Supported and enabled (3), and latched (4) where the caret's text
    // or paragraph has the format.
    bool bLatched = false;
    if (const FormatTags* pFormat = FindFormat(nCommand))
    {
        std::vector<CDomTextRange::Piece> pieces = GetSelectedPieces();
        size_t nRun = 0;
        // For a caret the whole text node stands in for the selection, because a caret gives no
        // pieces to test.
        if (pieces.empty() && RunAt(Caret(), nRun) && m_runs[nRun].pText != nullptr)
            pieces.push_back({m_runs[nRun].pText, 0, m_runs[nRun].pText->m_strText.size()});
        // Walks the tag list: for "<b><strong>" it tests b, then strong, and stops at the first
        // tag that holds the pieces.
        for (const wchar_t* p = pFormat->pszAll; *p != 0 && !bLatched;)
        {
            const wchar_t* pEnd = wcschr(p, L'>');
            std::wstring tag(p + 1, pEnd);
            bLatched = CDomTextRange(const_cast<CDomDocument*>(&m_document), pieces).IsAllInside(tag.c_str());
            p = pEnd + 1;
        }
    }
    else
        bLatched = BlockLatched(nCommand);
    return bLatched ? 7 : 3;
}

BOOL CHtmlEditor::QueryCommandValue(UINT nCommand, CString& strValue)
{
    strValue.Empty();
    size_t nRun = 0;
    const bool bAt = RunAt(Caret(), nRun);
    if (nCommand == 18)
    {
        // The face of the nearest font element that names one.
        if (bAt)
            for (CHtmlNode* p = m_runs[nRun].pText != nullptr ? m_runs[nRun].pText : m_runs[nRun].pBlock;
                 p != nullptr && strValue.IsEmpty(); p = p->m_pParent)
                if (p->Is(L"font") && p->HasAttr(L"face"))
                    strValue = WideToAnsi(p->Attr(L"face"));
        // TRUE with an empty text tells the caller that no element around the caret names a face.
        return TRUE;
    }
    if (nCommand != COMMAND_FONT_SIZE_PX)
        return FALSE;
    // GetFontSizePx works on the document's selected element, so the caret's node is set first;
    // where the caret is at no run, null is set.
    m_document.SetSelectedElement(bAt ? (m_runs[nRun].pText != nullptr ? m_runs[nRun].pText : m_runs[nRun].pBlock)
                                      : nullptr);
    strValue.Format("%d", m_document.GetFontSizePx());
    return TRUE;
}

// Carries out character formats, face, colours, clearing and links on the selection. Everything
// that can end the command comes before BeginChange, so a cancelled prompt, a refused address or
// an empty range leaves no undo step.
BOOL CHtmlEditor::ExecFormat(UINT nCommand, const VARIANT& value, BOOL bPrompt)
{
    std::vector<CDomTextRange::Piece> pieces = GetSelectedPieces();
    LONG nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    if (pieces.empty())
    {
        // A caret inside a word formats the word.
        size_t nRun = 0;
        const LONG nCaret = Caret();
        // A link is left out here: at a caret it is inserted as new text and does not wrap the
        // word.
        if (nCommand != 2124 && RunAt(nCaret, nRun) && m_runs[nRun].pText != nullptr)
        {
            const std::wstring& text = m_runs[nRun].pText->m_strText;
            size_t nFrom = (size_t)(nCaret - m_runs[nRun].nStart), nTo = nFrom;
            while (nFrom > 0 && IsWordChar(text[nFrom - 1]))
                --nFrom;
            while (nTo < text.size() && IsWordChar(text[nTo]))
                ++nTo;
            // The caret must stand strictly inside. In "big house" a caret at 5 gives the word
            // from 4 to 9, while at 4 the word starts at the caret and nothing is formatted.
            if (nFrom < nTo && nFrom < (size_t)(nCaret - m_runs[nRun].nStart) &&
                nTo > (size_t)(nCaret - m_runs[nRun].nStart))
                pieces.push_back({m_runs[nRun].pText, nFrom, nTo});
        }
    }
    std::wstring strValue = ValueText(value);
    if (nCommand == 2124)
    {
        if (bPrompt)
        {
            CAddressPrompt prompt("超级链接地址:", "http://", m_pParentWnd);
            if (prompt.DoModal() != IDOK)
                return TRUE;
            strValue = AnsiToWide(prompt.m_strAddress);
        }
        if (!IsSafeAddress(strValue))
            return bPrompt;   // asked and refused: nothing is made
    }
    CDomTextRange range(&m_document, pieces);
    if (range.IsEmpty() && nCommand != 2124)
        return TRUE;   // nothing to format
    BeginChange();
    if (const FormatTags* pFormat = FindFormat(nCommand))
    {
        // The button works as a switch: a latched format is removed in all its spellings, so
        // STRONG goes as well as B. The state is read before the range is changed.
        if (QueryCommandState(nCommand) & 4)
            range.Unwrap(pFormat->pszAll);
        else
            range.Wrap(pFormat->pszTag);
    }
    else if (nCommand == 2230)
        range.Unwrap(ALL_FORMATS);
    else if (nCommand == 2124)
    {
        // Without a selection the address serves as both target and visible text. The link is
        // built as nodes and written out by the writer, then goes in like any other fragment.
        if (range.IsEmpty())
        {
            std::unique_ptr<CHtmlNode> pLink(new CHtmlNode(CHtmlNode::ELEMENT));
            pLink->m_strTag = L"a";
            pLink->SetAttr(L"href", strValue);
            CHtmlNode* pLinkNode = pLink.get();
            std::unique_ptr<CHtmlNode> pText(new CHtmlNode(CHtmlNode::TEXT));
            pText->m_strText = strValue;
            pLinkNode->Append(std::move(pText));
            InsertFragmentAtCaret(CHtmlWriter::OuterHtml(pLinkNode));
        }
        else
        {
            // Links already in the range are taken off first, so that no anchor ends up inside
            // another.
            range.Unwrap(L"<a>");
            range.Wrap(L"a", L"href", strValue);
        }
    }
    else
    {
        // Cuts the text nodes at the ends of the selection so that each piece is a whole node.
        // Without it the FONT element would also colour the text beside the selection.
        range.SplitToNodes();
        for (const CDomTextRange::Piece& piece : range.GetPieces())
        {
            CHtmlNode* pFont = OwnFont(piece.pText);
            if (nCommand == 18)
                pFont->SetAttr(L"face", strValue);
            else if (nCommand == 55)
                pFont->SetAttr(L"color", strValue);
            else
                CDomStyle(pFont).SetProperty(STYLE_BACKGROUND_COLOR, strValue);
        }
    }
    Render();
    // Formats change elements and no characters, so the old positions still cover the same text.
    SetSelection(nStart, nEnd);
    Notify(NOTIFY_UI_CHANGED, true);
    return TRUE;
}

// Sets alignment or toggles a list on the selected blocks, or on the caret's block when nothing is
// selected. It returns FALSE where no block is found.
BOOL CHtmlEditor::ExecBlocks(UINT nCommand)
{
    std::vector<CDomTextRange::Piece> pieces = GetSelectedPieces();
    std::vector<CHtmlNode*> blocks = CDomTextRange(&m_document, pieces).GetBlocks();
    if (blocks.empty())
    {
        size_t nRun = 0;
        if (!RunAt(Caret(), nRun))
            return FALSE;
        const Run& r = m_runs[nRun];
        CHtmlNode* pBlock = r.pText != nullptr ? CDomTextRange::BlockOf(r.pText) : r.pBlock;
        while (pBlock != nullptr && !CDomTextRange::IsBlock(pBlock))
            pBlock = pBlock->m_pParent;
        if (pBlock == nullptr)
            return FALSE;
        blocks.push_back(pBlock);
    }
    // One block of these kinds refuses the whole command, and this is checked before BeginChange
    // so that no block is changed and no undo state is stored.
    for (CHtmlNode* p : blocks)
        if (p->Is(L"body") || p->Is(L"html") || p->Is(L"tr") || p->Is(L"table"))
            return FALSE;
    BeginChange();
    if (nCommand == 57 || nCommand == 59 || nCommand == 60)
    {
        const wchar_t* pszAlign = nCommand == 57 ? L"center" : nCommand == 60 ? L"right" : L"left";
        for (CHtmlNode* p : blocks)
            p->SetAttr(L"align", pszAlign);
    }
    else
    {
        const wchar_t* pszList = nCommand == 2184 ? L"ol" : L"ul";
        // The list is removed when the caret's block is an item of this kind or when each chosen
        // block is one. Otherwise the blocks are made into items.
        const bool bRemove = BlockLatched(nCommand) || std::all_of(blocks.begin(), blocks.end(), [&](CHtmlNode* p) {
            return p->Is(L"li") && p->m_pParent != nullptr && p->m_pParent->Is(pszList);
        });
        if (bRemove)
        {
            // Each item leaves its list as a paragraph, the list split around it.
            for (CHtmlNode* pItem : blocks)
            {
                // Read again for each item, because splitting the list for the one before may have
                // put this item into another list.
                CHtmlNode* pList = pItem->m_pParent;
                if (!pItem->Is(L"li") || pList == nullptr || pList->m_pParent == nullptr)
                    continue;
                // For the items A, B, C and B chosen, the first split moves C to a list of its own
                // and the second moves B, so that A stays in pList and pOwn holds B alone.
                CDomTextRange::SplitAfter(pList, pItem);
                CHtmlNode* pOwn = CDomTextRange::SplitBefore(pList, pItem);
                if (pOwn == nullptr)
                    pOwn = pList;
                if (pOwn != pList && pList->m_children.empty())
                    m_document.RemoveNode(pList);
                // The item becomes a paragraph before its list is dissolved, so no list item is
                // left standing outside a list.
                pItem->m_strTag = L"p";
                m_document.RemoveNodeKeepChildren(pOwn);
            }
        }
        else
        {
            // The list last made or converted here. Neighbouring blocks are gathered into it, so
            // that three paragraphs become one list of three items.
            CHtmlNode* pLastList = nullptr;
            for (CHtmlNode* pBlock : blocks)
            {
                CHtmlNode* pParent = pBlock->m_pParent;
                if (pParent == nullptr)
                    continue;
                if (pBlock->Is(L"li") && (pParent->Is(L"ol") || pParent->Is(L"ul")))
                {
                    // The tag belongs to the list, so its items that were not selected change kind
                    // as well.
                    pParent->m_strTag = pszList;   // the other kind of list becomes this one
                    pLastList = pParent;
                    continue;
                }
                if (pBlock->Is(L"td") || pBlock->Is(L"th"))
                    continue;
                // Taken before the block leaves its parent, since afterwards it has no index. The
                // slot before it keeps its number.
                const size_t nIndex = CDomTextRange::IndexOf(pBlock);
                std::unique_ptr<CHtmlNode> pItem = m_document.TakeNode(pBlock);
                pItem->m_strTag = L"li";
                // The old block's attributes, such as its alignment, do not carry over to the
                // item.
                pItem->m_attrs.clear();
                CHtmlNode* pPrevious = nIndex > 0 ? pParent->m_children[nIndex - 1].get() : nullptr;
                // With paragraphs at 3 and 4, the first becomes a list at 3; the second is taken
                // from 4, finds that list before it and is appended. A list that stood there
                // already and was not touched by this command is not joined.
                if (pPrevious != nullptr && pPrevious == pLastList)
                {
                    pPrevious->Append(std::move(pItem));
                    continue;
                }
                std::unique_ptr<CHtmlNode> pList(new CHtmlNode(CHtmlNode::ELEMENT));
                pList->m_strTag = pszList;
                pList->Append(std::move(pItem));
                pList->m_pParent = pParent;
                pLastList = pList.get();
                pParent->m_children.insert(pParent->m_children.begin() + (ptrdiff_t)nIndex, std::move(pList));
            }
        }
    }
    DocumentChanged();
    return TRUE;
}

// Nothing is carried out outside design mode. A cancelled prompt or dialog returns TRUE, so FALSE
// is left for commands that are unknown, refused or failed.
BOOL CHtmlEditor::ExecCommand(UINT nCommand, const VARIANT& value, BOOL bPrompt)
{
    if (m_bSource || !m_bDesign)
        return FALSE;
    switch (nCommand)
    {
    case COMMAND_FONT_SIZE_PX:
    {
        if (value.vt != VT_I4)
            return FALSE;
        SelectedFromCaret();
        const LONG nCaret = Caret();
        BeginChange();
        if (!m_document.SetFontSizePx((int)value.lVal))
        {
            // The size was not set, so the state just stored is taken back with its bytes, or Undo
            // would have a step without effect. TrimUndo keeps the newest state, so back() is that
            // one.
            m_nUndoBytes -= (size_t)m_undo.back().GetLength();
            m_undo.pop_back();
            return FALSE;
        }
        Render();
        SetCaret(nCaret);
        return TRUE;
    }
    case 52:
    case 56:
    case 63:
    case 91:
    case 18:
    case 51:
    case 55:
    case 2124:
    case 2230: return ExecFormat(nCommand, value, bPrompt);
    case 57:
    case 59:
    case 60:
    case 2184:
    case 2185: return ExecBlocks(nCommand);
    case 2150:
        // PasteHtml inserts at the document's selected element, so the caret's element has to be
        // set first.
        SelectedFromCaret();
        BeginChange();
        m_document.PasteHtml(L"<HR>");
        DocumentChanged();
        return TRUE;
    case 2168:
    {
        std::wstring strAddress = ValueText(value);
        if (bPrompt)
        {
            CAddressPrompt prompt("图片地址:", "", m_pParentWnd);
            if (prompt.DoModal() != IDOK)
                return TRUE;
            strAddress = AnsiToWide(prompt.m_strAddress);
        }
        if (!IsSafeAddress(strAddress))
            return bPrompt;   // asked and refused: nothing is made
        // A node outside the document, used just to let the writer produce the tag with its
        // address.
        CHtmlNode image(CHtmlNode::ELEMENT);
        image.m_strTag = L"img";
        image.SetAttr(L"src", strAddress);
        BeginChange();
        InsertFragmentAtCaret(CHtmlWriter::OuterHtml(&image));
        DocumentChanged();
        return TRUE;
    }
    case 43: return Undo();
    case 29: return Redo();
    case 16: return CutSelection();
    case 26: return Paste();
    case 2000:
    {
        CFileDialog dlg(TRUE, "htm", NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                        "HTML (*.htm;*.html)|*.htm;*.html|All files (*.*)|*.*||", m_pParentWnd);
        if (dlg.DoModal() != IDOK)
            return TRUE;
        CFile file;
        if (!file.Open(dlg.GetPathName(), CFile::modeRead))
            return FALSE;
        const ULONGLONG nLength = file.GetLength();
        // Checked before the buffer is requested, and it also keeps the length within the int and
        // UINT casts below. A file of exactly 16,777,216 bytes is still read.
        if (nLength > MAX_FILE_BYTES)
        {
            // Told as it is, not as a command that failed.
            ::MessageBoxA(m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : NULL, FILE_TOO_LARGE, "Error",
                          MB_OK | MB_ICONERROR);
            return TRUE;
        }
        CString strHtml;
        char* p = strHtml.GetBuffer((int)nLength);
        const UINT nRead = file.Read(p, (UINT)nLength);
        // The string takes the length that was really read, which may be less than the size asked
        // for.
        strHtml.ReleaseBuffer((int)nRead);
        // The document before the load is kept, so opening a file can be undone.
        BeginChange();
        SetHtml(strHtml);
        return TRUE;
    }
    }
    return FALSE;
}

BOOL CHtmlEditor::Navigate(const CString& strUrl, const CString& strHtml)
{
    if (m_bSource)
        return FALSE;
    // Pages ahead of the shown one are dropped, as in a web browser. With A, B, C and B shown
    // (index 1), the list is cut to A, B and the new page becomes index 2.
    if (m_nHistory < m_history.size())
        m_history.resize(m_nHistory + 1);
    m_history.emplace_back(strUrl, strHtml);
    m_nHistory = m_history.size() - 1;
    SetViewMode(FALSE, FALSE);
    ShowHistoryPage();
    return TRUE;
}

BOOL CHtmlEditor::NavigateResource(const CString& strName)
{
    if (m_bSource)
        return FALSE;
    // The renderer reads resources of modules named plainly (never a path
    // an address makes up): the program by its file name.
    char szPath[MAX_PATH] = {};
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    std::string strProgram = szPath;
    // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole text is
    // kept as the name.
    strProgram = strProgram.substr(strProgram.find_last_of("\\/") + 1);
    CHtmlLoader::Request request;
    request.strUrl = "res://" + strProgram + "/" + (LPCSTR)strName;
    request.bOffline = true;
    std::vector<BYTE> body;
    std::string strFinal, strCharset;
    // A result other than 0 means that the page could not be fetched; the history and the view are
    // then left as they were.
    if (CHtmlLoader::Fetch(request, body, strFinal, strCharset) != 0)
        return FALSE;
    std::string text(body.begin(), body.end());
    // The page ends at the first zero byte, if the resource has one.
    const size_t nZero = text.find('\0');
    if (nZero != std::string::npos)
        text.resize(nZero);
    return Navigate(request.strUrl.c_str(), text.c_str());
}

// m_nHistory must name an existing page; Navigate, GoBack and GoForward see to that before they
// call.
void CHtmlEditor::ShowHistoryPage()
{
    const auto& page = m_history[m_nHistory];
    m_document.SetUrl(page.first);
    SetHtml(page.second);
}

BOOL CHtmlEditor::GoBack()
{
    // Works in browse mode only, so a document being edited is not replaced by a page. The index
    // moves and the pages stay, which lets GoForward return.
    if (m_bSource || m_bDesign || m_history.empty() || m_nHistory == 0)
        return FALSE;
    --m_nHistory;
    ShowHistoryPage();
    return TRUE;
}

BOOL CHtmlEditor::GoForward()
{
    // The comparison also covers an empty history, where 0 + 1 >= 0 holds.
    if (m_bSource || m_bDesign || m_nHistory + 1 >= m_history.size())
        return FALSE;
    ++m_nHistory;
    ShowHistoryPage();
    return TRUE;
}
