// The person editor as the running program shows it, on a generated database of 100,000 persons with ten
// notices each plus one person with 300 notices (5 wives, 2 parents, 25 children): an editor opened from
// the database window, to its first paint, for an ordinary person and for the large one; a switch to each of
// the editor's tabs, to its paint; and "Ny person" from OK to the new person's editor painted. The opening
// is split into its parts: the frame, the form (the one the program made ahead while idle, as a person who
// opens editors a moment apart gets it), the records loaded and arranged, and the first paint; beside it
// the form made from its resource alone, and an opening that finds no form made ahead (right after another).
// Prints medians, wall clock and this process's processor time; never fails on a time. Needs a display (run
// under xvfb-run).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/mdi.h>

#include "bench/BenchSupport.h"
#include "core/XrcDialog.h"
#include "person/EditorControls.h"
#include "person/EditorFormStock.h"
#include "person/NewPerson.h"
#include "person/NewPersonCommands.h"
#include "person/NewPersonDialog.h"
#include "person/TabStrip.h"
#include "platform/Resources.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tests/common/ProgramRun.h"

namespace {

constexpr int kPersons = 100000;
constexpr int kRuns = 7;

// Notes the paint of a window.
struct PaintWatch {
    void OnPaint(wxPaintEvent& event) {
        painted = true;
        event.Skip();
    }
    bool painted = false;
};

// Runs the event loop until the editor's form has been painted (or a second has gone); the milliseconds that
// took.
double UntilPainted(CPersonView& view) {
    wxWindow* form = view.GetFormControl(form::kNoticeList)->GetParent();
    PaintWatch watch;
    form->Bind(wxEVT_PAINT, &PaintWatch::OnPaint, &watch);
    const auto start = std::chrono::steady_clock::now();
    form->Refresh();
    form->Update();
    while (!watch.painted && bench::Millis(start) < 1000) {
        wxTheApp->Yield(true);
        wxTheApp->ProcessPendingEvents();
    }
    const double ms = bench::Millis(start);
    form->Unbind(wxEVT_PAINT, &PaintWatch::OnPaint, &watch);
    return ms;
}

double CpuMillis() {
    return bench::CpuSeconds() * 1000;
}

// Runs the event loop as an idle program does until the form for the next editor is made (or two seconds
// have gone).
void UntilFormReady() {
    const auto start = std::chrono::steady_clock::now();
    while (!editor_form::IsFormReady() && bench::Millis(start) < 2000)
        testing_support::ProcessPending();
}

// Medians of the runs of one opening, in milliseconds.
struct Opening {
    double frame = 0, form = 0, records = 0, command = 0, paint = 0, cpu = 0;
    double tab = 0, tabCpu = 0;  // the slowest switch of a run
};

CPersonDoc* EditorOf(CPelloraniaApp& app, int unitId) {
    for (wxObject* object : app.m_pDocManager->GetDocumentsVector())
        if (auto* editor = dynamic_cast<CPersonDoc*>(object); editor && editor->GetEditorUnitId() == unitId)
            return editor;
    return nullptr;
}

CPersonView* ViewOf(CPersonDoc& editor) {
    return dynamic_cast<CPersonView*>(editor.GetFirstView());
}

struct Runs {
    std::vector<double> frame, form, records, command, paint, cpu, tab, tabCpu;

