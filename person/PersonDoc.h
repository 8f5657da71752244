#pragma once
// The document of one person editor: one unit of one open database, and the record editors of its view.
// It has no file; the database document that opened it closes it when the database closes.
#include <memory>
#include <vector>
#include <wx/datetime.h>
#include <wx/docview.h>

#include "core/DataPerson.h"
#include "database/ListDoc.h"

class ZUpdNotice;

class CPersonDoc : public wxDocument, public PersonEditorDocument {
public:
    // Takes the database document and the unit id (its absolute value) that the opener left in the
    // application's hand-over members.
    CPersonDoc();
    ~CPersonDoc() override;

    // Refuses, with a message, a unit the database has no Units row for: no window is made then.
    bool OnCreate(const wxString& path, long flags) override;
    // The base, then the view loads the person.
    bool OnNewDocument() override;
    // The view commits the record being edited; a record it cannot write keeps the editor open (when the
    // program ends, unless the person chooses to end anyway).
    bool OnSaveModified() override;
    // The view commits the record being edited before the document goes.
    bool OnCloseDocument() override;
    bool SaveBeforeDatabaseCloses() override;
    bool IsModified() const override { return false; }

    // "&Ny person" (40019) in the editor window: the command of the edited person's database.
    void OnNewPerson();

    CListDoc* GetEditorDatabase() const override { return m_pListDoc; }
    int GetEditorUnitId() const override { return m_nPersonId; }
    db::Connection* GetConnection() const;

    int m_nPersonId = 0;
    // The edited person as its record editor last read it.
    CDataPerson m_person;
    CListDoc* m_pListDoc = nullptr;
    // The view's record editors in index order.
    std::vector<std::unique_ptr<ZUpdNotice>> m_groups;
    // When a record was last written; it is the row's CreateDate.
    wxDateTime m_saveTime;

private:
    bool CommitBeforeClose(bool ending);

    // Set once the document has closed: the views' closing that follows has nothing left to ask.
    bool m_bClosed = false;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CPersonDoc);
};
