// What a report takes from outside: a stylesheet run inside its fence, the copy step between two
// stylesheets over the tmp.xml the first may leave, and a note written as HTML. The bytes before the first
// zero byte are the stylesheet, the rest the copy step's input (all of it when there is no zero byte); the
// whole input is also a note. Beside the support folder lie a dangling and a live link to a folder outside:
// a run that writes anything there has broken the fence, and the target stops.
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <libxml/parser.h>

#include "platform/xslt/Xslt.h"
#include "reports/NoteHtml.h"
#include "reports/XmlCopy.h"

namespace {

namespace fs = std::filesystem;

struct Folders {
    fs::path root, styles, reports, support, outside;
    xmlDoc* doc = nullptr;

    Folders() {
        root = fs::current_path() / ("fuzz-report-" + std::to_string(getpid()));
        styles = root / "mallar";
        reports = root / "rapporter";
        support = reports / "slakt_files";
        outside = root / "ute";
        fs::remove_all(root);
        fs::create_directories(styles);
        fs::create_directories(support);
        fs::create_directories(outside);
        fs::create_symlink(outside / "dinglar.html", support / "dinglar.html");
        fs::create_symlink(outside, support / "ute");
        const char text[] =
            "<raport type='L'><tables><table number='1'><section type='MAIN'><person unitid='I1'>"
            "<name><givenname>Åsa</givenname><surname>Berg</surname></name></person></section></table>"
            "</tables></raport>";
        doc = xmlReadMemory(text, sizeof text - 1, nullptr, nullptr, XML_PARSE_NONET);
    }
    ~Folders() {
        xmlFreeDoc(doc);
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
};

void WriteFile(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Folders folders;
    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    const uint8_t* copyInput = split < size ? data + split + 1 : data;
    const size_t copySize = split < size ? size - split - 1 : size;

    WriteFile(folders.styles / "s.xsl", data, split);
    pf::XsltRun run;
    run.stylesheet = wxString::FromUTF8((folders.styles / "s.xsl").string());
    run.params = {
        {"dir", "slakt_files"}, {"base", wxString::FromUTF8(folders.reports.string() + "/")}, {"lang", "SE"}};
    run.outputPath = wxString::FromUTF8((folders.reports / "slakt.html").string());
    run.writeFolder = wxString::FromUTF8(folders.support.string());
    run.readFolders = {wxString::FromUTF8(folders.styles.string())};
    run.timeLimit = std::chrono::seconds(1);
    pf::TransformXml(run, folders.doc);
    if (!fs::is_empty(folders.outside)) {
        std::fprintf(stderr, "a stylesheet wrote outside its support folder\n");
        std::abort();
    }

    WriteFile(folders.support / "tmp.xml", copyInput, copySize);
    XmlCopy().Process(wxString::FromUTF8((folders.support / "tmp.xml").string()),
                      wxString::FromUTF8((folders.support / "tmp2.xml").string()));

    SafeNoteHtml(std::string(reinterpret_cast<const char*>(data), size));

    // What the run left beside the two links is cleared for the next input.
    for (const auto& entry : fs::directory_iterator(folders.support))
        if (!entry.is_symlink())
            fs::remove_all(entry.path());
    std::error_code ignored;
    fs::remove(folders.reports / "slakt.html", ignored);
    return 0;
}
