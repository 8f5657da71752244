#include "database/ListDrag.h"

#include "core/ListPerson.h"
#include "core/OpenDocuments.h"
#include "core/PlugIns.h"
#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "family/PersonSets.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

namespace {

constexpr unsigned kStrCopyPersons = 32982, kStrNoDatabaseJoin = 33221;

}  // namespace

wxDataFormat PelloraniaItemFormat() {
    return wxDataFormat("Pellorania item");
}

wxDataObject* NewPelloraniaItem() {
    auto* item = new wxCustomDataObject(PelloraniaItemFormat());
    // Targets never read the block; one byte keeps every toolkit willing to offer it.
    static const char placeholder = 0;
    item->SetData(1, &placeholder);
    return item;
}

void RunDocumentDrag(wxDocument& source, const std::function<void()>& drag) {
    struct EndOfDrag {
        ~EndOfDrag() { SetDragSourceDocument(nullptr); }
    } end;
    SetDragSourceDocument(&source);
    drag();
}

void RunListDrag(CListDoc& source, const std::vector<CListPerson*>& rows, int kind,
                 const std::function<void()>& drag) {
    source.m_dragPersons = rows;
    SetDragKind(kind);
    RunDocumentDrag(source, drag);
}

bool AcceptsListDrop(const CListDoc& target, const wxDocument* source) {
    // Tree and person documents hand their persons over through their own windows' drops.
    const auto* list = dynamic_cast<const CListDoc*>(source);
    return list && list != &target && list->GetConnection();
}

bool DropOnList(CListDoc& target, wxDocument* source) {
    if (!AcceptsListDrop(target, source))
        return false;
    auto& from = *dynamic_cast<CListDoc*>(source);
    if (from.m_dragPersons.empty())
        return false;
    const std::shared_ptr<DatabaseJoin> join = GetPlugIns().databaseJoin;
    if (!join) {
        ui::Message(LoadResourceString(kStrNoDatabaseJoin), ui::Buttons::Ok, ui::Icon::Information);
        return false;
    }
    std::vector<int> unitIds;
    for (const CListPerson* row : from.m_dragPersons)
        unitIds.push_back(row->UnitId);
    const int count = static_cast<int>(unitIds.size());
    try {
        PersonSets(*from.GetConnection()).Fill(-1, unitIds);
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return false;
    }
    const wxString question = wxString::Format(LoadResourceString(kStrCopyPersons), count,
                                               from.GetDatabasePath(), target.GetDatabasePath());
    if (ui::Message(question, ui::Buttons::YesNo, ui::Icon::Question) != ui::Answer::Yes)
        return false;
    join->JoinPersons(target, from, -1);
    return true;
}
