// What the settings page decides without its window: the lists it offers, the setting groups as list 1385
// edits them, and what saving the page does to the application.
#include <gtest/gtest.h>
#include <cstdlib>

#include "core/GenProperties.h"
#include "core/ParishWindow.h"
#include "core/PelloraniaApp.h"
#include "core/TypeTable.h"
#include "core/Utilities.h"
#include "core/XmlSettings.h"
#include "platform/Profile.h"
#include "resources/StringTable.h"
#include "tests/common/TestSupport.h"

namespace {

wxString U(const char* utf8) {
    return wxString::FromUTF8(utf8);
}

TEST(SettingsPage, ListsOfThePage) {
    // Registered first, so that names held in the string table can be found when the lists are
    // built.
    RegisterProgramStrings();
    using namespace settings_page;
    EXPECT_EQ(wxJoin(DateFormatNames(), ','), "Finland,Sverige,England,USA");
    // Each character set under its own name: ANSEL is never chosen under the default's name.
    EXPECT_EQ(wxJoin(CharsetNames(), ','), U("Förvalt teckensnitt,Ansel,Unicode - UTF-8,Unicode - UTF-16"));

    // Each entry is a code, '|' and a name. The '\0' turns off wxSplit's escape character, so a
    // backslash would be ordinary text.
    const wxArrayString languages = wxSplit(U("SE|Svenska,fi|Suomi,EN|English,XX,DE|Deutsch"), ',', '\0');
    // An entry without '|' ends the languages offered.
    EXPECT_EQ(wxJoin(LanguageNames(languages), ','), "Svenska,Suomi,English");
    // Codes match without regard to case. DE stands after the broken entry XX, so it is not found
    // and gives -1, as an empty code does.
    const struct {
        const char* code;
        int index;
    } lookups[] = {{"SE", 0}, {"FI", 1}, {"en", 2}, {"DE", -1}, {"", -1}};
    for (const auto& l : lookups)
        EXPECT_EQ(LanguageIndex(languages, l.code), l.index) << l.code;
    // An index outside the offered languages falls back to the first entry: 3 is the position of
    // XX, where the offer ends. The code comes back in its stored case, "fi" and not "FI".
    const struct {
        int index;
        const char* code;
    } picks[] = {{1, "fi"}, {2, "EN"}, {-1, "SE"}, {3, "SE"}, {7, "SE"}};
    for (const auto& p : picks)
        EXPECT_EQ(LanguageCodeAt(languages, p.index), p.code) << p.index;
    // With no languages there is no first entry to fall back on, so the code is empty.
    EXPECT_EQ(LanguageCodeAt(wxArrayString(), 0), "");

    // An empty address and the older default are both shown as the current default; an address of
    // the user's own passes through unchanged.
    const struct {
        wxString stored, shown;
    } addresses[] = {{"", kParishServiceAddress},
                     {kOlderParishServiceAddress, kParishServiceAddress},
                     {"http://127.0.0.1:8080/seurakunnat", "http://127.0.0.1:8080/seurakunnat"},
                     {kParishServiceAddress, kParishServiceAddress}};
    for (const auto& a : addresses)
        EXPECT_EQ(ParishAddressToShow(a.stored), a.shown) << a.stored;
}

// Gives each test a settings file in a fresh temporary home and the list that edits its groups.
// The order of the members matters: settings asks home for its path and groups is built on
// settings, so each must exist before the next.
class SettingGroups : public ::testing::Test {
protected:
    void SetUp() override { RegisterProgramStrings(); }
    // A store holding the named groups, the given one active.
    void Make(int count, int active) {
        // Selecting a name that is not in the store yet creates that group.
        for (int i = 0; i < count; ++i)
            settings.SelectGroup(wxString::Format("Grupp %d", i + 1));
        // The argument counts from 0 but the names from 1: Make(3, 1) makes "Grupp 2" active.
        settings.SetActiveGroupName(wxString::Format("Grupp %d", active + 1));
        // groups was constructed before these groups were made, so it must read the store again.
        groups.Refresh();
    }
    // Reads the store and not the edited list, so a match proves that the edit reached the
    // settings.
    wxString Names() {
        wxString names;
        for (int i = 0; i < settings.GetGroupCount(); ++i)
            names += (i ? "," : "") + settings.GetGroupName(i);
        return names;
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
    XmlSettings settings{home.File("settings.xml")};
    CSettingGroupList groups{settings};
};

TEST_F(SettingGroups, TypingOnTheNewEntryMakesAGroupAndTypingOnAGroupRenamesIt) {
    Make(3, 1);
    ASSERT_EQ(groups.Entries().size(), 4u);
    EXPECT_EQ(groups.Entries().Last(), "---------- Ny -----------");
    EXPECT_EQ(groups.GetGroupIndex(), 1);  // the active group

    // The three groups have indexes 0 to 2, so 3 is the entry for a new group.
    groups.Select(3);
    EXPECT_EQ(groups.Typed(""), CSettingGroupList::Edit::None);  // the field cleared on the way
    EXPECT_EQ(groups.Typed("R"), CSettingGroupList::Edit::Created);
    EXPECT_EQ(Names(), "Grupp 1,Grupp 2,Grupp 3,R");
    EXPECT_EQ(settings.GetActiveGroupName(), "R");
    // The index stays at 3 but now means the group R; the entry for a new group has moved on to 4.
    EXPECT_EQ(groups.GetGroupIndex(), 3);
    EXPECT_EQ(groups.Entries().size(), 5u);
    // The next letter renames the group just made.
    EXPECT_EQ(groups.Typed("Ra"), CSettingGroupList::Edit::Renamed);
    EXPECT_EQ(Names(), "Grupp 1,Grupp 2,Grupp 3,Ra");
    EXPECT_EQ(groups.Entries()[3], "Ra");
    EXPECT_EQ(settings.GetActiveGroupName(), "Ra");

    // Renaming changes the group of the entry being edited, whatever group the store had current.
    groups.Select(0);
    // Makes the store's current group differ from the edited entry, so a rename that went by the
    // current group would hit "Grupp 3".
    settings.SelectGroupByIndex(2);
    EXPECT_EQ(groups.Typed("Rapporter"), CSettingGroupList::Edit::Renamed);
    EXPECT_EQ(Names(), "Rapporter,Grupp 2,Grupp 3,Ra");
    // "Ra" was active before Select(0), so the active group has followed the entry being edited.
    EXPECT_EQ(settings.GetActiveGroupName(), "Rapporter");
}

TEST_F(SettingGroups, TenGroupsOfferNoNewEntryAndTypingRenamesTheCurrentOne) {
    // Ten groups are the limit. Index 9 is therefore a real group, not the entry for a new one,
    // and typing there must leave the count at 10.
    Make(10, 9);
    ASSERT_EQ(groups.Entries().size(), 10u);
    EXPECT_EQ(groups.Entries().Index("---------- Ny -----------"), wxNOT_FOUND);
    EXPECT_EQ(groups.GetGroupIndex(), 9);
    // No Select is needed first, as Refresh has put the list on the active group.
    EXPECT_EQ(groups.Typed("Sista"), CSettingGroupList::Edit::Renamed);
    EXPECT_EQ(settings.GetGroupCount(), 10);
    EXPECT_EQ(settings.GetGroupName(9), "Sista");
    EXPECT_EQ(settings.GetActiveGroupName(), "Sista");
}

// Lets a test save page choices into an application object and then look at its members and the
// profile. The environment variable and the profile outlast the fixture object, so they are reset
// on both sides of a test.
class SavingThePage : public ::testing::Test {
protected:
    // The fixture's members are constructed before this runs, so the data directory set here
    // counts for what the test body loads, not for app's constructor.
    void SetUp() override {
        RegisterProgramStrings();
        setenv("PELLORAN_DATA_DIR", testing_support::BuildDataDir().utf8_str(), 1);
        pf::ResetProfile();
    }
    void TearDown() override {
        unsetenv("PELLORAN_DATA_DIR");
        pf::ResetProfile();
    }
    // Choices that keep both languages as they are, so a test changes just what it is about. With
    // no languages loaded both indexes are -1, which SaveChoices takes as leaving the language
    // alone.
    settings_page::Choices Current() {
        settings_page::Choices c;
        c.reportLanguage = settings_page::LanguageIndex(app.m_languages, app.m_strLanguage);
        c.programLanguage = settings_page::LanguageIndex(app.m_languages, app.m_strAppLanguage);
        return c;
    }

