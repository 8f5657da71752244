#include "platform/TableFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>
#include <unistd.h>

#include "platform/RegularFile.h"
#include "platform/db/DbError.h"

namespace pf {

TableCell TableCell::Integer(long long value) {
    TableCell cell;
    cell.m_kind = Kind::Integer;
    cell.m_int = value;
    return cell;
}

TableCell TableCell::YesNo(bool value) {
    TableCell cell;
    cell.m_kind = Kind::YesNo;
    cell.m_int = value ? 1 : 0;
    return cell;
}

TableCell TableCell::Text(std::string utf8) {
    TableCell cell;
    cell.m_kind = Kind::Text;
    cell.m_data = std::move(utf8);
    return cell;
}

TableCell TableCell::Bytes(std::string bytes) {
    TableCell cell;
    cell.m_kind = Kind::Bytes;
    cell.m_data = std::move(bytes);
    return cell;
}

long long TableCell::Int() const {
    return m_kind == Kind::Integer || m_kind == Kind::YesNo ? m_int : 0;
}

wxString TableCell::String() const {
    if (m_kind == Kind::Text)
        return wxString::FromUTF8(m_data.data(), m_data.size());
    if (m_kind == Kind::Integer)
        return wxString::Format("%lld", m_int);
    return wxString();
}

bool TableFile::HasTable(const wxString& table) {
    return table_detail::FindName(TableNames(), table) >= 0;
}

namespace table_detail {

int FindName(const std::vector<wxString>& names, const wxString& name) {
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i].IsSameAs(name, false))
            return static_cast<int>(i);
    return -1;
}

std::vector<int> ChooseColumns(const std::vector<wxString>& names, const std::vector<wxString>& asked,
                               const wxString& table, const char* source, const wxString& path) {
    std::vector<int> chosen;
    if (asked.empty()) {
        for (size_t i = 0; i < names.size(); ++i)
            chosen.push_back(static_cast<int>(i));
    }
    for (const wxString& name : asked) {
        const int index = FindName(names, name);
        if (index < 0)
            throw db::DbError(
                wxString::Format(wxString::FromUTF8("Tabellen %s har ingen kolumn %s."), table, name), source,
                path);
        chosen.push_back(index);
    }
    return chosen;
}

void ThrowStopped(const char* source, const wxString& path) {
    throw db::DbError(wxString::FromUTF8("Läsningen avbröts."), source, path, SQLITE_INTERRUPT);
}

}  // namespace table_detail

std::unique_ptr<TableFile> OpenTableFile(const wxString& path, StopRequest stop) {
    char header[20] = {};
    wxString why;
    const int fd = OpenRegularFile(path, &why);
    if (fd < 0)
        throw db::DbError(why, "TableFile", path);
    ssize_t got = 0;
    while ((got = ::read(fd, header, sizeof header)) < 0 && errno == EINTR) {
    }
    ::close(fd);
    if (got >= 19 && (std::memcmp(header + 4, "Standard Jet DB", 15) == 0 ||
                      std::memcmp(header + 4, "Standard ACE DB", 15) == 0))
        return table_detail::OpenJetTableFile(path, std::move(stop));
    if (got >= 16 && std::memcmp(header, "SQLite format 3", 16) == 0)
        return table_detail::OpenSqliteTableFile(path, std::move(stop));
    throw db::DbError("Filen är ingen Jet-databas.", "TableFile", path);
}

}  // namespace pf
