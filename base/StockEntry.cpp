/*
 * Keeps the text fields of a security record at fixed size and moves them between memory, other
 * entries and archives. Fields are read through a bounded scan and written with NUL padding,
 * because a full field has no terminator. It also owns the one shared default entry, which an
 * installed hook may overwrite on each request.
 */
#include "base/StockEntry.h"

CurrentStockHookFn CurrentStockHook = NULL;

StockEntry::StockEntry()
{
    MakeBlank();
}

StockEntry::~StockEntry()
{
}

void StockEntry::MakeBlank()
{
    // The fields are cleared one by one, since a memset over the whole object would also wipe its
    // virtual table pointer.
    memset(&m_key, 0, sizeof(m_key));
    memset(m_szName, 0, sizeof(m_szName));
    memset(m_szPinyin, 0, sizeof(m_szPinyin));
    m_lRefPrice = 0;
    m_lAvgVolume5 = 0;
}

static CString FieldText(const char* pField, int nSize)
{
    int n = 0;
    while (n < nSize && pField[n] != '\0')
        n++;
    return CString(pField, n);
}

CString StockEntry::GetName() const
{
    CString strName = FieldText(m_szName, sizeof(m_szName));
    strName.Trim();
    return strName;
}

CString StockEntry::GetPinyinInitials() const
{
    return FieldText(m_szPinyin, sizeof(m_szPinyin));
}

CString StockEntry::GetCode() const
{
    return FieldText(m_key.szCode, sizeof(m_key.szCode));
}

void StockEntry::CopyTextField(char* pField, int nSize, LPCSTR lpszText)
{
    int n = 0;
    for (; lpszText != NULL && n < nSize && lpszText[n] != '\0'; n++)
        pField[n] = lpszText[n];
    for (; n < nSize; n++)
        pField[n] = '\0';
}

void StockEntry::CopyFrom(const StockEntry* pOther)
{
    if (pOther == NULL || pOther == this)
        return;
    m_key = pOther->m_key;
    // Going through the text drops any bytes after the first NUL, so the copy is cleanly padded.
    CopyTextField(m_szName, sizeof(m_szName), FieldText(pOther->m_szName, sizeof(m_szName)));
    // The initials field holds up to four variants with NULs between them.
    memcpy(m_szPinyin, pOther->m_szPinyin, sizeof(m_szPinyin));
    m_lRefPrice = pOther->m_lRefPrice;
    m_lAvgVolume5 = pOther->m_lAvgVolume5;
}

void StockEntry::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
    {
        ar << (short)m_key.wMarketType;
        ar << GetCode();
        // The 16-byte name field even for a long-name entry, whose long name
        // follows separately.
        ar << StockEntry::GetName();
        ar << GetPinyinInitials();
        ar << (LONG)m_lRefPrice;
        ar << (LONG)m_lAvgVolume5;
    }
    else
    {
        short nType = 0;
        CString strCode, strName, strPinyin;
        LONG lRef = 0, lVolume = 0;
        ar >> nType;
        ar >> strCode;
        ar >> strName;
        ar >> strPinyin;
        ar >> lRef;
        ar >> lVolume;
        // The members change only after all six reads, so an exception during reading leaves the
        // entry as it was.
        m_key.wMarketType = (WORD)nType;
        SetStockCode(m_key, strCode);
        CopyTextField(m_szName, sizeof(m_szName), strName);
        CopyTextField(m_szPinyin, sizeof(m_szPinyin), strPinyin);
        m_lRefPrice = lRef;
        m_lAvgVolume5 = lVolume;
    }
}

StockEntry* GetDefaultStockEntry()
{
    static StockEntry s_default;
    // The initialiser of this static runs once, on the first call, so later calls keep what the
    // hook last wrote.
    static const bool s_bMade = [] {
        s_default.m_key.wMarketType = 0x1101;
        SetStockCode(s_default.m_key, "000001");
        return true;
    }();
    (void)s_bMade;
    // Every caller shares this object, so a refresh also shows through pointers returned earlier.
    if (CurrentStockHook != NULL)
        CurrentStockHook(&s_default);
    return &s_default;
}
