#pragma once
// The commands that start an XML backup of an open database and a restore into a new database.
#include <vector>
#include <wx/string.h>

#include "core/PlugIns.h"

class CListDoc;

// The file types of the backup chooser, in the order the chooser lists them (counted from 1).
enum BackupFileType { kBackupCompressed = 1, kBackupPlain = 2, kBackupAllFiles = 3 };

// The name proposed for a backup, the one it will write: the database file's name without its last four
// characters and with the compressed backup's ending ("Släkt.plb" gives "Släkt.xml.gz"). A bare name would
// come back from the chooser with only the pattern's last part added ("Släkt.gz").
wxString BackupDefaultName(const wxString& databasePath);
// The chosen path ending in ".xml" (plain type) or ".xml.gz" (compressed): an ending ".xml.gz", ".gz" or
// ".xml" of the file name, as typed or as the chooser added it, gives way to it. With "Alla filer" a name
// with a '.' after its first character is kept as it is, and any other gets ".xml.gz".
wxString BackupPathWithExtension(const wxString& path, int fileType);

// "Säkerhetskopia": asks for the backup file and writes it on a worker thread behind the progress dialog.
void OnXmlBackup(CListDoc& doc);
// The main window's commands 60087 "Säkerhetskopia" (of the active database) and 60091 (restore), for the
// plug-in table.
std::vector<FrameCommand> BackupCommands();
