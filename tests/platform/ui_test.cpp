// The scripted user-interface door: the contract every logic test relies on.
#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/dialog.h>
#include <wx/ffile.h>

#include "platform/ui/ScriptedUserInterface.h"
#include "platform/ui/WxUserInterface.h"
#include "tests/common/TestSupport.h"

namespace {

TEST(ScriptedUserInterface, AnswersMessagesInOrderAndRecordsWhatWasShown) {
    ui::ScriptedUserInterfaceScope script;
    script->ExpectMessage(ui::Answer::Yes, "spara");
    script->ExpectMessage(ui::Answer::Cancel);

    EXPECT_EQ(
        ui::Message(L"Vill du spara ändringarna?", ui::Buttons::YesNoCancel, ui::Icon::Question, L"Fråga"),
        ui::Answer::Yes);
    EXPECT_EQ(ui::Message("Fel i filen", ui::Buttons::OkCancel, ui::Icon::Error), ui::Answer::Cancel);

    auto shown = script->Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, wxString(L"Vill du spara ändringarna?"));
    EXPECT_EQ(shown[0].caption, wxString(L"Fråga"));
    EXPECT_EQ(shown[0].buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(shown[0].icon, ui::Icon::Question);
    EXPECT_EQ(shown[1].icon, ui::Icon::Error);
    EXPECT_EQ(shown[1].answer, ui::Answer::Cancel);
    EXPECT_TRUE(script->Unexpected().empty());
    EXPECT_EQ(script->PendingAnswers(), 0u);
}

TEST(ScriptedUserInterface, MessageNotMatchingTheScriptIsAFailureButKeepsTheScriptedAnswer) {
    ui::ScriptedUserInterfaceScope script;
    script->ExpectMessage(ui::Answer::Yes, "radera");
    EXPECT_EQ(ui::Message("Vill du spara?", ui::Buttons::YesNo), ui::Answer::Yes);
    ASSERT_EQ(script->Unexpected().size(), 1u);
    EXPECT_TRUE(script->Unexpected()[0].Contains("radera"));
}

TEST(ScriptedUserInterface, UnexpectedPromptsAreRecordedAndDismissed) {
    ui::ScriptedUserInterfaceScope script;
    // A box nobody scripted is dismissed the way its buttons allow: an answer the box could not give would
    // send the logic down a road no person could take.
    const struct {
        ui::Buttons buttons;
        ui::Answer dismissed;
    } cases[] = {
        {ui::Buttons::Ok, ui::Answer::Ok},
        {ui::Buttons::OkCancel, ui::Answer::Cancel},
        {ui::Buttons::YesNo, ui::Answer::No},
        {ui::Buttons::YesNoCancel, ui::Answer::Cancel},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::Message(L"oväntad", c.buttons), c.dismissed);

    ui::FileRequest request;
    request.title = L"Öppna";
    EXPECT_FALSE(ui::Get().ChooseFile(request).ok);
    wxDialog notShown;
    EXPECT_EQ(ui::Get().RunModal(notShown, "161"), wxID_CANCEL);

    auto unexpected = script->Unexpected();
    ASSERT_EQ(unexpected.size(), 6u);
    EXPECT_TRUE(unexpected[4].Contains(L"Öppna"));
    EXPECT_TRUE(unexpected[5].Contains("161"));
}

TEST(ScriptedUserInterface, FilesAndModalDialogsComeFromTheirOwnQueues) {
    ui::ScriptedUserInterfaceScope script;
    ui::FileAnswer chosen;
    chosen.ok = true;
    chosen.path = L"/tmp/släkt.ged";
    script->ExpectFile(chosen);
    script->ExpectModal(wxID_OK, "161");
    script->ExpectModal(wxID_OK, "200");
    script->ExpectMessage(ui::Answer::Ok);

    ui::FileRequest request;
    request.save = true;
    request.defaultExtension = "ged";
    ui::FileAnswer answer = ui::Get().ChooseFile(request);
    EXPECT_TRUE(answer.ok);
    EXPECT_EQ(answer.path, wxString(L"/tmp/släkt.ged"));
    ASSERT_EQ(answer.paths.size(), 1u);
    EXPECT_EQ(answer.paths[0], answer.path);
    ASSERT_EQ(script->FileRequests().size(), 1u);
    EXPECT_TRUE(script->FileRequests()[0].save);

    wxDialog notShown;
    EXPECT_EQ(ui::Get().RunModal(notShown, "161"), wxID_OK);
    EXPECT_EQ(ui::Get().RunModal(notShown, "162"), wxID_OK);  // scripted for "200"
    ASSERT_EQ(script->Unexpected().size(), 1u);
    EXPECT_EQ(script->ModalNames(), (std::vector<wxString>{"161", "162"}));
    EXPECT_EQ(script->PendingAnswers(), 1u);  // the message nobody asked for
}

TEST(ScriptedUserInterface, WaitCursorNestsAndStatusTextIsRecorded) {
    ui::ScriptedUserInterfaceScope script;
    {
        ui::WaitCursor outer;
        ui::WaitCursor inner;
        EXPECT_EQ(script->WaitDepth(), 2);
    }
    EXPECT_EQ(script->WaitDepth(), 0);
    ui::Get().EndWait();
    EXPECT_EQ(script->Unexpected().size(), 1u);

    ui::Get().SetStatusText("Klar", 1);
    EXPECT_EQ(script->StatusTexts(), std::vector<wxString>{"Klar"});
}

TEST(ScriptedUserInterface, ScopeRestoresThePreviousInterface) {
    ui::UserInterface* before = &ui::Get();
    EXPECT_EQ(dynamic_cast<ui::ScriptedUserInterface*>(before), nullptr);
    {
        ui::ScriptedUserInterfaceScope outer;
        EXPECT_EQ(&ui::Get(), &outer.Script());
        {
            ui::ScriptedUserInterfaceScope inner;
            EXPECT_EQ(&ui::Get(), &inner.Script());
            ui::Message("inre", ui::Buttons::Ok);
        }
        EXPECT_EQ(&ui::Get(), &outer.Script());
        EXPECT_TRUE(outer->Messages().empty());
    }
    EXPECT_EQ(&ui::Get(), before);
}

// The question before a file is replaced is the program's own, asked by every door alike: Enter answers Nej,
// and a Nej (or a refused target) shows the chooser again on that name, until a name is taken or Avbryt ends
// it. It is asked about the file that will be written: the name with the extension added, or the command's
// own target; a link counts as a file there, wherever it points.
TEST(FileChooser, ASaveChooserAsksItsOwnQuestionBeforeAFileIsReplaced) {
    testing_support::TempHome home;
    const wxString existing = home.File("gammal.ged"), compressed = home.File("kopia.xml.gz");
    for (const wxString& path : {existing, compressed})
        ASSERT_TRUE(wxFFile(path, "w").IsOpened());
    const wxString link = home.File("länk.ged");
    ASSERT_EQ(symlink("/ingenstans", link.utf8_str()), 0);
    const wxString fresh = home.File("ny.ged"), open = home.File("öppen.plb");
    const auto chosen = [](const wxString& path) {
        ui::FileAnswer answer;
        answer.ok = true;
        answer.path = path;
        return answer;
    };
    const struct {
        const char* name;
        bool save, prompt;
        std::vector<ui::FileAnswer> choices;  // the chooser's answers, in order
        std::vector<ui::Answer> answers;      // the boxes' answers, in order
        wxString taken;                       // empty: the choice ended with Avbryt
        std::vector<wxString> boxes;          // a part of each box's text
    } cases[] = {
        {"a new name", true, true, {chosen(fresh)}, {}, fresh, {}},
        {"a file that exists, Ja", true, true, {chosen(existing)}, {ui::Answer::Yes}, existing, {existing}},
        {"Nej, then Avbryt", true, true, {chosen(existing), {}}, {ui::Answer::No}, {}, {existing}},
        {"Nej, then another name",
         true,
         true,
         {chosen(existing), chosen(fresh)},
         {ui::Answer::No},
         fresh,
         {existing}},
        {"the extension added",
         true,
         true,
         {chosen(home.File("gammal"))},
         {ui::Answer::Yes},
         existing,
         {existing}},
        {"a link to nothing", true, true, {chosen(link), {}}, {ui::Answer::No}, {}, {link}},
        {"no question asked for", true, false, {chosen(existing)}, {}, existing, {}},
        {"an open chooser", false, true, {chosen(existing)}, {}, existing, {}},
        {"the open database", true, true, {chosen(open), chosen(fresh)}, {ui::Answer::Ok}, fresh, {"stängd"}},
        {"the command's own target",
         true,
         true,
         {chosen(home.File("kopia.xml"))},
         {ui::Answer::Yes},
         compressed,
         {compressed}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui::ScriptedUserInterfaceScope script;
        for (const ui::FileAnswer& answer : c.choices)
            script->ExpectFile(answer);
        for (ui::Answer answer : c.answers)
            script->ExpectMessage(answer);
        ui::FileRequest request;
        request.save = c.save;
        request.overwritePrompt = c.prompt;
        request.defaultExtension = "ged";
        request.refuseTarget = [&](const wxString& target) {
            return target == open ? wxString::FromUTF8("Databasen måste vara stängd") : wxString();
        };
        request.targetOf = [](const wxString& path, int) {
            return path.EndsWith(".xml") ? path + ".gz" : path;
        };
        const ui::FileAnswer answer = ui::Get().ChooseFile(request);
        EXPECT_EQ(answer.ok, !c.taken.empty());
        EXPECT_EQ(answer.path, c.taken);
        const std::vector<ui::ScriptedUserInterface::ShownMessage> shown = script->Messages();
        ASSERT_EQ(shown.size(), c.boxes.size());
        for (size_t k = 0; k < shown.size(); ++k) {
            EXPECT_TRUE(shown[k].text.Contains(c.boxes[k])) << shown[k].text;
            // A question is asked with Nej first; a refusal is only said.
            EXPECT_EQ(shown[k].noByDefault, shown[k].buttons == ui::Buttons::YesNo);
        }
        // The chooser came back on the name it was refused.
        const std::vector<ui::FileRequest> requests = script->FileRequests();
        ASSERT_EQ(requests.size(), c.choices.size());
        for (size_t k = 1; k < requests.size(); ++k) {
            EXPECT_EQ(requests[k].folder, home.Path());
            EXPECT_EQ(requests[k].fileName, wxFileName(c.choices[k - 1].path).GetFullName());
        }
        EXPECT_EQ(script->PendingAnswers(), 0u);
        EXPECT_TRUE(script->Unexpected().empty());
    }
}

TEST(FileChooser, DefaultExtensionIsAddedOnlyToANameWithout) {
    testing_support::TempHome home;
    const wxString existing = home.File("README");
    ASSERT_TRUE(wxFFile(existing, "w").IsOpened());
    const struct {
        bool save;
        wxString extension, path, expected;
    } cases[] = {
        {true, "ged", "/d/export", "/d/export.ged"},
        {true, "ged", "/d/export.txt", "/d/export.txt"},
        {true, "ged", "/d.x/export", "/d.x/export.ged"},  // a dot in a folder name is no extension
        {true, "", "/d/export", "/d/export"},
        {true, "ged", existing, existing + ".ged"},  // saving: the typed name is only a stem
        {false, "ged", existing, existing},          // opening: the file is there as typed
        {false, "plb", home.File("saknas"), home.File("saknas.plb")},
        {false, "plb", home.Path(), home.Path()},  // a folder is opened as named, and refused as a folder
    };
    for (const auto& c : cases) {
        ui::FileRequest request;
        request.save = c.save;
        request.defaultExtension = c.extension;
        EXPECT_EQ(ui::WithDefaultExtension(c.path, request), c.expected) << c.path;
    }
}

}  // namespace
