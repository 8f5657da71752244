#pragma once
// What the report tests check of a written report: its XML against data/raport.xsd and its HTML as the XML
// library reads it (each answers the problems found, one per line; empty when there are none), the values an
// XPath selects in it, and a launcher that opens nothing, so a run's result is only written.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlschemas.h>
#include <libxml/xpath.h>
#include <wx/string.h>

#include "core/OutsidePrograms.h"
#include "platform/Process.h"
#include "tests/common/TestSupport.h"

namespace testing_support {

class NoLauncher : public ProgramLauncher {
public:
    pf::ProcessResult OpenWithDefaultApp(const wxString&) override {
        pf::ProcessResult result;
        result.started = true;
        return result;
    }
};

inline std::string& ReportProblems() {
    static std::string problems;
    return problems;
}

inline void CollectReportProblem(void*, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    ReportProblems() += text;
}

inline std::string SchemaProblems(const wxString& xmlPath) {
    ReportProblems().clear();
    xmlSchemaParserCtxt* parser = xmlSchemaNewParserCtxt((BuildDataDir() + "/raport.xsd").utf8_str());
    xmlSchema* schema = xmlSchemaParse(parser);
    xmlSchemaValidCtxt* validator = xmlSchemaNewValidCtxt(schema);
    xmlSchemaSetValidErrors(validator, CollectReportProblem, CollectReportProblem, nullptr);
    xmlDoc* doc = xmlReadFile(xmlPath.utf8_str(), nullptr, XML_PARSE_NONET);
    if (!doc || xmlSchemaValidateDoc(validator, doc) != 0)
        ReportProblems() += "invalid\n";
    xmlFreeDoc(doc);
    xmlSchemaFreeValidCtxt(validator);
    xmlSchemaFree(schema);
    xmlSchemaFreeParserCtxt(parser);
    return ReportProblems();
}

// The string values of what the path selects, in document order, joined by blanks; a path that gives a
// number or a string, that value.
inline std::string XPathValues(xmlDoc* doc, const char* path) {
    if (!doc)
        return "(no document)";
    xmlXPathContext* context = xmlXPathNewContext(doc);
    xmlXPathObject* result = xmlXPathEvalExpression(BAD_CAST path, context);
    std::string joined;
    if (result && result->type == XPATH_NODESET) {
        for (int i = 0; result->nodesetval && i < result->nodesetval->nodeNr; ++i) {
            xmlChar* text = xmlNodeGetContent(result->nodesetval->nodeTab[i]);
            joined += (joined.empty() ? "" : " ") + std::string(reinterpret_cast<const char*>(text));
            xmlFree(text);
        }
    } else if (result) {
        xmlChar* text = xmlXPathCastToString(result);
        joined = reinterpret_cast<const char*>(text);
        xmlFree(text);
    }
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    return joined;
}

inline std::string HtmlProblems(const wxString& htmlPath) {
    ReportProblems().clear();
    xmlSetGenericErrorFunc(nullptr, CollectReportProblem);
    htmlDocPtr doc = htmlReadFile(htmlPath.utf8_str(), nullptr, HTML_PARSE_NONET);
    xmlSetGenericErrorFunc(nullptr, nullptr);
    if (!doc)
        ReportProblems() += "unreadable\n";
    xmlFreeDoc(doc);
    return ReportProblems();
}

// What xsltproc makes of a saved report with the parameters the program passes (dir, base, lang); its exit
// code, or -1 when there is no xsltproc.
inline int RunXsltproc(const wxString& stylesheet, const wxString& xml, const wxString& out,
                       const wxString& dir, const wxString& base, const wxString& lang) {
    const wxString xsltproc = pf::FindOnPath("xsltproc");
    if (xsltproc.empty())
        return -1;
    return pf::RunProcess({xsltproc, "--nonet", "--stringparam", "dir", dir, "--stringparam", "base", base,
                           "--stringparam", "lang", lang, "-o", out, stylesheet, xml},
                          30000)
        .exitCode;
}

}  // namespace testing_support
