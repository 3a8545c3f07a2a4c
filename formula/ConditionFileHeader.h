// ConditionFileHeader: the first record of the saved screening-condition
// file (Setting\condition.ini): the number of condition entries that
// follow, a version and a signature text. Only the version tells a valid
// file; the signature is kept but never compared.
#pragma once
#include "fw/afx.h"

class CArchive;

enum
{
    CONDITION_FILE_VERSION = 100001001,
};

class ConditionFileHeader
{
public:
    // count 0, version CONDITION_FILE_VERSION, signature "HowAreYou!".
    ConditionFileHeader();

    bool IsValid() const { return version == CONDITION_FILE_VERSION; }
    // count, version (little-endian 32-bit) and the signature in the
    // framework's string form, both directions. Archive exceptions pass to
    // the caller.
    void Serialize(CArchive& ar);

    long count;
    long version;
    CString signature;
};
