#include "maintenance/AuxRules.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <wx/button.h>

#include "core/TypeTable.h"
#include "core/Utilities.h"
#include "core/XmlString.h"
#include "core/ZZTextIO.h"
#include "family/JoinedTransaction.h"
#include "family/PlaceConversions.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"
#include "platform/text/CaseFold.h"

wxIMPLEMENT_DYNAMIC_CLASS(CAuxRulesItem, wxObject);
wxIMPLEMENT_DYNAMIC_CLASS(CAuxRulesComparator, ZZComparator);
wxIMPLEMENT_DYNAMIC_CLASS(CAuxRules, CAuxAbstract);

namespace {

// The file's first columns: the place key, the count and the place's own form in the language.
constexpr size_t kLanguageColumn = 2;
constexpr size_t kFirstRuleColumn = 3;
// A spreadsheet of the time took no more; the header stops taking rule names at 32 cells, "OWN" excepted.
constexpr size_t kMaxRuleCells = 32;
// The width of conversions.FromText, which SQLite would not enforce.
constexpr size_t kMaxPlaceKey = 50;
const char kMissingForm[] = "XX";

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
        line += cells[i];
    }
    return line;
}

void ShowFileError(const wxString& path, const wxString& error) {
    ui::Message(wxString::Format("%s\n%s", path, error), ui::Buttons::Ok, ui::Icon::Warning);
}

}  // namespace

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

int CAuxRulesComparator::ComparePlaces(const wxString& a, const wxString& b) {
    const int order = NormalizePlace(a).compare(NormalizePlace(b));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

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
                    key.push_back(L' ');
                    --i;
                }
                break;
            default:
                break;
        }
    }
    return wxString(key);
}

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
        lists.emplace_back();
    }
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

wxArrayString SplitInflectionLine(const wxString& line) {
    wxArrayString cells = wxSplit(line, '\t', '\0');
    if (cells.empty())
        cells.Add(wxString());
    for (wxString& cell : cells)
        if (cell.length() >= 2 && cell[0] == '"' && cell.Last() == '"')
            cell = cell.Mid(1, cell.length() - 2);
    return cells;
}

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
    std::vector<wxObject*> order;
    order.reserve(items.size());
    for (const auto& item : items)
        order.push_back(item.get());
    CAuxRulesComparator comparator;
    ShellSort(&order, &comparator);
    std::vector<std::unique_ptr<CAuxRulesItem>> sorted;
    sorted.reserve(items.size());
    for (wxObject* item : order)
        sorted.emplace_back(static_cast<CAuxRulesItem*>(item));
    for (auto& item : items)
        item.release();
    return sorted;
}

bool WriteInflectionFile(db::Connection& connection, const wxString& path, const wxString& language,
                         const wxArrayString& tagDefinitions, int viewId, int charset) {
    wxArrayString header;
    std::vector<wxString> tagLists;
    std::vector<std::unique_ptr<CAuxRulesItem>> items;
    std::vector<ConversionRow> rows;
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
    for (const ConversionRow& row : rows)
        forms[FoldedKey(row.fromText)].push_back(&row);

    ZZTextIO file;
    if (!file.OpenWrite(path, charset)) {
        ShowFileError(path, file.GetErrorText());
        return false;
    }
    file.WriteLine(JoinCells(std::vector<wxString>(header.begin(), header.end())));
    std::vector<wxString> cells;
    int count = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const CAuxRulesItem& item = *items[i];
        if (i == 0 || item.m_strPlace != items[i - 1]->m_strPlace) {
            if (i > 0)
                file.WriteLine(JoinCells(cells));
            cells.assign(header.size(), wxString());
            cells[0] = item.m_strPlace;
            count = 0;
            const auto found = forms.find(FoldedKey(item.m_strPlace));
            if (found != forms.end()) {
                for (const ConversionRow* row : found->second) {
                    const int column =
                        row->rule.empty() ? static_cast<int>(kLanguageColumn) : RuleColumn(header, row->rule);
                    if (column >= 0)
                        cells[column] = row->toText;
                }
            }
        }
        count += item.m_nCount;
        cells[1] = wxString::Format("%d", count);
        const wxString tag = "|" + item.m_strTag + "|";
        for (size_t column = kFirstRuleColumn; column < header.size(); ++column) {
            if (tagLists[column].Contains(tag)) {
                if (cells[column].empty())
                    cells[column] = kMissingForm;
                break;
            }
        }
    }
    if (!items.empty())
        file.WriteLine(JoinCells(cells));
    const int unconverted = file.GetUnconvertedCount();
    if (!file.Close()) {
        ShowFileError(path, file.GetErrorText());
        return false;
    }
    if (unconverted > 0)
        ui::Message(wxString::Format("%d bad characters in file %s", unconverted, path));
    return true;
}

