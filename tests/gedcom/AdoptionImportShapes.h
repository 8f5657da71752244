#pragma once
// Small GEDCOM files of adoptions and of links to parents that the file gives from one side only, each with
// the child rows the import must make of it and the lines its log must hold. The persons are numbered in the
// order of their records: Lars (1) and Lisa (2) are the partners, the children come after them. A child row
// reads "child>parent", then the Description of an adoption and the BeginFromDate where there is one; the
// rows are listed parent by parent in the parent's order of children. A logged line may hold "*" for any
// text (a line number); a shape without logged lines must leave the log empty.
#include <string>
#include <vector>

namespace adoption_import {

struct Shape {
    const char* name;
    std::string file;
    const char* rows;
    std::vector<const char*> logged;
    // The export writes the rows so that our import gives them back; else why not.
    const char* notCarried = nullptr;
};

inline const std::string kHead = "0 HEAD\n1 CHAR UTF-8\n";
inline const std::string kLars = "0 @I1@ INDI\n1 NAME Lars /Berg/\n1 SEX M\n";
inline const std::string kLisa = "0 @I2@ INDI\n1 NAME Lisa /Ek/\n1 SEX F\n";
inline const std::string kPartners = kLars + "1 FAMS @F1@\n" + kLisa + "1 FAMS @F1@\n";
inline const std::string kPartnersMarriedTwice =
    kLars + "1 FAMS @F1@\n1 FAMS @F3@\n" + kLisa + "1 FAMS @F1@\n1 FAMS @F3@\n";
inline const std::string kCouple = "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1905\n";
// Married 1860, divorced, married again 1875.
inline const std::string kMarriedTwice =
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1860\n1 DIV Y\n"
    "0 @F3@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 MARR\n2 DATE 1875\n";

inline std::string Child(int number, const std::string& lines) {
    return "0 @I" + std::to_string(number) + "@ INDI\n1 NAME Barn" + std::to_string(number) + " /Berg/\n" +
           lines;
}

inline std::string File(const std::string& records) {
    return kHead + records + "0 TRLR\n";
}

inline const char kMixed[] = "the export writes one pedigree and one adoption event for both partners";

inline const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
        // ADOP HUSB or WIFE beside a FAMC of the same family with a pedigree other than birth: the partner
        // the event does not name keeps the pedigree the FAMC line gives.
        {"ADOP WIFE before a FAMC with PEDI foster",
         File(kPartners +
              Child(3, "1 ADOP\n2 DATE 1910\n2 FAMC @F1@\n3 ADOP WIFE\n1 FAMC @F1@\n2 PEDI foster\n") +
              kCouple + "1 CHIL @I3@\n"),
         "3>1 foster, 3>2 adopted 1910",
         {"@I3@ INDI: rad *: ADOP WIFE och FAMC @F1@ med PEDI foster säger olika: hustruns rad sparades som "
          "adopted, mannens som foster"},
         kMixed},
        {"ADOP HUSB after a FAMC with PEDI sealed",
         File(kPartners +
              Child(3, "1 FAMC @F1@\n2 PEDI sealed\n1 ADOP\n2 DATE 1910\n2 FAMC @F1@\n3 ADOP HUSB\n") +
              kCouple + "1 CHIL @I3@\n"),
         "3>1 adopted 1910, 3>2 sealed",
         {"ADOP HUSB och FAMC @F1@ med PEDI sealed säger olika: mannens rad sparades som adopted, hustruns "
          "som "
          "sealed"},
         kMixed},
        {"ADOP WIFE before a FAMC with PEDI adopted",
         File(kPartners + Child(3, "1 ADOP\n2 FAMC @F1@\n3 ADOP WIFE\n1 FAMC @F1@\n2 PEDI adopted\n") +
              kCouple + "1 CHIL @I3@\n"),
         "3>1 adopted, 3>2 adopted",
         {"ADOP WIFE och FAMC @F1@ med PEDI adopted säger olika: hustruns rad sparades som adopted, mannens "
          "som "
          "adopted"}},
        {"ADOP HUSB before a FAMC with PEDI birth: the wife is the child's own",
         File(kPartners +
              Child(3, "1 ADOP\n2 DATE 1910\n2 FAMC @F1@\n3 ADOP HUSB\n1 FAMC @F1@\n2 PEDI birth\n") +
              kCouple + "1 CHIL @I3@\n"),
         "3>1 adopted 1910, 3>2",
         {}},
        {"two such children with an own child between them",
         File(kPartners +
              Child(3, "1 ADOP\n2 DATE 1910\n2 FAMC @F1@\n3 ADOP WIFE\n1 FAMC @F1@\n2 PEDI foster\n") +
              Child(4, "1 FAMC @F1@\n") +
              Child(5, "1 FAMC @F1@\n2 PEDI adopted\n1 ADOP\n2 DATE 1912\n2 FAMC @F1@\n3 ADOP HUSB\n") +
              kCouple + "1 CHIL @I3@\n1 CHIL @I4@\n1 CHIL @I5@\n"),
         "3>1 foster, 4>1, 5>1 adopted 1912, 3>2 adopted 1910, 4>2, 5>2 adopted",
         {"@I3@ INDI: rad *: ADOP WIFE och FAMC @F1@ med PEDI foster säger olika",
          "@I5@ INDI: rad *: ADOP HUSB och FAMC @F1@ med PEDI adopted säger olika"},
         kMixed},
        {"ADOP WIFE beside PEDI foster in the second marriage of a couple married twice",
         File(kPartnersMarriedTwice +
              Child(3,
                    "1 BIRT\n2 DATE 1878\n1 ADOP\n2 DATE 1880\n2 FAMC @F3@\n3 ADOP WIFE\n1 FAMC @F3@\n2 PEDI "
                    "foster\n") +
              kMarriedTwice + "1 CHIL @I3@\n"),
         "3>1 foster, 3>2 adopted 1880",
         {"ADOP WIFE och FAMC @F3@ med PEDI foster säger olika"},
         kMixed},

