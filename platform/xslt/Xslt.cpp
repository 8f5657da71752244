#include "platform/xslt/Xslt.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <thread>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>
#include <vector>
#include <libexslt/exslt.h>
#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/parser.h>
#include <libxml/uri.h>
#include <libxml/xmlerror.h>
#include <libxml/globals.h>
#include <libxml/xmlIO.h>
#include <libxslt/documents.h>
#include <libxslt/imports.h>
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/variables.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>

#include "platform/AtomicFile.h"
#include "platform/TemporaryFile.h"
#include "platform/Process.h"
#include "platform/xml/DocumentOrder.h"
#include "platform/xml/NodeHeap.h"

namespace pf {
namespace {

namespace fs = std::filesystem;

std::string Utf8(const wxString& text) {
    const wxScopedCharBuffer bytes = text.utf8_str();
    return std::string(bytes.data(), bytes.length());
}

wxString FromUtf8(const std::string& bytes) {
    return wxString::FromUTF8(bytes.data(), bytes.size());
}

// What the run on this thread may touch. libxslt's loader and the XML library's entity loader are set for
// the whole process; they look here, and leave every parse outside a run as it was.
struct Fence {
    std::vector<std::string> readFolders;  // the write folder among them
    std::string writeFolder;
    // libxslt asks for the right to write the result file too, though this layer writes it itself.
    std::string outputPath;
};

bool SameResolvedPath(const std::string& a, const std::string& b) {
    std::error_code error;
    const fs::path ra = fs::weakly_canonical(fs::path(a), error);
    if (error)
        return false;
    const fs::path rb = fs::weakly_canonical(fs::path(b), error);
    return !error && ra == rb;
}
thread_local const Fence* t_fence = nullptr;
thread_local std::string* t_messages = nullptr;
// Set when a read was refused while a document was parsed: the XML library goes on without an entity it
// could not load, but a document that reached beyond the fence is not used at all.
thread_local bool t_refused = false;
thread_local std::string t_refusal;

void CollectList(std::string* messages, const char* format, va_list args) {
    if (!messages)
        messages = t_messages;
    char text[1024];
    std::vsnprintf(text, sizeof text, format, args);
    if (messages)
        messages->append(text);
    else
        std::fputs(text, stderr);
}

void Collect(void* target, const char* format, ...) {
    va_list args;
    va_start(args, format);
    CollectList(static_cast<std::string*>(target), format, args);
    va_end(args);
}

// The messages of a transformation, and which of its own bounds libxslt stopped it at: it says so only in
// words meant for its command-line tool, at the moment its stacks stand at the bound.
struct TransformErrors {
    std::string* messages;
    xsltTransformContextPtr context = nullptr;
    XsltStatus bound = XsltStatus::TransformFailed;
};

void CollectTransformError(void* target, const char* format, ...) {
    TransformErrors* errors = static_cast<TransformErrors*>(target);
    xsltTransformContextPtr context = errors->context;
    if (errors->bound == XsltStatus::TransformFailed && context) {
        if (context->templNr >= context->maxTemplateDepth || context->depth >= context->maxTemplateDepth)
            errors->bound = XsltStatus::TooDeep;
        else if (context->varsNr >= context->maxTemplateVars)
            errors->bound = XsltStatus::TooManyVariables;
    }
    va_list args;
    va_start(args, format);
    CollectList(errors->messages, format, args);
    va_end(args);
}

// A file address as the loaders and the checks are given it: a plain absolute path (taken as it is, since
// libxslt hands on the stylesheet's own path unescaped), or a URI without a scheme or with "file:" (read
// unescaped). Anything else, relative addresses included, gives no path.
bool FilePathOf(const char* address, std::string& path) {
    if (!address || !*address)
        return false;
    if (address[0] == '/') {
        xmlURIPtr uri = xmlParseURI(address);
        if (!uri) {
            path = address;
            return true;
        }
        path = uri->path ? uri->path : "";
        xmlFreeURI(uri);
        return !path.empty();
    }
    xmlURIPtr uri = xmlParseURI(address);
    if (!uri)
        return false;
    const bool file = uri->scheme && xmlStrEqual(BAD_CAST uri->scheme, BAD_CAST "file") && uri->path;
    if (file)
        path = uri->path;
    xmlFreeURI(uri);
    return file && !path.empty() && path[0] == '/';
}

bool MayRead(const char* address) {
    std::string path;
    if (!t_fence || !FilePathOf(address, path))
        return false;
    for (const std::string& folder : t_fence->readFolders)
        if (PathWithin(path, folder))
            return true;
    return false;
}

bool MayWrite(const char* address) {
    std::string path;
    if (!t_fence || !FilePathOf(address, path))
        return false;
    // The checks above follow links, the write that comes after them too: a link in the write folder,
    // live or dangling, would carry the file out of it.
    if (PathWithin(path, t_fence->writeFolder))
        return NoLinkFrom(path, t_fence->writeFolder);
    // The result file itself (libxslt asks for it too): its folder is the person's choice, its name no link.
    struct stat status;
    return SameResolvedPath(path, t_fence->outputPath) && path.find("/../") == std::string::npos &&
           !(lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode));
}

int CheckRead(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value) {
    return MayRead(value) ? 1 : 0;
}

// Set when the run on this thread asked to write a file or make a folder (exsl:document).
thread_local bool t_wroteElsewhere = false;

int CheckWrite(xsltSecurityPrefsPtr, xsltTransformContextPtr, const char* value) {
    t_wroteElsewhere = true;
    return MayWrite(value) ? 1 : 0;
}

// A file exsl:document writes: made new beside its name and renamed over it once whole. Written through
// its name, an existing file would be written in place, and a hard link in the write folder would carry the
// writing to the file it shares with a folder elsewhere; the rename replaces the name alone.
struct NewFile {
    std::string path;
    TemporaryFile temp;  // removed with the object unless it took its name
    bool failed = false;
};

int WriteNewFile(void* context, const char* data, int size) {
    NewFile* file = static_cast<NewFile*>(context);
    for (int done = 0; done < size && !file->failed;) {
        const ssize_t written =
            ::write(file->temp.Descriptor(), data + done, static_cast<size_t>(size - done));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            file->failed = true;
        else
            done += static_cast<int>(written);
    }
    return file->failed ? -1 : size;
}

// The files exsl:document wrote whole in the run on this thread, each still under its temporary name: they
// take their own names only once the whole run has succeeded, so a run that fails or is stopped half-way
// leaves neither its first files nor a replaced earlier file behind.
class PendingFiles {
public:
    PendingFiles() { t_pending = this; }
    ~PendingFiles() { t_pending = nullptr; }
    PendingFiles(const PendingFiles&) = delete;
    PendingFiles& operator=(const PendingFiles&) = delete;

