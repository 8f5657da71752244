// The person editor's remaining commands without a window: a notice's picture copied into the picture folder
// and handed to the viewer (only a picture that lies in that folder), the markup editor and the memory list
// on the field with the focus, and the relatives of the relation lists.
#include <fstream>
#include <unistd.h>
#include <wx/filefn.h>

#include "core/OutsidePrograms.h"
#include "core/TypeTable.h"
#include "core/XmlSettings.h"
#include "database/ListDoc.h"
#include "person/EditVemoTag.h"
#include "person/EditorControls.h"
#include "person/ZUpdNotice.h"
#include "tests/person/EditorFixture.h"
#include "tests/person/FakeEditorForm.h"

namespace {

using testing_support::FakeEditorForm;

// Stands in for the real launcher, so no viewer starts during a test. Each request is appended to
// a vector owned by the fixture; holding it by reference lets a test read the calls after
// ownership of this object has passed to InstallLauncher.
class Launches : public ProgramLauncher {
public:
    explicit Launches(std::vector<std::vector<wxString>>& started) : m_started(started) {}
    pf::ProcessResult Run(const std::vector<wxString>& argv, int, const wxString&) override {
        m_started.push_back(argv);
        pf::ProcessResult r;
        // Reporting a start makes the editor go on as after a successful launch.
        r.started = true;
        return r;
    }
    pf::ProcessResult OpenWithDefaultApp(const wxString& path) override {
        // The "(desktop)" marker in place of a program name lets a test tell the desktop's default
        // program from a viewer named in the settings.
        return Run({"(desktop)", path}, 0, {});
    }

private:
    std::vector<std::vector<wxString>>& m_started;
};

class EditorToolsTest : public testing_support::EditorFixture {
protected:
    EditorToolsTest() {
        LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage,
                      testing_support::BuildDataDir() + "/Types.txt");
        InstallLauncher(std::make_unique<Launches>(started));
        db.Execute("UPDATE VemoVariables SET OwnerName = 'Anna'");
        EXPECT_TRUE(doc.OnOpenDocument(home.File("family.plb")));
        pictures = doc.GetMediaFolder();
        anna = AddPerson("F", "Anna");
        AddNotice(anna, 1, "BIRT", {{"Place", db::Value("Borgå")}});
    }
    // Runs after the test body but before the members are destroyed. The launcher refers to
    // started, so it is taken out while that vector still exists, and m_pSettings may point at a
    // local of a test body that is already gone, so it is cleared before the document closes.
    ~EditorToolsTest() override {
        InstallLauncher(nullptr);
        app.m_pSettings = nullptr;
        doc.OnCloseDocument();
    }
    // The definitions, the document and the list folder are set before Open() runs. The caller
    // owns the editor, which keeps pointers to db and doc; both are fixture members and so outlive
    // an editor held in a test body.
    std::unique_ptr<FakeEditorForm> Open(int unitId) {
        auto editor = std::make_unique<FakeEditorForm>(&db, unitId);
        editor->tagDefinitions = app.m_tagDefinitions;
        editor->database = &doc;
        editor->m_listStore.folder = home.Path();
        EXPECT_TRUE(editor->Open());
        return editor;
    }
    // Replaces the content of an existing file. A missing folder is not created and gives no error
    // here, so tests make the folder first.
    void MakeFile(const wxString& path, const char* content = "bild") {
        std::ofstream(path.utf8_string(), std::ios::binary) << content;
    }

    std::vector<std::vector<wxString>> started;
    CListDoc doc;
    wxString pictures;
    int anna = 0;
};