    void AddOpening(const CPersonView& view, double command, double paint, double cpu) {
        const CPersonView::OpeningTimes& times = view.GetOpeningTimes();
        frame.push_back(times.frame);
        form.push_back(times.form);
        records.push_back(times.records);
        this->command.push_back(command);
        this->paint.push_back(paint);
        this->cpu.push_back(cpu);
    }
    Opening Medians() const {
        auto median = [](const std::vector<double>& v) { return v.empty() ? 0.0 : bench::Median(v); };
        return {median(frame), median(form), median(records), median(command),
                median(paint), median(cpu),  median(tab),     median(tabCpu)};
    }
};

Opening OpenAndClose(CPelloraniaApp& app, CListDoc& doc, int unitId) {
    Runs runs;
    for (int run = 0; run < kRuns; ++run) {
        UntilFormReady();
        const double cpu = CpuMillis();
        const auto start = std::chrono::steady_clock::now();
        doc.OpenPersonEditor(unitId);
        const double command = bench::Millis(start);
        CPersonDoc* editor = EditorOf(app, unitId);
        if (!editor)
            return {};
        CPersonView* view = ViewOf(*editor);
        const double paint = UntilPainted(*view);
        runs.AddOpening(*view, command, paint, CpuMillis() - cpu);
        // Every tab once, from the one it opened on, each to its paint.
        CTabStrip* strip = view->GetTabStrip();
        double slowest = 0, slowestCpu = 0;
        for (int tab = 0; tab < strip->GetTabCount(); ++tab) {
            if (tab == strip->GetSelection())
                continue;
            const double tabCpu = CpuMillis();
            const auto switched = std::chrono::steady_clock::now();
            strip->ClickTab(tab);
            UntilPainted(*view);
            if (const double ms = bench::Millis(switched); ms > slowest) {
                slowest = ms;
                slowestCpu = CpuMillis() - tabCpu;
            }
        }
        runs.tab.push_back(slowest);
        runs.tabCpu.push_back(slowestCpu);
        app.m_pDocManager->CloseDocument(editor, true);
        testing_support::ProcessPending(3);
    }
    return runs.Medians();
}

// The opening of an editor right after another, before the program was idle: no form is ready and the
// editor makes its own.
Opening OpenWithoutReadyForm(CPelloraniaApp& app, CListDoc& doc, int unitId, int before) {
    Runs runs;
    for (int run = 0; run < kRuns; ++run) {
        UntilFormReady();
        doc.OpenPersonEditor(before);
        const double cpu = CpuMillis();
        const auto start = std::chrono::steady_clock::now();
        doc.OpenPersonEditor(unitId);
        const double command = bench::Millis(start);
        CPersonDoc* editor = EditorOf(app, unitId);
        CPersonDoc* first = EditorOf(app, before);
        if (!editor || !first)
            return {};
        const double paint = UntilPainted(*ViewOf(*editor));
        runs.AddOpening(*ViewOf(*editor), command, paint, CpuMillis() - cpu);
        app.m_pDocManager->CloseDocument(editor, true);
        app.m_pDocManager->CloseDocument(first, true);
        testing_support::ProcessPending(3);
    }
    return runs.Medians();
}

}  // namespace

