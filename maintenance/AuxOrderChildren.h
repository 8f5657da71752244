#pragma once
// "Ordna barnen" (page 192): renumbers every parent's children, or those of the parents in the chosen view,
// by birth date, then closes the sheet; "Datum OK" and "Datum saknas" fill the chosen view with the persons
// whose children's birth dates are known, or with the parents of a child without one.
#include "maintenance/AuxAbstract.h"

class CAuxOrderChildren : public CAuxAbstract {
public:
    enum { IDD = 192, IDC_ORDER = 1313, IDC_DATES_KNOWN = 1315, IDC_DATES_MISSING = 1316 };

    CAuxOrderChildren() : CAuxAbstract(IDD) {}

    wxString GetCaption() const override;

    // The renumbering; the sheet closes with OK when it is done. A database error is shown, nothing is
    // written and the sheet stays open.
    void OnOrderChildren();
    void OnDatesKnown() { FillDateView(true); }
    void OnDatesMissing() { FillDateView(false); }
    // Nothing without a chosen view. A database error is shown and the view stays as it was.
    void FillDateView(bool datesKnown);

private:
    void OnCreated() override;

    wxDECLARE_DYNAMIC_CLASS_NO_COPY(CAuxOrderChildren);
};