bool ReadInflectionFile(db::Connection& connection, const wxString& path, InflectionImport mode,
                        const wxString& reportLanguage) {
    ZZTextIO file;
    if (!file.Open(path)) {
        ShowFileError(path, file.GetErrorText());
        return false;
    }
    const wxArrayString header = SplitInflectionLine(file.ReadLine());
    if (header.size() <= kLanguageColumn) {
        // An empty first line would otherwise delete every form and read nothing back.
        if (file.GetEofState() == 0 || header.size() > 1 || !header[0].empty())
            ui::Message(wxString::Format(wxString::FromUTF8("Filen %s saknar rubrikraden med språket och "
                                                            "böjningarnas namn. Inget ändrades."),
                                         path),
                        ui::Buttons::Ok, ui::Icon::Warning);
        return false;
    }
    struct Line {
        int number;
        wxArrayString cells;
    };
    std::vector<Line> lines;
    for (int number = 2;; ++number) {
        const wxString text = file.ReadLine();
        if (text.empty() && file.GetEofState() != 0)
            break;
        Line line{number, SplitInflectionLine(text)};
        if (line.cells.size() > header.size())
            line.cells.resize(header.size());
        lines.push_back(std::move(line));
    }
    if (file.GetEofState() > 1) {
        ShowFileError(path, file.GetErrorText());
        return false;
    }
    file.Close();

    const wxString language = header[kLanguageColumn];
    const auto isForm = [](const wxString& cell) { return !cell.empty() && cell != kMissingForm; };
    const auto ruleOf = [&header](size_t column) {
        return column == kLanguageColumn ? wxString() : header[column];
    };
    int number = 1;
    try {
        JoinedTransaction transaction(connection);
        ConversionWrites writes(connection);
        if (mode == InflectionImport::ReplaceAll)
            writes.DeleteLanguage(reportLanguage);
        else
            for (const Line& line : lines) {
                number = line.number;
                for (size_t column = kLanguageColumn; column < line.cells.size(); ++column)
                    if (isForm(line.cells[column]))
                        writes.DeleteForm(language, line.cells[0], ruleOf(column));
            }
        for (const Line& line : lines) {
            number = line.number;
            bool hasForm = false;
            for (size_t column = kLanguageColumn; column < line.cells.size(); ++column)
                hasForm = hasForm || isForm(line.cells[column]);
            if (!hasForm)
                continue;
            if (line.cells[0].length() > kMaxPlaceKey) {
                ui::Message(
                    wxString::Format(wxString::FromUTF8("Rad %d i filen %s: ortnamnet \"%s\" är längre "
                                                        "än %d tecken. Inga böjningar ändrades."),
                                     number, path, line.cells[0], static_cast<int>(kMaxPlaceKey)),
                    ui::Buttons::Ok, ui::Icon::Warning);
                return false;
            }
            for (size_t column = kLanguageColumn; column < line.cells.size(); ++column)
                if (isForm(line.cells[column]))
                    writes.Insert(language, line.cells[0], ruleOf(column), line.cells[column]);
        }
        transaction.Commit();
    } catch (const db::DbError& e) {
        ShowFailureAfterError(
            wxString::Format(wxString::FromUTF8("Rad %d i filen %s kunde inte läsas in. Inga "
                                                "böjningar ändrades."),
                             number, path),
            e);
        return false;
    }
    return true;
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
    ui::WaitCursor wait;
    WriteInflectionFile(*connection, path, GetReportLanguage(), GetTypeDefinitionLines(), m_view.m_nViewId,
                        TextCharset());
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
    ui::WaitCursor wait;
    ReadInflectionFile(*connection, path, mode, GetReportLanguage());
}
