/*
 * Keeps one settings block in memory and moves it as a whole to and from the application profile.
 * The chosen quote fields exist twice, as text inside the block and as a separate array of
 * numbers. Loading fills only the text, so a caller has to parse it into the array, while saving
 * rewrites the text from the array. The block is stored byte for byte, so its layout and size are
 * the storage format.
 */
#include "info/ticker/NewsTickerSettings.h"
#include "base/IniFile.h"
#include "datastore/DataPaths.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace {

const char SECTION[] = "PimDynNews";
const char ENTRY[] = "PimDynNews";
const DWORD DEFAULT_FIELDS[] = {10047, 10049, 10050, 10057, 10052, 10051, 10048};
const int FIELD_TEXT_WIDTH = 6;

bool FieldsEmpty(const NewsTickerSettings& settings)
{
    return settings.szFields[0] == '\0';
}

} // namespace

NewsTickerSettings& GetNewsTickerSettings()
{
    static NewsTickerSettings* s_pSettings = NULL;
    if (s_pSettings == NULL)
    {
        s_pSettings = new NewsTickerSettings;
        SetNewsTickerDefaults(*s_pSettings);
    }
    return *s_pSettings;
}

CDWordArray& GetNewsTickerFields()
{
    static CDWordArray* s_pFields = new CDWordArray;
    return *s_pFields;
}

void SetNewsTickerDefaults(NewsTickerSettings& s)
{
    // Whatever is not set below stays zero, including the field text; LoadNewsTickerSettings
    // recognises that as an empty list.
    memset(&s, 0, sizeof(s));
    s.crStored = RGB(0, 255, 0);
    s.crWindowBack = RGB(221, 221, 221);
    s.crBack = RGB(0, 0, 0);
    s.crText = RGB(255, 255, 255);
    s.lDragAllowed = 1;
    s.lStep = 1;
    s.lPeriod = 80;
    s.lGap = 5;
    s.lManualStep = 10;
    // A negative height asks for the character height rather than the cell height.
    s.font.lfHeight = -14;
    s.font.lfWeight = FW_NORMAL;
    s.font.lfCharSet = DEFAULT_CHARSET;
    strcpy(s.font.lfFaceName, "宋体");
    s.lSingleClick = 1;
    s.wFlags = TICKER_DEFAULT_FLAGS;
    s.lDirection = TICKER_MOVE_LEFT;
    strcpy(s.szBlock, "自选板块");
}

void ParseNewsTickerFields(const NewsTickerSettings& settings, CDWordArray& fields)
{
    fields.RemoveAll();
    // The area need not end in a NUL when all 27 slots are used.
    char szText[NEWS_TICKER_FIELDS_SIZE + 1];
    // Works on a copy because the loop cuts the text by writing a NUL over each semicolon.
    memcpy(szText, settings.szFields, NEWS_TICKER_FIELDS_SIZE);
    szText[NEWS_TICKER_FIELDS_SIZE] = '\0';
    char* pszNext = szText;
    while (*pszNext != '\0' && fields.GetSize() < NEWS_TICKER_MAX_FIELDS)
    {
        char* pszEnd = strchr(pszNext, ';');
        if (pszEnd != NULL)
            *pszEnd = '\0';
        // Empty pieces are skipped: "10047;;10049" gives two identifiers. A last piece without a
        // semicolon still counts.
        if (*pszNext != '\0')
            fields.Add((DWORD)atoi(pszNext));
        if (pszEnd == NULL)
            break;
        pszNext = pszEnd + 1;
    }
}

void WriteNewsTickerFields(NewsTickerSettings& settings, const CDWordArray& fields)
{
    memset(settings.szFields, 0, sizeof(settings.szFields));
    const INT_PTR nCount = fields.GetSize() < NEWS_TICKER_MAX_FIELDS ? fields.GetSize() : NEWS_TICKER_MAX_FIELDS;
    for (INT_PTR i = 0; i < nCount; i++)
    {
        char szOne[16];
        const int nLength = _snprintf(szOne, sizeof(szOne), "%i;", (int)fields[i]);
        // Each identifier starts in its own slot of 6 characters, enough for five digits and the
        // semicolon: number 1 starts at 6, and 27 slots fill the 162 bytes exactly.
        const size_t nAt = (size_t)i * FIELD_TEXT_WIDTH;
        if (nLength <= 0 || nAt + (size_t)nLength > sizeof(settings.szFields))
            break;
        memcpy(settings.szFields + nAt, szOne, (size_t)nLength);
    }
    // Identifiers shorter than five digits leave gaps: close them so the
    // list reads as one text.
    char szPacked[NEWS_TICKER_FIELDS_SIZE];
    // For example, 99 and 10047 leave three NULs after "99;", and packing gives "99;10047;".
    // Without it a reader would stop at the first NUL.
    size_t nOut = 0;
    for (size_t i = 0; i < sizeof(settings.szFields); i++)
        if (settings.szFields[i] != '\0')
            szPacked[nOut++] = settings.szFields[i];
    memset(settings.szFields, 0, sizeof(settings.szFields));
    memcpy(settings.szFields, szPacked, nOut);
}

void LoadNewsTickerSettings()
{
    NewsTickerSettings& settings = GetNewsTickerSettings();
    // Defaults go in first, so a missing entry or one of another size leaves a complete block.
    SetNewsTickerDefaults(settings);
    CWinApp* pApp = AfxGetApp();
    BYTE* pData = NULL;
    UINT nBytes = 0;
    if (pApp != NULL && pApp->GetProfileBinary(SECTION, ENTRY, &pData, &nBytes) && pData != NULL &&
        nBytes == NEWS_TICKER_SETTINGS_SIZE)
        memcpy(&settings, pData, sizeof(settings));
    // GetProfileBinary allocates the buffer and leaves it to the caller, also when the size did
    // not match.
    delete[] pData;
    settings.lStep = 1;
    // A stored face name may run to the end of its field.
    settings.font.lfFaceName[LF_FACESIZE - 1] = '\0';
    if (FieldsEmpty(settings))
    {
        CDWordArray fields;
        for (DWORD dwField : DEFAULT_FIELDS)
            fields.Add(dwField);
        WriteNewsTickerFields(settings, fields);
    }
}

void SaveNewsTickerSettings()
{
    NewsTickerSettings& settings = GetNewsTickerSettings();
    // An empty array leaves the text alone, so saving before the fields were parsed does not wipe
    // the stored choice.
    if (GetNewsTickerFields().GetSize() > 0)
        WriteNewsTickerFields(settings, GetNewsTickerFields());
    CWinApp* pApp = AfxGetApp();
    if (pApp != NULL)
        pApp->WriteProfileBinary(SECTION, ENTRY, (LPBYTE)&settings, sizeof(settings));
}

int GetNewsTickerPauseSeconds()
{
    return GetIniInt("PauseTimeSec", "PauseTimeSec", 5, GetAppProfilePath());
}
