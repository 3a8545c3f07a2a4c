// A borderless 800 x 600 frame with a dock-bar cache, the information
// library's hooks installed, and helpers over the information tree's items.
#pragma once
#include "controls/ControlsTest.h"
#include "toolbars/DlgToolBarInfoTree.h"
#include "toolbars/DockBarCache.h"
#include "toolbars/DockBarHost.h"
#include "toolbars/InfoTreeNode.h"
#include "toolbars/NewsTreeHooks.h"
#include "info/trees/NewsTreeLinks.h"
#include "fw/FrameWnd.h"

#include <ostream>
#include <string>
#include <vector>

// GoogleTest finds this overload by argument type, so a failed comparison of two rectangles prints
// their four edges and not raw bytes.
inline void PrintTo(const CRect& rc, std::ostream* os)
{
    *os << "(" << rc.left << ", " << rc.top << ", " << rc.right << ", " << rc.bottom << ")";
}

class CInfoBarFrame : public CFrameWnd, public DockBarHost
{
};

class InfoTreeBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The hooks come first: the tests make their trees through g_newsTreeHooks.pfnNewTree.
        InstallNewsTreeLinks();
        m_pFrame = new CInfoBarFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "资讯树", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 800, 600)));
        theApp.m_pMainWnd = m_pFrame;
    }
    void TearDown() override
    {
        // The application lets go of the frame before it is destroyed, so nothing that runs during
        // the teardown reaches a dying main window through theApp.
        theApp.m_pMainWnd = NULL;
        if (m_pFrame != NULL && ::IsWindow(m_pFrame->m_hWnd))
        {
            // The bars go while the frame that is their parent still has its window.
            DestroyDockBars(m_pFrame->GetDockBarMap(), TRUE);
            m_pFrame->DestroyWindow();
        }
    }

    CDlgToolBarInfoTree* Bar()
    {
        CControlBar* pBar = GetOrCreateDockBar(m_pFrame->GetDockBarMap(), m_pFrame, NULL, DOCKBAR_KIND_INFO_TREE);
        if (pBar != NULL)
            m_pFrame->RecalcLayout();
        // A bar of another class gives NULL here, just as a failed creation does, so callers test
        // the result before use.
        return pBar != NULL ? DYNAMIC_DOWNCAST(CDlgToolBarInfoTree, pBar) : NULL;
    }

    // The child of hParent (NULL: a root) with the text, or NULL.
    static HTREEITEM Child(CTreeCtrl* pTree, HTREEITEM hParent, const char* pszText)
    {
        // Only one level is walked, and the comparison is exact, with case; of two equal texts the
        // earlier sibling wins.
        HTREEITEM h = hParent == NULL ? pTree->GetRootItem() : pTree->GetChildItem(hParent);
        for (; h != NULL; h = pTree->GetNextSiblingItem(h))
            if (pTree->GetItemText(h) == pszText)
                return h;
        return NULL;
    }
    // The item at a path of texts from the root.
    static HTREEITEM At(CTreeCtrl* pTree, std::initializer_list<const char*> path)
    {
        HTREEITEM h = NULL;
        // Each item found is the parent for the next text. The walk must stop at the first miss: a
        // NULL parent means the roots to Child, so going on would restart the search at the top.
        // An empty path gives NULL.
        for (const char* psz : path)
            if ((h = Child(pTree, h, psz)) == NULL)
                return NULL;
        return h;
    }
    static std::vector<std::string> Texts(CTreeCtrl* pTree, HTREEITEM hParent)
    {
        std::vector<std::string> texts;
        HTREEITEM h = hParent == NULL ? pTree->GetRootItem() : pTree->GetChildItem(hParent);
        for (; h != NULL; h = pTree->GetNextSiblingItem(h))
            texts.push_back((LPCSTR)pTree->GetItemText(h));
        return texts;
    }
    static InfoTreeNode* Node(CTreeCtrl* pTree, HTREEITEM h)
    {
        // The item data holds the node's address; the caller borrows the node and does not free
        // it.
        return h != NULL ? (InfoTreeNode*)pTree->GetItemData(h) : NULL;
    }

    CInfoBarFrame* m_pFrame = nullptr;
};
