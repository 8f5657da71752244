#include "database/ListDrag.h"

#include "core/ListPerson.h"
#include "core/PelloraniaApp.h"
#include "core/Utilities.h"
#include "database/ListDoc.h"
#include "platform/StringTable.h"
#include "platform/db/Connection.h"
#include "platform/ui/UserInterface.h"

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

void RunListDrag(CListDoc& source, const std::vector<CListPerson*>& rows, int kind,
                 const std::function<void()>& drag) {
    source.m_dragPersons = rows;
    CPelloraniaApp& app = GetApp();
    struct EndOfDrag {
        CPelloraniaApp& app;
        ~EndOfDrag() { app.m_pDragSourceDoc = nullptr; }
    } end{app};
    app.m_pDragSourceDoc = &source;
    app.m_nDragKind = kind;
    drag();
}

bool DropOnList(CListDoc& target) {
    auto* source = dynamic_cast<CListDoc*>(GetApp().m_pDragSourceDoc);
    // Tree and person documents hand their persons over through their own windows' drops.
    if (!source || source == &target || !source->GetConnection())
        return false;
    int count = 0;
    try {
        db::Connection* c = source->GetConnection();
        c->Execute("delete from viewunits where viewid = -1");
        for (const CListPerson* row : source->m_dragPersons) {
            ++count;
            c->Execute("insert into viewunits (viewid, unitid) values (-1, ?)", {row->UnitId});
        }
    } catch (const db::DbError& e) {
        ShowComError(e, wxString(), wxString());
        return false;
    }
    const wxString question = wxString::Format(LoadResourceString(32982), count, source->GetDatabasePath(),
                                               target.GetDatabasePath());
    return ui::Message(question, ui::Buttons::YesNo, ui::Icon::Question) == ui::Answer::Yes;
}
