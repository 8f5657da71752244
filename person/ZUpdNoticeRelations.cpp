// The record editor's relation work: inserting the Relations row of a new parent, child or spouse record,
// and the plausibility checks that run before a dropped person becomes one.
#include <cstdlib>

#include "core/DataPerson.h"
#include "core/Utilities.h"
#include "family/ParentGraph.h"
#include "family/RelationReads.h"
#include "family/RelationTags.h"
#include "family/RelationWrites.h"
#include "person/EditorControls.h"
#include "person/PersonFormHost.h"
#include "person/ZUpdAction.h"
#include "person/ZUpdFields.h"
#include "person/ZUpdNotice.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

enum : int {
    IDS_SELF_RELATION = 40045,
    IDS_NO_PERSON = 40046,
    IDS_ALREADY_PARENT_CHILD = 40047,
    IDS_CHILD_NOT_PERSON = 40048,
    IDS_PARENT_TOO_YOUNG = 40049,
    IDS_PARENT_DEAD = 40050,
    IDS_CHILD_IS_SPOUSE = 40051,
    IDS_SPOUSE_NOT_PERSON = 40053,
    IDS_NOT_MAN_AND_WOMAN = 40054,
    IDS_SPOUSE_IS_RELATIVE = 40055,
    IDS_AGE_DIFFERENCE = 40056,
    IDS_SPOUSE_DEAD = 40057,
};

constexpr unsigned kStrAdoptiveParent = 40059, kStrOwnAncestor = 33392, kStrAlreadyParent = 33393;

bool IsIndividual(const CDataPerson& person) {
    return family::IsPersonTag(person.Tag);
}

bool AskYes(unsigned stringId) {
    return ui::Message(LoadResourceString(stringId), ui::Buttons::YesNo, ui::Icon::Question) ==
           ui::Answer::Yes;
}

}  // namespace

bool ZUpdNotice::InsertRelation() {
    if (m_nKind < 7 || m_nKind > 9 || !m_pAction || !m_pHost || m_pHost->IsUnitLent())
        return false;
    ZUpdRelative* relative = FindRelative();
    db::Connection* connection = m_pHost->GetConnection();
    if (!relative || !connection)
        return false;
    const int unit = m_pAction->GetUnitId(), other = relative->UnitId;
    // The relative gets the next row on its side; the edited person's side gets 0 for parent and child, 1
    // for a marriage, until the editor numbers the person's side as its list shows it.
    try {
        RelationWrites writes(*connection);
        int id = 0;
        if (m_nKind == 7)
            id = writes.AddChild(unit, other, SideRow::At(0), SideRow::Next());
        else if (m_nKind == 8)
            id = writes.AddChild(other, unit, SideRow::Next(), SideRow::At(0));
        else
            id = writes.AddSpouse(unit, m_pHost->GetPersonSex(), other, SideRow::At(1), SideRow::Next());
        m_pAction->SetRecordId(id);
        return true;
    } catch (const db::DbError& e) {
        ShowComError(e);
        return false;
    }
}

int ZUpdNotice::CheckRelation(const CDataPerson& relative) {
    if (!m_pAction || !m_pHost)
        return 0;
    CDataPerson person;
    person.UnitId = m_pAction->GetUnitId();
    if (ZUpdNotice* record = m_pHost->GetPersonRecord())
        ReadFromEditor(person, *record, m_pAction->GetUnitId());
    switch (m_nKind) {
        case 7:
            return CheckParentChild(relative, person);
        case 8:
            return CheckParentChild(person, relative);
        case 9:
            return CheckMarriage(person, relative);
        default:
            return 0;
    }
}

int ZUpdNotice::CheckMarriage(const CDataPerson& person, const CDataPerson& relative) {
    if (person.UnitId == relative.UnitId)
        return IDS_SELF_RELATION;
    const bool personIsHusband = person.Sex == "M";
    const CDataPerson& husband = personIsHusband ? person : relative;
    const CDataPerson& wife = personIsHusband ? relative : person;
    if (husband.Sex != "M" || wife.Sex != "F")
        return IDS_NOT_MAN_AND_WOMAN;
    if (!IsIndividual(person) || !IsIndividual(relative))
        return IDS_SPOUSE_NOT_PERSON;
    const int first = m_pHost->GetFirstGroupIndex(7), end = m_pHost->GetEndGroupIndex(8);
    for (int i = first; i < end; ++i) {
        ZUpdNotice* record = m_pHost->GetGroup(i);
        const ZUpdRelative* parentOrChild = record ? record->FindRelative() : nullptr;
        if (parentOrChild && parentOrChild->UnitId == relative.UnitId) {
            if (!AskYes(IDS_SPOUSE_IS_RELATIVE))
                return -1;
            break;
        }
    }
    // Years of 0 are unknown.
    const int husbandFirst = husband.GetFirstYear(), husbandLast = husband.GetLastYear();
    const int wifeFirst = wife.GetFirstYear(), wifeLast = wife.GetLastYear();
    if ((husbandFirst > 0 && wifeLast > 0 && wifeLast < husbandFirst) ||
        (wifeFirst > 0 && husbandLast > 0 && husbandLast < wifeFirst))
        return IDS_SPOUSE_DEAD;
    if (husbandFirst > 0 && wifeFirst > 0 && std::abs(husbandFirst - wifeFirst) > 60 &&
        !AskYes(IDS_AGE_DIFFERENCE))
        return -1;
    return 0;
}

