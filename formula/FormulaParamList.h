// FormulaParamList: the argument nodes of one built-in call, in order. The
// nodes belong to the syntax tree; the list owns only its array.
#pragma once
#include "fw/afx.h"
#include "fw/afxcoll.h"

struct FormulaNode;

class FormulaParamList
{
public:
    FormulaParamList() : m_pNodes(NULL) {}
    ~FormulaParamList() { delete m_pNodes; }

    int GetCount() const { return m_pNodes != NULL ? (int)m_pNodes->GetSize() : 0; }
    // Node i, or null outside 0..count-1.
    FormulaNode* GetAt(int i) const
    {
        return m_pNodes != NULL && i >= 0 && i < m_pNodes->GetSize() ? (FormulaNode*)m_pNodes->GetAt(i) : NULL;
    }
    // Appends / inserts a non-null node (nothing for null).
    void Add(FormulaNode* pNode);
    void InsertAt(int i, FormulaNode* pNode);

private:
    FormulaParamList(const FormulaParamList&) = delete;
    FormulaParamList& operator=(const FormulaParamList&) = delete;

    CPtrArray* m_pNodes;   // created on the first insertion
};