    static PendingFiles* Current() { return t_pending; }
    void Add(std::unique_ptr<NewFile> file) { m_files.push_back(std::move(file)); }
    // Each file under its own name, in the order written (a name written twice keeps the later file), after
    // the run's result: a file written under the result's name gives way to the result. The system's reason
    // with the name when one cannot be given.
    wxString Commit(const std::string& resultPath) {
        wxString error;
        for (const auto& file : m_files) {
            if (!error.empty() || SameResolvedPath(file->path, resultPath)) {
                file->temp.Remove();
            } else if (!file->temp.RenameTo(file->path)) {
                error = FromUtf8(file->path) + ": " + SystemErrorText(errno);
                file->temp.Remove();
            }
        }
        m_files.clear();
        return error;
    }

private:
    static thread_local PendingFiles* t_pending;
    // Each held, as its writer holds it, until it has its name.
    std::vector<std::unique_ptr<NewFile>> m_files;
};
thread_local PendingFiles* PendingFiles::t_pending = nullptr;

int CloseNewFile(void* context) {
    std::unique_ptr<NewFile> file(static_cast<NewFile*>(context));
    if (file->failed || !file->temp.CheckWritten())
        return -1;
    if (PendingFiles* pending = PendingFiles::Current()) {
        pending->Add(std::move(file));
        return 0;
    }
    return file->temp.RenameTo(file->path) ? 0 : -1;
}

xmlOutputBufferPtr FencedOutput(const char* uri, xmlCharEncodingHandlerPtr encoder, int compression) {
    std::string path;
    if (!t_fence || !FilePathOf(uri, path))
        return __xmlOutputBufferCreateFilename(uri, encoder, compression);
    auto file = std::make_unique<NewFile>();
    file->path = path;
    if (!file->temp.Create(path))
        return nullptr;
    // A temporary file is made 0600; a file of the report is read like any other.
    ::fchmod(file->temp.Descriptor(), static_cast<mode_t>(NewFileMode()));
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(WriteNewFile, CloseNewFile, file.get(), encoder);
    if (!buffer)
        return nullptr;
    file.release();
    return buffer;
}

xsltDocLoaderFunc g_defaultLoader = nullptr;
xmlExternalEntityLoader g_defaultEntityLoader = nullptr;

// Stylesheets, their imports and document() sources: only from the fence's folders, and never through the
// network whatever the address says.
void Refuse(const char* address) {
    t_refused = true;
    t_refusal = std::string("Läsning av ") + (address ? address : "") + " vägras";
    Collect(nullptr, "%s\n", t_refusal.c_str());
}

xmlDocPtr FencedLoader(const xmlChar* uri, xmlDictPtr dict, int options, void* context, xsltLoadType type) {
    if (!t_fence)
        return g_defaultLoader(uri, dict, options, context, type);
    if (!MayRead(reinterpret_cast<const char*>(uri))) {
        Refuse(reinterpret_cast<const char*>(uri));
        return nullptr;
    }
    t_refused = false;
    xmlDocPtr doc = g_defaultLoader(uri, dict, options | XML_PARSE_NONET, context, type);
    if (doc && t_refused) {
        xmlFreeDoc(doc);
        return nullptr;
    }
    return doc;
}

xmlParserInputPtr FencedEntityLoader(const char* url, const char* id, xmlParserCtxtPtr context) {
    if (t_fence && !MayRead(url)) {
        Refuse(url);
        return nullptr;
    }
    return g_defaultEntityLoader(url, id, context);
}

// Writes an HTML result while the transformation makes it, and frees what is written: a report of a whole
// database is a result tree of tens of millions of nodes, as large again as the document it comes from. XSLT
// only ever adds to the node it is writing into (the insertion node), so every node before the path from the
// result's root down to it is finished: it is written as the serializer would write it within the whole, and
// freed. The elements of the path are written up to their last child so far (their start tags; an element's
// attributes are fixed once it has a child), and the rest follows once the transformation is over. libxslt
// tells of each instruction through its debugger's hook, which a run turns on for its own context only.
//
// Only for the html output method without indenting, where the serializer adds nothing between nodes, and
// only once the result's head is whole (the meta element of the encoding goes into it). A run that writes
// other files (exsl:document) before its result is seen is left to the serializer as a whole: the document
// the hook sees first must be the result's.
class ResultStream {
public:
    ResultStream(xsltTransformContextPtr context, xmlOutputBufferPtr output, const xmlChar* encoding)
        : m_context(context), m_output(output), m_encoding(reinterpret_cast<const char*>(encoding)) {}

