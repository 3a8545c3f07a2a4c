// Text answers and list readers of the information service.
#include "base/UserServiceInfo.h"
#include "datastore/DataBuffer.h"
#include "features/account/InfoDialogUtilities.h"
#include "features/account/InfoListReaders.h"
#include "features/account/InfoTextAnswer.h"
#include "fw/ComboBox.h"
#include <gtest/gtest.h>
#include <initializer_list>

namespace {

// The array is emptied first, so a reused one holds just the given items. The same array comes
// back by reference, which lets a call stand directly as an argument, as in FindKeyInt(...,
// Fill(lines, {...})).
CStringArray& Fill(CStringArray& arr, std::initializer_list<const char*> items)
{
    arr.RemoveAll();
    for (const char* item : items)
        arr.Add(item);
    return arr;
}

} // namespace

TEST(InfoReaders, ActionAnswers)
{
    CString strAction;
    CStringArray keys, values;
    // Byte 2 parts the pairs and the first '|' parts key from value, so "1|a|b" gives key "1" and
    // value "a|b". The literal is broken after \x02 because a hex escape takes in the hex digits
    // that follow it; "\x022" would be one escape.
    EXPECT_EQ(1, ParseActionAnswer("getrankinfo=1|a|b\x02" "2|c", strAction, keys, values));
    EXPECT_STREQ("Action=getrankinfo\r\n", strAction);
    ASSERT_EQ(2, keys.GetSize());
    EXPECT_STREQ("1", keys[0]);
    EXPECT_STREQ("2", keys[1]);
    EXPECT_STREQ("a|b", values[0]);
    EXPECT_STREQ("c", values[1]);
    // Empty pairs vanish; a piece without '|' has an empty value.
    EXPECT_EQ(1, ParseActionAnswer("x=\x02\x02" "5\x02", strAction, keys, values));
    // A count of 1 also shows that a successful parse drops the two pairs left by the call before.
    ASSERT_EQ(1, keys.GetSize());
    EXPECT_STREQ("5", keys[0]);
    EXPECT_STREQ("", values[0]);
    // No body: the action line only, the arrays untouched.
    EXPECT_EQ(0, ParseActionAnswer("getrankinfo=", strAction, keys, values));
    EXPECT_STREQ("Action=getrankinfo\r\n", strAction);
    // This one key is still "5" from the previous parse.
    EXPECT_EQ(1, keys.GetSize());
    EXPECT_EQ(0, ParseActionAnswer("abc", strAction, keys, values));
    EXPECT_STREQ("Action=abc\r\n", strAction);
    // A result of 0 does not tell whether the action was written: "abc" returned 0 and set it,
    // while an empty answer must leave the old text. The marker "kept" makes the difference
    // visible.
    strAction = "kept";
    EXPECT_EQ(0, ParseActionAnswer("", strAction, keys, values));
    EXPECT_STREQ("kept", strAction);
}

TEST(InfoReaders, KeyLookups)
{
    CStringArray lines;
    CDataBuffer buffer;
    // Keys match without regard to case, and lines with another key are passed over.
    EXPECT_EQ(3, FindKeyInt("errorno", buffer, Fill(lines, {"Action=getrankinfo", "ERRORNO=3"})));
    EXPECT_EQ(0, FindKeyInt("errorno", buffer, Fill(lines, {"errorno="})));
    // The value ends at the second '=', so "a=b=c" yields "b". ParseActionAnswer differs here: it
    // keeps later '|' characters in the value. The text is left in the buffer as a terminated
    // string.
    EXPECT_EQ(1, FindKeyValue("a", buffer, Fill(lines, {"x", "a=b=c"})));
    EXPECT_STREQ("b", (LPCSTR)buffer.m_pData);
    EXPECT_STREQ("b", FindKeyText("A", buffer, lines));
    // A missing key is reported as NULL, which a caller must tell apart from an empty value before
    // using the pointer.
    EXPECT_TRUE(FindKeyText("z", buffer, lines) == NULL);
    EXPECT_EQ(0, FindKeyValue("a", buffer, Fill(lines, {})));
}

