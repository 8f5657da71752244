/*
 * Gives a SQLite connection LIKE, upper and lower that work beyond ASCII, a Now function for local
 * time, and the PELLORAN collation, whose order can change while the connection is open.
 * RegisterUnicodeFunctions and PelloranCollation::Register install the callbacks, which SQLite
 * then calls: LikeFunction leads to LikeMatch, and CollationCompare to Compare. The case functions
 * share one ICU case map. Each collation object guards its collator with a mutex, because
 * SetLanguage may replace it between comparisons.
 */
#include "platform/db/UnicodeFunctions.h"

#include <ctime>
#include <string>
#include <sqlite3.h>
#include <unicode/ucasemap.h>
#include <unicode/ucol.h>
#include <unicode/utf8.h>
#include "platform/db/DbError.h"
#include "platform/text/CaseFold.h"

namespace db::detail {
namespace {

void LikeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    // NULL in any argument, the escape included, makes the result NULL, as SQL expects of LIKE.
    for (int i = 0; i < argc; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    // The arguments come as like(pattern, text): "text LIKE pattern" calls like(pattern, text).
    auto text = [&](int i) {
        // The text is fetched before its length, because fetching it may convert the value and
        // change the number of bytes.
        const char* t = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        return std::string_view(t ? t : "", static_cast<size_t>(sqlite3_value_bytes(argv[i])));
    };
    int escape = -1;
    if (argc == 3) {
        std::string_view e = text(2);
        const auto* p = reinterpret_cast<const uint8_t*>(e.data());
        int32_t length = static_cast<int32_t>(e.size()), i = 0;
        UChar32 c = -1;
        if (length > 0)
            U8_NEXT(p, i, length, c);
        // Exactly one character must use up the whole argument: "!" passes, "!!" leaves i at 1 of
        // 2, and an empty text or broken UTF-8 leaves c negative.
        if (c < 0 || i != length) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = c;
    }
    std::string_view pattern = text(0);
    // Passing -1 reads the connection's limit without changing it.
    if (pattern.size() > static_cast<size_t>(sqlite3_limit(sqlite3_context_db_handle(ctx),
                                                           SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1))) {
        sqlite3_result_error(ctx, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    sqlite3_result_int(ctx, LikeMatch(pattern, text(1), escape) ? 1 : 0);
}

// Opened once, on first use, and kept for the life of the program. The empty locale is ICU's root,
// so the mapping does not depend on the user's language. If opening fails the null is kept too,
// and CaseFunction returns its argument unchanged.
const UCaseMap* RootCaseMap() {
    static const UCaseMap* map = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCaseMap* m = ucasemap_open("", U_FOLD_CASE_DEFAULT, &status);
        return U_SUCCESS(status) ? m : nullptr;
    }();
    return map;
}

template <bool kUpper>
void CaseFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const char* src = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    int32_t length = sqlite3_value_bytes(argv[0]);
    const UCaseMap* map = RootCaseMap();
    if (!src || !map) {
        sqlite3_result_value(ctx, argv[0]);
        return;
    }
    // Mapping case can lengthen a text, hence the spare bytes and a second attempt with the size
    // ICU asks for. Twenty "ΐ" take 40 bytes and get a buffer of 56; in upper case each becomes
    // three characters of two bytes, 120 in all, so the second buffer has 121.
    std::string out(static_cast<size_t>(length) + 16, '\0');
    for (int attempt = 0; attempt < 2; ++attempt) {
        UErrorCode status = U_ZERO_ERROR;
        int32_t made = kUpper ? ucasemap_utf8ToUpper(map, out.data(), static_cast<int32_t>(out.size()), src,
                                                     length, &status)
                              : ucasemap_utf8ToLower(map, out.data(), static_cast<int32_t>(out.size()), src,
                                                     length, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR) {
            out.assign(static_cast<size_t>(made) + 1, '\0');
            continue;
        }
        if (U_FAILURE(status))
            break;
        sqlite3_result_text(ctx, out.data(), made, SQLITE_TRANSIENT);
        return;
    }
    // Text ICU cannot map (broken UTF-8) comes back unchanged rather than lost.
    sqlite3_result_text(ctx, src, length, SQLITE_TRANSIENT);
}

void NowFunction(sqlite3_context* ctx, int, sqlite3_value**) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r fills the caller's own struct, so connections on other threads do not share a
    // result buffer.
    localtime_r(&now, &local);
    char buf[32];
    size_t n = std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &local);
    sqlite3_result_text(ctx, buf, static_cast<int>(n), SQLITE_TRANSIENT);
}

