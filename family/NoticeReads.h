#pragma once
// The reads of notices: a unit's notices in notice order, one notice by its id, the summary of a life that
// lists, trees and reports show (first and last event, occupation, education, picture), and the notices with
// a place counted as a location map needs them. Notice order is NoticeRow, equal rows by NoticeId, so it is
// the same at every read. Every read throws db::DbError; the caller decides how a failure is shown.
#include <functional>
#include <optional>
#include <vector>

#include "core/DataPerson.h"
#include "family/FamilyRecords.h"
#include "family/RowRecords.h"
#include "family/StoredRecords.h"

namespace db {
class Connection;
}

// One notice of a unit as a report shows it.
struct ReportNotice {
    wxString tag, noticeType, description;
    wxString datePrefix, fromDate, toDate, place;
    wxString noteText, mediaFilename, mediaTitle;
    wxString address, postalCode, postOffice, country;
    wxString givenName, prefix, surname, postfix;
    int sourceId = 0;
    wxString sourceText;
};

class NoticeReads {
public:
    explicit NoticeReads(db::Connection& connection) : m_c(connection) {}

    // The notices of a unit in notice order.
    std::vector<NoticeRecord> OfUnit(int unitId);
    // The unit's notices that are open (no privacy mark) and above row 0, in notice order, one at a time,
    // only the columns a report shows: what was visited stays visited when a later row fails.
    void ForEachOpen(int unitId, const std::function<void(const ReportNotice&)>& visit);
    // One notice; none when there is no such notice.
    std::optional<NoticeRecord> Notice(int noticeId);
    // Empties the first and last dates of person, then takes the first and last events, occupation, education
    // and picture from the notices of person.UnitId: a birth before a christening, a death before a burial,
    // of several the last in notice order; tags compared exactly.
    void ReadSummary(CDataPerson& person);
    // The notices that have a place, counted as a location map needs them: per tag over the persons, and per
    // place and tag for the places to look up. A place that begins with a blank is left out (it marks a place
    // text that is not a place name). A person set (view id above 0) limits both to its members; 0 takes
    // every unit.
    struct TagCount {
        wxString tag;
        int count = 0;
    };
    // The placed notices of persons (units tagged INDI), one row per tag in tag order.
    std::vector<TagCount> CountPlacedByTag(int viewId);
    struct PlaceCount {
        wxString place;
        wxString tag;
        int count = 0;
    };
    // The placed notices of these tags, of units of any kind, one row per place and tag, in the order of
    // place and then tag. No tags, no rows.
    std::vector<PlaceCount> CountPlacedByPlace(const std::vector<wxString>& tags, int viewId);
    // The notices of a range of units by unit and notice order, of the members of the person set viewId (0:
    // all units): the range is given to Restart(first, last), both included, once for each range read.
    RecordCursor<NoticeTexts> TextsInRange(int viewId);
    // The notices of all units, whole, by unit and NoticeRow, their texts as stored: one pass beside the
    // units instead of a read per unit.
    RecordCursor<StoredNotice> StoredByUnit();
    // The name parts of every NAME notice by NoticeId, the NoticeId as the key.
    std::vector<NamePartsRow> NamePartsById();

private:
    db::Connection& m_c;
};
