// CImageList and the thread's image list map.
#include "fw/ImageList.h"
#include "fw/DC.h"
#include "fw/Bitmap.h"
#include "fw/ModuleState.h"
#include "fw/Wnd.h"

// Gives a common-control image list an owning C++ object and forwards operations to the ImageList_
// functions. The Create overloads make a new handle and pass it to Attach, which records the
// object in the handle map so that the handle can be traced back to it. Detach undoes both steps
// and hands the handle to the caller, while DeleteImageList and the destructor detach and then
// destroy. The static drag functions act on a drag state kept by the common controls, not by one
// object.
IMPLEMENT_DYNCREATE(CImageList, CObject)

CHandleMap<CImageList, HIMAGELIST>& AFXAPI AfxMapHIMAGELIST()
{
    return AfxHandleMap<CImageList, HIMAGELIST>();
}

CImageList::CImageList()
    : m_hImageList(NULL)
{
}

CImageList::~CImageList()
{
    DeleteImageList();
}

HIMAGELIST CImageList::GetSafeHandle() const
{
    // The pointer is laundered through AfxNullableThis because a compiler may assume that this is
    // not NULL and drop a direct test.
    const CImageList* p = AfxNullableThis(this);
    return p == NULL ? NULL : p->m_hImageList;
}

CImageList* PASCAL CImageList::FromHandle(HIMAGELIST hImageList)
{
    return AfxMapHIMAGELIST().FromHandle(hImageList);
}

CImageList* PASCAL CImageList::FromHandlePermanent(HIMAGELIST hImageList)
{
    // Looks up permanent entries only, such as those Attach makes, where FromHandle goes through
    // the map's general lookup.
    return AfxMapHIMAGELIST().LookupPermanent(hImageList);
}

void PASCAL CImageList::DeleteTempMap()
{
    AfxMapHIMAGELIST().DeleteTemp();
}

// Takes ownership of the handle: the destructor will destroy it unless Detach is called first. The
// object must be empty on entry.
BOOL CImageList::Attach(HIMAGELIST hImageList)
{
    ASSERT(m_hImageList == NULL);
    // A failed ImageList_ call in a Create overload arrives here as NULL, which is how Create
    // comes to return FALSE.
    if (hImageList == NULL)
        return FALSE;
    m_hImageList = hImageList;
    AfxMapHIMAGELIST().SetPermanent(m_hImageList, this);
    return TRUE;
}

// Gives up ownership without destroying the list. The map entry goes too, so the handle no longer
// leads to this object; on an empty object the result is NULL.
HIMAGELIST CImageList::Detach()
{
    HIMAGELIST hImageList = m_hImageList;
    if (hImageList != NULL)
        AfxMapHIMAGELIST().RemoveHandle(hImageList);
    m_hImageList = NULL;
    return hImageList;
}

BOOL CImageList::DeleteImageList()
{
    if (m_hImageList == NULL)
        return FALSE;
    // Detach runs first, so the map entry and the member are already cleared when the handle is
    // destroyed, and a second call returns FALSE.
    return ImageList_Destroy(Detach());
}

BOOL CImageList::Create(int cx, int cy, UINT nFlags, int nInitial, int nGrow)
{
    return Attach(ImageList_Create(cx, cy, nFlags, nInitial, nGrow));
}

BOOL CImageList::Create(UINT nBitmapID, int cx, int nGrow, COLORREF crMask)
{
    return Create(MAKEINTRESOURCE(nBitmapID), cx, nGrow, crMask);
}

BOOL CImageList::Create(LPCTSTR lpszBitmapID, int cx, int nGrow, COLORREF crMask)
{
    // Finds the module that holds the bitmap, since the resource need not be in the executable
    // itself.
    HINSTANCE hInst = AfxFindResourceHandle(lpszBitmapID, RT_BITMAP);
    return Attach(ImageList_LoadImage(hInst, lpszBitmapID, cx, nGrow, crMask, IMAGE_BITMAP, 0));
}

BOOL CImageList::Create(CImageList& imagelist1, int nImage1, CImageList& imagelist2,
    int nImage2, int dx, int dy)
{
    return Attach(ImageList_Merge(imagelist1.m_hImageList, nImage1,
        imagelist2.m_hImageList, nImage2, dx, dy));
}

BOOL CImageList::Create(CImageList* pImageList)
{
    // The duplicate is a separate list, so each object can destroy its own handle.
    return Attach(ImageList_Duplicate(pImageList->GetSafeHandle()));
}

BOOL CImageList::SetImageCount(UINT uNewCount)
{
    return ImageList_SetImageCount(m_hImageList, uNewCount);
}

int CImageList::GetImageCount() const
{
    return ImageList_GetImageCount(m_hImageList);
}

COLORREF CImageList::SetBkColor(COLORREF cr)
{
    return ImageList_SetBkColor(m_hImageList, cr);
}

COLORREF CImageList::GetBkColor() const
{
    return ImageList_GetBkColor(m_hImageList);
}

BOOL CImageList::GetImageInfo(int nImage, IMAGEINFO* pImageInfo) const
{
    return ImageList_GetImageInfo(m_hImageList, nImage, pImageInfo);
}

int CImageList::Add(CBitmap* pbmImage, CBitmap* pbmMask)
{
    // The list takes copies of the pixels; the caller still owns both bitmaps.
    return ImageList_Add(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(),
        (HBITMAP)pbmMask->GetSafeHandle());
}

int CImageList::Add(CBitmap* pbmImage, COLORREF crMask)
{
    return ImageList_AddMasked(m_hImageList, (HBITMAP)pbmImage->GetSafeHandle(), crMask);
}

