// FormulaNode: one node of a compiled formula's syntax tree, with up to two
// children, a one-byte code naming the construct, ownership flags, a record
// pointer (call, reference, data-source holder) and a number or a text.
// Also the operations that free, copy and search trees.
#pragma once
#include "fw/afx.h"

class FormulaParamList;

// Node codes.
enum : BYTE
{
    FNODE_NONE = 0,
    FNODE_NOT = 33,
    FNODE_MUL = 42,
    FNODE_ADD = 43,
    FNODE_SUB = 45,
    FNODE_DIV = 47,
    FNODE_LT = 60,
    FNODE_EQ = 61,
    FNODE_GT = 62,
    FNODE_NUMBER = 64,
    FNODE_POW = 94,
    FNODE_NAME = 96,
    FNODE_ABS = 124,
    FNODE_SIN = 151,
    FNODE_COS = 152,
    FNODE_EXP = 153,
    FNODE_SQRT = 154,
    FNODE_LOGX = 155,
    FNODE_TAN = 156,
    FNODE_COT = 157,
    FNODE_ASIN = 158,
    FNODE_ACOS = 159,
    FNODE_ATAN = 160,
    FNODE_GE = 161,
    FNODE_LE = 162,
    FNODE_NE = 163,
    FNODE_OR = 164,
    FNODE_AND = 165,
    FNODE_STATEMENTS = 166,
    FNODE_LIST = 167,
    FNODE_ASSIGN = 168,
    FNODE_OUTPUT = 169,
    FNODE_CALL = 170,
    FNODE_REFERENCE = 171,
    FNODE_SWITCH = 172,
    FNODE_OPERATOR_ERROR = 255,
};

// Node flags.
enum : BYTE
{
    FNODE_OWNS_TEXT = 0x01,
    FNODE_EVALUATING = 0x02,   // evaluated by the compiler right now
    FNODE_OWNS_CALL = 0x04,
    FNODE_OWNS_REFERENCE = 0x08,
    FNODE_OWNS_HOLDER = 0x10,
    FNODE_LITERAL = 0x20,
};

struct FormulaNode
{
    FormulaNode() : left(NULL), right(NULL), code(0), flags(0), height(1), data(NULL) { value.number = 0.0; }
    virtual ~FormulaNode() { Destroy(); }

    // Releases what the node owns (text, call record, reference record, data
    // source and holder, each by its flag) and clears the pointers.
    void Destroy();

    bool HasText() const { return (flags & FNODE_OWNS_TEXT) != 0 && value.text != NULL; }
    // The node's text, or empty.
    CString GetText() const { return HasText() ? *value.text : CString(); }
    // Takes a copy of the text (the node owns it from now on).
    void SetText(LPCSTR lpszText);

    FormulaNode* left;
    FormulaNode* right;
    BYTE code;
    BYTE flags;
    WORD height;  // levels of the subtree below and with this node (the compiler bounds it)
    void* data;   // call record, reference record or data-source holder
    union
    {
        double number;
        CString* text;
    } value;

private:
    FormulaNode(const FormulaNode&) = delete;
    FormulaNode& operator=(const FormulaNode&) = delete;
};

// The deepest tree the compiler builds: evaluation and copies walk trees
// recursively, so a deeper one is reported instead of built.
const int FORMULA_MAX_TREE_HEIGHT = 500;

// Sets the node's height from its children's.
void UpdateHeight(FormulaNode* pNode);

// Frees a whole tree (left, right, then the node); nothing for null.
void FreeTree(FormulaNode* pRoot);
// Counts the nodes released (FormulaNode::Destroy) on every thread: while
// it stays the same, no node has been freed or given up what it owned, so
// that a node's address still means the same node, with the same record
// and text (what a cache of the trees' shape keys on, FormulaCallMemo).
unsigned long FormulaNodeReleases();
// A deep copy. Records are shared with the source and not owned by the
// copy. Null for null. Copies at most a fixed depth; a deeper tree (which
// the compiler never builds) gives null.
FormulaNode* CopyTree(const FormulaNode* pRoot);
// Pre-order search for a node whose code is one of the codes.
bool TreeContainsCode(const FormulaNode* pRoot, const BYTE* pCodes, int nCount);
// The codes of assignments and outputs (168, 169), for TreeContainsCode.
extern const BYTE g_assignmentCodes[2];
// Collects the items of an argument tree (a comma list, or one argument)
// into the list, in order. The nodes stay owned by the tree.
void CollectArguments(FormulaNode* pArgs, FormulaParamList* pList);
