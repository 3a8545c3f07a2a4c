// InfoRequestHeader: the 70-byte tagged header that rides at the end of an
// information item's text: the author's or editor's credit (kind 1) or the
// responsible editor (kind 2), a role word and a person's name, both
// space-filled without terminators.
#pragma once
#include "fw/afx.h"

enum
{
    INFO_HEADER_SIZE = 70,
    INFO_HEADER_TAG_SIZE = 9,
    INFO_HEADER_TEXT1_SIZE = 20,
    INFO_HEADER_TEXT2_SIZE = 40,
    INFO_HEADER_KIND_NONE = 255,
    INFO_HEADER_KIND_CREDIT = 1,
    INFO_HEADER_KIND_EDITOR = 2,
};

#pragma pack(push, 1)
struct InfoRequestHeader
{
    char szTag[INFO_HEADER_TAG_SIZE];
    BYTE cKind;
    char szText1[INFO_HEADER_TEXT1_SIZE];
    char szText2[INFO_HEADER_TEXT2_SIZE];

    InfoRequestHeader() { Init(); }
    // The tag, kind 255 and spaces in both texts.
    void Init();
    // Init, the kind, and the first 20 bytes of text1 and 40 of text2.
    void Set(BYTE cNewKind, const CString& strText1, const CString& strText2);
    // The 70 bytes as they are stored.
    CString ToString() const;
    // The first nine bytes are the tag (null: false).
    static bool IsValid(const void* pBytes);
    bool IsValid() const { return IsValid(this); }
    // The texts with every space removed, as readers show them.
    CString GetText1() const;
    CString GetText2() const;
};
#pragma pack(pop)
static_assert(sizeof(InfoRequestHeader) == INFO_HEADER_SIZE, "tagged header");
