#pragma once
// The person's choices that windows and engines read while they work (the settings page and the profile), as
// the program holds them at the moment of the call: what such a class needs of the application object,
// without the rest of it. Without an application object (a test that makes none) each has its default. The
// tag vocabulary and the report language come from core/TypeTable.h, the settings store from AppSettings().
class ProgramChoices {
public:
    // The choices now.
    static ProgramChoices Current();

    int dateFormat = 0;                // how typed dates are read and shown
    int textCharset = 0;               // the character set of text files written
    bool showGroupsOnList = false;     // the person list's fourth column shows the group, not the user id
    bool deleteWithoutAsking = false;  // deletions ask no question
    int logPixelsX = 96;               // the screen's pixels per inch, for column widths
    int ancestorNumbering = 0;         // the numbering of ancestor tables
};
