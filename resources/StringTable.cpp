// The program's string table: numbered texts, registered with the platform layer at start-up.
#include "resources/StringTable.h"

#include "platform/StringTable.h"

namespace {

const pf::StringTableEntry kStrings[] = {
    {100, "OLE-initieringen misslyckades."},
    {57344, "Pellorania"},

    // Application start: document strings of the three templates ("\n"-separated: window title, document
    // name, File New name, filter name, extension, file-type id, file-type name), the locale and language
    // codes, the default report style sheet, and the first setting group's and figure styles' names.
    {125, "\nSläktdatabas\nDatabas\nSläktdatabas(*.plb)\n.plb\nPellorania.Document\nPellorania Database"},
    {126, "\nSläktträd\nTree\nSläktträd (*.vem) \n.vem\nPelloraniaTree.Document\nPellorania Tree Document"},
    {129, "\nPerson\nPerson\n\n\nPerson.Document\nPerson"},
    {40072, "swe"},
    {32911, "SE"},
    {32926, "Utskrift_med_ram.SE.xsl"},
    {32958, "Inställningar %d"},
    {32985, "Antaganden"},
    {40031, "Män"},
    {40032, "Kvinnor"},
    {60079, "Databasen är skrivskyddad"},

    // Main window: title, status-bar panes and the command strings of the toolbar ("prompt\ntooltip").
    {124, "Morvane 2004"},
    {32832, "                                                            "},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
    {57600, "Skapa ett nytt släktträd\nNytt släktträd"},
    {57601, "Öppna en släktdatabas eller ett släktträd\nÖppna"},
    {57603, "Spara det aktiva dokumentet\nSpara"},
    {57635, "Klipp ut markeringen och lägg den i Urklipp\nKlipp"},
    {57634, "Kopiera markeringen till Urklipp\nKopiera"},
    {57607, "Skriv ut det aktiva dokumentet\nSkriv ut"},
    {57642, "Välj alla personer\nVälj alla"},
    {57664, "Visa uppgifter om programmet\nUppgift"},
    {57665, "Avsluta programmet\nAvsluta"},
    {32772, "Förstora bild\nFörstora bild"},
    {32773, "Förminska bild\nFörminska bild"},
    {60036, "Lås sidan som skall utskrivas\nLås sidan som skall utskrivas"},
    {32774, "Lista som bild\nLista som bild"},
    {32776, "Som förteckning\nSom förteckning"},
    {32779, "Hämta fram figuren\nHämta fram figuren"},
    {32783, "För figuren bakom de andra\nFör figuren bakom de andra"},
    {40018, "Hämta uppgifterna från databasen\nHämta uppgifterna från databasen"},
    {40019, "Skapa en ny person\nSkapa en ny person"},
    {60080, "Skapa en ny individ\nSkapa en ny individ"},
    {60071, "Avlägsna valda personer\nAvlägsna valda personer"},
    {60050, "Visa textfält\nVisa textfält"},
    {60051, "Visa adressfält\nVisa adressfält"},
    {60052, "Visa bildfält\nVisa bildfält"},
    {60053, "Visa forskarens referensfält\nVisa forskarens referensfält"},
    {60059, "Visa referensfält\nVisa referensfält"},
    {59392, "Visa eller dölj tryckknappsbalken\nTryckknappsbalk"},
    {59393, "Visa eller dölj statusraden\nStatusrad"},
};

}  // namespace

void RegisterProgramStrings() { pf::RegisterStringTable(kStrings, sizeof kStrings / sizeof kStrings[0]); }
