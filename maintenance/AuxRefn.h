#pragma once
// "Id" (page 190): gives user reference ids to the units that have none, numbered by unit id, by name or by
// birth date, with a prefix and a count of digits, and removes them again; the "Vy" combo limits both to a
// person set. "Skapa id" closes the sheet; "Ta bort id" leaves it open. An id longer than the column is
// refused before anything is written, and the sheet stays open so the prefix or the count can be changed.
#include "family/RefnIds.h"
#include "maintenance/AuxAbstract.h"

class CAuxRefn : public CAuxAbstract {
public:
    enum {
        IDD = 190,
        IDC_BY_UNIT_ID = 1303,
        IDC_BY_NAME = 1311,
        IDC_BY_BIRTH = 1312,
        IDC_DIGITS = 1304,
        IDC_FIRST_NUMBER = 1305,
        IDC_PREFIX = 1107,
        IDC_CREATE = 1308,
        IDC_REMOVE = 1084
    };

    CAuxRefn() : CAuxAbstract(IDD) {}

    wxString GetCaption() const override;
    bool TransferDataToWindow() override;

    // A method chosen: the first number counts only for the name and birth orders.
    void OnChooseMethod();
    void OnCreateIds();
    void OnRemoveIds();
    // The numbering the controls say (an empty or unreadable number field counts 0).
    RefnNumbering ReadNumbering() const;

private:
    void OnCreated() override;
    // False when nothing was written and the sheet should stay open for a correction.
    bool CreateIds();
    // The list of the sheet's database shows the ids as they now are.
    void ShowIdsOnList();

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CAuxRefn);
};
