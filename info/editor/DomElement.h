// CDomElement: an element of the editor's document. Texts read from it
// (inner text, inner and outer HTML) come in entity form: every character
// above 126 written "&#x%04X;"; texts written to it are ANSI.
#pragma once
#include "info/editor/DomNode.h"
#include "info/editor/DomStyle.h"

class CDomElement : public CDomNode
{
public:
    CDomElement() {}
    CDomElement(CDomDocument* pDocument, CHtmlNode* pNode);

    virtual bool IsValid() const;

    CString GetTagName() const;
    void GetParent(CDomElement& parent) const;
    int GetChildCount() const;
    CDomStyle GetStyle() const;
    CString GetAttribute(const CString& strName) const;
    BOOL SetAttribute(const CString& strName, const CString& strValue);
    BOOL RemoveAttribute(const CString& strName);
    CString GetInnerText() const;
    CString GetInnerHtml() const;
    CString GetOuterHtml() const;
    BOOL SetInnerHtml(const CString& strHtml);
    BOOL SetInnerHtmlAsParagraph(const CString& strText);
    // "afterBegin" (inside, at start), "beforeEnd", "beforeBegin", "afterEnd".
    BOOL InsertAdjacentHtml(const CString& strHtml, BOOL bInside, BOOL bAtStart);
    BOOL IsEmpty() const;
    // The element itself or its nearest ancestor of the tag (exact, upper case).
    void FindAncestor(const CString& strTag, CDomElement& found) const;
    // Climbs while "<TAG>" is in the list; the first element not in it.
    void SkipUpThroughTags(const CString& strList, CDomElement& found) const;
};