int ZUpdNotice::CheckParentChild(const CDataPerson& parent, const CDataPerson& child) {
    if (parent.UnitId == 0 || child.UnitId == 0)
        return IDS_NO_PERSON;
    if (parent.UnitId == child.UnitId)
        return IDS_SELF_RELATION;
    db::Connection* connection = m_pHost ? m_pHost->GetConnection() : nullptr;
    if (!connection)
        return -1;
    try {
        RelationReads relations(*connection);
        if (relations.HasParent(child.UnitId, parent.UnitId)) {
            ui::Message(wxString::Format(LoadResourceString(kStrAlreadyParent), parent.FormatName(2),
                                         child.FormatName(2)),
                        ui::Buttons::Ok);
            return -1;
        }
        // Any line up from the parent that reaches the child would make the child his own ancestor.
        if (relations.IsAncestor(child.UnitId, parent.UnitId)) {
            ui::Message(wxString::Format(LoadResourceString(kStrOwnAncestor), child.FormatName(2),
                                         parent.FormatName(2)),
                        ui::Buttons::Ok);
            return -1;
        }
        // The relations between the two: a parent-child row refuses at once, so those come first; a marriage
        // is asked about.
        for (const wxString& tag : relations.TagsBetween(parent.UnitId, child.UnitId)) {
            if (tag.CmpNoCase(relation_tag::kChild) == 0)
                return IDS_ALREADY_PARENT_CHILD;
            if (tag.CmpNoCase(relation_tag::kMarriage) == 0 && !AskYes(IDS_CHILD_IS_SPOUSE))
                return -1;
        }
        // Other units (a place, a farm) can hold any unit as a child.
        if (!IsIndividual(parent))
            return 0;
        if (!IsIndividual(child))
            return IDS_CHILD_NOT_PERSON;
        const int parentFirst = parent.GetFirstYear(), childFirst = child.GetFirstYear();
        if (parentFirst > 0 && childFirst > 0 &&
            (childFirst < parentFirst + 10 || childFirst > parentFirst + 100))
            return IDS_PARENT_TOO_YOUNG;
        const int parentLast = parent.GetLastYear();
        if (parentLast > 0 && childFirst > 0 && parentLast + 1 < childFirst)
            return IDS_PARENT_DEAD;
        // A child has one father and one mother by the parent rule: one more on a side can only be an
        // adoptive parent, which the person confirms first (a spouse made the other parent asks for itself).
        const bool adoptive =
            family::OwnParentSideTaken(*connection, child.UnitId, parent.UnitId, parent.Sex.Get());
        if (adoptive && FindField(form::kAdopted)) {
            if (!AskYes(kStrAdoptiveParent))
                return -1;
            SetFieldText(form::kAdopted, "adopted");
        }
        return 0;
    } catch (const db::DbError& e) {
        ShowComError(e);
        return -1;
    }
}

int ZUpdNotice::CheckChildOfCouple(const CDataPerson& parent, const CDataPerson& child) {
    if (m_nKind != 9)
        return -1;
    return CheckParentChild(parent, child);
}

bool ReadFromEditor(CDataPerson& person, ZUpdNotice& record, int unitId) {
    person.AncestorNumber = 0;
    person.UnitId = unitId;
    person.Tag = record.GetTag();
    person.Sex = record.GetFieldText(form::kSex);
    person.Privacy = record.GetFieldText(form::kPrivacy);
    person.CheckoutId = 0;
    person.Prefix = record.GetFieldText(form::kPrefix);
    person.GivenName = record.GetFieldText(form::kGivenNames);
    person.Surname = record.GetFieldText(form::kSurname);
    person.Postfix = record.GetFieldText(form::kPostfix);
    person.FirstTag = record.GetFieldText(form::kFirstTag);
    person.FirstDate = record.GetFieldText(form::kFirstDate);
    person.LastTag = record.GetFieldText(form::kLastTag);
    person.LastDate = record.GetFieldText(form::kLastDate);
    person.GroupId = 0;
    person.PrivateText = record.GetFieldText(form::kPrivateText);
    person.UserREFN = record.GetFieldText(form::kUserRefn);
    person.SourceId = 0;
    person.SourceText = record.GetFieldText(form::kSourceText);
    person.CreateDate = pf::OleDateTime{};  // day 0, valid
    return true;
}
