// "Ny person" on generated databases of 10,000 and 100,000 persons (ten notices each, so up to 1,000,000
// notices): the search for similar persons ("Jämför") with a given name, a surname and a birth year, and
// writing a new person with ten notices in one transaction and appending its row to the document's rows and
// to a list of all the persons. Prints the medians and the ratio of the two database sizes: the search scans
// the units and the name notices once each, so it may grow with the database, the writing should not.
#include <cstdio>
#include <string>
#include <vector>
#include <wx/docview.h>

#include "bench/BenchSupport.h"
#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "family/DlgCriteria.h"
#include "database/ListDoc.h"
#include "database/ListDocHints.h"
#include "database/NewUnits.h"
#include "database/PersonListRows.h"
#include "family/PersonQuery.h"
#include "person/NewPerson.h"
#include "platform/ui/ScriptedUserInterface.h"

namespace {

constexpr int kRuns = 21;

// Stands in for the person list window: it appends the new row to the rows it shows, as the window does
// before it tells its virtual list one more item.
class ListRows : public wxView {
public:
    void OnDraw(wxDC*) override {}
    void OnUpdate(wxView*, wxObject* hint) override {
        if (auto* added = dynamic_cast<PersonRowAddedHint*>(hint))
            rows.Append(static_cast<CListDoc*>(GetDocument())->GetListPerson(added->m_nUnitId));
    }
    CPersonListRows rows;
};

// Given names, a surname with a prefix and a further one, the four events with places, three occupations
// and a text: ten notices.
NewPersonFields TenNotices(int run) {
    NewPersonFields fields;
    fields.givenName = "Karl Johan";
    fields.surname = wxString::Format("Suku%d;von Berg;Lind", run);
    fields.sex = "M";
    fields.birthDate = "18500312";
    fields.birthPlace = "Socken12";
    fields.christeningDate = "18500314";
    fields.christeningPlace = "Socken12";
    fields.deathDate = "19100101";
    fields.deathPlace = "Socken14";
    fields.burialDate = "19100108";
    fields.burialPlace = "Socken14";
    fields.occupation = wxString::FromUTF8("Klockare;Präst;Bonde");
    fields.text = "Flyttade till staden.";
    return fields;
}

struct Figures {
    double search = 0, write = 0;
    size_t found = 0, listRows = 0;
};

Figures Measure(const bench::ScratchHome& home, int persons) {
    const wxString path = home.File("new" + std::to_string(persons) + ".plb");
    Figures figures;
    if (!bench::MakeFamilyDatabase(path, persons, 10))
        return figures;
    {
        db::Connection c;
        c.Open(path);
        // Every tenth person carries a further surname in a name notice, where the search also looks.
        c.Execute(
            "INSERT INTO Notices (UnitId, NoticeRow, Tag, Surname, Givenname) SELECT UnitId, 11, 'NAME', "
            "'Suku' || (UnitId % 991), Givenname FROM Units WHERE UnitId % 10 = 0");
    }
    CListDoc doc;
    if (!doc.OnOpenDocument(path))
        return figures;
    // The rows of the whole database, as the list shows them.
    const CDlgCriteria criteria;
    PersonRows rows = PersonQuery(*doc.GetConnection(), criteria).Run();
    for (CListPerson* row : rows.inOrder)
        doc.AddListPerson(std::move(rows.byId[row->UnitId]));
    ListRows list;
    list.SetDocument(&doc);
    for (CListPerson* row : doc.m_personsInOrder)
        list.rows.Append(row);

    CNewPerson person(&doc, 0);
    person.m_strBirthDate = "1705";
    figures.search = bench::MedianMillis(kRuns, [&](int) { person.OnCompare("Anna", "Suku5;Suku7"); });
    figures.found = person.m_similar.size();

    figures.write = bench::MedianMillis(kRuns, [&](int run) {
        const NewPersonRows written(TenNotices(run));
        if (!written.FindTooLong().empty())
            return;
        const int unitId = written.Write(*doc.GetConnection());
        doc.AddPersonToList(written.MakeListRow(unitId), false);
    });
    figures.listRows = list.rows.Count();
    list.SetDocument(nullptr);
    return figures;
}

}  // namespace

int main() {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    CPelloraniaApp app;
    ui::ScriptedUserInterfaceScope script;
    const int sizes[2] = {10000, 100000};
    Figures figures[2];
    for (int i = 0; i < 2; ++i) {
        figures[i] = Measure(home, sizes[i]);
        std::printf("%d persons, %d notices\n", sizes[i], sizes[i] * 10 + sizes[i] / 10);
        std::printf(
            "  \"J\xC3\xA4mf\xC3\xB6r\" Anna, Suku5;Suku7, born 1705: %zu listed in %.2f ms (target under "
            "300 ms)\n",
            figures[i].found, figures[i].search);
        std::printf(
            "  new person with ten notices, written and appended (list of %zu rows): %.2f ms (target "
            "under 20 ms)\n",
            figures[i].listRows, figures[i].write);
    }
    std::printf("time 100,000 / 10,000 persons: search %.2f (at most about 10), new person %.2f\n",
                figures[1].search / figures[0].search, figures[1].write / figures[0].write);
    if (!script->Messages().empty() || !script->Unexpected().empty())
        std::printf("messages shown: %zu, unexpected: %zu\n", script->Messages().size(),
                    script->Unexpected().size());
    return 0;
}
