/*
 * Moves place-name inflections between the conversions table and a tab-separated file, in both
 * directions. Writing gathers the place uses of notices and relations as sorted items, lets
 * BuildInflectionHeader settle the columns, and merges neighbouring items of one place into one
 * line with its count, its stored forms and a mark where a form is wanted. Reading takes the
 * language and the rule names from the first line and replaces forms cell by cell in one
 * transaction, committed only after the last line, so a refused, cancelled or failed read is never
 * committed. The page's buttons start both; an import runs as a job, and its outcome is shown
 * afterwards.
 */
#include "maintenance/AuxRules.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <wx/button.h>

#include "core/JobProgress.h"
#include "core/RepoRunning.h"
#include "core/TypeTable.h"
#include "core/Utilities.h"
#include "core/XmlString.h"
#include "core/ZZTextIO.h"
#include "family/JoinedTransaction.h"
#include "family/PlaceConversions.h"
#include "maintenance/ExportTarget.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"
#include "platform/text/CaseFold.h"
#include "platform/text/LineEnds.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAuxRulesItem, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(CAuxRulesComparator, ZZComparator);
wxIMPLEMENT_DYNAMIC_CLASS(CAuxRules, CAuxAbstract);

namespace {

// The file's first columns: the place key, the count and the place's own form in the language.
constexpr size_t kLanguageColumn = 2;
constexpr size_t kFirstRuleColumn = 3;
// A spreadsheet of the time took no more; the header stops taking rule names at 32 cells, "OWN" excepted.
constexpr size_t kMaxRuleCells = 32;
// The width of conversions.FromText and ToText, which SQLite would not enforce.
constexpr size_t kMaxColumnText = 50;
constexpr size_t kMaxLanguageText = 10;
// Written where a tag's rule wants a form and none is stored. The import treats it as no form, so
// a file can be read back with these cells still unfilled.
const char kMissingForm[] = "XX";

constexpr unsigned IDS_READING_TITLE = 33560;  // "Böjningsfilen läses in"
constexpr unsigned IDS_READING_LINE = 33561;   // "Rad %d  %s"

// Compares without case, and starts after the language column, so a rule that happens to be called
// "Count" or like the language still gets its own column.
bool HasRuleColumn(const wxArrayString& header, const wxString& rule) {
    for (size_t i = kFirstRuleColumn; i < header.size(); ++i)
        if (header[i].IsSameAs(rule, false))
            return true;
    return false;
}

int RuleColumn(const wxArrayString& header, const wxString& rule) {
    for (size_t i = kFirstRuleColumn; i < header.size(); ++i)
        if (header[i].IsSameAs(rule, false))
            return static_cast<int>(i);
    return -1;
}

// Places whose texts fold alike get one key, and so share their stored forms.
std::u32string FoldedKey(const wxString& text) {
    std::u32string key;
    pf::text::FoldText(text, key);
    return key;
}

wxString JoinCells(const std::vector<wxString>& cells) {
    wxString line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i > 0)
            line += '\t';
        line += QuoteTabbedCell(cells[i]);
    }
    return line;
}

// The file is read back a line at a time, so a line end inside a cell would split its line in two.
// Callers leave such a line out or give up the file.
bool AnyLineEnd(const std::vector<wxString>& cells) {
    for (const wxString& cell : cells)
        if (pf::text::HasLineEnd(cell))
            return true;
    return false;
}

void ShowFileError(const wxString& path, const wxString& error) {
    ui::Message(wxString::Format("%s\n%s", path, error), ui::Buttons::Ok, ui::Icon::Warning);
}

}  // namespace

// The sort key is built from the processed text, not from the text passed in, so m_strPlace has to
// be set before m_strKey.
CAuxRulesItem::CAuxRulesItem(const wxString& place, const wxString& tag, int count)
    : m_strTag(tag), m_nCount(count) {
    XmlString text;
    text.SetText(place, true);
    m_strPlace = text.GetProcessedText();
    m_strKey = CAuxRulesComparator::NormalizePlace(m_strPlace);
}

int CAuxRulesComparator::Compare(wxObject* a, wxObject* b) {
    const auto* first = dynamic_cast<const CAuxRulesItem*>(a);
    const auto* second = dynamic_cast<const CAuxRulesItem*>(b);
    if (!first || !second)
        return 0;
    // The place itself before the tag, so that texts with one key (Vasa, VASA) do not interleave.
    for (const wxString CAuxRulesItem::*field :
         {&CAuxRulesItem::m_strKey, &CAuxRulesItem::m_strPlace, &CAuxRulesItem::m_strTag}) {
        const int order = (first->*field).compare(second->*field);
        if (order != 0)
            return order < 0 ? -1 : 1;
    }
    return 0;
}

