#pragma once
// The generated files the bulk benchmarks time, shared with the test that compares the bulk jobs' outputs
// with the ones recorded: a family database, a GEDCOM file and an older-version database, each the same for
// the same count on every run.
#include <algorithm>
#include <fstream>
#include <random>
#include <string>
#include <vector>
#include <wx/string.h>

#include "platform/db/Connection.h"

namespace bench {

// A family database of persons 1..n, odd ids men and even ids women. Couple k is (2k+1, 2k+2); each child
// has a larger id than both its parents, so the families form a deep tree of generations. 30% as many MARR
// rows and 60% as many CHIL rows as persons, and noticesPerPerson notices each (a birth with date and place,
// an occupation, notes).
inline void GenerateFamilies(const wxString& path, int persons, int noticesPerPerson = 0) {
    db::Connection c;
    c.Open(path);
    c.Execute("UPDATE VemoVariables SET OwnerName = 'Bench'");
    db::Transaction tx(c);
    db::Statement unit =
        c.Prepare("INSERT INTO Units (UnitId, Tag, Sex, Surname, Givenname) VALUES (?, 'INDI', ?, ?, ?)");
    for (int id = 1; id <= persons; ++id)
        unit.Execute({id, id % 2 ? "M" : "F", wxString::Format("Suku%d", id % 997), "Anna"});
    db::Statement relation = c.Prepare(
        "INSERT INTO Relations (Tag, UnitIdA, UnitIdB, RelationRowA, RelationRowB) VALUES (?, ?, ?, ?, ?)");
    const int couples = persons * 3 / 10;
    for (int k = 0; k < couples; ++k)
        relation.Execute({"MARR", 2 * k + 1, 2 * k + 2, 1, 1});
    std::mt19937 random(12345);
    const int children = persons * 3 / 10;  // two CHIL rows each
    std::vector<int> childCount(couples, 0);
    for (int j = 0; j < children; ++j) {
        const int child = 3 + static_cast<int>(static_cast<long long>(j) * (persons - 3) / children);
        const int eligible = std::min(couples, (child - 1) / 2);  // couples whose ids are below the child's
        const int k = static_cast<int>(random() % eligible);
        const int row = ++childCount[k];
        relation.Execute({"CHIL", child, 2 * k + 1, 1, row});
        relation.Execute({"CHIL", child, 2 * k + 2, 1, row});
    }
    if (noticesPerPerson > 0) {
        db::Statement notice = c.Prepare(
            "INSERT INTO Notices (UnitId, NoticeRow, Tag, FromDate, Place, Description, NoteText) "
            "VALUES (?, ?, ?, ?, ?, ?, ?)");
        const char* tags[] = {"BIRT", "OCCU", "NOTE", "RESI"};
        for (int id = 1; id <= persons; ++id)
            for (int n = 0; n < noticesPerPerson; ++n)
                notice.Execute({id, n + 1, tags[n % 4],
                                wxString::Format("%d%02d%02d", 1700 + id % 300, 1 + id % 12, 1 + id % 28),
                                wxString::Format("Socken%d", (id + n) % 2500), n % 4 == 1 ? "Smed" : "",
                                wxString::Format(wxString::FromUTF8("Anteckning %d om personen, med en text "
                                                                    "som är lång nog att delas på två "
                                                                    "rader i GEDCOM filen."),
                                                 n)});
    }
    tx.Commit();
}

// A GEDCOM file of persons 1..n with names, births, deaths, occupations, notes with a continuation and a
// source citation each; 40% as many families with a marriage and children, and 50 sources.
inline void WriteGedcomFile(const std::string& path, int persons) {
    std::ofstream out(path, std::ios::binary);
    out << "0 HEAD\n1 CHAR UTF-8\n";
    const int families = persons * 2 / 5;
    for (int i = 1; i <= persons; ++i) {
        out << "0 @I" << i << "@ INDI\n1 NAME Anna" << i % 97 << " /Berg" << i % 331 << "/\n1 SEX "
            << (i % 2 ? "M" : "F") << "\n1 BIRT\n2 DATE " << 1 + i % 28 << " MAR " << 1800 + i % 150
            << "\n2 PLAC Socken " << i % 500 << "\n1 DEAT\n2 DATE ABT " << 1860 + i % 150
            << "\n1 OCCU Smed\n1 NOTE Anteckning om person " << i << "\n2 CONC  fortsätter här\n1 SOUR @S"
            << 1 + i % 50 << "@\n";
        int f = (i + 1) / 2;
        if (f <= families)
            out << "1 FAMS @F" << f << "@\n";
        int c = families > 0 ? 1 + i % families : 0;
        if (c > 0 && (c + 0) * 2 < i)
            out << "1 FAMC @F" << c << "@\n";
    }
    for (int f = 1; f <= families; ++f) {
        out << "0 @F" << f << "@ FAM\n1 HUSB @I" << 2 * f - 1 << "@\n1 WIFE @I" << 2 * f
            << "@\n1 MARR\n2 DATE " << 1830 + f % 150 << "\n";
        for (int i = 1; i <= persons; i += families + 7) {
            int child = 1 + (f * 7 + i) % persons;
            if (child > 2 * f)
                out << "1 CHIL @I" << child << "@\n";
        }
    }
    for (int s = 1; s <= 50; ++s)
        out << "0 @S" << s << "@ SOUR\n1 TITL Kyrkobok " << s << "\n";
    out << "0 TRLR\n";
}

// A GEDCOM file of one couple married n times: the husband @I1@ and the wife @I2@ with no FAMS lines, and n
// families of the two, family k with its marriage on day k after 1 January 1700 and one child born that
// day, so that every child belongs to its own marriage.
inline void WriteCoupleMarriedOften(const std::string& path, int marriages) {
    static const char* const kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                          "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    std::ofstream out(path, std::ios::binary);
    out << "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Arvid /Berg/\n1 SEX M\n"
           "0 @I2@ INDI\n1 NAME Bella /Ek/\n1 SEX F\n";
    std::vector<std::string> dates;
    for (int year = 1700, month = 0, day = 1; static_cast<int>(dates.size()) < marriages;) {
        dates.push_back(std::to_string(day) + " " + kMonths[month] + " " + std::to_string(year));
        const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
        if (++day > kDays[month] + (month == 1 && leap ? 1 : 0)) {
            day = 1;
            if (++month == 12) {
                month = 0;
                ++year;
            }
        }
    }
    for (int k = 1; k <= marriages; ++k)
        out << "0 @I" << k + 2 << "@ INDI\n1 NAME Barn" << k << " /Berg/\n1 SEX " << (k % 2 ? "M" : "F")
            << "\n1 BIRT\n2 DATE " << dates[k - 1] << "\n1 FAMC @F" << k << "@\n";
    for (int k = 1; k <= marriages; ++k)
        out << "0 @F" << k << "@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE " << dates[k - 1]
            << "\n1 CHIL @I" << k + 2 << "@\n";
    out << "0 TRLR\n";
}

// A GEDCOM file of one couple with n children, each child married with one child of its own, so that the
// husband's descendant tables give every child a table: the husband @I1@ and the wife @I2@ in family @F1@,
// child k @C<k>@ (a son) with his wife @W<k>@ and their child @G<k>@ in family @F<k+1>@.
inline void WriteParentOfMany(const std::string& path, int children) {
    std::ofstream out(path, std::ios::binary);
    out << "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME Arvid /Berg/\n1 SEX M\n1 FAMS @F1@\n"
           "0 @I2@ INDI\n1 NAME Bella /Ek/\n1 SEX F\n1 FAMS @F1@\n";
    for (int k = 1; k <= children; ++k)
        out << "0 @C" << k << "@ INDI\n1 NAME Son" << k << " /Berg/\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F" << k + 1
            << "@\n0 @W" << k << "@ INDI\n1 NAME Hustru" << k << " /Ek/\n1 SEX F\n1 FAMS @F" << k + 1
            << "@\n0 @G" << k << "@ INDI\n1 NAME Barnbarn" << k << " /Berg/\n1 SEX F\n1 FAMC @F" << k + 1
            << "@\n";
    out << "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n";
    for (int k = 1; k <= children; ++k)
        out << "1 CHIL @C" << k << "@\n";
    for (int k = 1; k <= children; ++k)
        out << "0 @F" << k + 1 << "@ FAM\n1 HUSB @C" << k << "@\n1 WIFE @W" << k << "@\n1 CHIL @G" << k
            << "@\n";
    out << "0 TRLR\n";
}

// Persons 1..n; per person a first NOTE (the person's source), a birth, a christening, a death with a cited
// source, an occupation, an address, a text, an education, a note after it and a picture-less event.
inline void WriteOlderDatabase(const wxString& path, int persons) {
    db::Connection c;
    c.Open(path, db::Connection::Mode::Create);
    c.Execute(
        "CREATE TABLE STT (lastid INTEGER, OwnerInfo TEXT);"
        "CREATE TABLE person (id INTEGER, type TEXT, prefix TEXT, last TEXT, first TEXT, sex BOOLEAN, "
        "\"group\" TEXT);"
        "CREATE TABLE notice (id INTEGER, \"order\" INTEGER, type TEXT, date TEXT, remark TEXT, place TEXT, "
        "text TEXT, prefix TEXT, last TEXT, first TEXT, source TEXT, photo BLOB);"
        "CREATE TABLE relations (id INTEGER, relateid INTEGER, type TEXT, \"order\" INTEGER, date TEXT, "
        "remark TEXT, place TEXT, source TEXT)");
    db::Transaction transaction(c);
    c.Execute("INSERT INTO STT VALUES (?, 'Bench')", {persons});
    db::Statement person = c.Prepare("INSERT INTO person VALUES (?, 'INDI', NULL, ?, ?, ?, ?)");
    db::Statement notice = c.Prepare(
        "INSERT INTO notice (id, \"order\", type, date, remark, place, text, source) VALUES (?, ?, ?, ?, ?, "
        "?, ?, ?)");
    db::Statement relation = c.Prepare("INSERT INTO relations VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
    auto addNotice = [&notice](int id, int order, const char* type, const wxString& date,
                               const wxString& remark, const wxString& place, const wxString& text,
                               const wxString& source) {
        auto text_or_null = [](const wxString& s) { return s.empty() ? db::Value() : db::Value(s); };
        notice.Execute({id, order, type, text_or_null(date), text_or_null(remark), text_or_null(place),
                        text_or_null(text), text_or_null(source)});
    };
    for (int i = 1; i <= persons; ++i) {
        person.Execute({i, wxString::Format("Berg%d", i % 331), wxString::Format("Anna%d", i % 97), i % 2,
                        i % 10 == 0 ? db::Value(wxString::Format("Grupp %d", i % 7)) : db::Value()});
        const wxString year = wxString::Format("%d", 1800 + i % 150);
        addNotice(i, 1, "NOTE", "", "", "", wxString::Format("Kyrkbok %d", i % 50), "");
        addNotice(i, 2, "BIRT", year + "0312", "", wxString::Format("Socken %d", i % 500), "", "");
        addNotice(i, 3, "CHR", year + "0320", "", "", "", "");
        addNotice(i, 4, "DEAT", wxString::Format("%d", 1860 + i % 150), " Drunknade", "", "",
                  wxString::Format("Dödbok %d", i % 40));
        addNotice(i, 5, "OCCU", "", "", "", "Smed", "");
        addNotice(i, 6, "ADDR", "", "",
                  wxString::Format("Storgatan %d\r\n%05d Byn\r\nSverige", i % 90, i % 99999), "", "");
        addNotice(
            i, 7, "TEXT", "", "", "",
            wxString::Format("Anteckning om person %d, som bodde länge i socknen och fick många barn.", i),
            "");
        addNotice(i, 8, "EDUC", "", "", "", "Folkskola", "");
        addNotice(i, 9, "NOTE", "", "", "", wxString::Format("Skolans matrikel %d", i % 30), "");
        addNotice(i, 10, "EVEN", year, "Flyttade", "Stad", "", "");
    }
    // Couples (2k-1, 2k) for the first 30% of the persons, and one father and mother for each person from
    // among the couples.
    const int couples = persons * 3 / 10;
    for (int k = 1; k <= couples; ++k) {
        relation.Execute({2 * k - 1, 2 * k, "MARR", 1, "18500101", "a", "Kyrkan", "Vigselbok"});
        relation.Execute({2 * k, 2 * k - 1, "MARR", 1, db::Value(), "b", db::Value(), db::Value()});
    }
    for (int child = 1; child <= persons / 2; ++child) {
        const int k = 1 + child % couples;
        for (int parent : {2 * k - 1, 2 * k}) {
            relation.Execute({child, parent, parent % 2 ? "FATH" : "MOTH", 1, db::Value(), db::Value(),
                              db::Value(), db::Value()});
            relation.Execute(
                {parent, child, "CHIL", child, db::Value(), db::Value(), db::Value(), db::Value()});
        }
    }
    transaction.Commit();
}

}  // namespace bench
