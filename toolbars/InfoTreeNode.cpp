// InfoTreeNode.
#include "toolbars/InfoTreeNode.h"
#include "toolbars/InfoItemGroupArray.h"
#include "base/AddressField.h"
#include <cstdlib>

// Holds a tree item's kind, texts and one untyped data pointer whose real type follows from the
// kind. Both the cast in GetGroups and the way FreeData releases the pointer depend on m_cKind, so
// the kind must not change while data is attached. NULL texts become empty strings, and kind -1 is
// stored as 0xFF.
InfoTreeNode::InfoTreeNode(LPCSTR lpszTarget, int nKind, LPCSTR lpszSection, LPCSTR lpszValue)
    : m_cKind((BYTE)nKind), m_strTarget(lpszTarget != NULL ? lpszTarget : ""),
      m_strSection(lpszSection != NULL ? lpszSection : ""), m_strValue(lpszValue != NULL ? lpszValue : ""),
      m_nParameter(0), m_pData(NULL)
{
}

InfoTreeNode::~InfoTreeNode()
{
    // A stock-selection request may carry the node's number as its
    // requester: an answer that comes after the node went finds no node.
    ReleaseAddressField32(this);
    FreeData();
}

void InfoTreeNode::AttachData(void* pData)
{
    // Attaching the same pointer again must do nothing; otherwise FreeData would release the block
    // and the node would then keep a dangling pointer.
    if (pData == m_pData)
        return;
    FreeData();
    m_pData = pData;
}

InfoItemGroupArray* InfoTreeNode::GetGroups() const
{
    // A kind 2 block is not an array, so it must never pass through this cast.
    const int nKind = GetKind();
    return nKind == INFONODE_GROUPS || nKind == INFONODE_STOCK_LIST ? (InfoItemGroupArray*)m_pData : NULL;
}

void InfoTreeNode::FreeData()
{
    if (m_pData == NULL)
        return;
    // The array needs delete so that its destructor frees the groups, while the block came from
    // malloc and needs free. Data of other kinds is not released here, only forgotten.
    const int nKind = GetKind();
    if (nKind == INFONODE_GROUPS || nKind == INFONODE_STOCK_LIST)
        delete (InfoItemGroupArray*)m_pData;
    else if (nKind == INFONODE_BLOCK)
        free(m_pData);
    m_pData = NULL;
}