    // At an instruction of the run's context.
    void Step() {
        if (!m_result) {
            m_refused = m_refused || t_wroteElsewhere;
            xmlDocPtr output = m_context->output;
            // A variable's tree fragment is a plain XML document: the result comes after it.
            if (m_refused || !output || output->type != XML_HTML_DOCUMENT_NODE)
                return;
            if (output->intSubset) {  // a doctype the serializer writes first
                m_refused = true;
                return;
            }
            m_result = output;
        }
        if (m_context->output != m_result || !m_context->insert || m_context->insert->doc != m_result)
            return;
        m_path.clear();
        bool finished = false;  // a node before the path
        for (xmlNodePtr n = m_context->insert; n && n != reinterpret_cast<xmlNodePtr>(m_result);
             n = n->parent) {
            m_path.push_back(n);
            finished = finished || n->prev;
        }
        if (!finished || m_path.empty())
            return;
        std::reverse(m_path.begin(), m_path.end());
        if (!m_started && !Start())
            return;
        xmlNodePtr parent = reinterpret_cast<xmlNodePtr>(m_result);
        for (xmlNodePtr n : m_path) {
            while (n->prev)
                WriteAndFree(parent->children);
            if (n == m_context->insert || !Open(n))
                break;
            parent = n;
        }
        // libxslt appends to the text it wrote last in place, by the address of that text: a freed one's
        // address may come back as another's.
        m_context->lasttext = nullptr;
    }

    bool Started() const { return m_started; }

    // The rest of the result, once the transformation is over.
    void Finish() { WriteRest(reinterpret_cast<xmlNodePtr>(m_result)); }

private:
    // The head is whole once the path leads past it: its encoding is set then, as the serializer sets it
    // before writing the whole.
    bool Start() {
        xmlNodePtr html = m_path[0];
        if (m_path.size() < 2 || html->type != XML_ELEMENT_NODE || html->ns ||
            !xmlStrEqual(html->name, BAD_CAST "html"))
            return false;
        bool afterHead = false;
        for (xmlNodePtr n = m_path[1]->prev; n && !afterHead; n = n->prev)
            afterHead = n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST "head");
        if (!afterHead)
            return false;
        htmlSetMetaEncoding(m_result, BAD_CAST(m_encoding ? m_encoding : "UTF-8"));
        m_started = true;
        return true;
    }