        // An ADOP that names a partner the family does not have: the row the FAMC line gives is kept, the
        // adoption is logged with its lines.
        {"ADOP HUSB of a family without a husband, beside a plain FAMC",
         File(kLars + kLisa + "1 FAMS @F1@\n" +
              Child(3, "1 ADOP\n2 DATE 1910\n2 FAMC @F1@\n3 ADOP HUSB\n1 FAMC @F1@\n") +
              "0 @F1@ FAM\n1 WIFE @I2@\n1 CHIL @I3@\n"),
         "3>2",
         {"@I3@ INDI: rad *: ADOP HUSB: familjen @F1@ har ingen man, adoptionen sparades inte",
          "@I3@ INDI|ADOP|DATE: 1910"}},
        {"ADOP WIFE of a family without a wife, beside a FAMC with PEDI foster",
         File(kLars + "1 FAMS @F1@\n" + kLisa +
              Child(3, "1 FAMC @F1@\n2 PEDI foster\n1 ADOP\n2 DATE 1910\n2 FAMC @F1@\n3 ADOP WIFE\n") +
              "0 @F1@ FAM\n1 HUSB @I1@\n1 CHIL @I3@\n"),
         "3>1 foster",
         {"ADOP WIFE: familjen @F1@ har ingen hustru, adoptionen sparades inte",
          "@I3@ INDI|ADOP|DATE: 1910"}},
        {"ADOP HUSB of a family without a husband, the child named by the family alone",
         File(kLars + kLisa + "1 FAMS @F1@\n" + Child(3, "1 ADOP\n2 DATE 1910\n2 FAMC @F1@\n3 ADOP HUSB\n") +
              "0 @F1@ FAM\n1 WIFE @I2@\n1 CHIL @I3@\n"),
         "3>2",
         {"ADOP HUSB: familjen @F1@ har ingen man, adoptionen sparades inte", "@I3@ INDI|ADOP|DATE: 1910"}},

