/*
 * Answers questions about the edited unit from the record editors a host exposes. The unit's own
 * record, of kind 3, is found first, and its tag, lent state and sex are read from it; other
 * fields are searched by kind and tag. Without that record, tag and sex are empty and the unit
 * does not count as lent. Nothing is cached, so a call sees the groups as they are at that moment.
 */
#include "person/PersonFormHost.h"

#include <algorithm>

#include "core/Utilities.h"
#include "family/RelationTags.h"
#include "person/EditorControls.h"
#include "person/ZUpdNotice.h"
#include "platform/db/Connection.h"

ZUpdNotice* PersonFormHost::GetPersonRecord() const {
    if (GetGroupCount(3) < 1)
        return nullptr;
    const int index = GetFirstGroupIndex(3);
    // The index must also lie inside the whole list (kind 0) before it is used.
    if (index < 0 || index >= GetGroupCount(0))
        return nullptr;
    ZUpdNotice* record = GetGroup(index);
    // The kind is checked on the record itself, so a range that does not match the list gives
    // null, not another record.
    return record && record->GetKind() == 3 ? record : nullptr;
}

wxString PersonFormHost::GetUnitTag() const {
    const ZUpdNotice* record = GetPersonRecord();
    return record ? record->GetTag() : wxString();
}

bool PersonFormHost::IsPersonUnit() const {
    return family::IsPersonTag(GetUnitTag());
}

bool PersonFormHost::IsUnitLent() const {
    const ZUpdNotice* record = GetPersonRecord();
    return record && record->GetCheckoutId() > 0;
}

wxString PersonFormHost::GetPersonSex() const {
    ZUpdNotice* record = GetPersonRecord();
    return record ? record->GetFieldText(form::kSex) : wxString();
}

wxString PersonFormHost::GetGroupFieldText(int kind, const wxString& tag, int controlId) const {
    // The range is cut at the total count, so a kind's end beyond the list is not followed.
    const int end = std::min(GetEndGroupIndex(kind), GetGroupCount(0));
    for (int i = GetFirstGroupIndex(kind); i < end; ++i) {
        ZUpdNotice* record = GetGroup(i);
        // Tags are compared without regard to case, and the first match decides even when its
        // field is empty.
        if (record && record->GetTag().CmpNoCase(tag) == 0)
            return record->GetFieldText(controlId);
    }
    return wxString();
}