// Compares the keys alone: Vasa, VASA and Wasa are equal here, while Compare goes on to the text
// itself and the tag.
int CAuxRulesComparator::ComparePlaces(const wxString& a, const wxString& b) {
    const int order = NormalizePlace(a).compare(NormalizePlace(b));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// Makes a key that sorts in Swedish order when compared by character code. The address marks
// become the characters just after the blank, so marked parts come before digits and letters, in
// the order * ^ ~. W counts as V, and Å, Ä, Ö become a, b, c, whose codes follow Z: "Åbo" gives
// "aBO", after "ZINK", and "Västerås" gives "VbSTERaS".
wxString CAuxRulesComparator::NormalizePlace(const wxString& text) {
    const wxString upper = pf::text::UpperText(text);
    std::wstring key(upper.wc_str(), upper.length());
    for (size_t i = 0; i < key.size(); ++i) {
        switch (key[i]) {
            case L'*':
                key[i] = L'!';
                break;
            case L'^':
                key[i] = L'"';
                break;
            case L'~':
                key[i] = L'#';
                break;
            case L'W':
                key[i] = L'V';
                break;
            case L'\u00C5':
            case L'\u00E5':
                key[i] = L'a';
                break;
            case L'\u00C4':
            case L'\u00E4':
                key[i] = L'b';
                break;
            case L'\u00D6':
            case L'\u00F6':
                key[i] = L'c';
                break;
            case L'-':
                if (i + 1 == key.size()) {
                    key[i] = L' ';
                } else {
                    // The name without its hyphen, then a blank: just after the same name written whole.
                    key.erase(i, 1);
                    // "Nord-Ost" becomes "NORDOST" with a blank at the end, and each further
                    // hyphen adds one more blank.
                    key.push_back(L' ');
                    // The erase moved the next character to this index, so it must be looked at
                    // again. At index 0 the unsigned value wraps, and the loop's increment brings
                    // it back to 0.
                    --i;
                }
                break;
            default:
                break;
        }
    }
    return wxString(key);
}

// Builds the columns and, beside them, one tag list per column, kept at the same length as the
// header. A list holds its tags between bars: two definitions with the same rule and the tags BIRT
// and DEAT give one column with "|BIRT|DEAT|". Rules are compared without case, and the first
// spelling met is the one written.
wxArrayString BuildInflectionHeader(const wxString& language, const wxArrayString& tagDefinitions,
                                    const wxArrayString& storedRules, std::vector<wxString>* tagLists) {
    wxArrayString header;
    header.Add("Place");
    header.Add("Count");
    header.Add(language);
    std::vector<wxString> lists(header.size());
    for (const wxString& line : tagDefinitions) {
        const wxString rule = GetDelimitedField(line, 3, "\t");
        if (rule.empty())
            continue;
        int column = RuleColumn(header, rule);
        // Once the header is full, a new rule gets no column and its tag enters no list, so that
        // tag marks no form as missing.
        if (column < 0 && header.size() < kMaxRuleCells) {
            column = static_cast<int>(header.size());
            header.Add(rule);
            lists.push_back("|");
        }
        if (column >= 0)
            lists[column] += GetDelimitedField(line, 1, "\t") + "|";
    }
    if (!HasRuleColumn(header, "OWN")) {
        header.Add("OWN");
        // An empty list: no tag asks for a form here, so the column shows stored forms only.
        lists.emplace_back();
    }
    // Rules found only among the stored forms come last, as far as there is room, also with empty
    // lists. Without a column their forms could not be written to the file.
    for (const wxString& rule : storedRules) {
        if (header.size() >= kMaxRuleCells)
            break;
        if (!rule.empty() && !HasRuleColumn(header, rule)) {
            header.Add(rule);
            lists.emplace_back();
        }
    }
    if (tagLists)
        *tagLists = std::move(lists);
    return header;
}

// Gives one item for each use of a place, country or relation place, and one for each part of an
// address, sorted by key, place and tag. The writer depends on that order, as it merges only
// neighbours.
std::vector<std::unique_ptr<CAuxRulesItem>> CollectPlaceUses(db::Connection& connection, int viewId) {
    std::vector<std::unique_ptr<CAuxRulesItem>> items;
    const NoticePlaceUses notices = ReadNoticePlaceUses(connection, viewId);
    const std::vector<PlaceUse> begins = ReadRelationPlaceUses(connection, false, viewId);
    const std::vector<PlaceUse> ends = ReadRelationPlaceUses(connection, true, viewId);
    for (const std::vector<PlaceUse>* uses : {&notices.places, &notices.countries, &begins, &ends})
        for (const PlaceUse& use : *uses)
            items.push_back(std::make_unique<CAuxRulesItem>(use.text, use.tag, use.count));
    const wxString marks[] = {"*", "^", "~"};
    for (const PlaceUse& use : notices.addresses) {
        wxString rest = use.text;
        // The first part of an address is marked *, the second ^ and all later ones ~: "Storgatan
        // 5, Vasa, Finland" gives "*Storgatan 5", "^Vasa" and "~Finland". A blank part makes no
        // item but still takes its position, so "A, ,B" gives "*A" and "~B".
        size_t position = 0;
        // A comma at the very start cuts nothing: the rest is the last part.
        for (bool last = false; !last; ++position) {
            const int comma = rest.Find(',');
            last = comma <= 0;
            wxString part = last ? rest : rest.Left(comma);
            if (!last)
                rest = rest.Mid(comma + 1);
            part.Trim(true).Trim(false);
            if (!part.empty())
                items.push_back(std::make_unique<CAuxRulesItem>(marks[std::min<size_t>(position, 2)] + part,
                                                                use.tag, use.count));
        }
    }
    // The sort works on plain pointers while items still owns the objects.
    std::vector<wxObject*> order;
    order.reserve(items.size());
    for (const auto& item : items)
        order.push_back(item.get());
    CAuxRulesComparator comparator;
    ShellSort(&order, &comparator);
    std::vector<std::unique_ptr<CAuxRulesItem>> sorted;
    // With the room reserved, no emplace_back below has to allocate, so nothing can throw while
    // both vectors own the same objects.
    sorted.reserve(items.size());
    for (wxObject* item : order)
        sorted.emplace_back(static_cast<CAuxRulesItem*>(item));
    // sorted owns the objects now. Without the release they would be deleted a second time when
    // items is destroyed.
    for (auto& item : items)
        item.release();
    return sorted;
}

bool WriteInflectionFile(db::Connection& connection, const wxString& path, const wxString& language,
                         const wxArrayString& tagDefinitions, int viewId, int charset,
                         TabbedFileCount* count) {
    if (!AcceptExportTarget(path))
        return false;
    wxArrayString header;
    std::vector<wxString> tagLists;
    std::vector<std::unique_ptr<CAuxRulesItem>> items;
    std::vector<ConversionRow> rows;
    // Everything is read from the database before the file is opened for writing, so a database
    // error ends the call with no half-written file.
    try {
        header =
            BuildInflectionHeader(language, tagDefinitions, ReadConversionRuleNames(connection), &tagLists);
        items = CollectPlaceUses(connection, viewId);
        rows = ReadConversions(connection, language);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return false;
    }
    // The forms by place, found whatever order the database or the file's sort gives the two.
    std::unordered_map<std::u32string, std::vector<const ConversionRow*>> forms;
    // The map points into rows, which must not change from here on.
    for (const ConversionRow& row : rows)
        forms[FoldedKey(row.fromText)].push_back(&row);

    ZZTextIO file;
    if (!file.OpenWrite(path, charset)) {
        ShowFileError(path, file.GetErrorText());
        return false;
    }
    TabbedFileCount written;
    // Counts the place lines written and those left out because of a line end. The header line is
    // written directly and is in neither count.
    const auto writeLine = [&file, &written](const std::vector<wxString>& cells) {
        if (AnyLineEnd(cells)) {
            ++written.leftOut;
            return;
        }
        file.WriteLine(JoinCells(cells));
        ++written.written;
    };
    const std::vector<wxString> headerCells(header.begin(), header.end());
    if (AnyLineEnd(headerCells)) {
        // A language or rule name with a line break: no line of the file could be read back under it.
        file.Discard();
        ui::Message(wxString::Format(wxString::FromUTF8("Filen %s skrevs inte: ett regelnamn eller språket "
                                                        "innehåller ett radbyte."),
                                     path),
                    ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    file.WriteLine(JoinCells(headerCells));
    std::vector<wxString> cells;
    int uses = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const CAuxRulesItem& item = *items[i];
        // Items with the same text are neighbours, so a new text means that the previous place's
        // line is complete. Vasa used 3 times with one tag and 2 times with another becomes one
        // line with the count 5.
        if (i == 0 || item.m_strPlace != items[i - 1]->m_strPlace) {
            if (i > 0)
                writeLine(cells);
            cells.assign(header.size(), wxString());
            cells[0] = item.m_strPlace;
            uses = 0;
            // The lookup ignores case although the lines do not: Vasa and VASA get a line each,
            // both with the same stored forms.
            const auto found = forms.find(FoldedKey(item.m_strPlace));
            if (found != forms.end()) {
                for (const ConversionRow* row : found->second) {
                    // A form stored without a rule is the place's own form in the language. A rule
                    // that got no column is passed over.
                    const int column =
                        row->rule.empty() ? static_cast<int>(kLanguageColumn) : RuleColumn(header, row->rule);
                    if (column >= 0)
                        cells[column] = row->toText;
                }
            }
        }
        uses += item.m_nCount;
        cells[1] = wxString::Format("%d", uses);
        // The bars make the tag match whole: "|BIR|" is not found in "|BIRT|".
        const wxString tag = "|" + item.m_strTag + "|";
        for (size_t column = kFirstRuleColumn; column < header.size(); ++column) {
            // Only the first column that lists the tag counts, and a stored form there is kept.
            // The search starts after the language column, so a missing own form is not marked.
            if (tagLists[column].Contains(tag)) {
                if (cells[column].empty())
                    cells[column] = kMissingForm;
                break;
            }
        }
    }
    // The loop writes a place when the next one begins, so the last place is still waiting here.
    // Without items there is no line to write.
    if (!items.empty())
        writeLine(cells);
    const int unconverted = file.GetUnconvertedCount();
    if (!file.Close()) {
        ShowFileError(path, file.GetErrorText());
        return false;
    }
    if (unconverted > 0)
        ui::Message(wxString::Format("%d bad characters in file %s", unconverted, path));
    if (count)
        *count = written;
    return true;
}

// Every way out sets m_outcome and returns it, and no message is shown from here; ShowOutcome does
// that afterwards. progress may be null, and then the read reports nothing and cannot be
// cancelled.
InflectionFileRead::Outcome InflectionFileRead::Read(JobProgress* progress) {
    m_nLines = m_nForms = 0;
    m_error.reset();
    m_strReason.clear();
    const auto refuse = [this](const wxString& reason) {
        m_strReason = reason;
        return m_outcome = Outcome::Refused;
    };
    ZZTextIO file;
    if (!file.Open(m_path))
        return refuse(wxString::Format("%s\n%s", m_path, file.GetErrorText()));
    const wxString headerLine = file.ReadLine();
    // Checked before the line is split, since a cut header would lose columns without a sign.
    if (file.WasLineCut())
        return refuse(wxString::Format(wxString::FromUTF8("Rad 1 i filen %s är längre än %d MiB. Inga "
                                                          "böjningar ändrades."),
                                       m_path, static_cast<int>(ZZTextIO::kMaxLineBytes >> 20)));
    const wxArrayString header = SplitTabbedLine(headerLine);
    if (header.size() <= kLanguageColumn) {
        // An empty first line would otherwise delete every form and read nothing back.
        if (file.GetEofState() == 0 || header.size() > 1 || !header[0].empty())
            return refuse(wxString::Format(wxString::FromUTF8("Filen %s saknar rubrikraden med språket och "
                                                              "böjningarnas namn. Inget ändrades."),
                                           m_path));
        // An empty file is refused without a reason, which ShowOutcome takes as nothing to say.
        return m_outcome = Outcome::Refused;
    }
    // Forms without a language are never used, and an update could not find them again to replace them; a
    // language of blanks is none either.
    if (wxString(header[kLanguageColumn]).Trim().Trim(false).empty())
        return refuse(wxString::Format(wxString::FromUTF8("Rad 1 i filen %s: rubrikradens tredje kolumn "
                                                          "saknar språket. Inga böjningar ändrades."),
                                       m_path));
    // The language and the rule names are keys of the stored forms, as long as their columns.
    if (header[kLanguageColumn].length() > kMaxLanguageText)
        return refuse(
            wxString::Format(wxString::FromUTF8("Rad 1 i filen %s: språket \"%s\" är längre än %d "
                                                "tecken. Inga böjningar ändrades."),
                             m_path, header[kLanguageColumn].Left(kMaxLanguageText) + wxString::FromUTF8("…"),
                             static_cast<int>(kMaxLanguageText)));
    // The first two header cells are not checked, as their names are never stored.
    for (size_t column = kLanguageColumn + 1; column < header.size(); ++column)
        if (header[column].length() > kMaxColumnText)
            return refuse(
                wxString::Format(wxString::FromUTF8("Rad 1 i filen %s: böjningens namn \"%s\" är "
                                                    "längre än %d tecken. Inga böjningar ändrades."),
                                 m_path, header[column].Left(kMaxColumnText) + wxString::FromUTF8("…"),
                                 static_cast<int>(kMaxColumnText)));
    const wxString language = header[kLanguageColumn];
    // Cells that are empty or hold the missing mark are skipped, so an update leaves the form
    // stored for them as it was. The comparison heeds case: only a capital XX is the mark.
    const auto isForm = [](const wxString& cell) { return !cell.empty() && cell != kMissingForm; };
    // The language column is stored under an empty rule, the reverse of what the writer does with
    // a row without a rule.
    const auto ruleOf = [&header](size_t column) {
        return column == kLanguageColumn ? wxString() : header[column];
    };
    const long fileLength = file.GetFileLength();
    // The line in work, for the messages. It is declared outside the try block because the handler
    // names it too; it is still 1 if the deletion before the first place line fails.
    int number = 1;
    try {
        // One transaction covers the deletion and all lines. The returns inside the loop leave it
        // uncommitted.
        JoinedTransaction transaction(m_connection);
        ConversionWrites writes(m_connection);
        if (m_mode == InflectionImport::ReplaceAll)
            writes.DeleteLanguage(m_reportLanguage);
        for (number = 2;; ++number) {
            const wxString text = file.ReadLine();
            // Both tests are needed: an empty line in the middle of the file is a line without
            // forms, not the end.
            if (text.empty() && file.GetEofState() != 0)
                break;
            if (file.WasLineCut())
                return refuse(wxString::Format(wxString::FromUTF8("Rad %d i filen %s är längre än %d MiB. "
                                                                  "Inga böjningar ändrades."),
                                               number, m_path,
                                               static_cast<int>(ZZTextIO::kMaxLineBytes >> 20)));
            ++m_nLines;
            if (progress && number % 256 == 0) {
                if (progress->CancelRequested())
                    return m_outcome = Outcome::Cancelled;
                progress->SetPosition(number);
                if (fileLength > 0)
                    progress->SetPercent(static_cast<int>(file.GetBytesRead() * 100 / fileLength));
            }
            const wxArrayString cells = SplitTabbedLine(text);
            // Cells beyond the header have no rule to be stored under and are ignored; a short
            // line simply gives fewer forms. With 5 header cells and 7 in the line, 5 are used.
            const size_t used = std::min(cells.size(), header.size());
            // The first pass checks every form of the line before the second one writes any.
            bool hasForm = false;
            for (size_t column = kLanguageColumn; column < used; ++column) {
                if (!isForm(cells[column]))
                    continue;
                hasForm = true;
                if (cells[column].length() > kMaxColumnText)
                    return refuse(wxString::Format(
                        wxString::FromUTF8("Rad %d i filen %s: böjningen \"%s\" är längre än %d tecken. "
                                           "Inga böjningar ändrades."),
                        number, m_path, cells[column].Left(kMaxColumnText) + wxString::FromUTF8("…"),
                        static_cast<int>(kMaxColumnText)));
            }
            // A line with only a place, a count and XX marks ends here, before the length of its
            // place is checked, since nothing of it would be stored. Past this point cells[0]
            // surely exists, as a form was found in a later column.
            if (!hasForm)
                continue;
            if (cells[0].length() > kMaxColumnText)
                return refuse(wxString::Format(wxString::FromUTF8("Rad %d i filen %s: ortnamnet \"%s\" är "
                                                                  "längre än %d tecken. Inga böjningar "
                                                                  "ändrades."),
                                               number, m_path,
                                               cells[0].Left(kMaxColumnText) + wxString::FromUTF8("…"),
                                               static_cast<int>(kMaxColumnText)));
            for (size_t column = kLanguageColumn; column < used; ++column) {
                if (!isForm(cells[column]))
                    continue;
                // The form this line gives replaces any earlier one, also one an earlier line gave.
                writes.DeleteForm(language, cells[0], ruleOf(column));
                writes.Insert(language, cells[0], ruleOf(column), cells[column]);
                // Counts forms written, so a place and rule given on two lines count twice
                // although the later form replaces the earlier.
                ++m_nForms;
            }
        }
        // The loop ends at any state but 0. A state above 1 is a read error, and must be caught
        // before the commit, or the part read so far would be kept as if it were the whole file.
        if (file.GetEofState() > 1)
            return refuse(wxString::Format("%s\n%s", m_path, file.GetErrorText()));
        transaction.Commit();
    } catch (const db::DbError& e) {
        m_error = e;
        m_strReason = wxString::Format(wxString::FromUTF8("Rad %d i filen %s kunde inte läsas in. Inga "
                                                          "böjningar ändrades."),
                                       number, m_path);
        return m_outcome = Outcome::DatabaseError;
    }
    // The share was last set at a multiple of 256 lines, so a finished read has to set 100 itself.
    if (progress)
        progress->SetPercent(100);
    return m_outcome = Outcome::Read;
}

// Meant to be called once Read has returned, as it only turns the stored outcome, counts and
// reason into a message.
void InflectionFileRead::ShowOutcome() const {
    switch (m_outcome) {
        case Outcome::Read:
            ui::Message(
                wxString::Format(wxString::FromUTF8("Filen %s lästes in: %d böjningar från %d rader."),
                                 m_path, m_nForms, m_nLines));
            break;
        case Outcome::Cancelled:
            ui::Message(wxString::Format(wxString::FromUTF8("Inläsningen av filen %s avbröts. Inga böjningar "
                                                            "ändrades."),
                                         m_path));
            break;
        case Outcome::DatabaseError:
            if (m_error)
                ShowFailureAfterError(m_strReason, *m_error);
            break;
        case Outcome::Refused:
            if (!m_strReason.empty())
                ui::Message(m_strReason, ui::Buttons::Ok, ui::Icon::Warning);
            break;
    }
}

// Reads the file directly, without a job. Success is silent and left for the caller to tell; any
// other outcome is shown here.
bool ReadInflectionFile(db::Connection& connection, const wxString& path, InflectionImport mode,
                        const wxString& reportLanguage) {
    InflectionFileRead read(connection, path, mode, reportLanguage);
    if (read.Read(nullptr) == InflectionFileRead::Outcome::Read)
        return true;
    read.ShowOutcome();
    return false;
}

wxString CAuxRules::GetCaption() const {
    return wxString::FromUTF8("Böjningsfil");
}

void CAuxRules::OnCreated() {
    Control<wxButton>(IDC_CREATE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnCreateFile(); });
    Control<wxButton>(IDC_UPDATE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnUpdateFile(); });
    Control<wxButton>(IDC_REPLACE)->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnReplaceAll(); });
}