TEST(InfoReaders, RankInfo)
{
    IdNameItemMap grades;
    InfoTableRows commission, fees;
    CStringArray keys, values;
    Fill(keys, {"1", "2"});
    // Counting from 0, field 0 is the name, 1 and 2 the range, 3 to 5 the fees, 6 the commission
    // text, 7 the item's value and 9 its text, where byte 3 becomes a line break. Ten fields are
    // needed.
    Fill(values, {"普通|1|9|f3|f4|f5|c6|7||协议\x03第二行", "高级|10|99|g3|g4|g5|d6||x|y"});
    ASSERT_EQ(1, ParseRankInfo(grades, commission, fees, keys, values, 0));
    ASSERT_EQ(2, (int)grades.GetCount());
    IdNameItem item;
    ASSERT_TRUE(grades.Lookup(1, item));
    // The map key is the grade number from keys, while id is the position in the list: grade 1 has
    // id 0 and grade 2 has id 1.
    EXPECT_EQ(0, item.id);
    EXPECT_STREQ("普通", item.name);
    EXPECT_EQ(7, item.value);
    EXPECT_STREQ("协议\r\n第二行", item.text);
    ASSERT_TRUE(grades.Lookup(2, item));
    EXPECT_EQ(1, item.id);
    EXPECT_EQ(0, item.value);   // field 7 empty: no value, no text
    EXPECT_STREQ("", item.text);
    // Two grades make three rows, because row 0 holds the headings. The fee columns run opposite
    // to the fields: f5, f4, f3 in columns 1, 2, 3.
    ASSERT_EQ(3, (int)fees.GetSize());
    EXPECT_STREQ("f5元", fees[1][1]);
    EXPECT_STREQ("f4元", fees[1][2]);
    EXPECT_STREQ("f3元", fees[1][3]);
    EXPECT_STREQ("1-9元", commission[1][1]);
    EXPECT_STREQ("c6", commission[1][2]);
    EXPECT_STREQ("等级", commission[0][0]);

    // A first value of 8 fields changes nothing.
    Fill(values, {"a|1|2|3|4|5|6|7", "b|1|2|3|4|5|6|7|8|9"});
    EXPECT_EQ(0, ParseRankInfo(grades, commission, fees, keys, values, 0));
    EXPECT_EQ(2, (int)grades.GetCount());
    // Only the second short: grade 1 read, row 2 empty.
    Fill(values, {"a|1|2|3|4|5|6|7|8|9", "b|1|2|3|4|5|6|7|8"});
    // A result of 0 does not mean that nothing changed. The two earlier grades are replaced by
    // grade 1, and row 2 exists with blank cells.
    EXPECT_EQ(0, ParseRankInfo(grades, commission, fees, keys, values, 0));
    EXPECT_EQ(1, (int)grades.GetCount());
    EXPECT_STREQ("", fees[2][0]);

    // The top grade is shown only to the users of the two highest grades.
    Fill(keys, {"11", "12", "13", "14"});
    Fill(values, {"a|1|2|3|4|5|6|7|8|9", "b|1|2|3|4|5|6|7|8|9", "c|1|2|3|4|5|6|7|8|9", "d|1|2|3|4|5|6|7|8|9"});
    // Of grades 11 to 14 the second highest is 13, so rank 12 loses grade 14: three grades and,
    // with the heading, four fee rows. Rank 13 gets all four grades.
    g_nWizardRankNo = 12;
    ASSERT_EQ(1, ParseRankInfo(grades, commission, fees, keys, values, 1));
    EXPECT_EQ(3, (int)grades.GetCount());
    EXPECT_FALSE(grades.Lookup(14, item));
    EXPECT_EQ(4, (int)fees.GetSize());
    g_nWizardRankNo = 13;
    ASSERT_EQ(1, ParseRankInfo(grades, commission, fees, keys, values, 1));
    EXPECT_EQ(4, (int)grades.GetCount());
    // The rank is a global, so without this the value 13 would carry over into tests that run
    // later in the same process.
    g_nWizardRankNo = -1;
}

