#pragma once
// What the record editors of the person editor need of the editor window and its document. A field creates
// no window: every control already stands on the editor form, and a field moves, sizes, shows, hides and
// fills the ones it binds through this interface. The editor's view implements it; the tests use a fake
// that records the calls.
#include <vector>
#include <wx/datetime.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

#include "core/Utilities.h"
#include "platform/db/DbError.h"

class CDataPerson;
class ZUpdNotice;
namespace db {
class Connection;
}

class PersonFormHost {
public:
    virtual ~PersonFormHost() = default;

    // The form's controls by id, in client pixels. For an id the form does not have, GetControlRect answers
    // false and the other calls do nothing.
    virtual bool GetControlRect(int id, wxRect& rect) const = 0;
    // Placing a control also shows it (a window position change with the show flag); a field that must stay
    // hidden hides it afterwards.
    virtual void MoveControl(int id, const wxPoint& position) = 0;
    virtual void MoveAndSizeControl(int id, const wxRect& rect) = 0;
    virtual void ShowControl(int id, bool show) = 0;
    virtual void EnableControl(int id, bool enable) = 0;
    virtual void SetControlText(int id, const wxString& text) = 0;
    virtual wxString GetControlText(int id) const = 0;
    virtual void SetCheck(int id, bool checked) = 0;
    virtual void SelectItem(int id, int index) = 0;  // a drop-down list's entry, counted from 0
    // The ids of the form's child controls in their window order, the tab control among them.
    virtual std::vector<int> GetFormControlIds() const = 0;
    virtual wxSize GetClientSize() const = 0;

    // The field groups the person chose to see, by their commands: 60050 text, 60051 address, 60052 picture,
    // 60053 researcher's reference, 60059 reference.
    virtual bool IsGroupShown(int command) const = 0;
    // True when the person changed a value; the revert button follows.
    virtual void SetModified(bool modified) = 0;
    // The picture file of the record shown, for the picture display.
    virtual void ShowPicture(const wxString& file) = 0;

    // The view's record editors in index order (kind 0 counts them all) and the index range of each kind:
    // the list pages, the person, the notices, spouses, parents, children.
    virtual int GetGroupCount(int kind) const = 0;
    virtual ZUpdNotice* GetGroup(int index) const = 0;
    virtual int GetFirstGroupIndex(int kind) const = 0;
    virtual int GetEndGroupIndex(int kind) const = 0;
    // Creates a notice row of the person with this tag and row and its record editor; null when it failed.
    virtual ZUpdNotice* AddNoticeGroup(const wxString& tag, int row) = 0;
    // Takes a record editor made by AddNoticeGroup out of the view again, with its tab and list row, once
    // the transaction that made its row was rolled back.
    virtual void DiscardNoticeGroup(ZUpdNotice* record) = 0;
    virtual void RefreshRelationLists() = 0;

    // The document: the edited person, its title, the time of the last save and the database.
    virtual CDataPerson& GetPerson() = 0;
    virtual void SetDocumentTitle(const wxString& title) = 0;
    virtual void SetSaveTime(const wxDateTime& time) = 0;
    virtual db::Connection* GetConnection() const = 0;
    // How dates are shown and read (the date-format setting).
    virtual int GetDateFormat() const = 0;

    // Built on the above.
    // The record editor of the person's Units row, or null.
    ZUpdNotice* GetPersonRecord() const;
    // The tag of the edited unit ("INDI" for a person).
    wxString GetUnitTag() const;
    bool IsPersonUnit() const;
    // A unit lent out (the CheckOutId of its row above 0) is read-only: nothing of it is written.
    bool IsUnitLent() const;
    wxString GetPersonSex() const;
    // The text of a field in the first record editor of the kind with that tag; "" when there is none.
    wxString GetGroupFieldText(int kind, const wxString& tag, int controlId) const;
    // What a read over the editor's connection gives, or `otherwise` without a connection and after a
    // database error, which is shown.
    template <typename Result, typename Read>
    Result ReadOr(Result otherwise, Read&& read) const {
        db::Connection* connection = GetConnection();
        if (!connection)
            return otherwise;
        try {
            return read(*connection);
        } catch (const db::DbError& e) {
            ShowComError(e);
            return otherwise;
        }
    }
};
