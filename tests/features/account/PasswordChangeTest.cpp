// The password change: sealed fields, the 228-byte request, the input
// checks and the dialog.
#include "features/account/AccountRes.h"
#include "features/account/DlgChangePassword.h"
#include "features/account/PasswordChange.h"
#include "market/PacketHead.h"
#include <gtest/gtest.h>
#include <string>

namespace {

// Zeroing the whole structure pads a short name and gives two structures equal bytes before
// sealing. A name of 64 bytes fills szUser completely and leaves no terminator.
PasswordChangeFields UserFields(const std::string& strUser)
{
    PasswordChangeFields fields;
    memset(&fields, 0, sizeof(fields));
    memcpy(fields.szUser, strUser.data(), strUser.size() < 64 ? strUser.size() : 64);
    return fields;
}

bool Contains(const BYTE* p, size_t n, const std::string& strNeedle)
{
    // The length is passed on so that zero bytes inside the structure do not end the search.
    return std::string((const char*)p, n).find(strNeedle) != std::string::npos;
}

} // namespace

TEST(PasswordChange, SealedFieldsOpenOnlyWithTheOldPassword)
{
    const std::string strLong(64, 'p');
    struct Case
    {
        const char* what;
        std::string strOld;
        std::string strNew;
    };
    const Case cases[] = {
        {"plain", "oldpass", "newpass1"},
        {"empty old password", "", "fresh"},
        {"64-byte new password", "old", strLong},
    };
    for (const Case& c : cases)
    {
        PasswordChangeFields fields = UserFields("user01");
        ASSERT_TRUE(SealPasswordChange(fields, c.strOld.data(), (int)c.strOld.size(), c.strNew.data(),
                                       (int)c.strNew.size()))
            << c.what;
        // Neither password travels in clear; the tail of the old field is zero.
        EXPECT_FALSE(Contains((const BYTE*)&fields, sizeof(fields), c.strNew)) << c.what;
        // An empty text is found in any string, so the search has to be skipped for the empty old
        // password.
        EXPECT_TRUE(c.strOld.empty() || !Contains((const BYTE*)&fields, sizeof(fields), c.strOld)) << c.what;
        // The sealed old field uses no more than its first 48 bytes.
        for (int i = 48; i < 64; i++)
            EXPECT_EQ(0, fields.oldField[i]) << c.what;
        CString strOpened;
        ASSERT_TRUE(OpenPasswordChange(fields, c.strOld.data(), (int)c.strOld.size(), strOpened)) << c.what;
        EXPECT_EQ(c.strNew, std::string(strOpened)) << c.what;
        EXPECT_FALSE(OpenPasswordChange(fields, "wrong", 5, strOpened)) << c.what;
        // strOpened held the new password from the successful open, so this shows that a failed
        // open clears its output too.
        EXPECT_TRUE(strOpened.IsEmpty());
        // Another user field, or a changed byte, breaks the tag.
        PasswordChangeFields other = fields;
        other.szUser[0] ^= 1;
        EXPECT_FALSE(OpenPasswordChange(other, c.strOld.data(), (int)c.strOld.size(), strOpened)) << c.what;
        // Copying again undoes the changed user byte. Otherwise the next open would fail because
        // of the user field and prove nothing about newField.
        other = fields;
        other.newField[5] ^= 1;
        EXPECT_FALSE(OpenPasswordChange(other, c.strOld.data(), (int)c.strOld.size(), strOpened)) << c.what;
    }
    // Two seals of the same passwords differ (a new nonce each time).
    PasswordChangeFields a = UserFields("u"), b = UserFields("u");
    ASSERT_TRUE(SealPasswordChange(a, "o", 1, "n", 1));
    ASSERT_TRUE(SealPasswordChange(b, "o", 1, "n", 1));
    // User and passwords are equal and the structures began as zeros, so a difference can come
    // only from sealing.
    EXPECT_NE(0, memcmp(&a, &b, sizeof(a)));
    // A new password of 65 bytes is not sealed.
    const std::string strTooLong(65, 'x');
    // The field takes up to 64 bytes, and a longer password is refused instead of being cut.
    EXPECT_FALSE(SealPasswordChange(a, "o", 1, strTooLong.data(), 65));
}