int CImageList::Add(HICON hIcon)
{
    // Index -1 makes ImageList_ReplaceIcon append the icon instead of replacing an image.
    return ImageList_ReplaceIcon(m_hImageList, -1, hIcon);
}

BOOL CImageList::Remove(int nImage)
{
    return ImageList_Remove(m_hImageList, nImage);
}

BOOL CImageList::Replace(int nImage, CBitmap* pbmImage, CBitmap* pbmMask)
{
    return ImageList_Replace(m_hImageList, nImage, (HBITMAP)pbmImage->GetSafeHandle(),
        (HBITMAP)pbmMask->GetSafeHandle());
}

int CImageList::Replace(int nImage, HICON hIcon)
{
    return ImageList_ReplaceIcon(m_hImageList, nImage, hIcon);
}

HICON CImageList::ExtractIcon(int nImage)
{
    // Each call creates a new icon, which the caller must free with DestroyIcon.
    return ImageList_GetIcon(m_hImageList, nImage, ILD_NORMAL);
}

BOOL CImageList::Draw(CDC* pDC, int nImage, POINT pt, UINT nStyle)
{
    return ImageList_Draw(m_hImageList, nImage, pDC->GetSafeHdc(), pt.x, pt.y, nStyle);
}

BOOL CImageList::SetOverlayImage(int nImage, int nOverlay)
{
    // nOverlay is a one-based overlay number, the one later given to INDEXTOOVERLAYMASK when
    // drawing; nImage is the usual zero-based index.
    return ImageList_SetOverlayImage(m_hImageList, nImage, nOverlay);
}

BOOL CImageList::Copy(int iDst, int iSrc, UINT uFlags)
{
    // The same handle serves as source and destination, so both indexes refer to this list.
    return ImageList_Copy(m_hImageList, iDst, m_hImageList, iSrc, uFlags);
}

BOOL CImageList::Copy(int iDst, CImageList* pSrc, int iSrc, UINT uFlags)
{
    return ImageList_Copy(m_hImageList, iDst, pSrc->GetSafeHandle(), iSrc, uFlags);
}

BOOL CImageList::DrawIndirect(IMAGELISTDRAWPARAMS* pimldp)
{
    // The list drawn is the one in pimldp->himl; this object's own handle is not used.
    return ImageList_DrawIndirect(pimldp);
}

BOOL CImageList::DrawIndirect(CDC* pDC, int nImage, POINT pt, SIZE sz, POINT ptOrigin,
    UINT fStyle, DWORD dwRop, COLORREF rgbBack, COLORREF rgbFore,
    DWORD fState, DWORD Frame, COLORREF crEffect)
{
    IMAGELISTDRAWPARAMS drawing;
    // Clears the fields not assigned below. With the default arguments the size is the V3 one; a
    // nonzero fState, for example, selects the full structure.
    memset(&drawing, 0, sizeof(drawing));
    // The older, shorter record unless the newer fields are used.
    drawing.cbSize = (fState == 0 && Frame == 0 && crEffect == CLR_DEFAULT)
        ? IMAGELISTDRAWPARAMS_V3_SIZE : sizeof(IMAGELISTDRAWPARAMS);
    drawing.himl = m_hImageList;
    drawing.i = nImage;
    drawing.hdcDst = pDC->GetSafeHdc();
    drawing.x = pt.x;
    drawing.y = pt.y;
    drawing.cx = sz.cx;
    drawing.cy = sz.cy;
    drawing.xBitmap = ptOrigin.x;
    drawing.yBitmap = ptOrigin.y;
    drawing.rgbBk = rgbBack;
    drawing.rgbFg = rgbFore;
    drawing.fStyle = fStyle;
    drawing.dwRop = dwRop;
    // These last three fields lie beyond the V3 size. When that size is chosen they hold just the
    // values 0, 0 and CLR_DEFAULT.
    drawing.fState = fState;
    drawing.Frame = Frame;
    drawing.crEffect = crEffect;
    return ImageList_DrawIndirect(&drawing);
}

BOOL CImageList::SetDragCursorImage(int nDrag, CPoint ptHotSpot)
{
    return ImageList_SetDragCursorImage(m_hImageList, nDrag, ptHotSpot.x, ptHotSpot.y);
}

// Starts a drag, to be followed by DragEnter, DragMove calls, DragLeave and finally EndDrag, which
// releases the drag image.
BOOL CImageList::BeginDrag(int nImage, CPoint ptHotSpot)
{
    return ImageList_BeginDrag(m_hImageList, nImage, ptHotSpot.x, ptHotSpot.y);
}

void PASCAL CImageList::EndDrag()
{
    ImageList_EndDrag();
}

BOOL PASCAL CImageList::DragMove(CPoint pt)
{
    return ImageList_DragMove(pt.x, pt.y);
}

// Locks updates to the window while the image is shown; DragLeave with the same window unlocks it.
// The point is relative to the window's upper left corner, not its client area.
BOOL PASCAL CImageList::DragEnter(CWnd* pWndLock, CPoint point)
{
    return ImageList_DragEnter(pWndLock->GetSafeHwnd(), point.x, point.y);
}

BOOL PASCAL CImageList::DragLeave(CWnd* pWndLock)
{
    return ImageList_DragLeave(pWndLock->GetSafeHwnd());
}

// Hides or shows the image without locking the window, so the window can be repainted in the
// middle of a drag.
BOOL PASCAL CImageList::DragShowNolock(BOOL bShow)
{
    return ImageList_DragShowNolock(bShow);
}

CImageList* PASCAL CImageList::GetDragImage(LPPOINT lpPoint, LPPOINT lpPointHotSpot)
{
    return CImageList::FromHandle(ImageList_GetDragImage(lpPoint, lpPointHotSpot));
}
