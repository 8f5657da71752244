#pragma once
// The tree's kinship commands over its document and family database, without a window. "Visa släktskap"
// draws the lines of descent from the nearest common ancestors of a box and a second person; "Lägg till
// släktskap" replaces the relation lines between the boxes (all, or the selected) by those the database
// holds. Both read the database through the family's parent graph, so they read only the units they reach
// and hold nothing sized by the largest unit id.
//
// Each command is one undo record, which the document's undo list takes, and ends with a redraw of every
// view. A database error is shown and the tree is left as it was.
class CDataPerson;
class CPelloraniaDoc;
class CZZPerson;

namespace db {
class Connection;
}

namespace pf {
class Canvas;
}

class CTreeKinship {
public:
    CTreeKinship(CPelloraniaDoc& doc, db::Connection& connection);

    // The lines of descent between the first person's box and the second person: every common ancestor
    // nearest to both (in unit id order) gets a column pair to the right of the first box, its line down to
    // the first person in the first column and to the second in the next. The boxes are the tree's own where
    // it has them, new ones otherwise, measured as the first box on the canvas. Without a common ancestor,
    // the second person's box (unless the tree has one) stands right of the first. A box or person the
    // database has not does nothing. Returns the number of boxes made.
    int ShowKinship(CZZPerson* first, const CDataPerson& second, pf::Canvas& canvas);
    // Replaces the lines between the boxes by the father, mother and marriage lines the database holds:
    // between every box when no unit is selected, else between the selected boxes. The lines removed and
    // those put in their place are one undo step. Returns the number of lines added.
    int AddKinshipLines();

private:
    CPelloraniaDoc& m_doc;
    db::Connection& m_connection;
};
