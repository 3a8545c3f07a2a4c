/*
 * Manages the life of syntax tree nodes and walks the trees they form. A node's flags say what it
 * owns and Destroy frees just that; children are not included, so FreeTree has to walk them.
 * Destroy and SetText both raise one shared counter, by which a cache can notice that a node
 * address may have changed its meaning.
 */
#include "formula/FormulaNode.h"
#include "formula/FormulaCallRecord.h"
#include "formula/FormulaReferenceRecord.h"
#include "formula/FormulaParamList.h"
#include "formula/FormulaSourceSwitch.h"
#include <atomic>

const BYTE g_assignmentCodes[2] = {FNODE_ASSIGN, FNODE_OUTPUT};

namespace {

std::atomic<unsigned long> s_nReleases(0);

} // namespace

unsigned long FormulaNodeReleases()
{
    return s_nReleases.load(std::memory_order_acquire);
}

void FormulaNode::Destroy()
{
    s_nReleases.fetch_add(1, std::memory_order_acq_rel);
    if ((flags & FNODE_OWNS_TEXT) != 0)
    {
        delete value.text;
        value.text = NULL;
    }
    // data is untyped, so the code has to confirm which record it holds before the cast. The
    // pointers are cleared because the destructor runs Destroy again after an explicit call.
    if ((flags & FNODE_OWNS_CALL) != 0 && code == FNODE_CALL)
    {
        delete (FormulaCallRecord*)data;
        data = NULL;
    }
    if ((flags & FNODE_OWNS_REFERENCE) != 0 && code == FNODE_REFERENCE)
    {
        delete (FormulaReferenceRecord*)data;
        data = NULL;
    }
    if ((flags & FNODE_OWNS_HOLDER) != 0 && code == FNODE_SWITCH)
    {
        delete (FormulaSourceSwitch*)data;
        data = NULL;
    }
}

void FormulaNode::SetText(LPCSTR lpszText)
{
    // A new text changes what the node means although it stays allocated, so this counts as a
    // release too.
    s_nReleases.fetch_add(1, std::memory_order_acq_rel);
    if ((flags & FNODE_OWNS_TEXT) != 0)
        delete value.text;
    value.text = new CString(lpszText);
    flags |= FNODE_OWNS_TEXT;
}

void UpdateHeight(FormulaNode* pNode)
{
    int nHeight = 0;
    if (pNode->left != NULL)
        nHeight = pNode->left->height;
    if (pNode->right != NULL && pNode->right->height > nHeight)
        nHeight = pNode->right->height;
    // A leaf gets 1, and children of height 3 and 5 give 6. The value stops at 0xFFFF, where one
    // more would wrap the WORD to 0. The children's heights must be current.
    pNode->height = (WORD)(nHeight < 0xFFFE ? nHeight + 1 : 0xFFFF);
}

void FreeTree(FormulaNode* pRoot)
{
    if (pRoot == NULL)
        return;
    FreeTree(pRoot->left);
    pRoot->left = NULL;
    FreeTree(pRoot->right);
    pRoot->right = NULL;
    delete pRoot;
}

FormulaNode* CopyTree(const FormulaNode* pRoot)
{
    // The stored height is tested, not the real depth: 500 is still copied, 501 gives null.
    if (pRoot == NULL || pRoot->height > FORMULA_MAX_TREE_HEIGHT)
        return NULL;
    FormulaNode* pCopy = new FormulaNode;
    pCopy->code = pRoot->code;
    // The record pointer is shared, so its ownership flags are dropped; otherwise both trees would
    // delete the record. It must outlive the copy's use of it.
    pCopy->flags = (BYTE)(pRoot->flags & ~(FNODE_OWNS_CALL | FNODE_OWNS_REFERENCE | FNODE_OWNS_HOLDER));
    pCopy->data = pRoot->data;
    pCopy->height = pRoot->height;
    if ((pRoot->flags & FNODE_OWNS_TEXT) != 0)
        pCopy->value.text = pRoot->value.text != NULL ? new CString(*pRoot->value.text) : NULL;
    else
        pCopy->value.number = pRoot->value.number;
    pCopy->left = CopyTree(pRoot->left);
    pCopy->right = CopyTree(pRoot->right);
    return pCopy;
}

bool TreeContainsCode(const FormulaNode* pRoot, const BYTE* pCodes, int nCount)
{
    if (pRoot == NULL)
        return false;
    for (int i = 0; i < nCount; i++)
    {
        if (pRoot->code == pCodes[i])
            return true;
    }
    return TreeContainsCode(pRoot->left, pCodes, nCount) || TreeContainsCode(pRoot->right, pCodes, nCount);
}

void CollectArguments(FormulaNode* pArgs, FormulaParamList* pList)
{
    if (pArgs == NULL || pList == NULL)
        return;
    // A comma list is left-nested: the last item is the right child of the
    // top node, the earlier ones lie down its left chain.
    int nInsertAt = pList->GetCount();
    FormulaNode* pNode = pArgs;
    while (pNode != NULL && pNode->code == FNODE_LIST)
    {
        // Each item goes in at the same index and pushes the later ones back: for a, b, c the
        // inserts are c, b, a. Items already in the list stay ahead of them.
        pList->InsertAt(nInsertAt, pNode->right);
        pNode = pNode->left;
    }
    pList->InsertAt(nInsertAt, pNode);
}
