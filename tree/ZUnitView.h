#pragma once
// The person-figure renderer: draws tree items in a figure style of the settings store. What is here draws
// relation lines; every line owns one renderer. A renderer keeps the values of its style and reads them
// again when the application's style revision has risen past the one it read them at.
#include "tree/DefItem.h"

class CZZRelation;

class ZUnitView : public CDefUnit {
public:
    ZUnitView() = default;

    // Every drawing caller gives the figure's position and style number first.
    void BeginItem(int x, int y, int styleNumber);
    void EndItem(pf::Canvas& dc);
    // Father and mother lines from the parent's lower edge to the child's upper edge with two elbows,
    // marriage lines between the facing sides; a line lacking an end draws nothing.
    void DrawRelation(pf::Canvas& dc, CZZRelation* relation);

private:
    struct LineStyle {
        int frameWidth = 1;
        pf::Colorref father = 0;
        pf::Colorref mother = 0;
        pf::Colorref spouse = 0;
    };
    const LineStyle& Style();

    int m_nStyle = 0;
    wxPoint m_ptPosition;
    int m_nCachedRevision = -1;  // -1: the first use reads the style
    LineStyle m_style;
};