    testing_support::TempHome home;
    CPelloraniaApp app;
};

TEST_F(SavingThePage, DateFormatGoesToTheProfileWithItsCountry) {
    // Indexed by date format, in the order of DateFormatNames: 0 is Finland with "FI", 3 is USA
    // with "US".
    const char* countries[] = {"FI", "SV", "GB", "US"};
    for (int format = 0; format < 4; ++format) {
        settings_page::Choices c = Current();
        c.dateFormat = format;
        settings_page::SaveChoices(app, c);
        EXPECT_EQ(app.m_nDateFormat, format);
        // The default -1 is no valid format, so a missing entry fails the check even when format
        // is 0.
        EXPECT_EQ(pf::GetProfileInt("Application Parameters", "Date Format", -1), format);
        EXPECT_EQ(pf::GetProfileString("Application Parameters", "Date Format Name"), countries[format]);
    }
}

TEST_F(SavingThePage, ANewReportLanguageReloadsTheTypesInIt) {
    // Fills m_languages, which the index lookups below need, and gives the Swedish text that the
    // save has to replace.
    ASSERT_TRUE(LoadTypesFile({app.m_tagDefinitions, app.m_reportTexts, app.m_languages}, app.m_strLanguage));
    EXPECT_EQ(GetReportText("ANC_HEADER"), "Antavla");
    settings_page::Choices c = Current();
    c.reportLanguage = settings_page::LanguageIndex(app.m_languages, "EN");
    // With -1 the save would keep the old language, and the failure would show only later, in the
    // report text.
    ASSERT_GE(c.reportLanguage, 0);
    // Differs from the new report language, so the save cannot mix up the two without being
    // noticed.
    c.programLanguage = settings_page::LanguageIndex(app.m_languages, "FI");
    c.textCharset = 2;
    c.ancestorNumbering = 1;
    c.showOnList = 1;
    settings_page::SaveChoices(app, c);
    EXPECT_EQ(app.m_strLanguage, "EN");
    // Nothing but SaveChoices has run since "Antavla" was read, so the save itself loaded the
    // types again.
    EXPECT_EQ(GetReportText("ANC_HEADER"), "Ancestor chart");
    EXPECT_EQ(app.m_strAppLanguage, "FI");
    EXPECT_EQ(app.m_nTextCharset, 2);
    EXPECT_EQ(app.m_nAncestorNumbering, 1);
    EXPECT_EQ(app.m_nShowOnList, 1);
}

TEST_F(SavingThePage, WithoutLanguagesBothLanguagesStay) {
    // No Types.txt: the lists are empty and nothing is chosen in them.
    app.m_strLanguage = "FI";
    app.m_strAppLanguage = "SE";
    settings_page::Choices c;
    c.reportLanguage = -1;
    c.programLanguage = -1;
    settings_page::SaveChoices(app, c);
    EXPECT_EQ(app.m_strLanguage, "FI");
    EXPECT_EQ(app.m_strAppLanguage, "SE");
    // Still empty because the report language did not change, so the save had no reason to load
    // the types.
    EXPECT_TRUE(app.m_reportTexts.empty());
}

}  // namespace
