// InfoNodeOperation: a node to add to (or take from) the information trees
// of the information pages, carried by "Info Module Operate Message" with
// wParam 2 (inside an InfoPageEnvelope).
#pragma once
#include "fw/afx.h"

enum
{
    INFO_NODE_OPERATION_MESSAGE = 2,   // the wParam that carries one
    INFO_NODE_REMOVE = 1,              // operation: the named node leaves its parent
    INFO_NODE_ADD = 0,                 // any other value adds it
};

struct InfoNodeOperation
{
    CString strParent;
    CString strName;
    int nKind;            // -1 when made
    CString strSecond;    // the node's second text (a favourites node: the file path)
    int bSelect;
    int nOperation;

    InfoNodeOperation() : nKind(-1), bSelect(0), nOperation(INFO_NODE_ADD) {}
};
