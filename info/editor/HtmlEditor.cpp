// The information editor's window: its document shown as text, keys that
// change the document, view modes and the readiness timer.
#include "info/editor/HtmlEditor.h"
#include "fw/File.h"
#include "fw/FileDialog.h"
#include "fw/OleInit.h"
#include "html/HtmlDocument.h"
#include "html/HtmlImage.h"
#include "html/HtmlNode.h"
#include "info/editor/DomImage.h"
#include "info/editor/HtmlTextFunctions.h"
#include "info/editor/HtmlWriter.h"
#include <algorithm>

int CHtmlEditor::s_nInstances = 0;
const char CHtmlEditor::FILE_TOO_LARGE[] = "The file is larger than 16 MB: the Editor cannot open it.";

CHtmlEditor::CHtmlEditor()
    : m_bPictures(FALSE), m_pNotify(nullptr), m_pPlaceholder(nullptr), m_pParentWnd(nullptr), m_hFont(NULL), m_nInstance(0),
      m_bSource(FALSE), m_bVisible(TRUE), m_bBodyOnlySource(FALSE), m_bReady(FALSE), m_bFilterPending(FALSE),
      m_bThemed(TRUE), m_bDesignAtStart(TRUE), m_bDesign(TRUE), m_bSwallowChar(false), m_byLeadByte(0),
      m_nUndoBytes(0), m_bTypingRun(false), m_nHistory(0)
{
}

CHtmlEditor::~CHtmlEditor()
{
    if (m_hWnd != NULL)
        DestroyWindow();
    if (m_source.m_hWnd != NULL)
        m_source.DestroyWindow();
    if (m_browser.m_hWnd != NULL)
        m_browser.DestroyWindow();
    if (m_hFont != NULL)
        ::DeleteObject(m_hFont);
}

BOOL CHtmlEditor::CreateEditor(CWnd* pPlaceholder, CWnd* pNotify, CWnd* pParent, BOOL bBodyOnlySource, BOOL bThemed,
                               BOOL bDesignMode)
{
    m_pNotify = pNotify;
    m_bBodyOnlySource = bBodyOnlySource;
    m_pPlaceholder = pPlaceholder;
    m_bThemed = bThemed;
    m_pParentWnd = pParent;
    m_bDesignAtStart = bDesignMode;
    m_bReady = m_bFilterPending = FALSE;
    if (pPlaceholder == nullptr || pParent == nullptr)
        return FALSE;
    CRect rc;
    pPlaceholder->GetWindowRect(&rc);
    pPlaceholder->ShowWindow(SW_HIDE);
    pParent->ScreenToClient(&rc);
    m_nInstance = s_nInstances++;

    if (!m_source.Create(WS_EX_CLIENTEDGE,
                         WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | WS_TABSTOP | ES_DISABLENOSCROLL | ES_WANTRETURN |
                             ES_AUTOVSCROLL | ES_AUTOHSCROLL | ES_MULTILINE,
                         rc, pParent, SOURCE_ID + m_nInstance))
        return FALSE;
    // Wine's RichEdit never paints a window that was created hidden: it
    // comes up shown and is hidden at once.
    m_source.ShowWindow(SW_HIDE);
    m_hFont = ::CreateFontA(12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "宋体");
    if (m_hFont == NULL)
        return FALSE;
    // No browser engine reads settings here: there is nothing to write.
    if (!CRichEditCtrl::CreateEx(WS_EX_CLIENTEDGE,
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_AUTOVSCROLL |
                                     ES_WANTRETURN | ES_NOHIDESEL,
                                 rc, pParent, VIEW_ID + m_nInstance))
        return FALSE;
    SendMessage(WM_SETFONT, (WPARAM)m_hFont, TRUE);
    m_source.SendMessage(WM_SETFONT, (WPARAM)m_hFont, TRUE);
    // The editor keeps its own undo states (the document's): the window
    // keeps none of the texts it replaces.
    SendMessage(EM_SETUNDOLIMIT, 0, 0);
    // Browse mode: the page renderer in the same place, hidden until then.
    if (!m_browser.Create(pParent, rc, 0, WS_CHILD | WS_VSCROLL | WS_TABSTOP))
        return FALSE;
    m_browser.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    // Pictures are embedded objects of the window, which needs the
    // thread's OLE; without it they are left out of the design view.
    m_bPictures = AfxOleInit();
    m_pictures.SetWindow(m_hWnd);
    m_document.m_hOwner = pParent->GetSafeHwnd();
    m_bDesign = m_bDesignAtStart;
    SetReadOnly(!m_bDesign);
    NewDocument();
    return TRUE;
}

