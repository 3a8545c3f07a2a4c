/*
 * Wraps one number as a formula parameter list and reads it back from an untyped list pointer.
 */
#include "grid/analysis/ReportColumnParams.h"

ReportColumnParams::ReportColumnParams(double dValue)
{
    m_node.code = FNODE_NUMBER;
    m_node.flags = FNODE_LITERAL;
    m_node.value.number = dValue;
    m_list.Add(&m_node);
}

long ReportColumnParams::ReadLength(const void* pList, long nDefault)
{
    const FormulaNode* pNode = pList != NULL ? ((const FormulaParamList*)pList)->GetAt(0) : NULL;
    if (pNode == NULL || pNode->code != FNODE_NUMBER)
        return nDefault;
    // The cast drops the fraction: 5.9 reads as 5.
    return (long)pNode->value.number;
}
