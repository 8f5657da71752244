#pragma once
// "Ordna notiser": the maintenance tool that brings persons' notices into the user's chosen tag order. For
// now it holds the one-person renumbering that the person editor's commit also runs (through
// RenumberPersonNotices, which lives on the family floor so the editor reaches it without this tool).
namespace db {
class Connection;
}

class CAuxOrderNotices {
public:
    // Renumbers the notices of one unit into the tag order saved in the settings (none without settings).
    // Database errors reach the caller.
    static void ReorderPersonNotices(db::Connection& connection, int unitId);
};