TEST(InfoReaders, ServicesNamesAndKeys)
{
    IdToIdMap serviceKinds;
    IdNameItemMap services, kinds;
    CStringArray keys, values;
    Fill(keys, {"3", "3", "4", "4"});
    // The key is the kind's number; the value holds kind name, service number, service name and
    // text. A name ending in ",1" hides the service and ",0" shows it, with the suffix cut off.
    Fill(values, {"行情|7|早报|说明", "行情|7|重复|d", "研究|8|x,1|d", "研究|9|晚报,0|d"});
    ASSERT_EQ(1, ParseServiceDetail(serviceKinds, services, kinds, keys, values, 0));
    EXPECT_EQ(2, (int)kinds.GetCount());   // the hidden service's kind is entered
    EXPECT_EQ(2, (int)services.GetCount());
    IdNameItem item;
    ASSERT_TRUE(services.Lookup(7, item));
    EXPECT_STREQ("早报", item.name);   // the first of one number stays
    EXPECT_EQ(1, item.value);
    EXPECT_FALSE(services.Lookup(8, item));
    ASSERT_TRUE(services.Lookup(9, item));
    // The row stands at index 3 but its id is 1, so the id is not the row index.
    EXPECT_EQ(1, item.id);
    int nKind = 0;
    ASSERT_TRUE(serviceKinds.Lookup(9, nKind));
    EXPECT_EQ(4, nKind);
    Fill(keys, {"3"});
    // One key now faces the four values left from above, and the uneven arrays are refused.
    EXPECT_EQ(0, ParseServiceDetail(serviceKinds, services, kinds, keys, values, 0));

    IdNameItemMap names;
    Fill(keys, {"5", "x"});
    Fill(values, {"营业部|其它", "总部"});
    EXPECT_EQ(0, ParseIdNameList(names, keys, values, NULL, 0));   // no combo box to fill
    // The names were entered although the call returned 0, so that result does not mean an empty
    // map.
    ASSERT_TRUE(names.Lookup(5, item));
    EXPECT_STREQ("营业部", item.name);
    ASSERT_TRUE(names.Lookup(-1, item));   // a key that is not a number
    EXPECT_STREQ("总部", item.name);
    int nKey = 0;
    // Here -1 is a real key, the one stored for "x". Success has to be read from the return value
    // and not from nKey.
    EXPECT_EQ(1, FindKeyOfItemId(1, nKey, names));
    EXPECT_EQ(-1, nKey);
    EXPECT_EQ(0, FindKeyOfItemId(7, nKey, names));
    EXPECT_EQ(1, FindKeyOfItemName("营业部", nKey, names));
    EXPECT_EQ(5, nKey);

    IdNameItemMap rights;
    Fill(keys, {"1", "1", "2"});
    // Both rows of key 1 end in one item, whose value 5 comes from 1 and 4 and whose text is the
    // first row's. "x" lacks the further fields and enters nothing, yet the call still returns 1.
    Fill(values, {"1|查看|一\x02二", "4|查看", "x"});
    ASSERT_EQ(1, ParseRightsList(rights, keys, values));
    ASSERT_TRUE(rights.Lookup(1, item));
    EXPECT_EQ(5, item.value);
    EXPECT_STREQ("一\r\n二", item.text);
    EXPECT_EQ(1, (int)rights.GetCount());
}