int main(int argc, char** argv) {
    const bench::ScratchHome home;
    if (!home.Ok())
        return 1;
    setenv("PELLORAN_DATA_DIR", PELLORAN_BUILD_DATA_DIR, 1);
    if (!bench::StartWx(argc, argv, "bench_person_editor"))
        return 0;
    wxInitAllImageHandlers();
    const wxString path = home.File("editor.plb");
    int large = 0, ordinary = 0;
    {
        if (!bench::MakeFamilyDatabase(path, kPersons, 10))
            return 1;
        bench::AddDeathsAndUnitDates(path);
        db::Connection c;
        c.Open(path);
        large = bench::AddLargePerson(c, kPersons);
        // A person of the younger half: ten notices, parents and as a rule a spouse and children.
        ordinary = c.QueryValue(
                        "SELECT UnitIdB FROM Relations WHERE Tag = 'CHIL' AND UnitIdB > ? ORDER BY UnitIdB "
                        "LIMIT 1",
                        {kPersons / 2})
                       .AsInt();
    }

    ui::ScriptedUserInterfaceScope script;
    PlugIns& parts = GetPlugIns();
    parts.frameCommands = NewPersonCommands();
    parts.newPersonDialog = AskNewPerson;
    parts.newUnitDialog = AskNewUnit;
    testing_support::UseProgramDocuments();
    CPelloraniaApp app;
    script->ExpectModal(wxID_OK, "146");
    if (!testing_support::StartFromDesktop(app, path)) {
        std::printf("the program did not start\n");
        return 1;
    }
    testing_support::ProcessPending(3);
    CListDoc* doc = nullptr;
    for (wxObject* object : app.m_pDocManager->GetDocumentsVector())
        if (auto* found = dynamic_cast<CListDoc*>(object))
            doc = found;
    if (!doc) {
        std::printf("no database window\n");
        return 1;
    }
    // The editor stays open on a new person.
    app.m_pSettings->SetGroupInt("common", "openperson", 1);

    // The form alone, made from its resource in a frame of its own.
    std::vector<double> forms, formCpus;
    {
        wxFrame frame(nullptr, wxID_ANY, "form");
        for (int run = 0; run < kRuns; ++run) {
            const double cpu = CpuMillis();
            const auto start = std::chrono::steady_clock::now();
            auto* form = new CXrcPanel(161);
            if (!form->CreateFromResource(&frame)) {
                delete form;
                break;
            }
            forms.push_back(bench::Millis(start));
            formCpus.push_back(CpuMillis() - cpu);
            form->Destroy();
        }
    }

    // As the program does once it has started.
    editor_form::PrepareWhenIdle();
    const Opening first = OpenAndClose(app, *doc, ordinary);
    const Opening second = OpenAndClose(app, *doc, large);
    const Opening unprepared = OpenWithoutReadyForm(app, *doc, ordinary, ordinary + 1);

    // "Ny person": the time from the dialog's OK to the new person's editor painted. The scripted dialog
    // is never shown, so the idle time a person spends typing in it is given before the command.
    std::vector<double> newPersons, newPersonCpus;
    for (int run = 0; run < kRuns; ++run) {
        UntilFormReady();
        std::chrono::steady_clock::time_point ok;
        double cpu = 0;
        script->ExpectModal(wxID_OK, "195", [&ok, &cpu, run](wxDialog& dialog) {
            CNewPerson& person = static_cast<CNewPersonDialog&>(dialog).GetPerson();
            person.m_strGivenName = "Eva";
            person.m_strSurname = wxString::Format("Ny%d", run);
            person.m_strBirthDate = "18800101";
            person.m_strSex = "F";
            cpu = CpuMillis();
            ok = std::chrono::steady_clock::now();
        });
        wxCommandEvent command(wxEVT_MENU, 40019);
        app.m_pMainFrame->GetEventHandler()->ProcessEvent(command);
        CPersonDoc* editor = nullptr;
        for (wxObject* object : app.m_pDocManager->GetDocumentsVector())
            if (auto* found = dynamic_cast<CPersonDoc*>(object))
                editor = found;
        if (!editor)
            break;
        UntilPainted(*ViewOf(*editor));
        newPersons.push_back(bench::Millis(ok));
        newPersonCpus.push_back(CpuMillis() - cpu);
        app.m_pDocManager->CloseDocument(editor, true);
        testing_support::ProcessPending(3);
    }

    bench::PrintLoad();
    std::printf(
        "%d persons with ten notices each, the editor window in the running program (medians of %d; "
        "wall clock, processor time of this process in brackets)\n",
        kPersons, kRuns);
    std::printf("  the form made from its resource alone: %.1f ms [%.1f]\n", bench::Median(forms),
                bench::Median(formCpus));
    for (const auto& [name, o] : {std::pair{"an ordinary person", first}, std::pair{"300 notices", second},
                                  std::pair{"an ordinary person, no form made ahead", unprepared}}) {
        std::printf(
            "  open, %s: %.1f ms [%.1f] = frame %.1f + form %.1f + records %.1f + the rest of the command "
            "%.1f + first paint %.1f\n",
            name, o.command + o.paint, o.cpu, o.frame, o.form, o.records,
            o.command - o.frame - o.form - o.records, o.paint);
        if (o.tab > 0)
            std::printf("    slowest tab switch to its paint: %.1f ms [%.1f]\n", o.tab, o.tabCpu);
    }
    std::printf("  \"Ny person\" OK to the editor painted: %.1f ms [%.1f]\n",
                newPersons.empty() ? 0.0 : bench::Median(newPersons),
                newPersonCpus.empty() ? 0.0 : bench::Median(newPersonCpus));
    if (!script->Unexpected().empty())
        std::printf("unexpected windows: %s\n", script->Unexpected().front().utf8_str().data());
    testing_support::CloseProgram(app, 3);
    wxEntryCleanup();
    return 0;
}
