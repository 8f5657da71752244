/*
 * Keeps four replaceable functions, through which the database window reaches dialogs and reports
 * built above it. Setters swap in a new function and return the old one, so a caller can put it
 * back later.
 */
#include "database/DatabaseSeams.h"

#include <utility>

namespace database_seams {

namespace {

// One slot for each type, created empty on first use. Two aliases of the same std::function type
// would share a slot, so the signatures must stay different.
template <class T>
T& Slot() {
    static T registered;
    return registered;
}

}  // namespace

JoinDialog SetJoinDialog(JoinDialog dialog) {
    return std::exchange(Slot<JoinDialog>(), std::move(dialog));
}

MaintenanceSheet SetMaintenanceSheet(MaintenanceSheet sheet) {
    return std::exchange(Slot<MaintenanceSheet>(), std::move(sheet));
}

ReportSheet SetReportSheet(ReportSheet sheet) {
    return std::exchange(Slot<ReportSheet>(), std::move(sheet));
}

PersonPage SetPersonPage(PersonPage page) {
    return std::exchange(Slot<PersonPage>(), std::move(page));
}

const JoinDialog& GetJoinDialog() {
    return Slot<JoinDialog>();
}

const MaintenanceSheet& GetMaintenanceSheet() {
    return Slot<MaintenanceSheet>();
}

const ReportSheet& GetReportSheet() {
    return Slot<ReportSheet>();
}

const PersonPage& GetPersonPage() {
    return Slot<PersonPage>();
}

}  // namespace database_seams
