// Nodes of a parsed page.
#include "html/HtmlNode.h"

#include <cwctype>
#include <windows.h>
#include <atomic>
#include <mutex>

namespace {

// The lock of the free list: held for a few instructions, so a thread that
// finds it taken gives up its turn and tries again, and one that finds it
// free takes it with one exchange and gives it back with a plain store,
// without a call (a page's tens of thousands of nodes each take it twice,
// made and freed).
class FreeListLock
{
public:
    void lock()
    {
        while (m_bHeld.exchange(true, std::memory_order_acquire))
            ::SwitchToThread();
    }
    void unlock() { m_bHeld.store(false, std::memory_order_release); }

private:
    std::atomic<bool> m_bHeld{false};
};

// The blocks of nodes; any thread makes and frees nodes (a page is parsed
// where it is loaded and freed where it is shown). Kept for the program's
// life: a node freed while statics are destroyed still has its block.
class NodeStore
{
public:
    void* Take()
    {
        std::lock_guard<FreeListLock> lock(m_lock);
        if (m_pFree == nullptr)
        {
            char* pBlock = (char*)::operator new(BLOCK * sizeof(CHtmlNode));
            for (size_t i = BLOCK; i-- > 0;)
                Push(pBlock + i * sizeof(CHtmlNode));
        }
        Free* p = m_pFree;
        m_pFree = p->pNext;
        return p;
    }
    void Give(void* p)
    {
        std::lock_guard<FreeListLock> lock(m_lock);
        Push(p);
    }

private:
    enum { BLOCK = 256 };
    struct Free
    {
        Free* pNext;
    };
    void Push(void* p)
    {
        Free* pFree = (Free*)p;
        pFree->pNext = m_pFree;
        m_pFree = pFree;
    }
    FreeListLock m_lock;
    Free* m_pFree = nullptr;
};

NodeStore& Store()
{
    static NodeStore* pStore = new NodeStore;
    return *pStore;
}

} // namespace

void* CHtmlNode::operator new(size_t nSize)
{
    return nSize == sizeof(CHtmlNode) ? Store().Take() : ::operator new(nSize);
}

void CHtmlNode::operator delete(void* p, size_t nSize)
{
    if (p == nullptr)
        return;
    if (nSize == sizeof(CHtmlNode))
        Store().Give(p);
    else
        ::operator delete(p);
}

std::wstring CHtmlNode::Attr(const wchar_t* pszName, const wchar_t* pszDefault) const
{
    const std::wstring* p = FindAttr(pszName);
    return p != nullptr ? *p : std::wstring(pszDefault);
}

int CHtmlNode::IntAttr(const wchar_t* pszName, int nDefault) const
{
    const std::wstring* p = FindAttr(pszName);
    if (p == nullptr)
        return nDefault;
    size_t i = 0;
    while (i < p->size() && iswspace((*p)[i]))
        ++i;
    bool bNegative = false;
    if (i < p->size() && ((*p)[i] == L'-' || (*p)[i] == L'+'))
        bNegative = (*p)[i++] == L'-';
    if (i >= p->size() || (*p)[i] < L'0' || (*p)[i] > L'9')
        return nDefault;
    long long n = 0;
    for (; i < p->size() && (*p)[i] >= L'0' && (*p)[i] <= L'9'; ++i)
        if (n < 100000000)
            n = n * 10 + ((*p)[i] - L'0');
    return (int)(bNegative ? -n : n);
}

void CHtmlNode::SetAttr(const std::wstring& strName, const std::wstring& strValue)
{
    for (auto& attr : m_attrs)
        if (attr.first == strName)
        {
            attr.second = strValue;
            return;
        }
    m_attrs.emplace_back(strName, strValue);
}

CHtmlNode* CHtmlNode::Append(std::unique_ptr<CHtmlNode> pChild)
{
    pChild->m_pParent = this;
    // Room for a few children at the first: a table row of cells grows its
    // list once instead of four times.
    if (m_children.capacity() == 0)
        m_children.reserve(4);
    m_children.push_back(std::move(pChild));
    return m_children.back().get();
}

CHtmlNode* CHtmlNode::Closest(const wchar_t* pszTag)
{
    for (CHtmlNode* p = this; p != nullptr; p = p->m_pParent)
        if (p->Is(pszTag))
            return p;
    return nullptr;
}

std::wstring CHtmlNode::InnerText() const
{
    if (IsText())
        return m_strText;
    std::wstring text;
    const_cast<CHtmlNode*>(this)->ForEach([&](CHtmlNode* p) {
        if (p->IsText())
            text += p->m_strText;
    });
    return text;
}
