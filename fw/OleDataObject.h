// COleDataObject: the receiving side of data transfer, a wrapper of an
// IDataObject (what a drop target is given, or the clipboard's contents).
//
// A request without a FORMATETC asks for the format's content aspect on
// any medium; GetGlobalData asks for an HGLOBAL (a copy the caller frees
// with GlobalFree), GetFileData for a file to read (the caller deletes it).
#pragma once
#include "fw/FwDefs.h"
#include <ole2.h>
#include "fw/File.h"

class COleDataObject
{
public:
    COleDataObject();
    ~COleDataObject();

    // Takes lpDataObject; with bAutoRelease it is released by Release or
    // the destructor.
    void Attach(LPDATAOBJECT lpDataObject, BOOL bAutoRelease = TRUE);
    // Gives the data object back without releasing it.
    LPDATAOBJECT Detach();
    void Release();
    // Attaches the clipboard's current contents (OleGetClipboard); FALSE
    // when the clipboard cannot be opened.
    BOOL AttachClipboard();
    // The attached object, AddRef'd when asked.
    LPDATAOBJECT GetIDataObject(BOOL bAddRef);

    // The formats offered, through GetNextFormat (FALSE after the last).
    void BeginEnumFormats();
    BOOL GetNextFormat(LPFORMATETC lpFormatEtc);

    BOOL IsDataAvailable(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
    // The data on its medium; the caller releases it (ReleaseStgMedium).
    BOOL GetData(CLIPFORMAT cfFormat, LPSTGMEDIUM lpStgMedium, LPFORMATETC lpFormatEtc = NULL);
    HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);
    // A memory file with the data (HGLOBAL or stream) or the named file
    // (file medium); NULL when the data is not available.
    CFile* GetFileData(CLIPFORMAT cfFormat, LPFORMATETC lpFormatEtc = NULL);

protected:
    LPDATAOBJECT m_lpDataObject;
    LPENUMFORMATETC m_lpEnumerator;
    BOOL m_bAutoRelease;
    BOOL m_bClipboard;

private:
    COleDataObject(const COleDataObject&) = delete;
    void operator=(const COleDataObject&) = delete;
};

// The FORMATETC a request without one uses: cfFormat, content aspect, all
// of the object (lindex -1), any medium. Returns lpFormatEtc when given.
LPFORMATETC AFXAPI AfxFillFormatEtc(LPFORMATETC lpFormatEtc, CLIPFORMAT cfFormat,
                                    LPFORMATETC lpFormatEtcFill);
