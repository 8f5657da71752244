// The person editor as the running program shows it, on a generated database of 100,000 persons with ten
// notices each plus one person with 300 notices (5 wives, 2 parents, 25 children): an editor opened from
// the database window, to its first paint, for an ordinary person and for the large one; a switch to each of
// the editor's tabs, to its paint; and "Ny person" from OK to the new person's editor painted. The opening
// is split into its parts: the form made from its resource alone, the frame with the form and the records
// loaded into it (the open command's own time), and the paint. Prints medians; never fails on a time. Needs
// a display (run under xvfb-run).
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

struct Opening {
    double command = 0, paint = 0;
    std::vector<double> tabs;  // the slowest switch of each run
};

CPersonDoc* EditorOf(CPelloraniaApp& app, int unitId) {
    for (wxObject* object : app.m_pDocManager->GetDocumentsVector())
        if (auto* editor = dynamic_cast<CPersonDoc*>(object); editor && editor->GetEditorUnitId() == unitId)
            return editor;
    return nullptr;
}

Opening OpenAndClose(CPelloraniaApp& app, CListDoc& doc, int unitId) {
    std::vector<double> commands, paints, tabs;
    for (int run = 0; run < kRuns; ++run) {
        const auto start = std::chrono::steady_clock::now();
        doc.OpenPersonEditor(unitId);
        commands.push_back(bench::Millis(start));
        CPersonDoc* editor = EditorOf(app, unitId);
        if (!editor)
            return {};
        auto* view = dynamic_cast<CPersonView*>(editor->GetFirstView());
        paints.push_back(UntilPainted(*view));
        // Every tab once, from the one it opened on, each to its paint.
        CTabStrip* strip = view->GetTabStrip();
        double slowest = 0;
        for (int tab = 0; tab < strip->GetTabCount(); ++tab) {
            if (tab == strip->GetSelection())
                continue;
            const auto switched = std::chrono::steady_clock::now();
            strip->ClickTab(tab);
            UntilPainted(*view);
            slowest = std::max(slowest, bench::Millis(switched));
        }
        tabs.push_back(slowest);
        app.m_pDocManager->CloseDocument(editor, true);
        testing_support::ProcessPending(3);
    }
    return {bench::Median(commands), bench::Median(paints), {bench::Median(tabs)}};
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
    std::vector<double> forms;
    {
        wxFrame frame(nullptr, wxID_ANY, "form");
        for (int run = 0; run < kRuns; ++run) {
            const auto start = std::chrono::steady_clock::now();
            auto* form = new CXrcPanel(161);
            if (!form->CreateFromResource(&frame)) {
                delete form;
                break;
            }
            forms.push_back(bench::Millis(start));
            form->Destroy();
        }
    }

    const Opening first = OpenAndClose(app, *doc, ordinary);
    const Opening second = OpenAndClose(app, *doc, large);

    // "Ny person": the time from the dialog's OK to the new person's editor painted.
    std::vector<double> newPersons;
    for (int run = 0; run < kRuns; ++run) {
        std::chrono::steady_clock::time_point ok;
        script->ExpectModal(wxID_OK, "195", [&ok, run](wxDialog& dialog) {
            CNewPerson& person = static_cast<CNewPersonDialog&>(dialog).GetPerson();
            person.m_strGivenName = "Eva";
            person.m_strSurname = wxString::Format("Ny%d", run);
            person.m_strBirthDate = "18800101";
            person.m_strSex = "F";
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
        UntilPainted(*dynamic_cast<CPersonView*>(editor->GetFirstView()));
        newPersons.push_back(bench::Millis(ok));
        app.m_pDocManager->CloseDocument(editor, true);
        testing_support::ProcessPending(3);
    }

    bench::PrintLoad();
    std::printf(
        "%d persons with ten notices each, the editor window in the running program (medians of %d)\n",
        kPersons, kRuns);
    std::printf("  the form made from its resource alone: %.1f ms\n", bench::Median(forms));
    for (const auto& [name, o] : {std::pair{"an ordinary person", first}, std::pair{"300 notices", second}}) {
        std::printf(
            "  open, %s: %.1f ms (the open command: frame, form and records %.1f ms; first paint %.1f ms); "
            "slowest tab switch to its paint %.1f ms\n",
            name, o.command + o.paint, o.command, o.paint, o.tabs.empty() ? 0.0 : o.tabs.front());
    }
    std::printf("  \"Ny person\" OK to the editor painted: %.1f ms\n", bench::Median(newPersons));
    if (!script->Unexpected().empty())
        std::printf("unexpected windows: %s\n", script->Unexpected().front().utf8_str().data());
    testing_support::CloseProgram(app, 3);
    wxEntryCleanup();
    return 0;
}