BOOL CHtmlEditor::IsReady() const
{
    return m_hWnd != NULL && m_document.IsValid() && m_source.m_hWnd != NULL;
}

UINT CHtmlEditor::GetViewMode() const
{
    return m_bSource ? MODE_SOURCE : m_bDesign ? MODE_DESIGN : MODE_BROWSE;
}

void CHtmlEditor::Notify(UINT nCode, bool bPost)
{
    if (m_pNotify == nullptr || m_pNotify->GetSafeHwnd() == NULL)
        return;
    if (bPost)
        ::PostMessage(m_pNotify->GetSafeHwnd(), WM_EDITOR_NOTIFY, nCode, 0);
    else
        ::SendMessage(m_pNotify->GetSafeHwnd(), WM_EDITOR_NOTIFY, nCode, 0);
}

void CHtmlEditor::StartReadyTimer()
{
    if (m_hWnd != NULL)
        SetTimer(READY_TIMER + m_nInstance, 100, NULL);
}

void CHtmlEditor::OnReadyTimer()
{
    if (m_document.GetHtmlElement() == nullptr)
        return;
    KillTimer(READY_TIMER + m_nInstance);
    if (!m_bReady)
    {
        m_bReady = TRUE;
        Notify(NOTIFY_READY, false);
        Notify(NOTIFY_FILTERED, false);
    }
    if (m_bFilterPending)
    {
        m_bFilterPending = FALSE;
        RemoveUnsupportedTags();
    }
    Notify(NOTIFY_DOCUMENT_READY, true);
    // A loaded document has its own states (the view mode, the marks at the
    // caret): the toolbar looks at them again.
    Notify(NOTIFY_UI_CHANGED, true);
}

void CHtmlEditor::NewDocument()
{
    CString strHtml;
    strHtml.Format("<HTML><HEAD><META http-equiv=MSThemeCompatible content=%s></HEAD><BODY><P></P></BODY></HTML>",
                   m_bThemed ? "yes" : "no");
    SetHtml(strHtml);
}

BOOL CHtmlEditor::SetHtml(const CString& strHtml)
{
    BOOL bLoaded = m_document.SetHtml(strHtml);
    m_bFilterPending = TRUE;
    Render();
    // A loaded document starts with the caret at its beginning.
    if (m_hWnd != NULL)
        SetCaret(0);
    StartReadyTimer();
    return bLoaded;
}

void CHtmlEditor::RemoveUnsupportedTags()
{
    CString strRemoved;
    m_document.RemoveUnsupportedTags(strRemoved);
    Render();
    Notify(NOTIFY_FILTERED, false);
    if (!strRemoved.IsEmpty())
        ::MessageBoxA(m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : NULL,
                      CDomDocument::RemovedTagsMessage(strRemoved), "Unsupported Tags", MB_OK | MB_ICONWARNING);
}