// SQLite passes lengths and no promise of a terminating zero, so the texts are wrapped as views of
// exactly that many bytes.
int CollationCompare(void* arg, int lengthA, const void* a, int lengthB, const void* b) {
    return static_cast<PelloranCollation*>(arg)->Compare(
        std::string_view(static_cast<const char*>(a), static_cast<size_t>(lengthA)),
        std::string_view(static_cast<const char*>(b), static_cast<size_t>(lengthB)));
}

void CollationDestroy(void* arg) {
    delete static_cast<PelloranCollation*>(arg);
}

UCollator* OpenCollator(const char* locale) {
    UErrorCode status = U_ZERO_ERROR;
    UCollator* c = ucol_open(locale, &status);
    if (U_FAILURE(status))
        return nullptr;
    // At secondary strength accents count but case does not: "a" equals "A" and differs from "á".
    // A unique index or a comparison under this collation follows the same rule.
    ucol_setStrength(c, UCOL_SECONDARY);
    return c;
}

}  // namespace

bool LikeMatch(std::string_view patternText, std::string_view textText, int escape) {
    // Beyond every character, so no folded text holds them.
    constexpr char32_t kAnyRun = 0xFFFFFFFF, kAnyOne = 0xFFFFFFFE;
    // The pattern is folded here, so that the escape character is recognised before folding.
    std::u32string pattern;
    {
        const auto* p = reinterpret_cast<const uint8_t*>(patternText.data());
        int32_t length = static_cast<int32_t>(patternText.size());
        // Broken UTF-8 becomes U+FFFD, so a bad byte in the pattern is an ordinary character to
        // match.
        auto folded = [](UChar32 c) { return c < 0 ? char32_t(0xFFFD) : pf::text::FoldCase(c); };
        for (int32_t i = 0; i < length;) {
            UChar32 c;
            U8_NEXT(p, i, length, c);
            if (c < 0)
                c = 0xFFFD;
            // Tested before the wildcards, so an escaped '%' or '_' is a literal: with '!' as
            // escape, "50!%" becomes the three characters 5, 0 and %. An escape that is itself '%'
            // or '_' loses its wildcard meaning.
            if (escape >= 0 && c == escape) {
                if (i >= length)
                    return false;  // an escape with nothing after it matches nothing, as in SQLite
                U8_NEXT(p, i, length, c);
                pattern.push_back(folded(c));
            } else if (c == '%') {
                // Neighbouring '%' signs mean the same as one, so a run is stored once.
                if (pattern.empty() || pattern.back() != kAnyRun)
                    pattern.push_back(kAnyRun);
            } else if (c == '_') {
                pattern.push_back(kAnyOne);
            } else {
                pattern.push_back(folded(c));
            }
        }
    }
    std::u32string text;
    pf::text::FoldUtf8(textText, text);

    // Greedy match with one back-track point: on a mismatch, let the last '%' swallow one more character.
    // Time stays within pattern × text, whatever the pattern.
    size_t p = 0, t = 0, starP = SIZE_MAX, starT = 0;
    // Pattern "%ab" on "aab": the '%' first takes nothing, 'a' matches, then 'b' meets the second
    // 'a'. The back-track sets starT to 1 and p to 1, after which 'a' and 'b' match and both texts
    // end together. A pattern used up before the text takes the same path back.
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == kAnyRun) {
            starP = p++;
            starT = t;
        } else if (p < pattern.size() && (pattern[p] == kAnyOne || pattern[p] == text[t])) {
            ++p;
            ++t;
        } else if (starP != SIZE_MAX) {
            p = starP + 1;
            t = ++starT;
        } else {
            return false;
        }
    }
    // A '%' left at the end matches nothing, so "ab%" matches "ab"; other leftover pattern
    // characters make the match fail.
    while (p < pattern.size() && pattern[p] == kAnyRun)
        ++p;
    return p == pattern.size();
}

