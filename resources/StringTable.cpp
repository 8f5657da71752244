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

    // Worker jobs and their progress dialog: titles, progress-line formats and the worker's failure message.
    {32917, "Tabell %d = %s"},
    {32918, "Tabell %d. %s"},
    {32919, "Tabellstrukturen förbereds"},
    {32920, "En rapport görs"},
    {32963, "Säkerhetskopiering pågår %s"},
    {32964, "Säkerhetskopia görs"},
    {32966, "Återtagning pågår: %s"},
    {32967, "Säkerhetskopians återtagning"},
    {32968, "Förbereder"},
    {32970,
     "Komprimerad säkerhetskopia (*.xml.gz)|*.xml.gz|Säkerhetskopior (*.xml)|*.xml|Alla filer (*.*)|*.*||"},
    {33190, "Arbetet avbröts av ett oväntat fel:\n%s"},
    // New databases, opening and compaction
    {32843, "Filen pelloran.new saknas.En ny databas kan inte skapas utan den"},
    {32844, "Tillämpningens filer (*.plb;*.vem)|*.plb;*.vem||"},
    {32878, "Filen %s kunden inte omdöpas"},
    {32972, "Släktdatabaser (*.plb)|*.plb|Alla databaser (*.*)|*.*||"},

    // Application commands: the family window's title, outside programs (their file filters and messages),
    // and the settings sheet (caption, date formats, the start-up database's filter, the new-group entry).
    {32838, "Familj"},
    {32827, "Textfilerna (*.txt)|*.txt|Alla filer (*.*)|*.*||"},
    {32841, "Jpeg filer (*.jpg,*.jpeg)|*.jpg;*.jpeg|Alla filer (*.*)|*.*||"},
    {32923, "Fo-filer (*.fo)|*.fo|Alla filer (*.*)|*.*||"},
    {32924, "Pdf-filer (*.pdf)|*.pdf|Rtf-filer (*.rtf)|*.rtf|Alla filer (*.*)|*.*||"},
    {32925,
     "Addressen för Apache FOP programmet har inte definierats på Inställnuingar sidan. Installera FOP och "
     "definera dess address."},
    {33002, "Start av GraphViz programmet lyckades inte"},
    {32784, "Vill du visa bilden"},
    {32866, "Programmets egenskaper"},
    {32867, "Finland/Sverige/England/USA"},
    {32921, "Släktdatabas (*.plb)|*.plb||"},
    {32984, "---------- Ny -----------"},
    {32983, "Enkel|Avrundad|Dubbelram|Dubbelrak-avrundad|Dubbelt avrundat"},

    // The older version's database: its file filter and the steps of its conversion.
    {32971, "Morvane 8.0's databaser (*.mdb)|*.mdb|Alla filer (*.*)|*.*||"},
    {32846, "Konverteringen börjar"},
    {32847, "Konverterar bilder"},
    {32848, "Konverterar personer"},
    {32852, "Konverterar släktskap"},
    {32853, "Städar litet"},
    {32854, "Färdigt!"},
    {32900, "%d släktskap hittades för obefintliga släktingar. Avlägsnat"},
    {33522, "Den äldre databasen läses"},
    {33523, "Läser %s"},

    // Person list: column headers, the row count, the context menu and the criteria dialog's lists.
    {32828, "Namn"},
    {32829, "Född"},
    {32830, "Död"},
    {32831, "Id"},
    {32915, "Grupp"},
    {32882, "%d Rader"},
    {33520, "Personlistan hämtas"},
    {33521, "Personer lästa: %d %s"},
    {40021, "Öppna personblocket"},
    {60090, "Rapporter"},
    {60043, "Bilda förfäderstabeller"},
    {60046, "Lägg till vyn"},
    {60088, "Personens uppgifter"},
    {40033, "Man"},
    {40034, "Kvinna"},
    {40079, "Man (tabell)"},
    {40080, "Kvinna (tabell)"},
    {32901, "Alla notiser"},
    {32959, "Alla individer"},
    {32817, "Vyn är inte tom. Den måste tömmas förrän den kan avlägsnas"},
    {32910, "Vyn innehåller %d personer"},
    {40078, "Var god välj vyn dit släktingarna skall samlas"},
    {60045, "Kontroll av vyer"},
    {40035, "Till/Redigera"},
    {32982, "Vill du kopiera %d personer från databasen %s till databasen %s"},
    {33221,
     "Personer kopieras mellan databaser med sammanslagningen av databaser, som ännu inte finns i "
     "programmet. "
     "Inga personer kopierades."},
    {32879, "Ingen teckensträng är vald"},
    {32880, "%d av fynden. Detta innebär inte nödvändigt samma som personernas antal."},
    // Deleting the selected persons, and the database window's commands that open the tools' sheets.
    {32904, "Personblocket för %s är öppet. Personen kan inte tas bort."},
    {32905,
     "%s eller åtminstone en av dennes släktingar är utlånad till en annan databas.  Personen kan inte "
     "avlägsna."},
    {32906, "Vill du avlägsna %s från databasen?"},
    {60069, "Databasens hjälpfunktioner"},
    // The database join ("Från en annan databas", and persons dropped from another database's list).
    {33006,
     "Databaserna som skall slås ihop har personer med gemensamma id-koder. Databaserna kan ej slås ihop. "
     "Den "
     "första gemensamma id-koden är %s"},
    {40077,
     "Granska\t%d personer i databasen kan vara samma som personer som hämtas; de finns nu i vyn %s.\n\nJa "
     "hämtar de %lld personerna och lägger dem i samma vy, så att du kan granska dem där. Nej hämtar "
     "ingenting."},
    {40010,
     "%d personer hämtades från %s till vyn %s. Du måste kopiera eventuella bildfiler manuellt till "
     "bildregistret i din databas."},
    {33492, "Databasen %s kan inte skrivas. Ingenting har ändrats."},
    {33493, "Hämtningen avbröts. Ingen person har kopierats."},
    {33494, "Personer hämtas från en annan databas"},
    {33495, "%s"},
    {33496, "Personerna jämförs"},
    {33497, "Personerna kopieras"},
    {33498, "Notiserna kopieras"},
    {33499, "Relationerna kopieras"},
    {33500, "Källorna och grupperna förenas"},
    {33765,
     "Personerna kan inte hämtas: deras nya id-nummer skulle bli större än %lld, det största som programmet "
     "kan "
     "läsa. Ingenting har ändrats."},
    {33766,
     "%d personer i databasen kan vara samma som personer i den andra databasen; de finns nu i vyn %s."},
    {33767, "Hämtning från %s: %lld värden i %s.%s var längre än %d tecken och kortades."},
    {33880, "Inga personer i databasen kan vara samma som personer i den andra databasen."},
    // The maintenance page "Id".
    {33491, "Id-koden \"%s\" blir längre än %d tecken. Inga id-koder har skapats."},
    {33769, "Id-koder skapades för %d enheter."},
    {33770, "%d id-koder fanns redan hos andra enheter och hoppades över."},
    {33771, "Vill du ta bort id-koderna från alla %lld enheter som har en? Det kan inte ångras."},
    {33772, "Vill du ta bort id-koderna från de %lld enheter i vyn som har en? Det kan inte ångras."},
    // The population-register file's header line.
    {32909, "Rad\tRefn\tFödd\tDöd\tNamn"},
    // The inflection file's reading: its progress dialog's title and line.
    {33560, "Böjningsfilen läses in"},
    {33561, "Rad %d  %s"},

    // Person editor: the save of a record whose row is gone, the date-qualifier list and the words between
    // the two dates of a range, and the answers of the relation checks (40051, 40055 and 40056 are
    // questions).
    {32883, "Notisen hittades inte"},
    {32885, "ungefär/beräknat/uppskattat/före/efter/från/till/mellan"},
    {32886, "vart"},
    {32887, "och"},
    {40045, "Kan inte förenas med sej själv"},
    {40046, "Felaktig funktion"},
    {40047, "En person kan inte vara sitt eget barn/sin egen förälder"},
    {40048, "En persons barn kan endast vara en person"},
    {40049, "För ung för att vara förälder"},
    {40050, "Förälder död vid barnets födelse"},
    {40051,
     "Barnet är en persons make/maka. Är du säker på, att du också vill förena personen som make/maka."},
    {40053, "Båda måste vara personer"},
    {40054, "Personerna måste vara man och kvinna"},
    {40055,
     "Maken/makan är personens barn eller förälder. Är du säker på, att du också vill förena personen som "
     "make/maka."},
    {40056, "Makarnas åldersskillnad är mer än 60 år. Vill du ändå spara"},
    {40057, "Maken/makan död"},
    // Relations by drag and drop: a person of another database, a child whose parent of that sex is known,
    // and a person lent out to another database.
    {32858, "Fönstret  godkänner bara personer från databasen %s"},
    {40059, "Barnets ena förälder är redan känd. Är det frågan om adoptivförälder?"},
    {33220, "%s är utlånad till en annan databas. Släktskapet kan inte ändras."},
    // The editor window: tab texts, the columns of the notice list and the relation lists, the sex list's
    // third entry, and the message for a unit that is not in the database.
    {32933, "Förteckning"},
    {32932, "Släktingar"},
    {32940, "Notis"},
    {32937, "Förklaring"},
    {32938, "Datum"},
    {32939, "Plats"},
    {32946, "Föräldrar"},
    {32945, "Barn"},
    {32944, "Makar"},
    {32935, "Född"},
    {32936, "Död"},
    {40036, "Okänt"},
    {33210, "Personen med nummer %d finns inte i databasen. Personblocket öppnas inte."},
    // Values refused rather than cut or dropped, by the editor and by "Ny person"; a drop that would make a
    // person his own ancestor, and one that repeats a parent.
    {33390, "Fältet \"%s\" får ha högst %d tecken. Ingenting har sparats."},
    {33391, "Datumet i fältet \"%s\" går inte att läsa: \"%s\"."},
    {33398, "Datumet i fältet \"%s\" går inte att läsa: \"%s\". Skriv det som %s."},
    {33399, "%s, %s eller %s"},
    {33427, "Datumet i fältet \"%s\" finns inte: månaden i \"%s\" har bara %d dagar."},
    {33428, "Ingenting har sparats."},
    {33429, "Ingen sökning har gjorts."},
    {33392, "%s är redan förfader till %s. En person kan inte bli sin egen förfader."},
    {33393, "%s är redan förälder till %s."},
    {33397,
     "Ändringarna i personblocket för %s går inte att spara. Vill du ändå avsluta? Ändringarna går då "
     "förlorade."},
    // The editing commands: removing a record, the sex of a married person, the notice printed before the
    // person, and the group and source dialogs.
    {32916, "Är du säker på, att du vill ta bort notisen"},
    {32922, "Är du säker på, att du vill ta bort släktskapsförhållandet"},
    {32890, "Personen är gift. Könet går inte att byta."},
    {60063, "Notisen skrivs ut före personen\nNotisen skrivs ut före personen"},
    {40044, "Grupp %s är i bruk %d för personen. Skall avlägsnas för alla?"},
    {32889,
     "Referensen är i bruk %d gånger. Avlägsnande tar bort referensen från alla ställen. Skall alla tas "
     "bort?"},
    {32899, "Användning: personer %d, notiser %d, släktskap %d"},
    // The editor's remaining commands: pictures and their folder, the viewer switch, a relative's context
    // menu, and the language list of the markup editor.
    {32974,
     "Bildfiler (*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.tiff)|*.gif;*.jpg;*.jpeg;*.png;*.bmp;*.tiff|Alla filer "
     "(*.*)|*.*||"},
    {33010, "Fil %s finns från förut. Den existerande filen används."},
    {40073, "Bildarkivet har inte definierats"},
    {60062, "Visa bilden i bildvisaren\nBildvisaren"},
    {60077, "Familj"},
    {32941, "Förval"},
    {32942, "Annan"},

    // GEDCOM export: the header's maker lines, the character sets, the file filter and the picture list.
    {32912, "ZZ-Software"},
    {32913, "www.zz-software.se"},
    {32778, "Förvalt teckensnitt |Ansel|Unicode - UTF-8|Unicode - UTF-16"},
    {32973, "Gedcom filer (*.ged)|*.ged|Alla filer (*.*)|*.*||"},
    {40075, "GEDCOM filen refererade till följande bildfiler som bör manuellt kopieras till mappen"},

    // Tree items and their definition pages: the sheet's title, the page captions, the sample text, the
    // selection titles of boxes, tables and texts, the message of an unreadable picture, and the standard
    // messages of a number field.
    {32814, "Definition av förvalda värden"},
    {32816, "Förfäder"},
    {32820, "Modelltext"},
    {32837, "Alla valda %s personer"},
    {32861, "Alla valda %s tabeller"},
    {32864, "Alla valda texter"},
    {32865, "Text"},
    {33001, "Bildfil %s är felaktig"},

    // The parish maps: the parish window, the location map and the parish service's answers.
    {32986, "Grannförsamlingar"},
    {32987, "Byar"},
    {32989, "Felaktig uppgift från servicen vid Finlands församlingar på adressen %s"},
    {32990, "Församlingen hittas inte"},
    {32992, "Mikrokort"},
    {32993, "Mikrofilmer"},
    {32994, "Svarta böcker"},
    {32995, "---- Alla personer ---"},
    {32996, "x,y koordinaterna saknas för följande församlingar"},
    {32997, "Platsen hittas inte från Finlands församlingars uppgifter"},
    {32998,
     "Finlands församlingars databas finns på servern %s och fordrar Internetkontakt. Har du "
     "Internetkontakt"},
    {32999, "Internetkontakten lyckades inte"},
    {33000, "Felaktigt svar från server %s"},
    {33240,
     "Släktträdet som fönstret öppnades från är stängt. Öppna fönstret på nytt med Tillägg karta i ett "
     "släktträd."},
    {33241, "Finlands församlingar"},
    {33242, "Väntar på svar från %s"},
    {33243, "Mappen %s för kartorna kan inte skapas: %s"},
    {33244, "(Texten är för lång och har förkortats: de första %d av %d tecken visas.)"},

    // Report output: a stylesheet that cannot be read or stops, a file that cannot be written, the progress
    // lines while the document is finished and written, and a stylesheet setting that names no file of this
    // computer.
    {32960, "XSL filen är felaktig \n\n%s"},
    {32981, "XSLT bearbetningen misslyckades. Orsaken skrivits till log-filen (om loggen är på)"},
    {40071, "Fel i filhanteringen"},
    {33009, "Formaterar rapporten....."},
    {32965, "Övriga uppgifter. Vänta ännu litet"},
    {33191, "Formatmallen %s används inte: bara en fil på den här datorn kan vara formatmall."},
    {33192, "%s: bilden ligger utanför databasens bildmapp och kopieras inte"},
    {33261, "Formatmallen %s blev inte färdig på %s och stoppades. Ingen rapport skrevs."},
    {33263, "%s: rapportens bilder kan inte sparas i %s. %d bilder saknas i rapporten."},
    {33264, "Bildfilen %s finns inte: bilden saknas i rapporten."},
    {33265, "XSLT-bearbetningen med %s misslyckades:\n\n%s"},
    {33266, "Formatmallen gav en tom rapport %s; den öppnas inte."},
    {33267, "%d förfäder längre bort än generation %d kom inte med i rapporten."},
    {33270, "Formatmallen %s stoppades: ett enda uttryck i den tog mer än %s steg. Ingen rapport skrevs."},
    {33271, "Formatmallen %s stoppades: den behövde mer än %s MB minne. Ingen rapport skrevs."},
    {33272, "Formatmallen %s stoppades: rapporten blev större än %s MB. Ingen rapport skrevs."},
    {33273,
     "Formatmallen %s stoppades: dess mallar anropade varandra i mer än %s nivåer. Ingen rapport skrevs."},
    {33274, "Formatmallen %s stoppades: den hade mer än %s variabler på en gång. Ingen rapport skrevs."},

    // The report sheet: the settings page's notice columns and empty stylesheet, the stylesheet chooser's
    // filter, the run page's file filters and messages, the tables page's count of numbered tables.
    {32948, "Notis"},
    {32949, "Namn"},
    {32950, "Huvudperson"},
    {32951, "Barn"},
    {32953, "XML-Fil"},
    {32979, "Rapportbearbetningar (*.%s.xsl)|*.%s.xsl|"},
    {32975, "Rapportfiler (*.%s)|*.%s|Alla filer (*.*)|*.*||"},
    {32976, "Xml filer (*.xml)|*.xml|Alla filer (*.*)|*.*||"},
    {40063, "Rapport är inte vald eller rapporten saknas"},
    {33250, "Ingen rapport gjordes: det fanns ingenting att skriva för det valda urvalet."},
    {33268, "Rapporten avbröts. Ingen rapportfil skrevs."},
    {33269, "Avbryt kom för sent: rapporten var redan skriven till %s."},
    {32840, "%d tabeller är skapade för huvudpersonen %s"},
    {33396, "Inga tabeller skapades för huvudpersonen %s: tabeller görs av en persons barn."},
    {33262,
     "Ättlingstabeller: numrera först huvudpersonens tabeller på sidan Rapporternas inställningar "
     "(Antal generationer, Verkställ)."},
    {33260,
     "Tabellnummer %d eller ett nummer efter det används redan av en annan numrering. Första lediga "
     "nummer är %d: numrera därifrån, eller töm tabellerna först."},

    // The SQL console of the maintenance sheet and its built-in repair commands: the command file filter,
    // the warning before a statement that may write, its count, a select into a view with more than one
    // column, the repair commands' answers, and the console's progress dialog and refusals.
    {32978, "SQL filer (*.sql)|*.sql|Alla filer (*.*)|*.*||"},
    {32903, "SQL-kommandot %s kan allvarligt skada din databas - är du säker på vad du menar göra?"},
    {32902, "Åtgärden inverkade på %d notiser"},
    {40070, "I select kommandot kan bara finnas ett utskriftsfält (united typ) då resultaten förs till vyn"},
    {33003, "De %d personerna i vyn har för många föräldrar"},
    {33004, "Pesoner i vyn har förfäder som barn"},
    {33005, "Inga fel hittades"},
    {33007, "Namn på personer i vyn har \"trimmats\""},
    {33008, "Referenser trimmats %d st och förenats %d st"},
    {33768, "tog bort %d medlemskap i vyer för personer som inte finns\r\n"},
    {33460, "Utför SQL -kommando"},
    {33461, "Kommandot körs. Avbryt stoppar det och ångrar dess ändringar."},
    {33462, "Kommandot innehåller mer än en SQL-sats. Konsolen kör en sats i taget; ingenting har utförts."},
    {33463,
     "Konsolen kör inte det här kommandot: den kopplar inte in eller ur andra databasfiler, komprimerar inte "
     "databasen (det gör Komprimera databasen), skapar inga triggrar eller vyer, ändrar inga "
     "databasinställningar och tar inte emot egna transaktionskommandon. Ingenting har ändrats."},
    {33760,
     "SQL-kommandot %s tar bort rader ur %s och tömmer hela tabellen om villkoret saknas eller alltid är "
     "sant. Det kan allvarligt skada din databas - är du säker på vad du menar göra?"},
    {33761,
     "Konsolen ändrar inte databasens uppbyggnad (%s): programmet kan inte öppna en databas där dess "
     "tabeller "
     "och index saknas eller är ändrade. Tillfälliga tabeller går bra. Ingenting har "
     "ändrats."},
    {33762,
     "Konsolen komprimerar inte databasen; det gör kommandot Komprimera databasen. Ingenting har ändrats."},
    {33763, "Konsolen kör inte funktionen %s: den ändrar databasprogrammet självt. Ingenting har ändrats."},
    {33764, "Kommandot avbröts. Ingenting har ändrats."},

    // The tree document: its properties sheet and a file of the wrong format (the shared family window's key
    // is the family window's title above).
    {32804, "Egenskaper"},
    {32856, "Fel filformat"},

    // The tree view: its context and drop menus, a drop of persons already in the tree, and the word before
    // the printed page number (none).
    {32794, "Avlägsna aktiva figurer\nAvlägsna aktiva figurer"},
    {32822, "Redigera egenskaper\nRedigera egenskaper"},
    {32823, "Återkalla egenskaper\nÅterkalla egenskaper"},
    {32833, "Välj alla över\nVälj alla över"},
    {32834, "Välj alla under\nVälj alla under"},
    {32835, "Välj alla till vänster\nVälj alla till vänster"},
    {32836, "Välj alla till höger\nVälj alla till höger"},
    {32791, "Välj person med make\nVälj person med make"},
    {32792, "Välj person med förfäder\nVälj person med förfäder"},
    {32793, "Välj person med ättlingar\nVälj person med ättlingar"},
    {32795, "Utöka antalet förfäder\nUtöka antalet förfäder"},
    {32796, "Utöka ättlingar\nUtöka ättlingar"},
    {40027, "Utöka tabellens ättlingar\nUtöka tabellens ättlingar"},
    {60033, "Flytta generationen till samma nivå\nFlytta generationen till samma nivå"},
    // The status text of a growth under way.
    {32839, "Generationer %d, personer %d"},
    {40029, "Till text\nTill text"},
    {60099, "Tillägg karta\nTillägg karta"},
    {60100, "Lägeskarta\nLägeskarta"},
    {60078, "Visa släktskapsförhållande\nVisa släktskapsförhållande"},
    {40023, "Kopiera person\nKopiera person"},
    {40026, "Kopiera tabellen\nKopiera tabellen"},
    {40030, "Kopiera personens familj\nKopiera personens familj"},
    {32868, "Personen (personerna) finns redan"},
    {32869, "Tabellen finns redan"},
    {32862, "För tabellen %s hittas inte"},
    {32943, "Register"},
    {32930, ""},
    {61712, "Enter an integer."},
    {61714, "Enter an integer between %1 and %2."},
};

}  // namespace

void RegisterProgramStrings() {
    pf::RegisterStringTable(kStrings, sizeof kStrings / sizeof kStrings[0]);
}

std::vector<unsigned> ProgramStringIds() {
    std::vector<unsigned> ids;
    for (const pf::StringTableEntry& entry : kStrings)
        ids.push_back(entry.id);
    return ids;
}
