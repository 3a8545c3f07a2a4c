// InfoTreeNode: what an item of an information tree stands for. The item's
// data points at it; whoever makes the item allocates the node on the heap,
// and the tree that owns its items frees them (a navigation-bar copy shares
// the pointers and never frees them).
#pragma once
#include "fw/afx.h"

// Node kinds: what choosing the item does.
enum
{
    INFONODE_CATEGORY = -1,   // opens the information browser on the category (stored as 0xFF)
    INFONODE_GROUPS = 1,      // carries an InfoItemGroupArray
    INFONODE_BLOCK = 2,       // carries a plain heap block
    INFONODE_STOCK_LIST = 3,  // requests its list for the current security
    INFONODE_LIST = 4,        // requests its information list
    INFONODE_FAVOURITES = 5,  // opens a favourites file
    INFONODE_URL = 6,         // opens a web address
    INFONODE_SELECTION = 7,   // requests a stock selection
};

class InfoItemGroupArray;

class InfoTreeNode
{
public:
    // The node of a tree-file entry or of an added item: its kind, target
    // (the entry's first value part, or the item text), section (the
    // entry's section, or the second text) and the value the entry must
    // have in the secret and base tree files.
    InfoTreeNode(LPCSTR lpszTarget, int nKind, LPCSTR lpszSection, LPCSTR lpszValue = "");
    // Frees the attached data (kinds 1 and 3: the group array; kind 2: the block).
    ~InfoTreeNode();

    // The kind as a signed number (0xFF reads -1).
    int GetKind() const { return (signed char)m_cKind; }
    // Takes ownership of the node's data: an InfoItemGroupArray for kinds 1
    // and 3, a block from malloc for kind 2; anything earlier is freed.
    void AttachData(void* pData);
    void* GetData() const { return m_pData; }
    InfoItemGroupArray* GetGroups() const;

    BYTE m_cKind;
    CString m_strTarget;
    CString m_strSection;
    CString m_strValue;
    CString m_strLabel;     // the entry's key, which is also the item text
    int m_nParameter;       // of a stock-selection request

private:
    void FreeData();
    void* m_pData;

    InfoTreeNode(const InfoTreeNode&) = delete;
    void operator=(const InfoTreeNode&) = delete;
};