    void WriteAndFree(xmlNodePtr node) {
        if (m_opened.count(node))
            WriteRest(node);
        else
            htmlNodeDumpFormatOutput(m_output, m_result, node, m_encoding, 0);
        xmlUnlinkNode(node);
        xmlFreeNode(node);
    }

    void WriteRest(xmlNodePtr node) {
        for (xmlNodePtr child = node->children; child; child = child->next) {
            if (m_opened.count(child))
                WriteRest(child);
            else
                htmlNodeDumpFormatOutput(m_output, m_result, child, m_encoding, 0);
        }
        m_opened.erase(node);
        if (node->type == XML_ELEMENT_NODE) {
            const std::string end = EndTag(node);
            xmlOutputBufferWrite(m_output, static_cast<int>(end.size()), end.data());
        } else {
            xmlOutputBufferWriteString(m_output, "\n");  // the serializer's end of a document
        }
    }

    static std::string EndTag(xmlNodePtr node) {
        std::string end = "</";
        if (node->ns && node->ns->prefix)
            end += std::string(reinterpret_cast<const char*>(node->ns->prefix)) + ":";
        return end + reinterpret_cast<const char*>(node->name) + ">";
    }

    // Writes the start tag of an element of the path; false when it is left whole to the end: one without
    // children yet, one that declares namespaces, or one the serializer writes without its children.
    bool Open(xmlNodePtr node) {
        if (m_opened.count(node))
            return true;
        if (node->type != XML_ELEMENT_NODE || !node->children || node->nsDef)
            return false;
        if (!node->ns) {
            const htmlElemDesc* info = htmlTagLookup(node->name);
            if (info && info->empty)
                return false;
        }
        // The serializer's own start tag: the element written with one empty text for its children, less
        // its end tag.
        xmlNodePtr blank = xmlNewDocText(m_result, BAD_CAST "");
        if (!blank)
            return false;
        blank->parent = node;
        xmlNodePtr children = node->children;
        xmlNodePtr last = node->last;
        node->children = node->last = blank;
        xmlOutputBufferPtr tag = xmlAllocOutputBuffer(nullptr);
        if (tag)
            htmlNodeDumpFormatOutput(tag, m_result, node, m_encoding, 0);
        node->children = children;
        node->last = last;
        blank->parent = nullptr;
        xmlFreeNode(blank);
        if (!tag)
            return false;
        std::string bytes(reinterpret_cast<const char*>(xmlOutputBufferGetContent(tag)),
                          xmlOutputBufferGetSize(tag));
        xmlOutputBufferClose(tag);
        const std::string end = EndTag(node);
        if (bytes.size() < end.size() || bytes.compare(bytes.size() - end.size(), end.size(), end) != 0)
            return false;
        xmlOutputBufferWrite(m_output, static_cast<int>(bytes.size() - end.size()), bytes.data());
        m_opened.insert(node);
        return true;
    }

    xsltTransformContextPtr m_context;
    xmlOutputBufferPtr m_output;
    const char* m_encoding;
    xmlDocPtr m_result = nullptr;
    bool m_refused = false;
    bool m_started = false;
    std::unordered_set<xmlNodePtr> m_opened;
    std::vector<xmlNodePtr> m_path;
};

thread_local ResultStream* t_stream = nullptr;

// At every instruction of the run on this thread (below).
void CheckBounds(xsltTransformContextPtr context);

void StepHook(xmlNodePtr, xmlNodePtr, xsltTemplatePtr, xsltTransformContextPtr context) {
    CheckBounds(context);
    if (t_stream)
        t_stream->Step();
}
int AddCallHook(xsltTemplatePtr, xmlNodePtr) {
    return 0;
}
void DropCallHook() {}

void InstallOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        exsltRegisterAll();
        g_defaultLoader = xsltDocDefaultLoader;
        xsltSetLoaderFunc(FencedLoader);
        g_defaultEntityLoader = xmlGetExternalEntityLoader();
        xmlSetExternalEntityLoader(FencedEntityLoader);
        // Messages of the stylesheet compiler have no context to go to: they reach the run on their thread.
        xsltSetGenericErrorFunc(nullptr, Collect);
        // Called only for a context whose own debugging state is on (ResultStream).
        static void* hooks[3] = {reinterpret_cast<void*>(&StepHook), reinterpret_cast<void*>(&AddCallHook),
                                 reinterpret_cast<void*>(&DropCallHook)};
        xsltSetDebuggerCallbacks(3, hooks);
    });
}

