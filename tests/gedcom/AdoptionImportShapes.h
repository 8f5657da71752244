#pragma once
// Small GEDCOM files of links to parents that the file gives from one side only, each with the child rows
// the import must make of it and the lines its log must hold. The persons are numbered in the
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

inline const std::vector<Shape>& Shapes() {
    static const std::vector<Shape> shapes = {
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
        {"a CHIL that names the family's husband is refused",
         File(kPartners + Child(3, "1 FAMC @F1@\n") + kCouple + "1 CHIL @I1@\n1 CHIL @I3@\n"),
         "3>1, 3>2",
         {"@F1@ FAM: rad *: CHIL @I1@: personen är make eller maka i familjen, länken sparades inte"}},
    };
    return shapes;
}

}  // namespace adoption_import