void CAuxRules::OnCreateFile() {
    db::Connection* connection = GetConnection();
    if (!connection)
        return;
    const wxString path = ChooseTextFile(true);
    if (path.empty())
        return;
    TabbedFileCount count;
    bool written = false;
    {
        // The block ends the wait cursor before the message that reports the counts.
        ui::WaitCursor wait;
        written = WriteInflectionFile(*connection, path, GetReportLanguage(), GetTypeDefinitionLines(),
                                      m_view.m_nViewId, TextCharset(), &count);
    }
    // WriteInflectionFile shows database and file errors itself, so there is no further message
    // here.
    if (!written)
        return;
    ui::Message(WrittenFileText(path, count, "orter", "namnet eller en böjning"));
}

void CAuxRules::OnUpdateFile() {
    Import(InflectionImport::Update);
}

void CAuxRules::OnReplaceAll() {
    Import(InflectionImport::ReplaceAll);
}

void CAuxRules::Import(InflectionImport mode) {
    db::Connection* connection = GetConnection();
    if (!connection)
        return;
    const wxString path = ChooseTextFile(false);
    if (path.empty())
        return;
    // The language of the report goes along for ReplaceAll, which deletes by it; an update does
    // not use it.
    InflectionFileRead read(*connection, path, mode, GetReportLanguage());
    RepoJobStart start;
    start.titleId = IDS_READING_TITLE;
    start.lineFormatId = IDS_READING_LINE;
    start.text = path;
    // The job fills in read, which has to outlive it: ShowOutcome takes the result from the same
    // object once the job has returned.
    RunRepoJob(read, start);
    read.ShowOutcome();
}