// Sets the fence and the message sink of this thread for one run, and the XML library's per-thread error
// handler, which would otherwise print parse errors to the standard error stream.
class RunScope {
public:
    RunScope(const Fence& fence, std::string& messages) {
        t_fence = &fence;
        t_messages = &messages;
        m_oldHandler = xmlGenericError;
        m_oldContext = xmlGenericErrorContext;
        xmlSetGenericErrorFunc(&messages, Collect);
        m_oldOutput = xmlOutputBufferCreateFilenameDefault(FencedOutput);
    }
    ~RunScope() {
        xmlOutputBufferCreateFilenameDefault(m_oldOutput);
        xmlSetGenericErrorFunc(m_oldContext, m_oldHandler);
        t_fence = nullptr;
        t_messages = nullptr;
    }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;

private:
    xmlGenericErrorFunc m_oldHandler;
    void* m_oldContext;
    xmlOutputBufferCreateFilenameFunc m_oldOutput;
};

// Stops a transformation from outside it or from within: libxslt looks at its context's state between
// instructions, and the XML library at its XPath context's operation limit at every step of an expression,
// so a stylesheet that would never end, or one expression that would take for ever, still ends within one
// poll. Either thread may stop the run; the first reason stays.
class StopWatch {
public:
    enum Reason { None, Stop, Time, Operations, Memory, Result };

    StopWatch(const XsltRun& run, std::chrono::steady_clock::duration timeLimit,
              xsltTransformContextPtr context, const pf::xml::MemoryMeter& meter)
        : m_run(run), m_timeLimit(timeLimit), m_context(context), m_meter(meter) {
        if (run.stopRequested || timeLimit.count() > 0 || run.memoryLimit > 0)
            m_thread = std::thread([this] { Watch(); });
    }
    ~StopWatch() { End(); }
    StopWatch(const StopWatch&) = delete;
    StopWatch& operator=(const StopWatch&) = delete;

    void End() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        if (m_thread.joinable())
            m_thread.join();
    }
    Reason Stopped() const { return m_reason.load(); }

    void StopFor(Reason reason) {
        Reason none = None;
        if (!m_reason.compare_exchange_strong(none, reason))
            return;
        __atomic_store_n(&m_context->state, XSLT_STATE_STOPPED, __ATOMIC_SEQ_CST);
        // The expression under way fails at its next step.
        if (m_context->xpathCtxt)
            __atomic_store_n(&m_context->xpathCtxt->opLimit, 1UL, __ATOMIC_SEQ_CST);
    }

private:
    void Watch() {
        const auto start = std::chrono::steady_clock::now();
        std::unique_lock<std::mutex> lock(m_mutex);
        // Asked at once, then every poll: a stop asked for while the run was set up ends it at its start.
        do {
            if (m_reason.load() != None)
                continue;
            if (m_run.stopRequested && m_run.stopRequested())
                StopFor(Stop);
            else if (m_timeLimit.count() > 0 && std::chrono::steady_clock::now() - start >= m_timeLimit)
                StopFor(Time);
            else if (m_meter.Passed())
                StopFor(Memory);
        } while (!m_wake.wait_for(lock, std::chrono::milliseconds(100), [this] { return m_done; }));
    }

    const XsltRun& m_run;
    std::chrono::steady_clock::duration m_timeLimit;
    xsltTransformContextPtr m_context;
    const pf::xml::MemoryMeter& m_meter;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::atomic<Reason> m_reason{None};
    std::thread m_thread;
};

// The bounds the run's own thread keeps at every instruction: a new instruction's expressions start with
// no steps counted, and a run past its operations or its memory stops at once.
struct InstructionBounds {
    xsltTransformContextPtr context;
    StopWatch& watch;
    const pf::xml::MemoryMeter& meter;
    unsigned long operations;  // 0: none

    // Whether an expression ran out of steps: the XML library leaves its count at the limit then.
    bool Exceeded() const {
        return operations > 0 && context->xpathCtxt && context->xpathCtxt->opCount >= operations;
    }
    void Check() {
        if (watch.Stopped() != StopWatch::None)
            return;
        if (Exceeded())
            watch.StopFor(StopWatch::Operations);
        else if (meter.Passed())
            watch.StopFor(StopWatch::Memory);
        else if (context->xpathCtxt)
            context->xpathCtxt->opCount = 0;
    }
};

thread_local InstructionBounds* t_bounds = nullptr;

void CheckBounds(xsltTransformContextPtr context) {
    if (t_bounds && t_bounds->context == context)
        t_bounds->Check();
}

