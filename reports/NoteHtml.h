#pragma once
// A note written as HTML, as a report page may show it. The page shows the note as markup, so whatever the
// note holds becomes part of the page: a refresh that sends the reader elsewhere, a picture fetched from a
// server, a closing tag that ends the page's own table. What passes is text formatting, lists, tables and
// paragraphs, links to web pages, mail or the report's own pages, and pictures in a report's support folder
// ("…_files/"); everything else is dropped (scripts, styles and frames with their contents, other elements
// leaving their text). The result is balanced markup.
#include <string>

// From the note's UTF-8 text to UTF-8 markup. A note of harmless markup comes back as it was written.
std::string SafeNoteHtml(const std::string& html);
