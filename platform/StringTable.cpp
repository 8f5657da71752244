#include "platform/StringTable.h"

#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

namespace pf {
namespace {

// Registered at start-up, read from any thread afterwards (workers format their messages too).
std::shared_mutex g_mutex;
std::map<unsigned, std::string>& Table() {
    static std::map<unsigned, std::string> table;
    return table;
}

}  // namespace

void RegisterStringTable(const StringTableEntry* entries, size_t count) {
    std::unique_lock<std::shared_mutex> lock(g_mutex);
    for (size_t i = 0; i < count; ++i)
        Table()[entries[i].id] = entries[i].utf8 ? entries[i].utf8 : "";
}

wxString LoadResourceString(unsigned id) {
    std::shared_lock<std::shared_mutex> lock(g_mutex);
    auto found = Table().find(id);
    return found == Table().end() ? wxString() : wxString::FromUTF8(found->second);
}

bool HasResourceString(unsigned id) {
    std::shared_lock<std::shared_mutex> lock(g_mutex);
    return Table().count(id) != 0;
}

}  // namespace pf