struct SaveTarget {
    pf::AtomicFile& file;
    StopWatch& watch;
    long long limit;  // 0: none
    long long written = 0;
};

struct StylesheetFree {
    void operator()(xsltStylesheetPtr s) const { xsltFreeStylesheet(s); }
};
struct ContextFree {
    void operator()(xsltTransformContextPtr c) const { xsltFreeTransformContext(c); }
};
struct DocFree {
    void operator()(xmlDocPtr d) const { xmlFreeDoc(d); }
};
struct PrefsFree {
    void operator()(xsltSecurityPrefsPtr p) const { xsltFreeSecurityPrefs(p); }
};

}  // namespace

bool PathWithin(const std::string& path, const std::string& folder) {
    const fs::path p(path), f(folder);
    if (!p.is_absolute() || !f.is_absolute())
        return false;
    std::error_code error;
    const fs::path real = fs::weakly_canonical(p, error);
    if (error)
        return false;
    const fs::path realFolder = fs::weakly_canonical(f, error);
    if (error)
        return false;
    auto r = real.begin();
    for (auto part = realFolder.begin(); part != realFolder.end(); ++part, ++r) {
        if (part->empty())
            continue;  // the trailing separator of a folder written with one
        if (r == real.end() || *r != *part)
            return false;
    }
    return r != real.end();
}

bool NoLinkFrom(const std::string& path, const std::string& folder) {
    const fs::path p(path);
    fs::path f = fs::path(folder).lexically_normal();
    if (!p.is_absolute() || !f.is_absolute())
        return false;
    if (!f.has_filename())
        f = f.parent_path();
    for (const fs::path& part : p)
        if (part == "..")
            return false;
    std::vector<fs::path> above;
    for (const fs::path& part : f)
        if (!part.empty())
            above.push_back(part);
    fs::path prefix;
    size_t depth = 0;
    bool alongFolder = true;
    for (const fs::path& part : p.lexically_normal()) {
        if (part.empty())
            continue;
        prefix /= part;
        ++depth;
        alongFolder = alongFolder && depth <= above.size() && above[depth - 1] == part;
        if (alongFolder && depth < above.size())
            continue;  // strictly above the folder
        struct stat status;
        if (lstat(prefix.c_str(), &status) != 0)
            return errno == ENOENT;  // nothing below a missing part exists yet
        if (S_ISLNK(status.st_mode))
            return false;
    }
    return true;
}

