#pragma once
// The units a population-register file may list: born on a full date (eight digits) from 1870 on, in the
// order of their names.
#include <vector>
#include <wx/string.h>

namespace db {
class Connection;
}

struct RegisterCandidate {
    wxString userRefn, firstDate, firstTag, lastDate, surname, prefix, givenname;
};

// Units of every tag whose FirstDate is a full date after the text "1870"; without withDead only those
// without LastDate; with viewId above 0 only those of that person set. By surname, then given names, in the
// connection's PELLORAN order. DbError when they cannot be read.
std::vector<RegisterCandidate> ReadRegisterCandidates(db::Connection& connection, bool withDead, int viewId);
