/*
 * Lets a caller reach the members of a unit, notice or relation record by column name. Each
 * constructor pairs column names with the addresses of members, and the overload of Add picks the
 * text or the number pointer by the member's type. Text and Number both go through Find and then
 * read the record through that pointer, so a later change to the record shows in the next read.
 */
#include "family/RecordColumns.h"

#include "platform/db/DbError.h"

// Add keeps an address, so pass it a wxString or int member itself: a long long or a literal would
// convert to a temporary, and the pointer would dangle.
RecordColumns::RecordColumns(const UnitRecord& u) {
    Add("UnitId", u.UnitId);
    Add("Tag", u.Tag);
    Add("Sex", u.Sex);
    Add("privacy", u.Privacy);
    Add("CheckOutId", u.CheckoutId);
    Add("Prefix", u.Prefix);
    Add("Givenname", u.GivenName);
    Add("Surname", u.Surname);
    Add("Postfix", u.Postfix);
    Add("FirstTag", u.FirstTag);
    Add("FirstDate", u.FirstDate);
    Add("LastTag", u.LastTag);
    Add("LastDate", u.LastDate);
    Add("GroupId", u.GroupId);
    Add("PrivateText", u.PrivateText);
    Add("UserREFN", u.UserREFN);
    Add("SourceId", u.SourceId);
    Add("SourceText", u.SourceText);
    Add("CreateDate", u.CreateDate);
}

RecordColumns::RecordColumns(const NoticeRecord& n) {
    Add("NoticeId", n.NoticeId);
    Add("UnitId", n.UnitId);
    Add("NoticeRow", n.NoticeRow);
    Add("Tag", n.Tag);
    Add("privacy", n.Privacy);
    Add("NoticeType", n.NoticeType);
    Add("Description", n.Description);
    Add("fromdateprefix", n.FromDatePrefix);
    Add("FromDate", n.FromDate);
    Add("todate", n.ToDate);
    Add("Place", n.Place);
    Add("Address", n.Address);
    Add("PostOffice", n.PostOffice);
    Add("postalcode", n.PostalCode);
    Add("Country", n.Country);
    Add("Email", n.Email);
    Add("NoteText", n.NoteText);
    Add("MediaFilename", n.MediaFilename);
    Add("MediaTitle", n.MediaTitle);
    Add("Prefix", n.Prefix);
    Add("Surname", n.Surname);
    Add("Givenname", n.GivenName);
    Add("Postfix", n.Postfix);
    Add("SourceId", n.SourceId);
    Add("SourceText", n.SourceText);
    Add("PrivateText", n.PrivateText);
    Add("CreateDate", n.CreateDate);
}

RecordColumns::RecordColumns(const RelationRecord& r) {
    Add("RelationId", r.RelationId);
    Add("Tag", r.Tag);
    Add("UnitIdA", r.UnitIdA);
    Add("UnitIdB", r.UnitIdB);
    Add("RelationRowA", r.RelationRowA);
    Add("RelationRowB", r.RelationRowB);
    Add("Description", r.Description);
    Add("BeginType", r.BeginType);
    Add("BeginFromDatePrefix", r.BeginFromDatePrefix);
    Add("BeginFromDate", r.BeginFromDate);
    Add("BeginToDate", r.BeginToDate);
    Add("BeginPlace", r.BeginPlace);
    Add("EndType", r.EndType);
    Add("EndFromDatePrefix", r.EndFromDatePrefix);
    Add("EndFromDate", r.EndFromDate);
    Add("EndToDate", r.EndToDate);
    Add("EndPlace", r.EndPlace);
    Add("NoteText", r.NoteText);
    Add("SourceId", r.SourceId);
    Add("SourceText", r.SourceText);
    Add("PrivateText", r.PrivateText);
    Add("CreateDate", r.CreateDate);
}

// Scans in the order of the Add calls and answers the first match, so a second entry under the
// same name in other case would never be reached.
const RecordColumns::Field& RecordColumns::Find(const wxString& column) const {
    for (const Field& f : m_fields)
        if (column.CmpNoCase(f.column) == 0)
            return f;
    throw db::DbError("no such column", "RecordColumns", column);
}

wxString RecordColumns::Text(const wxString& column) const {
    const Field& f = Find(column);
    // Add sets exactly one of the pointers, so without a text there is a number: 7 gives "7".
    return f.text ? *f.text : wxString::Format("%d", *f.number);
}

int RecordColumns::Number(const wxString& column) const {
    const Field& f = Find(column);
    // The text is not parsed: a text column holding "12" gives 0 too.
    return f.number ? *f.number : 0;
}