XsltOutcome TransformXml(const XsltRun& run, xmlDoc* doc) {
    InstallOnce();
    Fence fence;
    fence.writeFolder = Utf8(run.writeFolder);
    fence.outputPath = Utf8(run.outputPath);
    fence.readFolders.push_back(fence.writeFolder);
    for (const wxString& folder : run.readFolders)
        fence.readFolders.push_back(Utf8(folder));
    std::string messages;
    RunScope scope(fence, messages);
    XsltOutcome outcome;

    xmlResetLastError();
    t_refused = false;
    std::unique_ptr<xsltStylesheet, StylesheetFree> style(
        xsltParseStylesheetFile(BAD_CAST Utf8(run.stylesheet).c_str()));
    if (!style) {
        const xmlError* last = xmlGetLastError();
        outcome.status = XsltStatus::StylesheetUnusable;
        outcome.message = t_refused               ? FromUtf8(t_refusal)
                          : last && last->message ? FromUtf8(last->message)
                                                  : wxString("NULL");
        outcome.message.Trim();
        return outcome;
    }
    // libxslt would make the result's folder itself; a result needs a folder that is there.
    std::error_code missing;
    if (!fs::is_directory(fs::path(fence.outputPath).parent_path(), missing)) {
        outcome.status = XsltStatus::SaveFailed;
        outcome.message = SystemErrorText(ENOENT);
        return outcome;
    }

    // The document numbered in document order here, where a stop reaches the walk, and not by libxslt as it
    // sets up the run.
    {
        const auto start = std::chrono::steady_clock::now();
        auto asked = start;
        const bool whole = pf::xml::NumberInDocumentOrder(doc, [&] {
            const auto now = std::chrono::steady_clock::now();
            if (run.timeLimit.count() > 0 && now - start >= run.timeLimit) {
                outcome.status = XsltStatus::TimedOut;
                outcome.bound = run.timeLimit.count();
                return true;
            }
            if (!run.stopRequested || now - asked < std::chrono::milliseconds(50))
                return false;
            asked = now;
            if (!run.stopRequested())
                return false;
            outcome.status = XsltStatus::Stopped;
            return true;
        });
        if (!whole)
            return outcome;
    }
    std::unique_ptr<xsltTransformContext, ContextFree> context(xsltNewTransformContext(style.get(), doc));
    std::unique_ptr<xsltSecurityPrefs, PrefsFree> prefs(xsltNewSecurityPrefs());
    if (!context || !prefs || xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_READ_FILE, CheckRead) != 0 ||
        xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_FILE, CheckWrite) != 0 ||
        xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_CREATE_DIRECTORY, CheckWrite) != 0 ||
        xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid) != 0 ||
        xsltSetSecurityPrefs(prefs.get(), XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid) != 0 ||
        xsltSetCtxtSecurityPrefs(prefs.get(), context.get()) != 0) {
        outcome.status = XsltStatus::ContextFailed;
        return outcome;
    }
    PendingFiles written;
    TransformErrors errors{&messages, context.get()};
    xsltSetTransformErrorFunc(context.get(), &errors, CollectTransformError);
    for (const auto& [name, value] : run.params) {
        if (xsltQuoteOneUserParam(context.get(), BAD_CAST Utf8(name).c_str(), BAD_CAST Utf8(value).c_str()) !=
            0) {
            outcome.status = XsltStatus::ContextFailed;
            outcome.message = FromUtf8(messages);
            return outcome;
        }
    }

    // The result file is open before the run: an HTML result is written while it is made (ResultStream).
    pf::AtomicFile file(run.outputPath);
    if (!file.Open()) {
        outcome.status = XsltStatus::SaveFailed;
        outcome.message = file.ErrorText();
        return outcome;
    }
    const xmlChar* encoding = nullptr;
    XSLT_GET_IMPORT_PTR(encoding, style.get(), encoding)
    xmlCharEncodingHandlerPtr encoder =
        encoding ? xmlFindCharEncodingHandler(reinterpret_cast<const char*>(encoding)) : nullptr;
    if (encoder && xmlStrEqual(BAD_CAST encoder->name, BAD_CAST "UTF-8"))
        encoder = nullptr;
    // What the run holds is counted from here: the stylesheet and the document are there before it.
    pf::xml::MemoryMeter meter;
    meter.SetBound(run.memoryLimit);
    // The transformation's own bounds: the depth of template calls and the variables bound at once, and
    // the steps of one expression (a document of a few thousand elements makes a nested count of its
    // elements run for days).
    context->maxTemplateDepth = kMaxTemplateDepth;
    context->maxTemplateVars = kMaxTemplateVariables;
    const long long elements = pf::xml::NumberedElements(doc);
    const unsigned long operations =
        run.xpathOperations > 0
            ? run.xpathOperations + run.xpathOperationsPerElement * static_cast<unsigned long>(elements)
            : 0;
    if (context->xpathCtxt)
        context->xpathCtxt->opLimit = operations;
    std::chrono::steady_clock::duration timeLimit = run.timeLimit;
    if (timeLimit.count() > 0)
        timeLimit += run.timePerElement * elements;
    const long long resultLimit = run.resultLimit > 0 ? run.resultLimit + run.resultPerElement * elements : 0;
    StopWatch watch(run, timeLimit, context.get(), meter);
    InstructionBounds bounds{context.get(), watch, meter, operations};
    SaveTarget target{file, watch, resultLimit};
    xmlOutputBufferPtr output = xmlOutputBufferCreateIO(
        [](void* opaque, const char* data, int size) {
            SaveTarget* to = static_cast<SaveTarget*>(opaque);
            if (to->watch.Stopped() != StopWatch::None)
                return -1;
            to->written += size;
            if (to->limit > 0 && to->written > to->limit) {
                to->watch.StopFor(StopWatch::Result);
                return -1;
            }
            return to->file.Write(data, static_cast<size_t>(size)) ? size : -1;
        },
        nullptr, &target, encoder);
    if (!output) {
        outcome.status = XsltStatus::SaveFailed;
        return outcome;
    }
    const xmlChar* method = nullptr;
    XSLT_GET_IMPORT_PTR(method, style.get(), method)
    int indent = -1;
    XSLT_GET_IMPORT_INT(indent, style.get(), indent)
    ResultStream stream(context.get(), output, encoding);
    t_wroteElsewhere = false;
    // Every instruction passes the bounds; an HTML result is written as it is made.
    context->debugStatus = XSLT_DEBUG_CONT;
    t_bounds = &bounds;
    if (method && xmlStrEqual(method, BAD_CAST "html") && indent == 0)
        t_stream = &stream;

    // Given as an escaped address, so that exsl:document's relative addresses resolve against it also in a
    // folder whose name holds blanks or characters outside ASCII.
    xmlChar* outputUri = xmlPathToURI(BAD_CAST Utf8(run.outputPath).c_str());
    std::unique_ptr<xmlDoc, DocFree> result(xsltApplyStylesheetUser(
        style.get(), doc, nullptr, reinterpret_cast<const char*>(outputUri), nullptr, context.get()));
    t_stream = nullptr;
    t_bounds = nullptr;
    xmlFree(outputUri);
    // The last expression's steps have met no instruction after it.
    if (bounds.Exceeded())
        watch.StopFor(StopWatch::Operations);
    const auto stopped = [&] {
        switch (watch.Stopped()) {
            case StopWatch::None:
                return false;
            case StopWatch::Stop:
                outcome.status = XsltStatus::Stopped;
                break;
            case StopWatch::Time:
                outcome.status = XsltStatus::TimedOut;
                outcome.bound = std::chrono::duration_cast<std::chrono::milliseconds>(timeLimit).count();
                break;
            case StopWatch::Operations:
                outcome.status = XsltStatus::TooManyOperations;
                outcome.bound = static_cast<long long>(operations);
                break;
            case StopWatch::Memory:
                outcome.status = XsltStatus::TooMuchMemory;
                outcome.bound = run.memoryLimit;
                break;
            case StopWatch::Result:
                outcome.status = XsltStatus::ResultTooLarge;
                outcome.bound = resultLimit;
                break;
        }
        return true;
    };
    const auto abandon = [&] {
        xmlOutputBufferClose(output);
        file.Discard();
    };
    if (stopped()) {
        abandon();
        return outcome;
    }
    if (!result || context->state != XSLT_STATE_OK) {
        abandon();
        outcome.status = errors.bound;
        outcome.message = FromUtf8(messages);
        if (errors.bound == XsltStatus::TooDeep)
            outcome.bound = context->maxTemplateDepth;
        else if (errors.bound == XsltStatus::TooManyVariables)
            outcome.bound = context->maxTemplateVars;
        return outcome;
    }

    // The rest serialized straight into the temporary file: a report of a whole database gives hundreds of
    // megabytes of HTML, which a copy in memory would add to the trees held.
    bool saved;
    if (stream.Started()) {
        stream.Finish();
        saved = xmlOutputBufferFlush(output) >= 0;
    } else {
        saved = xsltSaveResultTo(output, result.get(), style.get()) >= 0;
    }
    const bool closed = xmlOutputBufferClose(output) >= 0;
    result.reset();
    watch.End();
    if (stopped()) {
        file.Discard();
        return outcome;
    }
    if (!saved || !closed || !file.Commit()) {
        outcome.status = XsltStatus::SaveFailed;
        outcome.message = file.ErrorText();
        file.Discard();
        return outcome;
    }
    const wxString notRenamed = written.Commit(fence.outputPath);
    if (!notRenamed.empty()) {
        outcome.status = XsltStatus::SaveFailed;
        outcome.message = notRenamed;
    }
    return outcome;
}

