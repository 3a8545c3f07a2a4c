// The file dialog's record size and the folder picker with its shell tree.
#include "controls/ControlsTest.h"
#include "controls/PimFileDialogBase.h"
#include "controls/BrowseFolderDlg.h"
#include "controls/ControlsRes.h"
#include "base/GdiHelpers.h"

// Checks a file dialog object without opening it, then drives the folder dialog in two ways. The
// tree test creates the dialog modeless, so it can send tree messages and read the path edit
// between steps. The last test runs it modally, with a script of steps that are bound to a caption
// and post the closing command. The count of live tree items is taken before the dialog exists and
// compared again after its window is destroyed, so that test must finish with the same count it
// started from.
TEST(PimFileDialog, RecordSizeFollowsTheWindowsFamily)
{
    CPimFileDialogBase dlg(TRUE, "txt", NULL, OFN_HIDEREADONLY, "文本文件 (*.txt)|*.txt||");
    // 76 and 88 bytes in the 32-bit program; the records of the build, so
    // that the system's dialog takes them.
    EXPECT_EQ(dlg.m_ofn.lStructSize, IsWindowsPlatform(2) ? (DWORD)OPENFILENAME_SIZE_VERSION_400A
                                                          : (DWORD)sizeof(OPENFILENAMEA));
    // The literals hold for 4-byte pointers; in a 64-bit build the pointer members widen the
    // record, so the sizeof comparison above is the one that applies there.
    if (sizeof(void*) == 4)
        EXPECT_EQ(dlg.m_ofn.lStructSize, IsWindowsPlatform(2) ? 76u : 88u);
    EXPECT_EQ(dlg.m_ofn.lStructSize, CPimFileDialogBase::GetRecordSize());
    EXPECT_TRUE(dlg.IsKindOf(RUNTIME_CLASS(CFileDialog)));
}

namespace {

// Text longer than the buffer comes back cut, which is enough here because the paths compared are
// drive roots such as C:\.
std::string EditText(HWND hDlg)
{
    char sz[MAX_PATH] = "";
    ::GetDlgItemTextA(hDlg, IDC_FOLDER_PATH, sz, sizeof(sz));
    return sz;
}

// An empty result means the item has no data or its folder has no place in the file system. The
// tree test relies on this to tell virtual folders from real ones.
std::string PathOf(CTreeCtrl* pTree, HTREEITEM hItem)
{
    const ShellTreeItemData* pData = (const ShellTreeItemData*)pTree->GetItemData(hItem);
    char sz[MAX_PATH] = "";
    if (pData == NULL || !::SHGetPathFromIDListA(pData->pidlFull, sz))
        return std::string();
    return sz;
}

// Counts direct children that are already inserted, so a branch that has not been filled gives 0.
int ChildCount(CTreeCtrl* pTree, HTREEITEM hItem)
{
    int n = 0;
    for (HTREEITEM h = pTree->GetChildItem(hItem); h != NULL; h = pTree->GetNextSiblingItem(h))
        ++n;
    return n;
}

} // namespace

