// CDomImage: a picture (IMG) of the editor's document: the address it
// shows, resolved against the document's own address, and setting its
// source. An empty wrapper sets nothing and reads "".
#pragma once
#include <string>

class CDomDocument;
class CHtmlNode;

class CDomImage
{
public:
    CDomImage() : m_pDocument(nullptr), m_pNode(nullptr) {}
    CDomImage(const CDomDocument* pDocument, CHtmlNode* pNode);

    bool IsValid() const { return m_pNode != nullptr; }
    // The absolute address of the picture; "" without a source. A document
    // of no address of its own (about:blank) leaves the source as written.
    std::wstring GetHref() const;
    BOOL SetSrc(const std::wstring& strSrc);

private:
    const CDomDocument* m_pDocument;
    CHtmlNode* m_pNode;
};