std::map<wxString, wxString> ReadStylesheetVariables(const wxString& stylesheet,
                                                     const std::vector<wxString>& names,
                                                     const std::vector<wxString>& readFolders) {
    InstallOnce();
    Fence fence;
    fence.readFolders.push_back(fs::path(Utf8(stylesheet)).parent_path().string());
    for (const wxString& folder : readFolders)
        fence.readFolders.push_back(Utf8(folder));
    std::string messages;
    RunScope scope(fence, messages);
    std::map<wxString, wxString> values;
    if (stylesheet.empty())
        return values;
    std::unique_ptr<xsltStylesheet, StylesheetFree> style(
        xsltParseStylesheetFile(BAD_CAST Utf8(stylesheet).c_str()));
    xmlNode* root = style && style->doc ? xmlDocGetRootElement(style->doc) : nullptr;
    for (xmlNode* child = root ? root->children : nullptr; child; child = child->next) {
        if (child->type != XML_ELEMENT_NODE || !xmlStrEqual(child->name, BAD_CAST "variable"))
            continue;
        xmlChar* name = xmlGetProp(child, BAD_CAST "name");
        const wxString key = name ? FromUtf8(reinterpret_cast<const char*>(name)) : wxString();
        xmlFree(name);
        if (std::find(names.begin(), names.end(), key) == names.end())
            continue;
        xmlChar* content = xmlNodeGetContent(child);
        values[key] = content ? FromUtf8(reinterpret_cast<const char*>(content)) : wxString();
        xmlFree(content);
    }
    return values;
}

}  // namespace pf
