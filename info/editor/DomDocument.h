// CDomDocument: the document the HTML editor works on. It is our own page
// tree (CHtmlDocument): texts enter it in entity form, so that whatever the
// document's declared character set its Chinese text arrives intact, and
// leave it through the writer, decoded back to the ANSI code page. The tag
// filter keeps every document to what the editor supports: unsupported
// elements go (reported once each), headings become bold font paragraphs,
// paragraphs and tables get the editor's one look, and nothing that runs
// script survives, because published items are read by other users.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CDomStyleSheet;
class CFragmentRebuild;
class CDomTableCell;
class CHtmlDocument;
class CHtmlNode;

class CDomDocument
{
public:
    CDomDocument();
    ~CDomDocument();
    CDomDocument(const CDomDocument&) = delete;
    CDomDocument& operator=(const CDomDocument&) = delete;

    bool IsValid() const { return m_pDocument != nullptr; }

    // Loads an ANSI text (entity form on the way in). TRUE when loaded.
    BOOL SetHtml(const CString& strHtml);
    // The document's HTML element written out, in the ANSI code page.
    void GetHtml(CString& strHtml) const;
    CHtmlNode* GetHtmlElement() const;
    // The document as the editor keeps it for undo: text that SetHtml
    // loads as this same tree. Unlike GetHtml it leaves the texts of STYLE
    // elements in the entity form they are held in, and so skips the
    // entity round trip (a keystroke that starts a run of typing takes one).
    void GetSnapshot(CString& strHtml) const;
    // The document's address: "about:blank" for a document loaded from a
    // text, else the address it was read from.
    CString GetUrl() const { return m_strUrl; }
    void SetUrl(const CString& strUrl) { m_strUrl = strUrl; }
    // Unless the document has no address of its own (about:blank), every
    // picture's source becomes the absolute address it shows.
    void MakeImageSourcesAbsolute();
    // The BODY; an empty body (blanks only) receives "<P></P>" when bCreate.
    CHtmlNode* GetBody(BOOL bCreate);
    // Replaces the BODY's content with an ANSI HTML text.
    BOOL SetBodyInnerHtml(const CString& strHtml);

    // The tag filter. strRemoved receives the bracketed tags that were
    // removed and are reported, each once and followed by one blank.
    void RemoveUnsupportedTags(CString& strRemoved);
    // The message the editor shows for a non-empty list.
    static CString RemovedTagsMessage(const CString& strRemoved);

    // A heading becomes a paragraph of a bold font (H1 size 6 down to H6
    // size 1) holding its content as it would read written out there.
    BOOL ConvertHeading(const std::wstring& strBracketedTag, CHtmlNode* pHeading);
    // Headings written out and parsed again: what the tree way of
    // converting them matches, which tests compare against.
    bool m_bHeadingsAsText = false;
    BOOL NormalizeParagraph(CHtmlNode* pElement);
    BOOL NormalizeTable(CHtmlNode* pElement);

    // The nodes of an HTML fragment (wide text), parsed on their own.
    static std::vector<std::unique_ptr<CHtmlNode>> ParseFragment(const std::wstring& strHtml);
    // Takes the node out of its parent; it lives until the next load.
    void RemoveNode(CHtmlNode* pNode);
    // Takes the node out of its parent and hands it over (null when it has
    // no parent).
    std::unique_ptr<CHtmlNode> TakeNode(CHtmlNode* pNode);
    // Takes the node out and puts its children in its place.
    void RemoveNodeKeepChildren(CHtmlNode* pNode);
    // Puts the fragment's nodes right after the node. FALSE when it has no parent.
    BOOL InsertAfter(CHtmlNode* pNode, const std::wstring& strHtml);

    // The element at the caret (the parent element of the selection); null
    // when nothing is selected. The editor's view keeps it.
    void SetSelectedElement(CHtmlNode* pElement) { m_pSelected = pElement; }
    CHtmlNode* GetSelectedElement() const { return m_pSelected; }
    // The HTML (wide text) put in after the selected element's paragraph,
    // or at the end of the body when nothing is selected.
    BOOL PasteHtml(const std::wstring& strHtml);

    // The cell at the caret; a message and an empty cell when the caret is
    // outside a table or the selection spans cells.
    void GetSelectedCell(CDomTableCell& cell);
    void InsertRow(BOOL bBelow);
    void InsertColumn(BOOL bRight);
    BOOL InsertTable(int nRows, int nColumns);

    // HEAD (made when bCreate and missing) and the embedded style sheet
    // (a STYLE element made in HEAD when there is none).
    CHtmlNode* GetHead(BOOL bCreate);
    void GetStyleSheet(CDomStyleSheet& sheet);
    BOOL SetStyleRuleProperty(const std::wstring& strSelector, int nProperty, const std::wstring& strValue);
    // The BODY rule's font size in pixels; 16 without one or below 4.
    int GetBodyFontSizePx();
    // The pixel font size at the caret, and setting one there (FONT
    // elements with an inline font-size and no size).
    int GetFontSizePx();
    BOOL SetFontSizePx(int nPixels);
    static void SetFontSizeOnElement(CHtmlNode* pElement, const std::wstring& strSize);
    // Climbs from the element while its bracketed tag is in the list.
    static CHtmlNode* SkipUpThroughTags(CHtmlNode* pElement, const wchar_t* pszList);
    // The editor's look of every document, set once it is ready: BODY and
    // TABLE rules of 16 pixels in 宋体, body margins 2 and 3.
    void ApplyDocumentLook();

    // Error messages of the table commands: a message box (caption "Error",
    // error icon) over the owner window, or handed to the report when one
    // is set.
    void ReportError(const CString& strText);
    HWND m_hOwner = NULL;
    std::function<void(const CString&)> m_report;

    // Keeps a node taken out of the tree until the next load.
    void Discard(std::unique_ptr<CHtmlNode> pNode);

    // The bracketed lists of the tag filter.
    static const wchar_t REMOVAL_LIST[];
    static const wchar_t EMPTY_CHECK_LIST[];
    static const wchar_t KEEP_LIST[];
    static const wchar_t HEADING_LIST[];
    static const wchar_t STYLE_LIST[];

private:
    void FilterElement(CHtmlNode* pElement, std::wstring& strRemoved);
    static bool IsBlankHtml(const std::wstring& strHtml);
    static bool HoldsOnlyBlanks(const CHtmlNode* pElement);
    static void Record(const std::wstring& strBracketed, std::wstring& strRemoved);

    std::unique_ptr<CHtmlDocument> m_pDocument;
    // Nodes taken out of the tree while a filter or command runs: freed at
    // the next load, so no walk ever holds a pointer to a freed node.
    std::vector<std::unique_ptr<CHtmlNode>> m_removed;
    CHtmlNode* m_pSelected = nullptr;
    std::unique_ptr<CFragmentRebuild> m_pRebuild;
    bool m_bFiltering = false;
    int m_nBodyFontPx = -1;
    CString m_strUrl = "about:blank";
};
