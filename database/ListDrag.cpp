#include "database/ListDrag.h"

#include "core/PelloraniaApp.h"
#include "database/ListDoc.h"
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
    // Copying persons between databases is the database join's work, which this version does not have:
    // asking would promise a copy that never comes.
    ui::Message(
        wxString::Format(wxString::FromUTF8("Personer kan inte kopieras från databasen %s till databasen "
                                            "%s: den här versionen av programmet kan inte föra över "
                                            "personer mellan databaser."),
                         source->GetDatabasePath(), target.GetDatabasePath()),
        ui::Buttons::Ok, ui::Icon::Information);
    return false;
}