TEST_F(EditorToolsTest, OnlyPicturesInsideThePictureFolderReachTheViewer) {
    ASSERT_FALSE(pictures.empty());
    // A space, both kinds of quote and a non-ASCII letter: the name matches below only if the path
    // travels as one unsplit, unescaped argument.
    const wxString odd = wxString::FromUTF8("ett \"märkligt\" namn's.png");
    for (const wxString& name : {wxString("x.JPG"), wxString("y.pdf"), wxString("z"), odd})
        MakeFile(pictures + "/" + name);
    ASSERT_TRUE(wxMkdir(home.File("annat")));
    MakeFile(home.File("annat/x.png"));
    // The link lies in the picture folder by name, but its target is a real picture outside it.
    // The case below expects a message and no launch, so the place the link leads to is what
    // counts.
    ASSERT_EQ(::symlink(home.File("annat/x.png").utf8_str(), (pictures + "/länk.png").utf8_str()), 0);
    auto editor = Open(anna);
    // The rows run in order on one editor and depend on each other: x.JPG opens, is skipped when
    // repeated at once, and opens again in the last row because the oddly named picture was handed
    // over in between. Moving a row can change what its neighbours should expect.
    const struct {
        const char* file;
        const char* started;  // the path the viewer gets, relative to the folder; "" for none
        const char* message;  // a part of the message shown, "" for none
    } cases[] = {
        {"x.JPG", "x.JPG", ""},
        {"x.JPG", "", ""},  // the picture handed over last
        {"y.pdf", "", ""},
        {"z", "", ""},
        {"saknas.png", "", "saknas.png är felaktig"},
        {"../../x.png", "", ""},
        {"/etc/x.png", "", ""},
        {"länk.png", "", "länk.png är felaktig"},
        {"ett \"märkligt\" namn's.png", "ett \"märkligt\" namn's.png", ""},
        {"x.JPG", "x.JPG", ""},  // another picture came between
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(wxString::FromUTF8(c.file));
        started.clear();
        const size_t before = script->Messages().size();
        if (*c.message)
            script->ExpectMessage(ui::Answer::Ok, wxString::FromUTF8(c.message));
        editor->ShowPicture(wxString::FromUTF8(c.file));
        testing_support::ExpectLastMessage(script.Script(), before, c.message);
        if (*c.started) {
            ASSERT_EQ(started.size(), 1u);
            EXPECT_EQ(started[0],
                      (std::vector<wxString>{"(desktop)", pictures + "/" + wxString::FromUTF8(c.started)}));
        } else {
            EXPECT_TRUE(started.empty());
        }
    }
    // The viewer named in the settings gets the path as its one argument; the switch turns it off.
    XmlSettings settings(home.File("settings.xml"));
    // The application keeps a plain pointer to this local; the fixture's destructor clears it.
    app.m_pSettings = &settings;
    settings.SetString("default", "viewer", "/usr/bin/bildvisare");
    started.clear();
    // The table ended with x.JPG, so this picture is not held back as a repeat.
    editor->ShowPicture(odd);
    EXPECT_EQ(started, (std::vector<std::vector<wxString>>{{"/usr/bin/bildvisare", pictures + "/" + odd}}));
    editor->OnToggleViewer();
    editor->ShowPicture("x.JPG");
    // x.JPG differs from the picture shown last, so only the switch can have stopped it; the one
    // entry is the launch before.
    EXPECT_EQ(started.size(), 1u);
}

