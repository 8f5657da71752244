#pragma once
// "Välj person med förfäder", "Välj person med ättlingar" and "Välj person med make": a unit selected with
// its kin as the tree's lines join them, each unit redrawn as it is selected. A tree may hold a person who is
// his own ancestor: each unit is walked once in each mode.
class CPelloraniaDoc;
class CZZUnit;

// Mode 0 ancestors, 3 descendants with their spouses, 4 spouses.
void SelectRelatives(CPelloraniaDoc& doc, CZZUnit* item, int mode);