        // Two ADOP events of one family: each partner named keeps the date of the event that names it; an
        // event that finds its partners taken is logged.
        {"ADOP HUSB then ADOP WIFE",
         File(kPartners +
              Child(3,
                    "1 ADOP\n2 DATE 1910\n2 FAMC @F1@\n3 ADOP HUSB\n1 ADOP\n2 DATE 1912\n2 FAMC @F1@\n"
                    "3 ADOP WIFE\n") +
              kCouple + "1 CHIL @I3@\n"),
         "3>1 adopted 1910, 3>2 adopted 1912",
         {},
         "the export writes one adoption event for both partners, with the first one's date"},
        {"a plain FAMC, then ADOP WIFE and ADOP HUSB of the same date",
         File(kPartners +
              Child(3,
                    "1 FAMC @F1@\n1 ADOP\n2 DATE 1910\n2 FAMC @F1@\n3 ADOP WIFE\n1 ADOP\n2 DATE 1910\n"
                    "2 FAMC @F1@\n3 ADOP HUSB\n") +
              kCouple + "1 CHIL @I3@\n"),
         "3>1 adopted 1910, 3>2 adopted 1910",
         {}},
        {"ADOP HUSB twice",
         File(kPartners +
              Child(3,
                    "1 ADOP\n2 DATE 1910\n2 FAMC @F1@\n3 ADOP HUSB\n1 ADOP\n2 DATE 1911\n2 FAMC @F1@\n"
                    "3 ADOP HUSB\n") +
              kCouple + "1 CHIL @I3@\n"),
         "3>1 adopted 1910",
         {"ADOP HUSB: en tidigare ADOP av familjen @F1@ sparades redan för mannen, denna sparades inte",
          "@I3@ INDI|ADOP|DATE: 1911"}},
        {"ADOP BOTH then ADOP WIFE",
         File(kPartners +
              Child(3,
                    "1 ADOP\n2 DATE 1910\n2 FAMC @F1@\n3 ADOP BOTH\n1 ADOP\n2 DATE 1912\n2 FAMC @F1@\n"
                    "3 ADOP WIFE\n") +
              kCouple + "1 CHIL @I3@\n"),
         "3>1 adopted 1910, 3>2 adopted 1910",
         {"ADOP WIFE: en tidigare ADOP av familjen @F1@ sparades redan för hustrun, denna sparades inte",
          "@I3@ INDI|ADOP|DATE: 1912"}},
        {"two children adopted by each partner in an event of its own, in the second marriage",
         File(
             kPartnersMarriedTwice +
             Child(3,
                   "1 BIRT\n2 DATE 1876\n1 ADOP\n2 FAMC @F3@\n3 ADOP HUSB\n1 ADOP\n2 FAMC @F3@\n3 ADOP "
                   "WIFE\n") +
             Child(4,
                   "1 BIRT\n2 DATE 1877\n1 ADOP\n2 FAMC @F3@\n3 ADOP WIFE\n1 FAMC @F3@\n1 ADOP\n2 FAMC @F3@\n"
                   "3 ADOP HUSB\n") +
             kMarriedTwice + "1 CHIL @I3@\n1 CHIL @I4@\n"),
         "3>1 adopted, 4>1 adopted, 3>2 adopted, 4>2 adopted",
         {},
         "the family tables give the couple's second adopted child a family of each partner alone"},