TEST_F(EditorToolsTest, ThePictureButtonCopiesIntoTheFolderOrEmptiesTheNotice) {
    ASSERT_TRUE(wxMkdir(home.File("foton")));
    MakeFile(home.File("foton/foto.jpg"), "ny");
    auto editor = Open(anna);
    editor->SelectTab(3);
    ZUpdNotice* birth = editor->GetGroup(3);
    ASSERT_NE(birth, nullptr);

    script->ExpectFile(testing_support::Chosen(home.File("foton/foto.jpg")));
    editor->OnPictureButton();
    EXPECT_EQ(script->FileRequests().back().folder, pictures);
    // The filter offers every kind of picture the viewer shows.
    for (const char* kind : {"*.gif", "*.jpg", "*.jpeg", "*.png", "*.bmp", "*.tiff"})
        EXPECT_TRUE(script->FileRequests().back().wildcard.BeforeFirst('|').Contains(kind)) << kind;
    EXPECT_EQ(testing_support::ReadFileBytes(pictures + "/foto.jpg"), "ny");
    EXPECT_EQ(birth->GetFieldText(form::kPictureFile), "foto.jpg");
    EXPECT_EQ(editor->controls.GetText(form::kPictureFile), "foto.jpg");
    // The copied picture has also been handed to the viewer.
    EXPECT_EQ(started.size(), 1u);

    // The same name again: the file there is kept and used.
    MakeFile(home.File("foton/foto.jpg"), "annan");
    script->ExpectFile(testing_support::Chosen(home.File("foton/foto.jpg")));
    script->ExpectMessage(ui::Answer::Ok, "Fil foto.jpg finns från förut. Den existerande filen används.");
    editor->OnPictureButton();
    // The chosen file now holds "annan", so "ny" here proves that the copy was not overwritten.
    EXPECT_EQ(testing_support::ReadFileBytes(pictures + "/foto.jpg"), "ny");
    EXPECT_EQ(birth->GetFieldText(form::kPictureFile), "foto.jpg");

    // A file that cannot be read: the system's words, the notice unchanged.
    script->ExpectFile(testing_support::Chosen(home.File("foton/borta.jpg")));
    script->ExpectMessage(ui::Answer::Ok, "No such file");
    editor->OnPictureButton();
    EXPECT_EQ(birth->GetFieldText(form::kPictureFile), "foto.jpg");

    // An answer that names no file clears the picture from the record, the control and the
    // editor's own member.
    script->ExpectFile(ui::FileAnswer{});
    editor->OnPictureButton();
    EXPECT_EQ(birth->GetFieldText(form::kPictureFile), "");
    EXPECT_EQ(editor->controls.GetText(form::kPictureFile), "");
    EXPECT_TRUE(editor->m_strPictureFile.empty());

    // Without a picture folder nothing is chosen.
    doc.GetConnection()->Execute("UPDATE VemoVariables SET mediapath = '../elsewhere'");
    // The path was changed after the editor opened, so the folder is looked up when the button is
    // pressed. No file answer is scripted, as the command should stop at the message.
    script->ExpectMessage(ui::Answer::Ok, "Bildarkivet har inte definierats");
    editor->OnPictureButton();
}

