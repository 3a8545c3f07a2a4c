// The skin pictures of the folder newface\ beside the program: face.ini
// names them (a decimal count n, then n file names separated by white
// space), and the set loads each as a large (32 x 32) and a small
// (16 x 16) picture into two image lists, and every third picture (0, 3,
// 6 ...) into two reduced lists as well. No window draws from the set yet.
//
// face.ini is outside input: n is held to the names the file holds and each
// name to MAX_PATH - 1 characters. Each picture file is read once; the
// bitmap file reader checks those bytes and the picture is made of the same
// bytes, so a file changed between a check and a second read can never reach
// GDI unchecked. A picture that cannot be read takes no place in the lists
// but keeps its empty slot in the bitmap arrays.
#pragma once
#include "fw/afx.h"
#include "fw/afxgdi.h"
#include "fw/ImageList.h"
#include <vector>

#define FACE_FOLDER "newface\\"
#define FACE_INDEX_FILE "face.ini"

enum
{
    FACE_LARGE_SIZE = 32,
    FACE_SMALL_SIZE = 16,
    FACE_LIST_GROWTH = 70,
    FACE_MASK_COLOR = 1,
    FACE_INDEX_MAX_BYTES = 0x100000,
};

class FaceImageSet
{
public:
    // Loads the set of <program folder>newface\.
    FaceImageSet();
    // Loads the set of the folder (with its trailing backslash).
    explicit FaceImageSet(LPCSTR lpszFolder);
    ~FaceImageSet();

    // 1 after the walk over the names (pictures that could not be read
    // included); 0 when face.ini is missing or names no count (the set
    // stays empty and the lists uncreated).
    BOOL Load(LPCSTR lpszFolder);

    // The count n and the names of face.ini's text: n held to the names
    // present, each name cut to MAX_PATH - 1 characters. FALSE when the
    // text starts with no number.
    static BOOL ParseIndex(const char* pText, size_t nLength, std::vector<CString>& names);

    CImageList m_largeList;
    CImageList m_smallList;
    CImageList m_largeReducedList;
    CImageList m_smallReducedList;
    std::vector<HBITMAP> m_largeBitmaps;    // one slot per name, NULL when not read
    std::vector<HBITMAP> m_smallBitmaps;
    int m_nCount;
    int m_nReducedCount;                    // n / 3

private:
    void Free();
    FaceImageSet(const FaceImageSet&) = delete;
    FaceImageSet& operator=(const FaceImageSet&) = delete;
};
