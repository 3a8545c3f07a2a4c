// CPublicData: the shared-object table that the main window hands to any
// module that knows only the main window ("Compile Data", wParam 0).
#include "base/PublicData.h"
#include "base/FormulaLookups.h"
#include "base/PictureList.h"
#include "base/FormulaTable.h"
#include "fw/WinApp.h"

namespace {

const UINT PICTURE_LIST_BITMAP = 28601;
const int PICTURE_WIDTH = 16;
const COLORREF PICTURE_MASK = RGB(0, 128, 128);

} // namespace

// Builds the table once; later calls return its size and ignore their arguments. Receivers get
// bare void pointers, so the order is the contract: formula tables at 0 to 2, then function, data
// source, colours and pictures at 3 to 6, further objects from 7.
int CPublicData::RegisterSharedObjects(std::initializer_list<void*> further)
{
    if (m_sharedObjects.GetSize() > 0)
        return (int)m_sharedObjects.GetSize();

    for (int i = 0; i < 3; i++)
    {
        if (m_apFormulaTables[i] == NULL)
            m_apFormulaTables[i] = new CFormulaTable;
        m_sharedObjects.Add(m_apFormulaTables[i]);
    }
    // The typed pointer makes the compiler check the signature before the cast discards it.
    int (*pfnBottomList)(CObject*, int, int, char) = &UpdateBottomIndicatorList;
    m_sharedObjects.Add(reinterpret_cast<void*>(pfnBottomList));
    m_sharedObjects.Add(m_pDataSource);
    m_sharedObjects.Add(&m_colorList);
    if (m_pPictureList == NULL)
    {
        m_pPictureList = new CPictureList;
        if (!m_pPictureList->Create(PICTURE_LIST_BITMAP, PICTURE_WIDTH, 0, PICTURE_MASK))
            AfxMessageBox("图片装入不成功,和图片相关的显示将无法进行!", MB_OK);
    }
    m_sharedObjects.Add(m_pPictureList);

    for (void* p : further)
    {
        // The first null ends the list: {a, NULL, b} adds only a, giving 8 entries.
        if (p == NULL)
            break;
        m_sharedObjects.Add(p);
    }
    return (int)m_sharedObjects.GetSize();
}