TEST_F(EditorToolsTest, MarkupAndMemoryListWorkOnTheFieldWithTheFocus) {
    const int bo = AddPerson("M", "Bo");
    AddRelation("MARR", bo, anna, 1, 1);
    auto editor = Open(anna);
    editor->SelectTab(3);
    editor->OnFieldFocus(form::kPlace);
    // Positions count characters, not bytes: 0 to 5 covers all of "Borgå", although it takes six
    // bytes in UTF-8. The tags therefore enclose the whole word.
    editor->selections[form::kPlace] = {0, 5};
    // Starts as the opposite of the expected value, so the check fails if the dialog is never
    // reached.
    bool variants = true;
    editor->markupDialog = [&variants](CEditVemoTag& dialog) {
        variants = dialog.m_bVariantsAllowed;
        dialog.m_text = markup_edit::InsertLanguage(dialog.m_text, "SE");
        return wxID_OK;
    };
    editor->OnEditMarkup();
    EXPECT_FALSE(variants);
    EXPECT_EQ(editor->controls.GetText(form::kPlace), wxString::FromUTF8("{$SE}Borgå{$}"));
    EXPECT_EQ(editor->GetGroup(3)->GetFieldText(form::kPlace), wxString::FromUTF8("{$SE}Borgå{$}"));
    editor->markupDialog = [](CEditVemoTag& dialog) {
        // The dialog's text is changed before cancelling, to show that the editor discards it.
        dialog.m_text.text = "ej";
        return wxID_CANCEL;
    };
    editor->OnEditMarkup();
    EXPECT_EQ(editor->controls.GetText(form::kPlace), wxString::FromUTF8("{$SE}Borgå{$}"));

    // Once the focus has left the field, neither command has a field to work on.
    editor->OnFieldFocusLost(form::kPlace);
    // Both dialogs raise the same counter, so zero shows that neither command opened one.
    int dialogs = 0;
    editor->markupDialog = [&dialogs](CEditVemoTag&) { return ++dialogs, wxID_OK; };
    editor->memoryListDialog = [&dialogs](CListManager&) { return ++dialogs, wxID_OK; };
    editor->OnEditMarkup();
    editor->OnShowMemoryList();
    EXPECT_EQ(dialogs, 0);

    // A marriage offers the husband's and wife's variants.
    editor->SelectTab(4);
    editor->OnFieldFocus(form::kText);
    // variants is still false from the birth notice, so true can only come from this dialog.
    editor->markupDialog = [&variants](CEditVemoTag& dialog) {
        variants = dialog.m_bVariantsAllowed;
        return wxID_CANCEL;
    };
    editor->OnEditMarkup();
    EXPECT_TRUE(variants);

    // The occupation of the quick-entry panel takes the occupation list.
    editor->SelectTab(2);
    editor->OnFieldFocus(form::kQuickOccupation);
    wxString listFile;
    editor->memoryListDialog = [&listFile](CListManager& list) {
        // The list is opened by hand because this function replaces the dialog; its path is read
        // afterwards.
        list.Open();
        listFile = list.m_strFilePath;
        list.m_strValue = "Smed";
        return wxID_OK;
    };
    editor->OnShowMemoryList();
    EXPECT_TRUE(listFile.EndsWith("/Occupation.txt"));
    EXPECT_EQ(editor->controls.GetText(form::kQuickOccupation), "Smed");
    // An empty selection after the four letters of "Smed": the caret stands behind the inserted
    // text.
    EXPECT_EQ(editor->selections[form::kQuickOccupation], (std::pair<long, long>{4, 4}));
}

TEST_F(EditorToolsTest, TheSourceTextOfTheMemoryListReachesTheRecordAtOnce) {
    auto editor = Open(anna);
    editor->SelectTab(3);
    editor->OnFieldFocus(form::kSourceText);
    editor->memoryListDialog = [](CListManager& list) {
        list.m_strValue = "Kyrkbok";
        return wxID_OK;
    };
    // No tab change or update button follows, so the command itself must carry the text into the
    // record and mark it as modified.
    editor->OnShowMemoryList();
    EXPECT_EQ(editor->GetGroup(3)->GetFieldText(form::kSourceText), "Kyrkbok");
    EXPECT_TRUE(editor->GetGroup(3)->IsModified());
}

TEST_F(EditorToolsTest, RelationRowsNameTheirRelative) {
    const int bo = AddPerson("M", "Bo"), child = AddPerson("F", "Carin");
    AddRelation("MARR", bo, anna, 1, 1);
    // The child comes first and the parent second, so Carin appears in Anna's child list.
    AddRelation("CHIL", child, anna, 1, 1);
    auto editor = Open(anna);
    wxString name;
    EXPECT_EQ(editor->RelativeOfRow(form::kSpouseList, 0, &name), bo);
    EXPECT_EQ(name, "Bo Berg");
    EXPECT_EQ(editor->RelativeOfRow(form::kChildList, 0, &name), child);
    // Zero means no relative: here the row lies past the only child, next the parent list is
    // empty, and last the notice row exists but names no person.
    EXPECT_EQ(editor->RelativeOfRow(form::kChildList, 1), 0);
    EXPECT_EQ(editor->RelativeOfRow(form::kParentList, 0), 0);
    EXPECT_EQ(editor->RelativeOfRow(form::kNoticeList, 0), 0);
}

}  // namespace