void RegisterUnicodeFunctions(sqlite3* db) {
    // Innocuous: a view or index of a database from elsewhere may call them even with trusted_schema off,
    // as it may the built-in functions they replace; they read nothing but their arguments.
    const int pure = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    // LIKE with an ESCAPE clause calls the form with three arguments, so both forms are replaced;
    // otherwise the two would compare case differently.
    int rc =
        sqlite3_create_function_v2(db, "like", 2, pure, nullptr, LikeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc =
            sqlite3_create_function_v2(db, "like", 3, pure, nullptr, LikeFunction, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "upper", 1, pure, nullptr, CaseFunction<true>, nullptr, nullptr,
                                        nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "lower", 1, pure, nullptr, CaseFunction<false>, nullptr, nullptr,
                                        nullptr);
    // Now is not marked deterministic, because its result changes with the clock.
    if (rc == SQLITE_OK)
        rc = sqlite3_create_function_v2(db, "Now", 0, SQLITE_UTF8, nullptr, NowFunction, nullptr, nullptr,
                                        nullptr);
    // Each registration runs only if the one before succeeded, so the message read here belongs to
    // the first failure.
    if (rc != SQLITE_OK)
        throw DbError(wxString::FromUTF8(sqlite3_errmsg(db)), "SQLite", "register functions",
                      sqlite3_extended_errcode(db));
}

PelloranCollation::PelloranCollation() {
    // Swedish order holds until SetLanguage is called. If ICU cannot open it, m_collator is null
    // and Compare goes by bytes.
    m_collator = OpenCollator("sv");
}

PelloranCollation::~PelloranCollation() {
    if (m_collator)
        ucol_close(m_collator);
}

// " fi " and "SE" choose Swedish order, any other code ICU's root order. An index built with
// PELLORAN stays in the order it was built in, so a change of order calls for a REINDEX.
void PelloranCollation::SetLanguage(const wxString& languageCode) {
    wxString code = languageCode;
    code.Trim(true).Trim(false);
    bool swedish = code.CmpNoCase("FI") == 0 || code.CmpNoCase("SE") == 0;
    UCollator* fresh = OpenCollator(swedish ? "sv" : "");
    if (!fresh)
        return;  // keep the order there is rather than sort by bytes
    UCollator* old;
    {
        // The new collator is opened before the lock and the old one closed after it, so
        // comparisons wait only for the swap.
        std::lock_guard<std::mutex> lock(m_mutex);
        old = m_collator;
        m_collator = fresh;
    }
    if (old)
        ucol_close(old);
}

int PelloranCollation::Compare(std::string_view a, std::string_view b) {
    // Held through the whole comparison, so SetLanguage cannot close the collator while ICU is
    // using it.
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_collator) {
        int c = a.compare(b);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    UCollationResult r = ucol_strcollUTF8(m_collator, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                          static_cast<int32_t>(b.size()), &status);
    return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
}

// On success SQLite owns the object and deletes it through CollationDestroy when the connection
// closes or the collation is replaced. The returned pointer is for calling SetLanguage, must not
// be deleted by the caller, and is dead after that.
PelloranCollation* PelloranCollation::Register(sqlite3* db) {
    auto* collation = new PelloranCollation;
    // SQLite does not call the destroy callback when the registration itself fails.
    if (sqlite3_create_collation_v2(db, "PELLORAN", SQLITE_UTF8, collation, CollationCompare,
                                    CollationDestroy) != SQLITE_OK) {
        // The object is still ours here, so it is deleted before the throw.
        delete collation;
        throw DbError(wxString::FromUTF8(sqlite3_errmsg(db)), "SQLite", "PELLORAN",
                      sqlite3_extended_errcode(db));
    }
    return collation;
}

}  // namespace db::detail
