// A note written as HTML on a report page: harmless markup passes as written, what could take the page
// over (a refresh, a remote picture, a script, a closing tag of the page's own table) does not.
#include <gtest/gtest.h>

#include <string>

#include "reports/NoteHtml.h"

namespace {

// Runs notes through SafeNoteHtml and compares the returned string with what a report page may
// hold. The first test is a table of short notes, each with its exact output. The second feeds in
// one huge note and looks at its nesting instead of its text. The calls need no database or setup,
// and the rows don't build on each other.
TEST(NoteHtml, HarmlessMarkupPassesAndTheRestIsDropped) {
    // The output is markup written anew, so single quotes round an attribute come back double, and
    // quotes or angle brackets inside the value are escaped. Dropped elements differ in what
    // becomes of their content: blink leaves its text, while script, iframe and form take theirs
    // along. A picture's path is judged with its escapes undone, repeated ones too: %252e%252e
    // becomes %2e%2e and then two dots, which lead out of the folder, while min%20bild.png passes
    // with its escape kept.
    const struct {
        const char* what;
        const char* note;
        const char* shown;
    } cases[] = {
        {"formatting as written", "<p>Ett <b>fett</b> ord &amp; en länk</p>",
         "<p>Ett <b>fett</b> ord &amp; en länk</p>"},
        {"plain text", "Bara text > och \"citat\"", "Bara text > och \"citat\""},
        {"lists and a line break", "<ul><li>ett</li><li>två<br>tre</li></ul>",
         "<ul><li>ett</li><li>två<br>tre</li></ul>"},
        {"a web link", "<a href=\"https://example.org/a?b=1&amp;c=2\">sida</a>",
         "<a href=\"https://example.org/a?b=1&amp;c=2\">sida</a>"},
        {"a link within the report", "<a href=\"#t12\">tavla</a>", "<a href=\"#t12\">tavla</a>"},
        {"a refresh that sends the reader away",
         "<meta http-equiv=\"refresh\" content=\"0;url=http://x\">Text", "Text"},
        {"a refresh in the middle", "<p>a<meta http-equiv=\"refresh\" content=\"0\">b</p>", "<p>ab</p>"},
        {"a script with its text", "<p>a<script>alert(1)</script>b</p>", "<p>ab</p>"},
        {"a style", "<style>body{background:url(http://x/y.png)}</style><i>k</i>", "<i>k</i>"},
        {"a script link", "<a href=\" java\tscript:alert(1)\">x</a>", "<a>x</a>"},
        {"a data link", "<a href=\"data:text/html,<script>1</script>\">x</a>", "<a>x</a>"},
        {"an event handler and a style", "<b onmouseover=\"alert(1)\" style=\"color:red\">x</b>", "<b>x</b>"},
        {"a remote picture", "<img src=\"http://example.org/spår.png\">", ""},
        {"a picture up and out", "<img src=\"rapport_files/../../hem.png\">", ""},
        {"a picture elsewhere on the disk", "<img src=\"/etc/bild.png\">", ""},
        {"a picture up and out in escapes", "<img src=\"a_files/%2e%2e/%2E%2e/x.png\">", ""},
        {"an escaped slash and dots", "<img src=\"a_files%2f..%2F..%2fx.png\">", ""},
        {"escapes of escapes", "<img src=\"a_files/%252e%252e/%252e%252e/x.png\">", ""},
        {"an escaped backslash", "<img src=\"a_files/..%5c..%5cx.png\">", ""},
        {"an escaped blank in a picture's name", "<img src=\"a_files/min%20bild.png\">",
         "<img src=\"a_files/min%20bild.png\">"},
        {"a picture of the support folder",
         "<img src=\"rapport_files/bild.png\" alt=\"Bild\" onerror=\"x()\">",
         "<img src=\"rapport_files/bild.png\" alt=\"Bild\">"},
        {"a frame", "<iframe src=\"http://x\">inne</iframe>ute", "ute"},
        {"closing tags of the page", "a</td></tr></table><table><tr><td>b",
         "a<table><tr><td>b</td></tr></table>"},
        {"an unclosed element is closed", "<b>fet", "<b>fet</b>"},
        {"an unknown element leaves its text", "<blink>blink</blink> <form><input value=x>f</form>",
         "blink "},
        {"an attribute that closes its quote", "<a href='https://x/\"><script>1</script>'>l</a>",
         "<a href=\"https://x/&quot;&gt;&lt;script&gt;1&lt;/script&gt;\">l</a>"},
        {"nothing", "", ""},
    };
    // A mismatch doesn't end the loop, so the row's what is needed to tell which note failed.
    for (const auto& c : cases)
        EXPECT_EQ(SafeNoteHtml(c.note), c.shown) << c.what;
}

TEST(NoteHtml, ADeepNoteStaysShallow) {
    std::string deep;
    // Each round opens two elements inside those before it, so the note asks for 40000 levels with
    // the word at the bottom.
    for (int i = 0; i < 20000; ++i)
        deep += "<b><i>";
    deep += "ord";
    const std::string out = SafeNoteHtml(deep);
    size_t opened = 0;
    // Restarting one character on finds the next tag; i elements aren't counted, so the limit is
    // on b elements alone.
    for (size_t at = out.find("<b>"); at != std::string::npos; at = out.find("<b>", at + 1))
        ++opened;
    EXPECT_LE(opened, 64u);
}

}  // namespace
