#pragma once
// The SQL functions and the collation each connection registers (database layer only).
#include <mutex>
#include <string_view>
#include <wx/string.h>

struct sqlite3;
struct UCollator;

namespace db::detail {

// like(pattern, text[, escape]), upper(), lower() through ICU and Now(); they replace SQLite's ASCII-only
// built-ins so that LIKE and upper() treat å, Ä and the rest as letters.
void RegisterUnicodeFunctions(sqlite3* db);

// The LIKE match itself: '%' any run, '_' one character, compared after Unicode simple case folding so
// that one character stays one character. escape < 0 means none.
bool LikeMatch(std::string_view pattern, std::string_view text, int escape);

// The collation PELLORAN: ICU at secondary strength (case does not count, accents do), Swedish order for the
// languages FI and SE, root order otherwise. SQLite owns the object once registered and deletes it when the
// connection is finally closed, which may be after the Connection object is gone (a statement outliving it).
class PelloranCollation {
public:
    PelloranCollation();
    ~PelloranCollation();
    PelloranCollation(const PelloranCollation&) = delete;
    PelloranCollation& operator=(const PelloranCollation&) = delete;

    void SetLanguage(const wxString& languageCode);
    int Compare(std::string_view a, std::string_view b);

    // Registers a new collation object on the connection and returns it.
    static PelloranCollation* Register(sqlite3* db);

private:
    // The user-interface thread may change the language while a worker sorts on the same connection.
    std::mutex m_mutex;
    UCollator* m_collator = nullptr;
};

}  // namespace db::detail
