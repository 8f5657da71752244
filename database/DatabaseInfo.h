#pragma once
// The owner information of a family database: the owner columns of its one VemoVariables row. This class
// reads, checks and writes them; the dialog "Egenskaper" (CDatabaseInfoDialog) only shows them.
#include <wx/string.h>

class CListDoc;

class CDatabaseInfo {
public:
    enum { IDD = 186 };

    explicit CDatabaseInfo(CListDoc* listDoc = nullptr);
    ~CDatabaseInfo();

    CListDoc* m_pListDoc = nullptr;
    wxString m_strOwnerAddress;
    wxString m_strOwnerName;
    wxString m_strOwnerPostOffice;
    wxString m_strOwnerCountry;
    wxString m_strOwnerPostalCode;
    wxString m_strOwnerEmail;
    wxString m_strOwnerInfo;

    // One owner field: its control, member, column and the longest text the dialog accepts (0 = any).
    struct Field {
        int controlId;
        wxString CDatabaseInfo::*member;
        const char* column;
        int maxLength;
    };
    // In the order the dialog exchanges them.
    static const Field kFields[7];

    // Reads the owner row into the members (all empty first). True when at least one text is not empty;
    // false also without a document or without a row. A database error is shown; texts read so far stay.
    bool LoadOwnerInfo();
    // The first field whose text is longer than its limit, or null. The dialog refuses OK for it.
    const Field* FindTooLong() const;
    // The message shown for a text over its limit.
    static wxString TooLongMessage(int maxLength);
    // Writes the seven texts into the owner row, an empty text as null and nothing cut; only through bound
    // values. A database error (also a missing row) is shown and gives false.
    bool SaveOwnerInfo();
};
