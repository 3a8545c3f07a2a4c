/*
 * Keeps a tree of bar records and moves it to or from an archive, depth first. Each node writes
 * its own fields, then a child count, then the children one level deeper. Reading takes the fields
 * in exactly the written order, so the two halves must change together. pBar and nReserved are not
 * archived.
 */
#include "uilib/docking/UxBarTreeNode.h"
#include "uilib/docking/UxBarLayoutState.h"
#include "fw/ArchiveException.h"

BarTreeNode::BarTreeNode()
    : nBarID(59423), nDockBarID(59423), nRing(0), nMRUWidth(50), dwBarStyle(0), dwFlags(0), dwMRUFloatStyle(0),
      dwFrameStyle(WS_CHILD), nHiddenLength(0), ptFloat(0, 0), ptMRUFloatPos(0, 0), rcMRUDockPos(0, 0, 0, 0),
      rcFrame(0, 0, 200, 200), rcInContainer(0, 0, 200, 200), sizeDockedH(200, 200), sizeDockedV(300, 300),
      sizeFloated(200, 200), pBar(NULL), nReserved(-1)
{
}

BarTreeNode::~BarTreeNode()
{
    // Deleting a child runs this destructor for its own children, so the whole subtree goes. The
    // bar behind pBar is not deleted.
    for (INT_PTR i = 0; i < children.GetSize(); i++)
        delete children[i];
}

void BarTreeNode::Serialize(CArchive& ar, int nDepth)
{
    if (ar.IsStoring())
    {
        ar << (LONG)nBarID << (LONG)nDockBarID << (LONG)nRing << (LONG)nMRUWidth << dwBarStyle << dwFlags
           << dwMRUFloatStyle;
        ar << (LONG)ptFloat.x << (LONG)ptFloat.y << (LONG)ptMRUFloatPos.x << (LONG)ptMRUFloatPos.y;
        ar << (LONG)rcMRUDockPos.left << (LONG)rcMRUDockPos.top << (LONG)rcMRUDockPos.right
           << (LONG)rcMRUDockPos.bottom;
        ar << (LONG)rcFrame.left << (LONG)rcFrame.top << (LONG)rcFrame.right << (LONG)rcFrame.bottom;
        ar << dwFrameStyle << (LONG)nHiddenLength;
        ar << (LONG)rcInContainer.left << (LONG)rcInContainer.top << (LONG)rcInContainer.right
           << (LONG)rcInContainer.bottom;
        ar << (LONG)sizeDockedH.cx << (LONG)sizeDockedH.cy << (LONG)sizeDockedV.cx << (LONG)sizeDockedV.cy
           << (LONG)sizeFloated.cx << (LONG)sizeFloated.cy;
        ar << (DWORD)children.GetSize();
        for (INT_PTR i = 0; i < children.GetSize(); i++)
            children[i]->Serialize(ar, nDepth + 1);
        return;
    }
    // The root is depth 0, so level 64 is still read and level 65 throws before taking any bytes.
    if (nDepth > MAX_DEPTH)
        AfxThrowArchiveException(CArchiveException::genericException, ar.m_strFileName);
    // These 31 values plus the child count make 32 four-byte items, the 128 bytes of MIN_BYTES. A
    // new field must change this size, the unpacking below and MIN_BYTES.
    LONG v[31];
    for (LONG& l : v)
        ar >> l;
    int i = 0;
    nBarID = v[i++]; nDockBarID = v[i++]; nRing = v[i++]; nMRUWidth = v[i++];
    dwBarStyle = (DWORD)v[i++]; dwFlags = (DWORD)v[i++]; dwMRUFloatStyle = (DWORD)v[i++];
    ptFloat = CPoint(v[i], v[i + 1]); i += 2;
    ptMRUFloatPos = CPoint(v[i], v[i + 1]); i += 2;
    rcMRUDockPos = CRect(v[i], v[i + 1], v[i + 2], v[i + 3]); i += 4;
    rcFrame = CRect(v[i], v[i + 1], v[i + 2], v[i + 3]); i += 4;
    dwFrameStyle = (DWORD)v[i++]; nHiddenLength = v[i++];
    rcInContainer = CRect(v[i], v[i + 1], v[i + 2], v[i + 3]); i += 4;
    sizeDockedH = CSize(v[i], v[i + 1]); i += 2;
    sizeDockedV = CSize(v[i], v[i + 1]); i += 2;
    sizeFloated = CSize(v[i], v[i + 1]); i += 2;
    DWORD nChildren = 0;
    ar >> nChildren;
    // Checked before the loop, so a damaged count fails here and does not drive allocations.
    CUxBarLayoutState::CheckCount(ar, nChildren, MIN_BYTES);
    for (DWORD n = 0; n < nChildren; n++)
    {
        BarTreeNode* pChild = new BarTreeNode;
        // Added before it is read: if the nested read throws, the child already belongs to this
        // node and its destructor frees it.
        children.Add(pChild);
        pChild->Serialize(ar, nDepth + 1);
    }
}