TEST(BrowseFolder, TreeOfTheDesktopWithDrivesAndPaths)
{
    // The counter is static and so shared by every tree in the process; the test compares with
    // this starting value instead of assuming zero.
    const int nLiveBefore = CShellFolderTree::GetLiveItemCount();
    CString strResult = "unchanged";
    CBrowseFolderDlg dlg(NULL, &strResult);
    ASSERT_TRUE(dlg.Create(IDD_BROWSE_FOLDER));
    CShellFolderTree* pTree = dlg.GetTree();
    ASSERT_NE(pTree, (CShellFolderTree*)NULL);

    HTREEITEM hFirst = pTree->GetRootItem();
    ASSERT_NE(hFirst, (HTREEITEM)NULL);
    EXPECT_EQ(pTree->GetSelectedItem(), hFirst);
    EXPECT_TRUE(pTree->GetItemState(hFirst, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_GT(CShellFolderTree::GetLiveItemCount(), nLiveBefore);

    // a drive somewhere below a root folder: its root path shows in the edit
    HTREEITEM hDrive = NULL, hVirtual = NULL;
    for (HTREEITEM hRoot = hFirst; hRoot != NULL && hDrive == NULL; hRoot = pTree->GetNextSiblingItem(hRoot))
    {
        // A root may have no children until it is opened, so it is expanded before they are
        // walked.
        pTree->SendMessage(TVM_EXPAND, TVE_EXPAND, (LPARAM)hRoot);
        for (HTREEITEM h = pTree->GetChildItem(hRoot); h != NULL; h = pTree->GetNextSiblingItem(h))
        {
            const std::string strPath = PathOf(pTree, h);
            // Matches a drive root such as C:\, three characters long; C:\Users fails on its
            // length.
            if (strPath.size() == 3 && strPath[1] == ':' && strPath[2] == '\\')
            {
                hDrive = h;
                // Stays NULL when the drive's parent has a real path, and the virtual folder check
                // further down is then skipped.
                hVirtual = PathOf(pTree, hRoot).empty() ? hRoot : NULL;
                break;
            }
        }
    }
    ASSERT_NE(hDrive, (HTREEITEM)NULL);
    // The message is sent, so the selection's notifications have been handled when it returns and
    // the edit can be read on the next line.
    pTree->SendMessage(TVM_SELECTITEM, TVGN_CARET, (LPARAM)hDrive);
    const std::string strDrive = EditText(dlg.m_hWnd);
    EXPECT_EQ(strDrive, PathOf(pTree, hDrive));
    // selecting an unopened folder fills it at once
    EXPECT_TRUE(pTree->GetItemState(hDrive, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE);
    const int nChildren = ChildCount(pTree, hDrive);
    EXPECT_GT(nChildren, 0);
    // and expanding it later does not fill it again
    pTree->SendMessage(TVM_EXPAND, TVE_EXPAND, (LPARAM)hDrive);
    // A plain collapse keeps the child items. If the next expansion filled the branch again, 5
    // children would become 10 and the count below would differ.
    pTree->SendMessage(TVM_EXPAND, TVE_COLLAPSE, (LPARAM)hDrive);
    pTree->SendMessage(TVM_EXPAND, TVE_EXPAND, (LPARAM)hDrive);
    EXPECT_EQ(ChildCount(pTree, hDrive), nChildren);

    if (hVirtual != NULL)
    {
        pTree->SendMessage(TVM_SELECTITEM, TVGN_CARET, (LPARAM)hVirtual);
        EXPECT_EQ(EditText(dlg.m_hWnd), strDrive);   // a virtual folder leaves the path
    }

    // a right click selects the folder under the cursor
    dlg.CWnd::ShowWindow(SW_SHOWNORMAL);
    // Moves the selection off the drive first; otherwise the final check could pass without the
    // right click doing anything.
    pTree->SendMessage(TVM_SELECTITEM, TVGN_CARET, (LPARAM)hFirst);
    pTree->SendMessage(TVM_ENSUREVISIBLE, 0, (LPARAM)hDrive);
    CRect rcItem;
    // Needs the item to be visible, hence the scroll before it. TRUE asks for the rectangle of the
    // text, so the cursor lands on the label.
    ASSERT_TRUE(pTree->GetItemRect(hDrive, &rcItem, TRUE));
    pTree->ClientToScreen(&rcItem);
    ::SetCursorPos(rcItem.left + 2, rcItem.CenterPoint().y);
    // This header carries no coordinates, so the handler has to take the position from the real
    // cursor, which must be placed beforehand.
    NMHDR nm = {pTree->m_hWnd, (UINT_PTR)IDC_FOLDER_TREE, (UINT)NM_RCLICK};
    dlg.SendMessage(WM_NOTIFY, IDC_FOLDER_TREE, (LPARAM)&nm);
    EXPECT_EQ(pTree->GetSelectedItem(), hDrive);

    // closing frees every item's data
    dlg.DestroyWindow();
    EXPECT_EQ(CShellFolderTree::GetLiveItemCount(), nLiveBefore);
    EXPECT_STREQ((LPCSTR)strResult, "unchanged");
}

TEST(BrowseFolder, OkReturnsTheTypedPathAndCancelLeavesTheString)
{
    CString strResult = "unchanged";
    {
        ModalScript script;
        // Posted, not sent, so the step returns before the dialog starts to close. The script is
        // set up before DoModal because that call blocks until the dialog ends.
        script.Then("浏览文件夹", [](HWND hDlg) { ::PostMessage(hDlg, WM_COMMAND, IDCANCEL, 0); });
        CBrowseFolderDlg dlg(NULL, &strResult);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(script.Done());
        EXPECT_STREQ((LPCSTR)strResult, "unchanged");
    }
    {
        ModalScript script;
        script.Then("浏览文件夹", [](HWND hDlg) {
            ::SetDlgItemTextA(hDlg, IDC_FOLDER_PATH, "D:\\数据\\导入");
            ::PostMessage(hDlg, WM_COMMAND, IDOK, 0);
        });
        // The string still holds "unchanged" from the cancelled run, so the new value can come
        // only from this OK.
        CBrowseFolderDlg dlg(NULL, &strResult);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(script.Done());
        EXPECT_STREQ((LPCSTR)strResult, "D:\\数据\\导入");
    }
}