        // A child named in its own FAMC line that the family's CHIL lines leave out.
        {"children named in their own FAMC alone come after the listed one, in the order of their records",
         File(kPartners + Child(3, "1 FAMC @F1@\n") + Child(4, "1 FAMC @F1@\n") + Child(5, "1 FAMC @F1@\n") +
              kCouple + "1 CHIL @I4@\n"),
         "4>1, 3>1, 5>1, 4>2, 3>2, 5>2",
         {"@I3@ INDI: rad *: FAMC @F1@: familjen har ingen CHIL-rad för personen, personen sparades som barn "
          "i "
          "familjen",
          "@I5@ INDI: rad *: FAMC @F1@: familjen har ingen CHIL-rad för personen"}},
        {"a child named in its own FAMC alone with PEDI adopted",
         File(kPartners + Child(3, "1 FAMC @F1@\n2 PEDI adopted\n") + kCouple),
         "3>1 adopted, 3>2 adopted",
         {"@I3@ INDI: rad *: FAMC @F1@: familjen har ingen CHIL-rad för personen"}},
        {"a child named in its own FAMC alone, adopted by the wife",
         File(kPartners + Child(3, "1 FAMC @F1@\n1 ADOP\n2 DATE 1910\n2 FAMC @F1@\n3 ADOP WIFE\n") + kCouple),
         "3>1, 3>2 adopted 1910",
         {"@I3@ INDI: rad *: FAMC @F1@: familjen har ingen CHIL-rad för personen"}},
        {"children of a couple married twice named in their own FAMC alone, one in each marriage",
         File(kPartnersMarriedTwice + Child(3, "1 FAMC @F1@\n") + Child(4, "1 FAMC @F3@\n") + kMarriedTwice),
         "3>1, 4>1, 3>2, 4>2",
         {"@I3@ INDI: rad *: FAMC @F1@: familjen har ingen CHIL-rad",
          "@I4@ INDI: rad *: FAMC @F3@: familjen har "
          "ingen CHIL-rad"}},
        {"a child of a couple married twice has one row to each partner, whichever FAMC lines name the "
         "marriages",
         File(kPartnersMarriedTwice + Child(3, "1 FAMC @F1@\n1 FAMC @F3@\n") +
              Child(4, "1 FAMC @F1@\n1 FAMC @F3@\n") + kMarriedTwice + "1 CHIL @I3@\n"),
         "4>1, 3>1, 4>2, 3>2",
         {"@I3@ INDI: rad *: FAMC @F1@: personen är redan barn till familjens föräldrar, länken sparades "
          "inte",
          "@I4@ INDI: rad *: FAMC @F1@: familjen har ingen CHIL-rad för personen",
          "@I4@ INDI: rad *: FAMC @F3@: personen är redan barn till familjens föräldrar"}},
        {"a FAMC that names the person's own marriage is refused",
         File(kLars + "1 FAMS @F1@\n1 FAMC @F1@\n" + kLisa + "1 FAMS @F1@\n" + Child(3, "1 FAMC @F1@\n") +
              kCouple + "1 CHIL @I3@\n"),
         "3>1, 3>2",
         {"@I1@ INDI: rad *: FAMC @F1@: personen är make eller maka i familjen, länken sparades inte"}},
        {"a FAMC to a family the file lacks, or to one without partners, is refused",
         File(Child(3, "1 FAMC @F9@\n1 FAMC @F2@\n") + "0 @F2@ FAM\n"),
         "",
         {"@I3@ INDI: rad *: FAMC @F9@: familjen finns inte i filen, länken sparades inte",
          "@I3@ INDI: rad *: FAMC @F2@: familjen har varken man eller hustru, länken sparades inte"}},
        {"an ADOP of a family that names the child neither in a CHIL nor in a FAMC line",
         File(kPartners + Child(3, "1 ADOP\n2 DATE 1910\n2 FAMC @F1@\n3 ADOP BOTH\n") + kCouple),
         "",
         {"@I3@ INDI: rad *: ADOP BOTH: personen är inte barn i familjen @F1@, adoptionen sparades inte",
          "@I3@ INDI|ADOP|DATE: 1910"}},
        {"a CHIL that names the family's husband is refused",
         File(kPartners + Child(3, "1 FAMC @F1@\n") + kCouple + "1 CHIL @I1@\n1 CHIL @I3@\n"),
         "3>1, 3>2",
         {"@F1@ FAM: rad *: CHIL @I1@: personen är make eller maka i familjen, länken sparades inte"}},
    };
    return shapes;
}

}  // namespace adoption_import
