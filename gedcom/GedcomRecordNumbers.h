#pragma once
// The numbers a GEDCOM import gives the file's persons and families, between its two passes. The first pass
// lists each record's links in file order (a person's spouse families and parent families, a family's
// spouses and children, as the lines keep their ids); the tables then give every id its number, a repeated
// id keeping its first record's links, and the second pass looks numbers up by id and works out the rows a
// person has among a parent's children and a spouse's marriages. Ids are case-sensitive keys; numbers are
// given in the order of first sight.
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "gedcom/GedcomIdTable.h"
#include "gedcom/GedcomRecordLinks.h"

class GedcomRecordNumbers {
public:
    // Table size of the original design: at least 2.5 slots per record, never below 50093. Relation ids of
    // children start above it so that they never meet a family number.
    static int GetTableSize(int count);

    // Numbers the records the first pass listed; a family file of `famRecords` records with `famsPointers`
    // FAMS lines in all gets its child relations numbered above every family number it can name. Then takes
    // the one-sided links to parents (see FamcLink).
    void Build(int famRecords, int famsPointers);

    int FindIndividual(std::string_view id) const { return indiNumbers.Find(id); }
    int FindFamily(std::string_view id) const { return famNumbers.Find(id); }
    // The number of the id, a new one when it has none and `insert`; else -1 for an id without one.
    int LookupIndividual(std::string_view id, bool insert);
    int LookupFamily(std::string_view id, bool insert);

    // The row of the person among the family's spouses, 0 until set.
    int& SpouseRow(int family, int person);
    // The child's row among all the parent's children (families in FAMS order, children in CHIL order).
    int GetChildRow(int parent, int child);
    // The child's row of its relation to a parent of the family.
    int ParentRow(int child, int family, bool wife);
    // The number of the person of the id among the family's first two spouses; else -1.
    int SpouseNumber(int family, std::string_view id) const;
    // Whether the record of the id has the number after `last` (records come mostly in the order the
    // numbers were given), which `last` then becomes: a record's own number then needs no lookup.
    static bool RecordNumber(std::string_view id, const GedcomRecordLinks& byNumber, int& last);
    // The id an entry of indiByNumber or famByNumber was given its number for.
    static std::string_view RecordKey(std::string_view entry);
    // Lets the child rows go once the persons are written.
    void ReleaseChildRows() { m_childRows.clear(); }

    // The person the family's first HUSB (or WIFE) line names, as the family's record gives its partners: 0
    // for a family without such a line, -1 for a line that names a person the file does not define. Asked
    // until ReleaseChildChecks.
    int FileSpouse(int family, bool wife) const;
    // What a person's FAMC line to a family comes to. A child that the family's CHIL lines leave out is the
    // family's child all the same (readers of GEDCOM take such a one-sided link, and some files hold them),
    // after those the CHIL lines name, in the order of the persons' records; but not a partner of the
    // family, not a child of a family without partners, and not a child whom the family's partners have as
    // theirs already through another family (a couple married twice).
    enum class FamcLink { Listed, OneSided, NoFamily, Spouse, NoParents, ParentsHaveIt };
    FamcLink LinkOfFamc(int person, int family) const;
    // The family's children by one-sided links, in the order of their records.
    std::vector<int> OneSidedChildren(int family) const;
    // Whether the person is the family's child, by a CHIL line or a one-sided link; asked until
    // ReleaseChildChecks.
    bool IsChildOf(int family, int person) const;
    // Lets go what the two questions above read, which the adoptions ask before the second pass.
    void ReleaseChildChecks();

    GedcomIdTable indiNumbers, famNumbers;
    int indiCounter = 0, famCounter = 0;
    int definedIndi = 0;  // the numbers up to this one are those of the file's person records
    int definedFam = 0;   // and of its family records
    // As the lines keep them: "I7|F2|F9" (the record's id, then its FAMS or CHIL pointers), and by person
    // "|F3|F9", its FAMC lines. The first pass adds the records in file order; the tables then leave out a
    // record whose id an earlier one had, so that each is at its number.
    GedcomRecordLinks indiByNumber, famByNumber;
    GedcomRecordLinks parentFamiliesByNumber;
    // By family, beside famByNumber: the ids its first HUSB and WIFE lines name, "H" or "W" before each
    // ("|HI1|WI2").
    GedcomRecordLinks spousesByNumber;
    std::vector<int> relationCount, husband, wife;
    std::vector<bool> indiWritten, famWritten;
    int nextChildRelation = 0;

private:
    void LinkOneSidedChildren();
    using PairIterator = std::vector<std::uint64_t>::const_iterator;
    // The entries of m_oneSided of the family.
    std::pair<PairIterator, PairIterator> OneSidedOf(int family) const;

    // Per parent, the row each child has among all the parent's children, made when the parent's first
    // child is linked: by parent number, (child, row) sorted, and last an entry (INT_MAX, 0) that says they
    // are made.
    std::vector<std::vector<std::pair<int, int>>> m_childRows;
    std::vector<std::pair<int, int>> m_childRowsFound;  // room to make a parent's rows in
    std::unordered_map<long long, int> m_spouseRows;  // (family, person) -> the person's row of that marriage
    // The same of a family's first two persons, by family number; the others are in m_spouseRows.
    struct SpouseSlots {
        int person[2] = {0, 0};
        int row[2] = {0, 0};
    };
    std::vector<SpouseSlots> m_spouseSlots;
    // (child, family) of every CHIL line, and (family, child) of every one-sided link, each packed into one
    // number and sorted; (person, family) of every FAMC line refused, with why.
    std::vector<std::uint64_t> m_listed, m_oneSided;
    std::vector<std::pair<std::uint64_t, FamcLink>> m_refused;
};