TEST(InfoReaders, ComboBoxes)
{
    CComboBox combo;
    HWND hCombo = ::CreateWindowA("COMBOBOX", "", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 100, 200, NULL, NULL, NULL, NULL);
    ASSERT_TRUE(hCombo != NULL);
    combo.Attach(hCombo);
    IdNameItemMap grades;
    IdNameItem a(0, "低"), b(1, "中"), c(2, "高");
    grades.SetAt(10, a);
    grades.SetAt(20, b);
    grades.SetAt(30, c);
    ASSERT_EQ(1, FillComboFromMap(grades, &combo, 1, 0));
    EXPECT_EQ(3, combo.GetCount());
    EXPECT_EQ(1, combo.GetCurSel());
    DWORD_PTR dwData = 0;
    // Index -1 asks for the current selection. The item data is the map key, 20, and not the
    // item's id.
    EXPECT_EQ(1, GetComboItemData(&combo, dwData, -1));
    EXPECT_EQ(20u, dwData);
    // Highest first, no open grade and no selection: nothing selected.
    ASSERT_EQ(1, FillComboFromMap(grades, &combo, -1, 1));
    EXPECT_EQ(-1, combo.GetCurSel());
    EXPECT_EQ(1, GetComboItemData(&combo, dwData, 0));
    EXPECT_EQ(30u, dwData);
    // The user's highest open grade is preselected.
    GetUserServiceInfo()->m_strOpenGrades = "中\r\n低";
    // Highest first the list reads 高, 中, 低. The open grades are 中 and 低, so the higher one, 中, is
    // selected at index 1 with key 20.
    ASSERT_EQ(1, FillComboFromMap(grades, &combo, -1, 1));
    EXPECT_EQ(1, combo.GetCurSel());
    EXPECT_EQ(1, GetComboItemData(&combo, dwData, -1));
    EXPECT_EQ(20u, dwData);
    // The service info outlives this test, so the open grades are emptied to keep them out of
    // later fills.
    GetUserServiceInfo()->m_strOpenGrades.Empty();
    EXPECT_EQ(0, FillComboFromMap(grades, NULL, 0, 0));
    EXPECT_EQ(0, GetComboItemData(NULL, dwData, 0));
    // dwData held 20 before the call, so a failed call also resets the output.
    EXPECT_EQ(0u, dwData);
    ::DestroyWindow(combo.Detach());
}

TEST(InfoReaders, TrimmedTextsAndUnsignedLists)
{
    HWND hDialog = ::CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    // For a child window the HMENU parameter carries the control id, here 101, by which the text
    // is looked up. The static window merely serves as its parent.
    HWND hEdit = ::CreateWindowA("EDIT", "   ", WS_CHILD, 0, 0, 10, 10, hDialog, (HMENU)101, NULL, NULL);
    ASSERT_TRUE(hEdit != NULL);
    CWnd dialog;
    dialog.Attach(hDialog);
    CString strText("x");
    // Text made of spaces counts as empty: the result is 0, and the old "x" is overwritten.
    EXPECT_EQ(0, GetDlgItemTextTrimmed(&dialog, 101, strText));
    EXPECT_STREQ("", strText);
    ::SetWindowTextA(hEdit, "  值 ");
    EXPECT_EQ(1, GetDlgItemTextTrimmed(&dialog, 101, strText));
    EXPECT_STREQ("值", strText);
    EXPECT_EQ(0, GetDlgItemTextTrimmed(&dialog, 102, strText));
    EXPECT_EQ(0, GetDlgItemTextTrimmed(NULL, 101, strText));
    ::DestroyWindow(dialog.Detach());

    CStringArray texts;
    CDWordArray numbers;
    EXPECT_EQ(0, ParseUnsignedList(texts, numbers));
    // Bad entries do not fail the call. "x" has no leading digits and becomes 0xFFFFFFFF, while
    // "7a" is read up to the letter as 7.
    EXPECT_EQ(1, ParseUnsignedList(Fill(texts, {"12", "x", "7a"}), numbers));
    EXPECT_EQ(12u, numbers[0]);
    EXPECT_EQ(0xFFFFFFFFu, numbers[1]);
    EXPECT_EQ(7u, numbers[2]);
    EXPECT_STREQ("", ReencodeText(""));
    EXPECT_STREQ("中文", ReencodeText("中文"));
}
