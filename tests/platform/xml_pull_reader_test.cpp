// The streaming XML reader for outside documents: one table of documents and the tokens each gives, or the
// fault it is refused for with its line.
#include <gtest/gtest.h>
#include <fstream>
#include <zlib.h>

#include "platform/text/XmlPullReader.h"
#include "tests/common/TestSupport.h"

namespace {

// The tokens as text: "<a x=1>" for a start, "</a>" for an end, "[text]" for a text, with each token's depth
// after a '@' where it is not 0; "!line: message" for an error.
std::string Tokens(const wxString& path, const pf::XmlPullReader::Limits& limits = {}) {
    pf::XmlPullReader reader(limits);
    if (!reader.Open(path))
        return "!" + reader.ErrorText().utf8_string();
    std::string out;
    for (;;) {
        const pf::XmlPullReader::Token token = reader.Next();
        const std::string depth = reader.Depth() ? "@" + std::to_string(reader.Depth()) : "";
        switch (token) {
            case pf::XmlPullReader::Token::StartElement:
                out += "<" + std::string(reader.Name());
                for (size_t i = 0; i < reader.AttributeCount(); ++i)
                    out += " " + std::string(reader.AttributeName(i)) + "=" + reader.AttributeValue(i);
                out += ">" + depth;
                break;
            case pf::XmlPullReader::Token::EndElement:
                out += "</" + std::string(reader.Name()) + ">" + depth;
                break;
            case pf::XmlPullReader::Token::Text:
                out += "[" + reader.Text() + "]" + depth;
                break;
            case pf::XmlPullReader::Token::End:
                return out;
            case pf::XmlPullReader::Token::Error:
                return out + "!" + reader.ErrorText().utf8_string();
        }
    }
}

TEST(XmlPullReader, DocumentsAndTheirTokens) {
    testing_support::TempHome home;
    const struct {
        std::string document;
        const char* tokens;
    } cases[] = {
        {"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<a x='1' y=\"&lt;&#65;&#x42;\"><b/>t</a>\n",
         "<a x=1 y=<AB><b>@1</b>@1[t]</a>"},
        {"\xEF\xBB\xBF<a>x<!-- c -->y<![CDATA[<&>]]><?pi z?>z</a>", "<a>[xy<&>z]</a>"},
        // Line ends: CR LF and CR become LF in texts and a space in attribute values; references stay.
        {"<a v=\"1\r\n2\t3&#10;\">x\r\ny\rz&#13;</a>", "<a v=1 2 3\n>[x\ny\nz\r]</a>"},
        {"<!DOCTYPE a SYSTEM \"a.dtd\" [<!ELEMENT a ANY><!ATTLIST a v CDATA 'd>'>]><a/><!-- after -->",
         "<a></a>"},
        {"<a>\xC3\x96</a>", "<a>[\xC3\x96]</a>"},
        {"", "!rad 1: filen har inget XML-element"},
        {"<a>\n<b></a>", "<a>[\n]<b>@1!rad 2: sluttaggen </a> passar inte till <b>"},
        {"<a>\n\n", "<a>[\n\n]!rad 3: filen tar slut inne i elementet <a>"},
        {"<a/>x", "<a></a>!rad 1: text efter dokumentets rotelement"},
        {"<a x='1' x='2'/>", "!rad 1: attributet x står två gånger i <a>"},
        {"<a x=1/>", "!rad 1: ett värde inom citattecken väntades"},
        {"<a x='<'/>", "!rad 1: tecknet '<' i ett attributvärde"},
        {"<a>&e;</a>", "<a>!rad 1: entiteten &e; är okänd (entiteter läses inte)"},
        {"<a>&#0;</a>", "<a>!rad 1: ogiltig teckenreferens"},
        {"<a>\x01</a>", "<a>!rad 1: otillåtet tecken (kod 1)"},
        {"<a>\xC3(</a>", "<a>!rad 1: ogiltig UTF-8"},
        {"<a>\xED\xA0\x80</a>", "<a>!rad 1: ogiltig UTF-8 eller otillåtet tecken"},
        {"<!DOCTYPE a [\n<!ENTITY e 'x'>]><a>&e;</a>",
         "!rad 2: dokumentet deklarerar entiteter (<!ENTITY>), och sådana läses inte"},
        {"<!DOCTYPE a [<!ENTITY % p SYSTEM 'file:///etc/passwd'>%p;]><a/>",
         "!rad 1: dokumentet deklarerar entiteter (<!ENTITY>), och sådana läses inte"},
        {"<?xml version='1.0' encoding='ISO-8859-1'?><a/>",
         "!rad 1: kodningen ISO-8859-1 stöds inte (bara UTF-8)"},
        {"<a/><?xml version='1.0'?>", "<a></a>!rad 1: XML-deklarationen står inte först i filen"},
    };
    const wxString path = home.File("doc.xml");
    for (const auto& k : cases) {
        std::ofstream(path.utf8_string(), std::ios::binary | std::ios::trunc) << k.document;
        EXPECT_EQ(Tokens(path), k.tokens) << k.document;
    }
    EXPECT_EQ(Tokens(home.File("none.xml")), "!No such file or directory");

    // A name cut by the end of the reader's buffer (256 KiB) reads whole, and its limit of 1024 characters
    // holds across the cut.
    for (const size_t length : {size_t{1024}, size_t{1025}}) {
        const std::string name(length, 'n'), text((size_t{1} << 18) - 4 - 500, 'x');
        std::ofstream(path.utf8_string(), std::ios::binary | std::ios::trunc)
            << "<a>" + text + "<" + name + "/></a>";
        EXPECT_EQ(Tokens(path), "<a>[" + text + "]" +
                                    (length == 1024 ? "<" + name + ">@1</" + name + ">@1</a>"
                                                    : "!rad 1: ett namn är längre än 1024 tecken"))
            << length;
    }
}

TEST(XmlPullReader, LimitsAndGzip) {
    testing_support::TempHome home;
    pf::XmlPullReader::Limits limits;
    limits.maxText = 10;
    limits.maxAttributes = 2;
    limits.maxDepth = 2;
    const struct {
        std::string document;
        const char* tokens;
    } cases[] = {
        {"<a>0123456789</a>", "<a>[0123456789]</a>"},
        {"<a>\n0123456789x</a>", "<a>!rad 2: en text är längre än 0 MB"},
        {"<a v='0123456789x'/>", "!rad 1: en text är längre än 0 MB"},
        {"<a x='' y='' z=''/>", "!rad 1: elementet <a> har fler än 2 attribut"},
        {"<a><b><c/></b></a>", "<a><b>@1!rad 1: elementen är nästlade djupare än 2 nivåer"},
    };
    const wxString path = home.File("doc.xml");
    for (const auto& k : cases) {
        std::ofstream(path.utf8_string(), std::ios::binary | std::ios::trunc) << k.document;
        EXPECT_EQ(Tokens(path, limits), k.tokens) << k.document;
    }

    // A gzip file reads as its content; one cut short is a fault even where the XML seems complete.
    const std::string document = "<a>" + std::string(100000, 'x') + "</a>";
    const wxString packed = home.File("doc.xml.gz");
    gzFile gz = gzopen(packed.utf8_str(), "wb9");
    gzwrite(gz, document.data(), static_cast<unsigned>(document.size()));
    gzclose(gz);
    EXPECT_EQ(Tokens(packed), "<a>[" + std::string(100000, 'x') + "]</a>");
    const std::string bytes = testing_support::ReadFileBytes(packed);
    std::ofstream(packed.utf8_string(), std::ios::binary | std::ios::trunc)
        << bytes.substr(0, bytes.size() - 4);
    EXPECT_EQ(Tokens(packed).substr(0, 5), "<a>[x");
    EXPECT_NE(Tokens(packed).find("!rad 1: filen tar slut mitt i den komprimerade strömmen"),
              std::string::npos);
}

}  // namespace
