// Loading pages.
#include "html/HtmlLoader.h"

#include "fw/afxinet.h"
#include <algorithm>
#include <process.h>
#include <zlib.h>
#include "html/HtmlDocument.h"
#include "html/HtmlHttp.h"
#include "html/HtmlImage.h"
#include "html/HtmlMhtReader.h"
#include "html/HtmlUrl.h"

// Defined here because the header only declares CHtmlDocument by name, while destroying the
// unique_ptr member needs the complete type.
CHtmlLoader::Result::Result() {}
CHtmlLoader::Result::~Result() {}

namespace {

// A request without a signal cannot be stopped, so the pointer is tested before it is used.
bool Stopped(const CHtmlLoader::Request& r)
{
    return r.pStop && r.pStop->IsSet();
}

// Codes not listed here, a timeout or a refused connection among them, become ERR_CANNOT_CONNECT.
long MapInternetError(DWORD dwError)
{
    switch (dwError)
    {
    case ERROR_INTERNET_NAME_NOT_RESOLVED:
        return CHtmlLoader::ERR_NO_SERVER;
    case ERROR_INTERNET_INVALID_URL:
    case ERROR_INTERNET_UNRECOGNIZED_SCHEME:
        return CHtmlLoader::ERR_BAD_ADDRESS;
    default:
        return CHtmlLoader::ERR_CANNOT_CONNECT;
    }
}

// Changes A to Z only, whatever the locale; bytes above 127 pass through untouched.
std::string LowerAscii(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = (char)(c + 32);
    return s;
}

// Returns 0 or ERR_NOT_FOUND. A file longer than MAX_BYTES is cut to that length and still counts
// as read. Write sharing lets a file open for writing in another program be read too.
long ReadFileBytes(const std::string& strPath, std::vector<BYTE>& body)
{
    HANDLE h = ::CreateFileA(strPath.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                             FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return CHtmlLoader::ERR_NOT_FOUND;
    LARGE_INTEGER size = {};
    if (!::GetFileSizeEx(h, &size) || size.QuadPart < 0)
    {
        ::CloseHandle(h);
        return CHtmlLoader::ERR_NOT_FOUND;
    }
    // The minimum is taken in 64 bits before the cast: a 5 GB file gives 8 MB here, where casting
    // first would keep only the low 32 bits of its size.
    DWORD n = (DWORD)std::min<LONGLONG>(size.QuadPart, CHtmlLoader::MAX_BYTES);
    body.resize(n);
    DWORD nRead = 0;
    // An empty file skips the read and counts as a success with an empty body.
    BOOL bOk = n == 0 || ::ReadFile(h, body.data(), n, &nRead, NULL);
    ::CloseHandle(h);
    // The read may bring fewer bytes than asked, so the body shrinks to what arrived, or to
    // nothing on failure.
    body.resize(bOk ? nRead : 0);
    return bOk ? 0 : CHtmlLoader::ERR_NOT_FOUND;
}

// The program's folder with its closing backslash.
std::string ProgramFolder()
{
    char path[MAX_PATH] = "";
    ::GetModuleFileNameA(NULL, path, MAX_PATH);
    std::string s(path);
    // Without a backslash rfind gives npos, and npos + 1 wraps to 0, so the result is an empty
    // string.
    return s.substr(0, s.rfind('\\') + 1);
}

long ReadResource(const CHtmlUrl& url, std::vector<BYTE>& body)
{
    const std::string& module = url.FilePath();
    if (module.find_first_of("/\\:") != std::string::npos)
        return CHtmlLoader::ERR_BAD_ADDRESS;   // only modules by their plain name
    // GetModuleHandle adds no reference to the module, so a handle found this way must not be
    // freed; bLoaded marks the one that must.
    HMODULE hModule = ::GetModuleHandleA(module.c_str());
    bool bLoaded = false;
    if (hModule == NULL)
    {
        // A module file of the program's folder, read as data (nothing in it runs).
        hModule = ::LoadLibraryExA((ProgramFolder() + module).c_str(), NULL,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        bLoaded = hModule != NULL;
    }
    if (hModule == NULL)
        return CHtmlLoader::ERR_NOT_FOUND;
    const std::string& name = url.Resource();
    // One to five digits are taken as a resource number: "123" is looked up as number 123,
    // "123456" as a name.
    bool bNumber = !name.empty() && name.find_first_not_of("0123456789") == std::string::npos && name.size() < 6;
    LPCSTR lpszName = bNumber ? MAKEINTRESOURCEA(atoi(name.c_str())) : name.c_str();
    long nError = CHtmlLoader::ERR_NOT_FOUND;
    HRSRC hInfo = ::FindResourceA(hModule, lpszName, MAKEINTRESOURCEA(23));
    // A name gets a second try under another resource type; a number is sought under the first
    // type only.
    if (hInfo == NULL && !bNumber)
        hInfo = ::FindResourceA(hModule, lpszName, MAKEINTRESOURCEA(2110));
    if (hInfo != NULL)
    {
        HGLOBAL hData = ::LoadResource(hModule, hInfo);
        const BYTE* p = hData != NULL ? (const BYTE*)::LockResource(hData) : nullptr;
        DWORD n = ::SizeofResource(hModule, hInfo);
        if (p != nullptr)
        {
            // The bytes are copied out because p points into the module, which may be unloaded a
            // few lines below.
            body.assign(p, p + std::min<DWORD>(n, CHtmlLoader::MAX_BYTES));
            nError = 0;
        }
    }
    if (bLoaded)
        ::FreeLibrary(hModule);
    return nError;
}

// One exchange over WinInet (https): the same answer as CHtmlHttp's; the
// stop is seen between the body's parts.
long SecureExchange(const CHtmlLoader::Request& request, const std::string& url, const std::string& verb,
                    const std::vector<BYTE>& post, CHtmlHttp::Answer& answer)
{
    answer = CHtmlHttp::Answer();
    try
    {
        CInternetSession session("Torqu");
        CHtmlUrl parsed(url);
        if (!parsed.IsValid())
            return CHtmlLoader::ERR_BAD_ADDRESS;
        // The session, connection and file are declared in this order so that they are destroyed
        // in reverse, the file first, also when an exception leaves the block.
        std::unique_ptr<CHttpConnection> pConnection(
            session.GetHttpConnection(parsed.Host().c_str(), INTERNET_FLAG_SECURE, parsed.Port()));
        // Redirects are left to FetchHttp, which counts them and checks where each one leads.
        // WinInet adds and stores no cookies of its own here.
        DWORD dwFlags = INTERNET_FLAG_NO_AUTO_REDIRECT | INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE |
                        INTERNET_FLAG_NO_COOKIES | INTERNET_FLAG_SECURE;
        std::unique_ptr<CHttpFile> pFile(
            pConnection->OpenRequest(verb.c_str(), parsed.Path().c_str(), NULL, 1, NULL, "HTTP/1.1", dwFlags));
        std::string head = request.strHeaders;
        // The default form type is added only when the caller's headers name none. These lines are
        // appended directly, so headers that are not empty must end with a line break.
        if (!post.empty() && LowerAscii(head).find("content-type:") == std::string::npos)
            head += "Content-Type: application/x-www-form-urlencoded\r\n";
        head += "Accept-Encoding: gzip\r\n";
        pFile->SendRequest(head.c_str(), (DWORD)head.size(), post.empty() ? NULL : (LPVOID)post.data(), (DWORD)post.size());
        pFile->QueryInfoStatusCode(answer.dwStatus);
        CString location, type, encoding;
        pFile->QueryInfo(HTTP_QUERY_LOCATION, location);
        pFile->QueryInfo(HTTP_QUERY_CONTENT_TYPE, type);
        pFile->QueryInfo(HTTP_QUERY_CONTENT_ENCODING, encoding);
        answer.strLocation = (LPCTSTR)location;
        answer.strContentType = (LPCTSTR)type;
        answer.strContentEncoding = (LPCTSTR)encoding;
        BYTE buf[16384];
        while (!Stopped(request))
        {
            UINT n = pFile->Read(buf, sizeof(buf));
            if (n == 0)
                break;
            // The loop ends once the body is full, so this never goes below zero. With 1000 bytes
            // of room and 16384 read, 1000 are kept and the reading stops.
            size_t nRoom = CHtmlLoader::MAX_BYTES - answer.body.size();
            answer.body.insert(answer.body.end(), buf, buf + std::min<size_t>(n, nRoom));
            if (answer.body.size() >= CHtmlLoader::MAX_BYTES)
                break;
        }
        // A stopped exchange also returns 0, with a partial body; the caller must ask Stopped
        // before it uses the answer.
        return 0;
    }
    catch (CInternetException* e)
    {
        // The code is read before Delete frees the exception. This handler has to stand before the
        // one for CException, its base class, which would otherwise catch it and lose the code.
        long nError = MapInternetError(e->m_dwError);
        e->Delete();
        return nError;
    }
    catch (CException* e)
    {
        e->Delete();
        return CHtmlLoader::ERR_CANNOT_CONNECT;
    }
}

long FetchHttp(const CHtmlLoader::Request& request, std::vector<BYTE>& body, std::string& strFinalUrl,
               std::string& strCharset)
{
    // Working copies, since a redirect can change the address, the verb and the posted data while
    // the request stays as given.
    std::string url = request.strUrl, verb = request.strVerb;
    std::vector<BYTE> post = request.post;
    // Hop 0 is the first request, so MAX_REDIRECTS of 5 allows six exchanges; a redirect in the
    // sixth answer ends the loop with an error.
    for (int nHop = 0; nHop <= CHtmlLoader::MAX_REDIRECTS; ++nHop)
    {
        CHtmlHttp::Answer answer;
        // Chosen anew at each hop, so a redirect from http to https changes the transport as well.
        long nError = CHtmlUrl::SchemeOf(url) == CHtmlUrl::HTTPS
                          ? SecureExchange(request, url, verb, post, answer)
                          : CHtmlHttp::Exchange(url, verb, post, request.strHeaders, request.pStop, answer);
        if (nError != 0)
            return nError;
        // A stop is no error: the body stays empty and strFinalUrl keeps the address Fetch put
        // there.
        if (Stopped(request))
            return 0;
        const DWORD dwStatus = answer.dwStatus;
        // Other 3xx codes, such as 304, are taken as ordinary answers and return 0.
        if (dwStatus == 301 || dwStatus == 302 || dwStatus == 303 || dwStatus == 307)
        {
            // A redirect that names no target is returned as its own status, 302 for example, with
            // no body.
            if (answer.strLocation.empty())
                return (long)dwStatus;
            // The target may be relative, and it counts from the address of this hop, not from the
            // first one.
            url = CHtmlUrl::Resolve(url, answer.strLocation);
            CHtmlUrl::Scheme scheme = CHtmlUrl::SchemeOf(url);
            // A server can redirect only to http or https, so its answer cannot turn the load to a
            // local file or a module's resource.
            if (scheme != CHtmlUrl::HTTP && scheme != CHtmlUrl::HTTPS)
                return CHtmlLoader::ERR_BAD_ADDRESS;
            // After 301, 302 and 303 the next request is a GET without data; 307 repeats the verb
            // and the data.
            if (dwStatus != 307)
                verb = "GET", post.clear();
            continue;
        }
        strFinalUrl = url;
        std::string lowerType = LowerAscii(answer.strContentType);
        // The type text/html; charset="GBK" gives gbk: the opening quote is dropped and the value
        // ends at the next quote, semicolon or space. With no charset named, strCharset keeps the
        // caller's value.
        size_t nCharset = lowerType.find("charset=");
        if (nCharset != std::string::npos)
        {
            std::string cs = lowerType.substr(nCharset + 8);
            if (!cs.empty() && (cs[0] == '"' || cs[0] == '\''))
                cs.erase(0, 1);
            strCharset = cs.substr(0, cs.find_first_of("; \"'"));
        }
        body.swap(answer.body);
        // A body that does not inflate is dropped whole, so compressed bytes are not parsed as a
        // page; the return value still follows the status alone.
        if (LowerAscii(answer.strContentEncoding).find("gzip") != std::string::npos)
        {
            std::vector<BYTE> plain;
            if (CHtmlLoader::Gunzip(body, plain))
                body.swap(plain);
            else
                body.clear();
        }
        // The body is kept for an error status too, so the server's own 404 page can be shown.
        return dwStatus >= 400 ? (long)dwStatus : 0;
    }
    return CHtmlLoader::ERR_CANNOT_CONNECT;   // too many redirects
}

unsigned __stdcall LoadThread(void* pParam);

// Carries Start's arguments to the thread. The request is a copy, so the caller's may be gone
// before the load begins.
struct Job
{
    HWND hWnd;
    UINT nMessage;
    WPARAM nCookie;
    CHtmlLoader::Request request;
};

} // namespace

// Appends to out without clearing it, so callers pass an empty vector; after false it may hold
// part of the text.
bool CHtmlLoader::Gunzip(const std::vector<BYTE>& in, std::vector<BYTE>& out)
{
    z_stream z = {};
    // Adding 16 to the window bits makes zlib expect a gzip header; plain zlib data is refused.
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK)
        return false;
    z.next_in = const_cast<Bytef*>(in.data());
    z.avail_in = (uInt)in.size();
    BYTE buf[16384];
    int rc = Z_OK;
    while (rc == Z_OK)
    {
        z.next_out = buf;
        z.avail_out = sizeof(buf);
        rc = inflate(&z, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        size_t n = sizeof(buf) - z.avail_out;
        // Checked before the bytes are added, since a small body can inflate to a huge one. Too
        // much text counts as a failure, not as a shortened page.
        if (out.size() + n > MAX_BYTES)
        {
            rc = Z_BUF_ERROR;
            break;
        }
        out.insert(out.end(), buf, buf + n);
        if (n == 0 && z.avail_in == 0)
            break;
    }
    inflateEnd(&z);
    // Only a stream that reached its end counts; input that breaks off early leaves another code
    // and gives false.
    return rc == Z_STREAM_END;
}

long CHtmlLoader::Fetch(const Request& request, std::vector<BYTE>& body, std::string& strFinalUrl,
                        std::string& strCharset)
{
    // The outputs get their defaults first; only an http or https answer replaces the final
    // address or the charset.
    body.clear();
    strFinalUrl = request.strUrl;
    CHtmlUrl url(request.strUrl);
    switch (url.GetScheme())
    {
    case CHtmlUrl::HTTP:
    case CHtmlUrl::HTTPS:
        // Tested before the address is checked, so a malformed http address gives
        // ERR_CANNOT_CONNECT while offline.
        if (request.bOffline)
            return ERR_CANNOT_CONNECT;
        if (!url.IsValid())
            return ERR_BAD_ADDRESS;
        return FetchHttp(request, body, strFinalUrl, strCharset);
    case CHtmlUrl::FILE:
        return url.IsValid() ? ReadFileBytes(url.FilePath(), body) : ERR_BAD_ADDRESS;
    case CHtmlUrl::RES:
        return url.IsValid() ? ReadResource(url, body) : ERR_BAD_ADDRESS;
    case CHtmlUrl::ABOUT:
        return 0;
    default:
        return ERR_BAD_ADDRESS;
    }
}

void CHtmlLoader::Load(const Request& request, Result& result)
{
    std::string strCharset = request.strCharset;
    result.nError = Fetch(request, result.body, result.strUrl, strCharset);
    // Made even when the fetch failed, so the result has a document in either case, parsed from an
    // empty body or the server's error page.
    result.pDocument.reset(new CHtmlDocument);
    // A web archive: its page, resolved against the page's own address,
    // with its pictures from the archive.
    CHtmlMhtReader archive;
    // Read runs only on bytes that look like an archive; if it finds no page in them, they are
    // parsed as an ordinary page.
    bool bArchive = result.nError == 0 && CHtmlMhtReader::IsArchive((const char*)result.body.data(), result.body.size()) &&
                    archive.Read((const char*)result.body.data(), result.body.size());
    if (bArchive)
    {
        result.pDocument->Parse(archive.m_strHtml.data(), archive.m_strHtml.size(),
                                archive.m_strCharset.empty() ? strCharset.c_str() : archive.m_strCharset.c_str());
        result.pDocument->m_strUrl = archive.m_strLocation.empty() ? result.strUrl : archive.m_strLocation;
    }
    else
    {
        result.pDocument->Parse((const char*)result.body.data(), result.body.size(), strCharset.c_str());
        result.pDocument->m_strUrl = result.strUrl;
    }
    // The pictures of the page, each once.
    std::vector<std::string> sources;
    result.pDocument->Body()->ForEach([&](CHtmlNode* p) {
        if ((p->Is(L"img") || (p->Is(L"input") && p->Attr(L"type") == L"image")) && p->HasAttr(L"src"))
        {
            std::string src = result.pDocument->Resolve(p->Attr(L"src"));
            // Keeps the order of the page. Past MAX_IMAGES different addresses, further ones are
            // left out and get no entry in m_images.
            if (std::find(sources.begin(), sources.end(), src) == sources.end() && sources.size() < MAX_IMAGES)
                sources.push_back(src);
        }
    });
    for (const std::string& src : sources)
    {
        // A stop leaves the remaining pictures without entries; the document parsed so far stays
        // in the result.
        if (Stopped(request))
            break;
        if (bArchive)
        {
            auto it = archive.m_parts.find(src);
            result.pDocument->m_images[src] =
                it == archive.m_parts.end() ? nullptr
                                            : CHtmlImage::Decode((const BYTE*)it->second.data(), it->second.size());
            continue;   // an archive's page reads nothing outside it
        }
        CHtmlUrl::Scheme scheme = CHtmlUrl::SchemeOf(src);
        if (scheme != CHtmlUrl::HTTP && scheme != CHtmlUrl::HTTPS && scheme != CHtmlUrl::FILE && scheme != CHtmlUrl::RES)
            continue;
        // A picture is asked for with a plain GET: the page's posted data, headers and charset are
        // not passed on, but its offline state and stop signal are.
        Request image;
        image.strUrl = src;
        image.bOffline = request.bOffline;
        image.pStop = request.pStop;
        std::vector<BYTE> bytes;
        std::string strFinal, strIgnored;
        std::shared_ptr<CHtmlImage> pImage;
        if (Fetch(image, bytes, strFinal, strIgnored) == 0)
            pImage = CHtmlImage::Decode(bytes.data(), bytes.size());
        // Stored under the address the page resolves to, not the one after redirects. A picture
        // that could not be fetched gets a null entry.
        result.pDocument->m_images[src] = pImage;
    }
}

namespace {

unsigned __stdcall LoadThread(void* pParam)
{
    // Takes over the job, so it is freed when the function ends, on the worker thread or when
    // Start calls this directly.
    std::unique_ptr<Job> pJob((Job*)pParam);
    CHtmlLoader::Result* pResult = new CHtmlLoader::Result;
    CHtmlLoader::Load(pJob->request, *pResult);
    // Once the message is posted the window owns the result, and this thread must not touch it
    // again.
    if (!::IsWindow(pJob->hWnd) || !::PostMessageA(pJob->hWnd, pJob->nMessage, pJob->nCookie, (LPARAM)pResult))
        delete pResult;
    return 0;
}

} // namespace

void CHtmlLoader::Start(HWND hWnd, UINT nMessage, WPARAM nCookie, const Request& request)
{
    Job* pJob = new Job{hWnd, nMessage, nCookie, request};
    // Returns 0 on failure. The handle is closed at once because nothing waits for the thread;
    // closing it does not end the thread.
    uintptr_t h = _beginthreadex(NULL, 0, &LoadThread, pJob, 0, NULL);
    if (h == 0)
    {
        // No thread: load here and post the same way.
        LoadThread(pJob);
        return;
    }
    ::CloseHandle((HANDLE)h);
}
