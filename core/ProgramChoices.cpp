/*
 * Copies the application's settings into a separate object, so a later change shows only after
 * another call to Current().
 */
#include "core/ProgramChoices.h"

#include "core/PelloraniaApp.h"

ProgramChoices ProgramChoices::Current() {
    ProgramChoices choices;
    if (!HasApp())
        return choices;
    const CPelloraniaApp& app = GetApp();
    choices.dateFormat = app.m_nDateFormat;
    choices.textCharset = app.m_nTextCharset;
    // Only the value 1 turns the group column on.
    choices.showGroupsOnList = app.m_nShowOnList == 1;
    choices.deleteWithoutAsking = app.m_bDeleteWithoutAsking != 0;
    choices.logPixelsX = app.m_nLogPixelsX;
    choices.ancestorNumbering = app.m_nAncestorNumbering;
    return choices;
}
