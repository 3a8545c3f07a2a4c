/*
 * Fills the argument list of a call: the pointer array is made at the first non-null node, and an
 * insert position is clamped to 0..count.
 */
#include "formula/FormulaParamList.h"

void FormulaParamList::Add(FormulaNode* pNode)
{
    if (pNode == NULL)
        return;
    if (m_pNodes == NULL)
        m_pNodes = new CPtrArray;
    m_pNodes->Add(pNode);
}

void FormulaParamList::InsertAt(int i, FormulaNode* pNode)
{
    if (pNode == NULL)
        return;
    if (m_pNodes == NULL)
        m_pNodes = new CPtrArray;
    if (i < 0)
        i = 0;
    if (i > m_pNodes->GetSize())
        i = (int)m_pNodes->GetSize();
    m_pNodes->InsertAt(i, pNode);
}
