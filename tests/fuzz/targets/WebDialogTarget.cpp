// The web dialog's file answers (type 8 and 9 records of any length) and
// the submitted form text it turns into the add-account request.
#include "FuzzHelpers.h"
#include "info/webview/WebDialogRequests.h"
#include <vector>

using namespace fuzz;

namespace {

void FileAnswerSeeds(std::vector<Bytes>& seeds)
{
    // A 20-byte head whose byte 16 matches the two records below. Each record is a 260-byte name
    // field, a 4-byte length and the content; the length says 3 though 4 bytes follow, the closing
    // zero being uncounted.
    Bytes b(20, 0);
    b[0] = 9;
    b[16] = 2;
    for (const char* pszName : {"a.txt", "..\\b.txt"})
    {
        Bytes name(260, 0);
        memcpy(name.data(), pszName, strlen(pszName));
        b.insert(b.end(), name.begin(), name.end());
        const int nLength = 3;
        b.insert(b.end(), (const BYTE*)&nLength, (const BYTE*)&nLength + 4);
        b.insert(b.end(), {'x', 'y', 'z', 0});
    }
    seeds.push_back(b);
    // A head of zeros with no record behind it.
    seeds.push_back(Bytes(20, 0));
}

void RunFileAnswer(const BYTE* pData, size_t nSize)
{
    size_t nSeen = 0;
    WalkFileAnswer(pData, (int)nSize, [&](const CString& strName, const BYTE* pContent, int nLength) {
        if (strName.GetLength() > 260 || nLength < 0 || pContent < pData || pContent + nLength > pData + nSize)
            abort();
        nSeen += (size_t)nLength;
    });
    // Each content may lie inside the input and still overlap another; the sum catches that, as
    // two contents of 60 bytes from a 100-byte input give 120.
    if (nSeen > nSize)
        abort();
}

void FormSeeds(std::vector<Bytes>& seeds)
{
    Bytes b;
    AddText(b, "PimAddUsrCommand=1&user=u&password=p&checkpassword=p&limit=3&overtime=30&comment=%D5%C5+x");
    seeds.push_back(b);
}

void RunForm(const BYTE* pData, size_t nSize)
{
    // The parser gets a C string, so the copy is terminated here; a zero byte within the input
    // ends the text early.
    std::vector<char> text(pData, pData + nSize);
    text.push_back('\0');
    const AddUserForm form = ParseAddUserForm(text.data());
    CheckAddUserForm(form);
    // One guard byte follows the request; if it is no longer 0xCC, the builder wrote past
    // WEBDLG_ADD_USER_SIZE.
    std::vector<BYTE> packet(WEBDLG_ADD_USER_SIZE + 1, 0xCC);
    BuildAddUserRequest(form, 1, packet.data());
    if (packet[WEBDLG_ADD_USER_SIZE] != 0xCC)
        abort();
    BuildExpressRequest(text.data(), 1);
}

} // namespace

FUZZ_TARGET(webfileanswer, "answer.webfiles", "answer", FileAnswerSeeds, RunFileAnswer, NULL, NULL);
FUZZ_TARGET(webform, "text.webform", "text", FormSeeds, RunForm, NULL, NULL);