TEST(PasswordChange, RequestLayout)
{
    PasswordChangeFields fields = UserFields(std::string(64, 'u'));
    const BYTE nonce[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Passing the nonce fixes its value, which lets the packet be compared byte by byte; the other
    // tests leave it out and get a new one.
    ASSERT_TRUE(SealPasswordChange(fields, "old", 3, "new", 3, nonce));
    BYTE packet[PASSWORD_CHANGE_SIZE];
    // The filler makes bytes that the builder skips show up as 0xEE, so the zeros expected from
    // 212 to 227 must really have been written.
    memset(packet, 0xEE, sizeof(packet));
    BuildPasswordChangePacket(fields, 7, 0x1234, packet);
    PacketHead head;
    memcpy(&head, packet, sizeof(head));
    EXPECT_EQ(268, head.wType);
    EXPECT_EQ(7, head.cRequestIndex);
    EXPECT_EQ(0x1234, head.lRequester);
    EXPECT_EQ(25, head.nCount);
    // The head takes 20 bytes and the user field 64, so the sealed part starts at 84 with the
    // nonce.
    EXPECT_EQ(0, memcmp(packet + 20, std::string(64, 'u').data(), 64));   // the whole field, no terminator
    EXPECT_EQ(0, memcmp(packet + 84, nonce, 16));
    for (int i = 212; i < 228; i++)
        EXPECT_EQ(0, packet[i]) << i;
}

TEST(PasswordChange, AnswerText)
{
    BYTE answer[40];
    memset(answer, 0, sizeof(answer));
    // The bytes 0C 01 are the type 268 in little-endian order, the same number as in the request.
    // With 0D, below, the type is another one and no text is returned.
    answer[0] = 0x0C;
    answer[1] = 0x01;
    EXPECT_STREQ("", PasswordChangeAnswerText(answer, sizeof(answer)));
    // The text starts at offset 24 and its six characters take 12 bytes. A received size of 28
    // leaves four of them, which is two characters.
    memcpy(answer + 24, "密码修改成功", 12);
    EXPECT_STREQ("密码修改成功", PasswordChangeAnswerText(answer, sizeof(answer)));
    // Nothing is read past the bytes received; no terminator needed.
    EXPECT_STREQ("密码", PasswordChangeAnswerText(answer, 28));
    EXPECT_STREQ("", PasswordChangeAnswerText(answer, 24));
    answer[0] = 0x0D;
    EXPECT_STREQ("", PasswordChangeAnswerText(answer, sizeof(answer)));
}

TEST(PasswordChange, InputChecks)
{
    struct Case
    {
        std::string strUser, strNew, strConfirm;
        // Holds the id of the control to correct, or 0 when the input is accepted. A wrong
        // confirmation also points to the new password field.
        UINT nRefused;
        const char* message;
    };
    const Case cases[] = {
        {std::string(64, 'u'), "a", "a", 0, ""},
        {std::string(65, 'u'), "a", "a", IDC_PASSWORD_USER, "用户名不能为空或者长度超过最大长度!"},
        {"", "a", "a", IDC_PASSWORD_USER, "用户名不能为空或者长度超过最大长度!"},
        {"u", "", "", IDC_PASSWORD_NEW, "密码不能为空或者长度超过最大长度!"},
        {"u", std::string(65, 'p'), std::string(65, 'p'), IDC_PASSWORD_NEW, "密码不能为空或者长度超过最大长度!"},
        // The login fields keep 63 bytes: a 64-byte password is refused
        // before anything is sent, so the saved password always matches the
        // server's.
        {"u", std::string(64, 'p'), std::string(64, 'p'), IDC_PASSWORD_NEW, "密码不能为空或者长度超过最大长度!"},
        {"u", std::string(63, 'p'), std::string(63, 'p'), 0, ""},
        {"u", "Secret", "secret", IDC_PASSWORD_NEW, "您输入的新密码不匹配,请重新输入!"},
    };
    for (const Case& c : cases)
    {
        CString strMessage;
        // The new password and its confirmation are compared with regard to case, so "Secret" and
        // "secret" do not match.
        EXPECT_EQ(c.nRefused, CheckPasswordChangeInput(c.strUser.c_str(), c.strNew.c_str(), c.strConfirm.c_str(),
                                                       strMessage))
            << c.message;
        EXPECT_STREQ(c.message, strMessage);
    }
}

TEST(PasswordChange, DialogSealsOnOk)
{
    CDlgChangePassword dialog;
    // The name is set before Create, so it already stands in its field when the window appears.
    dialog.SetUserName("user01");
    ASSERT_TRUE(dialog.Create(IDD_CHANGE_PASSWORD, NULL));
    dialog.ShowWindow(SW_SHOW);
    // GetFocus reports a window only while this thread has the keyboard focus, so the dialog is
    // shown and brought to the front before the check below.
    dialog.SetForegroundWindow();
    CString strText;
    dialog.GetDlgItemText(IDC_PASSWORD_USER, strText);
    EXPECT_STREQ("user01", strText);
    // With the user name filled in, typing starts at the old password.
    EXPECT_EQ(dialog.GetDlgItem(IDC_PASSWORD_OLD)->GetSafeHwnd(), ::GetFocus());
    EXPECT_NE(0, dialog.GetDlgItem(IDC_PASSWORD_NEW)->GetStyle() & ES_PASSWORD);
    // An empty old password is accepted.
    dialog.SetDlgItemText(IDC_PASSWORD_NEW, "NewPass");
    dialog.SetDlgItemText(IDC_PASSWORD_CONFIRM, "NewPass");
    // SendMessage returns after the handler has run, so the sealed fields can be read at once.
    dialog.SendMessage(WM_COMMAND, IDOK, 0);
    CString strOpened;
    ASSERT_TRUE(OpenPasswordChange(dialog.GetFields(), "", 0, strOpened));
    EXPECT_STREQ("NewPass", strOpened);
    // Reading szUser as a string relies on the zero bytes after a short name; one of 64 bytes
    // would have no terminator.
    EXPECT_STREQ("user01", dialog.GetFields().szUser);
    // The dialog was made with Create and its window still exists after OK, so its controls can be
    // checked for leftover text.
    dialog.GetDlgItemText(IDC_PASSWORD_NEW, strText);
    EXPECT_STREQ("", strText);   // the typed texts are gone
    dialog.DestroyWindow();
}