void CHtmlEditor::ShowEditor(BOOL bShow)
{
    m_bVisible = bShow;
    if (m_hWnd == NULL)
        return;
    const bool bBrowse = !m_bSource && !m_bDesign && m_browser.m_hWnd != NULL;
    ShowWindow(bShow && !m_bSource && !bBrowse ? SW_SHOW : SW_HIDE);
    if (m_browser.m_hWnd != NULL)
        m_browser.ShowWindow(bShow && bBrowse ? SW_SHOW : SW_HIDE);
    m_source.ShowWindow(bShow && m_bSource ? SW_SHOW : SW_HIDE);
    // The window that comes out draws its text at once.
    ::RedrawWindow(m_bSource ? m_source.m_hWnd : bBrowse ? m_browser.m_hWnd : m_hWnd, NULL, NULL,
                   RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
    if (m_pPlaceholder != nullptr)
        m_pPlaceholder->ShowWindow(bShow ? SW_HIDE : SW_SHOW);
}

BOOL CHtmlEditor::MoveEditor(int x, int y, int cx, int cy, UINT nFlags)
{
    if (!m_bReady)
        return FALSE;
    nFlags |= SWP_NOZORDER | SWP_NOACTIVATE;
    ::SetWindowPos(m_hWnd, NULL, x, y, cx, cy, nFlags);
    ::SetWindowPos(m_source.m_hWnd, NULL, x, y, cx, cy, nFlags);
    if (m_browser.m_hWnd != NULL)
        ::SetWindowPos(m_browser.m_hWnd, NULL, x, y, cx, cy, nFlags);
    if (m_pPlaceholder != nullptr)
        ::SetWindowPos(m_pPlaceholder->GetSafeHwnd(), NULL, x, y, cx, cy, nFlags);
    return TRUE;
}

void CHtmlEditor::SetViewMode(BOOL bSource, BOOL bDesign)
{
    m_document.MakeImageSourcesAbsolute();
    if (bSource != m_bSource)
    {
        m_bSource = bSource;
        if (bSource)
        {
            RemoveUnsupportedTags();
            CString strHtml;
            if (m_bBodyOnlySource)
                strHtml = WideToAnsi(CHtmlWriter::InnerHtml(m_document.GetBody(TRUE)));
            else
                m_document.GetHtml(strHtml);
            strHtml.Replace("<BR>", "\r\n<BR>");
            m_source.SetWindowText(strHtml);
        }
        else
        {
            CString strHtml;
            m_source.GetWindowText(strHtml);
            if (m_bBodyOnlySource)
            {
                m_document.SetBodyInnerHtml(strHtml);
                RemoveUnsupportedTags();
            }
            else
                SetHtml(strHtml);
        }
    }
    else if (!m_bSource && bDesign != m_bDesign)
    {
        // The document is loaded again in the other mode, and the filter
        // runs over it once it is ready, as after any load.
        CString strHtml;
        m_document.GetHtml(strHtml);
        m_bDesign = bDesign;
        SetReadOnly(!bDesign);
        SetHtml(strHtml);
    }
    ShowEditor(m_bVisible);
    Notify(NOTIFY_UI_CHANGED, true);
}

std::shared_ptr<CHtmlImage> CHtmlEditor::PictureOf(const std::string& strAddress)
{
    return m_pictures.Get(strAddress);
}

// The document written as rich text into the window (design mode) and
// shown by the page renderer (browse mode).
void CHtmlEditor::Render()
{
    int cxPage = 600;
    if (m_hWnd != NULL)
    {
        CRect rc;
        GetClientRect(&rc);
        cxPage = std::max(100, (int)rc.Width() - 24);
    }
    CDesignViewWriter writer(
        m_document.GetBodyFontSizePx(), cxPage,
        [&](CHtmlNode* pImage) -> std::shared_ptr<CHtmlImage> {
            return PictureOf(CHtmlDocument::Narrow(CDomImage(&m_document, pImage).GetHref()));
        },
        [&](const std::shared_ptr<CHtmlImage>& pImage, int cx, int cy) -> const std::string& {
            std::string& bits = m_pictureBits[std::make_tuple(pImage.get(), cx, cy)];
            if (bits.empty())
                bits = CEditorPictures::DibHex(pImage.get(), cx, cy);
            return bits;
        });
    writer.Write(m_document.GetBody(FALSE));
    m_runs = writer.Runs();
    m_strShown = writer.Text();
    if (m_hWnd == NULL)
        return;
    ShowInWindow(writer);
    if (!m_bDesign && !m_bSource)
        ShowInBrowser();
}

namespace {

struct RtfReader
{
    const std::string* pText;
    size_t nDone;
};

DWORD CALLBACK ReadRtf(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    RtfReader& reader = *(RtfReader*)dwCookie;
    const size_t n = std::min((size_t)std::max(cb, 0L), reader.pText->size() - reader.nDone);
    memcpy(pbBuff, reader.pText->data() + reader.nDone, n);
    reader.nDone += n;
    *pcb = (LONG)n;
    return 0;
}

} // namespace

void CHtmlEditor::ShowInWindow(const CDesignViewWriter& writer)
{
    std::string rtf = writer.Rtf();
    if (!m_bPictures)
    {
        // No embedded pictures without OLE: each shows as its box's space.
        for (size_t at = 0; (at = rtf.find("{\\pict", at)) != std::string::npos;)
            rtf.replace(at, rtf.find('}', at) + 1 - at, " ");
    }
    // Redrawing is held back only while the window shows: turning it on
    // again shows a hidden window (the design view behind browse mode would
    // lie over the page). The caret stays where it was: showing the text
    // again moves no caret.
    const bool bShown = (GetStyle() & WS_VISIBLE) != 0;
    CHARRANGE crKept = {0, 0};
    SendMessage(EM_EXGETSEL, 0, (LPARAM)&crKept);
    if (bShown)
        SendMessage(WM_SETREDRAW, FALSE, 0);
    ClearWindowText();
    RtfReader reader = {&rtf, 0};
    EDITSTREAM es = {(DWORD_PTR)&reader, 0, ReadRtf};
    SendMessage(EM_STREAMIN, SF_RTF, (LPARAM)&es);
    // The window's text; where it differs from what was written (a window
    // that marks tables or pictures otherwise), the runs are found in it.
    GETTEXTLENGTHEX gtl = {GTL_DEFAULT | GTL_PRECISE, 1200};
    const LONG nLength = (LONG)SendMessage(EM_GETTEXTLENGTHEX, (WPARAM)&gtl, 0);
    std::wstring shown((size_t)std::max(nLength, 0L) + 1, L'\0');
    GETTEXTEX gt = {(DWORD)(shown.size() * sizeof(wchar_t)), GT_DEFAULT, 1200, NULL, NULL};
    shown.resize((size_t)SendMessage(EM_GETTEXTEX, (WPARAM)&gt, (LPARAM)&shown[0]));
    if (shown != m_strShown)
    {
        LONG nShift = 0;
        for (Run& r : m_runs)
        {
            r.nStart += nShift;
            if (r.pText == nullptr || r.nLength == 0 ||
                shown.compare((size_t)std::min((LONG)shown.size(), r.nStart), (size_t)r.nLength, r.pText->m_strText, 0,
                              (size_t)r.nLength) == 0)
                continue;
            const size_t nFound = shown.find(std::wstring(&m_strShown[(size_t)(r.nStart - nShift)], (size_t)r.nLength),
                                             (size_t)std::max(0L, r.nStart - 4));
            if (nFound != std::wstring::npos)
            {
                nShift += (LONG)nFound - r.nStart;
                r.nStart = (LONG)nFound;
            }
        }
        m_strShown = shown;
    }
    // List items: their numbers, indented by their level; a bulleted item's
    // first line starts where a numbered one's text does, its bullet drawn
    // in the room before it.
    m_bullets.clear();
    for (const CDesignViewWriter::Numbered& n : writer.NumberedItems())
    {
        CHARRANGE cr = {n.nPos, n.nPos};
        SendMessage(EM_EXSETSEL, 0, (LPARAM)&cr);
        PARAFORMAT2 pf = {};
        pf.cbSize = sizeof(pf);
        if (n.wNumbering == PFN_BULLET)
        {
            pf.dwMask = PFM_NUMBERING | PFM_OFFSET | PFM_STARTINDENT;
            pf.dxStartIndent = 360 * n.nLevel + MARKER_ROOM;
            m_bullets.push_back(n.nPos);
        }
        else
        {
            pf.dwMask = PFM_NUMBERING | PFM_NUMBERINGSTART | PFM_NUMBERINGSTYLE | PFM_NUMBERINGTAB | PFM_OFFSET |
                        PFM_STARTINDENT;
            pf.wNumbering = n.wNumbering;
            pf.wNumberingStart = n.wNumber;
            pf.wNumberingStyle = (WORD)(PFNS_PERIOD | PFNS_NEWNUMBER);
            pf.wNumberingTab = MARKER_ROOM;
            pf.dxOffset = MARKER_ROOM;
            pf.dxStartIndent = 360 * n.nLevel;
        }
        SendMessage(EM_SETPARAFORMAT, 0, (LPARAM)&pf);
    }
    const COLORREF crBack = writer.Background();
    SendMessage(EM_SETBKGNDCOLOR, crBack == CLR_INVALID, crBack == CLR_INVALID ? 0 : crBack);
    SendMessage(EM_EXSETSEL, 0, (LPARAM)&crKept);
    if (bShown)
    {
        SendMessage(WM_SETREDRAW, TRUE, 0);
        Invalidate();
    }
}

// The window's text taken out from its end, a piece at a time: the window
// joins the paragraphs of one deletion one by one, each join costing the
// paragraphs after it, so a large item taken out at once takes seconds
// (1 MB in 2000 paragraphs: 24 s; in pieces: 0.3 s).
void CHtmlEditor::ClearWindowText()
{
    const LONG PIECE = 20000;
    GETTEXTLENGTHEX gtl = {GTL_DEFAULT, 1200};
    LONG nLength = (LONG)SendMessage(EM_GETTEXTLENGTHEX, (WPARAM)&gtl, 0);
    while (nLength > 0)
    {
        CHARRANGE cr = {std::max(0L, nLength - PIECE), nLength};
        SendMessage(EM_EXSETSEL, 0, (LPARAM)&cr);
        SendMessage(EM_REPLACESEL, FALSE, (LPARAM)"");
        nLength = cr.cpMin;
    }
}

void CHtmlEditor::ShowInBrowser()
{
    if (m_browser.m_hWnd == NULL)
        return;
    CHtmlNode* pHtml = m_document.GetHtmlElement();
    m_browser.LoadFromText(pHtml != nullptr ? CHtmlWriter::OuterHtml(pHtml) : std::wstring(), m_document.GetUrl(),
                           [&](const std::string& strAddress) { return PictureOf(strAddress); });
}

LONG CHtmlEditor::Caret() const
{
    CHARRANGE cr = {0, 0};
    ::SendMessage(m_hWnd, EM_EXGETSEL, 0, (LPARAM)&cr);
    return cr.cpMin;
}

void CHtmlEditor::SetCaret(LONG nPos)
{
    CHARRANGE cr = {nPos, nPos};
    SendMessage(EM_EXSETSEL, 0, (LPARAM)&cr);
}

bool CHtmlEditor::RunAt(LONG nPos, size_t& nRun) const
{
    bool bFound = false;
    for (size_t i = 0; i < m_runs.size(); ++i)
    {
        const Run& r = m_runs[i];
        if (nPos < r.nStart || nPos > r.nStart + r.nLength)
            continue;
        // A text run wins over an empty block at the same place; the run
        // the caret is inside wins over one it stands at the end of.
        if (!bFound || (m_runs[nRun].pText == nullptr && r.pText != nullptr) ||
            (r.pText != nullptr && nPos < r.nStart + r.nLength))
        {
            nRun = i;
            bFound = true;
        }
    }
    return bFound;
}

void CHtmlEditor::SelectedFromCaret()
{
    size_t nRun = 0;
    m_document.SetSelectedElement(RunAt(Caret(), nRun) ? m_runs[nRun].pBlock : nullptr);
}

void CHtmlEditor::InsertText(const std::wstring& strText)
{
    LONG nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    if (nEnd > nStart)
    {
        // Typing over a selection replaces it.
        CDomTextRange range(&m_document, GetSelectedPieces());
        BeginChange();
        m_bTypingRun = true;
        range.Delete();
        Render();
        SetCaret(nStart);
    }
    if (!m_bTypingRun)
    {
        BeginChange();
        m_bTypingRun = true;
    }
    LONG nPos = Caret();
    size_t nRun = 0;
    if (RunAt(nPos, nRun) && m_runs[nRun].pText != nullptr)
    {
        // Within a text node only that node changes: the runs after it
        // move on, and the window takes the same characters at the caret.
        m_runs[nRun].pText->m_strText.insert((size_t)(nPos - m_runs[nRun].nStart), strText);
        const LONG nAdded = (LONG)strText.size();
        m_runs[nRun].nLength += nAdded;
        for (size_t i = nRun + 1; i < m_runs.size(); ++i)
            if (m_runs[i].nStart >= nPos)
                m_runs[i].nStart += nAdded;
        for (LONG& nBullet : m_bullets)
            if (nBullet > nPos)
                nBullet += nAdded;
        m_strShown.insert((size_t)nPos, strText);
        SETTEXTEX st = {ST_SELECTION | ST_KEEPUNDO, 1200};
        SetCaret(nPos);
        SendMessage(EM_SETTEXTEX, (WPARAM)&st, (LPARAM)strText.c_str());
        SetCaret(nPos + nAdded);
        return;
    }
    else
    {
        CHtmlNode* pBlock = RunAt(nPos, nRun) ? m_runs[nRun].pBlock : nullptr;
        if (pBlock == nullptr)
        {
            CHtmlNode* pBody = m_document.GetBody(TRUE);
            std::unique_ptr<CHtmlNode> pParagraph(new CHtmlNode(CHtmlNode::ELEMENT));
            pParagraph->m_strTag = L"p";
            pBlock = pBody->Append(std::move(pParagraph));
        }
        std::unique_ptr<CHtmlNode> pText(new CHtmlNode(CHtmlNode::TEXT));
        pText->m_strText = strText;
        pBlock->Append(std::move(pText));
    }
    Render();
    SetCaret(nPos + (LONG)strText.size());
}

void CHtmlEditor::DeleteChar(bool bBackward)
{
    LONG nStart = 0, nEnd = 0;
    GetSelection(nStart, nEnd);
    if (nEnd > nStart)
    {
        // A selection goes as a whole.
        CDomTextRange range(&m_document, GetSelectedPieces());
        BeginChange();
        range.Delete();
        Render();
        SetCaret(nStart);
        return;
    }
    LONG nPos = Caret() - (bBackward ? 1 : 0);
    if (nPos < 0)
        return;
    if (!m_bTypingRun)
    {
        BeginChange();
        m_bTypingRun = true;
    }
    for (const Run& r : m_runs)
        if (r.pText != nullptr && nPos >= r.nStart && nPos < r.nStart + r.nLength)
        {
            r.pText->m_strText.erase((size_t)(nPos - r.nStart), 1);
            Render();
            SetCaret(nPos);
            return;
        }
}

bool CHtmlEditor::OnKeyDown(UINT nKey)
{
    const bool bCtrl = ::GetKeyState(VK_CONTROL) < 0, bShift = ::GetKeyState(VK_SHIFT) < 0,
               bAlt = ::GetKeyState(VK_MENU) < 0;
    if (nKey == VK_SPACE)
    {
        InsertText(L"\xA0");
        return true;
    }
    if (nKey == VK_BACK || nKey == VK_DELETE)
    {
        DeleteChar(nKey == VK_BACK);
        return true;
    }
    if (nKey == VK_RETURN)
    {
        SplitParagraph();
        return true;
    }
    if (!bCtrl || bShift || bAlt)
        return false;
    switch (nKey)
    {
    case 'S':
        SaveToFile();
        return true;
    case 'N':
        return true;
    case 'X':
        CutSelection();
        return true;
    case 'C':
        CopyAsHtml();
        return true;
    case 'V':
        Paste();
        return true;
    case 'Y':
        Redo();
        return true;
    case 'Z':
        Undo();
        return true;
    case 'H':
    {
        VARIANT v;
        ::VariantInit(&v);
        v.vt = VT_I4;
        v.lVal = 0;
        ExecCommand(2150, v, TRUE);
        return true;
    }
    case 'O':
        SelectedFromCaret();
        BeginChange();
        m_document.InsertColumn(TRUE);
        DocumentChanged();
        return true;
    case 'R':
        SelectedFromCaret();
        BeginChange();
        m_document.InsertRow(TRUE);
        DocumentChanged();
        return true;
    case 'T':
        SelectedFromCaret();
        BeginChange();
        m_document.InsertTable(2, 2);
        DocumentChanged();
        return true;
    }
    return false;
}

// A character of the window's code page typed. A double-byte character
// comes either whole (the input method's message: lead byte high, trail byte
// low) or as two character messages, lead byte first: the lead byte waits
// for its trail byte, so that Chinese typed into the window reaches the
// document as one character and not as two broken halves.
void CHtmlEditor::TypeAnsiChar(UINT nChar, bool bWhole)
{
    nChar &= 0xFFFF;
    char sz[2] = {};
    int nBytes = 1;
    if (bWhole || nChar > 0xFF)
    {
        m_byLeadByte = 0;
        if (nChar > 0xFF)
        {
            sz[0] = (char)(BYTE)(nChar >> 8);
            sz[1] = (char)(BYTE)nChar;
            nBytes = 2;
        }
        else
            sz[0] = (char)(BYTE)nChar;
    }
    else if (m_byLeadByte != 0)
    {
        sz[0] = (char)m_byLeadByte;
        sz[1] = (char)(BYTE)nChar;
        nBytes = 2;
        m_byLeadByte = 0;
    }
    else if (::IsDBCSLeadByteEx(936, (BYTE)nChar))
    {
        m_byLeadByte = (BYTE)nChar;
        return;
    }
    else
        sz[0] = (char)(BYTE)nChar;
    if (nBytes == 1 && (BYTE)sz[0] < 32)
        return;
    wchar_t wc = 0;
    if (::MultiByteToWideChar(936, MB_ERR_INVALID_CHARS, sz, nBytes, &wc, 1) == 1 && wc >= 32)
        InsertText(std::wstring(1, wc));
}

LRESULT CHtmlEditor::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool bEditing = m_bDesign && !m_bSource;
    switch (message)
    {
    case CEditorPictures::WM_PICTURE_ARRIVED:
        if (m_pictures.Arrived(wParam, lParam))
        {
            LONG nStart = 0, nEnd = 0;
            GetSelection(nStart, nEnd);
            Render();
            SetSelection(nStart, nEnd);
        }
        return 0;
    case WM_TIMER:
        if (wParam == (WPARAM)(READY_TIMER + m_nInstance))
        {
            OnReadyTimer();
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if ((wParam >= VK_PRIOR && wParam <= VK_DOWN))
            m_bTypingRun = false;
        if (bEditing && OnKeyDown((UINT)wParam))
        {
            m_bSwallowChar = true;
            return 0;
        }
        m_bSwallowChar = false;
        break;
    case WM_CHAR:
        if (m_bSwallowChar || !bEditing)
        {
            m_bSwallowChar = false;
            return 0;
        }
        TypeAnsiChar((UINT)wParam, false);
        return 0;
    case WM_IME_CHAR:
        if (bEditing)
            TypeAnsiChar((UINT)wParam, true);
        return 0;
    case WM_UNICHAR:
        return 0;
    case WM_CONTEXTMENU:
        if (bEditing)
            return 0;
        break;
    case WM_PASTE:
        if (bEditing)
            Paste();
        return 0;
    case WM_CUT:
        if (bEditing)
            CutSelection();
        return 0;
    case WM_LBUTTONDOWN:
        m_bTypingRun = false;
        break;
    case WM_LBUTTONUP:
    case WM_KEYUP:
    {
        // The caret moved or the text changed: the toolbar looks again.
        LRESULT lResult = CRichEditCtrl::WindowProc(message, wParam, lParam);
        Notify(NOTIFY_UI_CHANGED, true);
        return lResult;
    }
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
        // The window's own text changes would leave the document behind.
        if (bEditing)
            return 0;
        break;
    case WM_KILLFOCUS:
    {
        LRESULT lResult = CRichEditCtrl::WindowProc(message, wParam, lParam);
        Notify(NOTIFY_FOCUS_LOST, false);
        return lResult;
    }
    case WM_PAINT:
    {
        LRESULT lResult = CRichEditCtrl::WindowProc(message, wParam, lParam);
        PaintBullets();
        return lResult;
    }
    }
    return CRichEditCtrl::WindowProc(message, wParam, lParam);
}

void CHtmlEditor::PaintBullets()
{
    if (m_bullets.empty() || !IsWindowVisible())
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    HDC hDC = ::GetDC(m_hWnd);
    const int cxRoom = ::MulDiv(MARKER_ROOM, ::GetDeviceCaps(hDC, LOGPIXELSX), 1440);
    TEXTMETRICA tm = {};
    HGDIOBJ hOldFont = ::SelectObject(hDC, m_hFont);
    ::GetTextMetricsA(hDC, &tm);
    ::SelectObject(hDC, hOldFont);
    HGDIOBJ hOldBrush = ::SelectObject(hDC, ::GetStockObject(DC_BRUSH));
    HGDIOBJ hOldPen = ::SelectObject(hDC, ::GetStockObject(NULL_PEN));
    const COLORREF crOldBrush = ::SetDCBrushColor(hDC, ::GetSysColor(COLOR_WINDOWTEXT));
    for (LONG nPos : m_bullets)
    {
        POINTL pt = {};
        SendMessage(EM_POSFROMCHAR, (WPARAM)&pt, nPos);
        // The item's first line: down to the next line's top.
        int cyLine = tm.tmHeight;
        const LONG nLine = (LONG)SendMessage(EM_EXLINEFROMCHAR, 0, nPos);
        const LONG nNext = (LONG)SendMessage(EM_LINEINDEX, (WPARAM)(nLine + 1), 0);
        if (nNext > nPos)
        {
            POINTL ptNext = {};
            SendMessage(EM_POSFROMCHAR, (WPARAM)&ptNext, nNext);
            if (ptNext.y > pt.y)
                cyLine = std::min<int>(ptNext.y - pt.y, 2 * tm.tmHeight);
        }
        if (pt.y >= rcClient.bottom || pt.y + cyLine <= rcClient.top)
            continue;
        // A round dot a third of the line high, in the middle of its room.
        const int d = std::max(4, cyLine / 3);
        const int x = pt.x - cxRoom / 2 - d / 2, y = pt.y + (cyLine - d) / 2;
        ::Ellipse(hDC, x, y, x + d + 1, y + d + 1);
    }
    ::SetDCBrushColor(hDC, crOldBrush);
    ::SelectObject(hDC, hOldPen);
    ::SelectObject(hDC, hOldBrush);
    ::ReleaseDC(m_hWnd, hDC);
}

void CHtmlEditor::SaveToFile()
{
    CFileDialog dlg(FALSE, "htm", "C:\\DhtmlEdit.htm", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    "HTML (*.htm;*.html)|*.htm;*.html|All files (*.*)|*.*||", m_pParentWnd);
    if (dlg.DoModal() != IDOK)
        return;
    CString strHtml;
    GetHtml(strHtml);
    CFile file;
    bool bSaved = false;
    if (file.Open(dlg.GetPathName(), CFile::modeCreate | CFile::modeWrite))
    {
        TRY
        {
            file.Write((LPCSTR)strHtml, (UINT)strHtml.GetLength());
            file.Close();
            bSaved = true;
        }
        CATCH(CFileException, e)
        {
        }
        END_CATCH
    }
    if (!bSaved)
        ::MessageBoxA(m_pParentWnd != nullptr ? m_pParentWnd->GetSafeHwnd() : NULL, "Error saving the file", "Error",
                      MB_OK | MB_ICONERROR);
}
