<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de">
<context>
    <name>FindFile</name>
    <message>
        <location filename="../src/gui/finder/findfile.cpp" line="+99"/>
        <source>&amp;Search</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Reset</source>
        <translation>&amp;Zurücksetzen</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>1 file found</source>
        <translation>1 Datei gefunden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 files found</source>
        <translation>%1 Dateien gefunden</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Find Mp3s</source>
        <translation>MP3s suchen</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Search &amp;Criteria:</source>
        <translation>Such&amp;kriterien:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Files</source>
        <translation>Dateien</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Drives</source>
        <translation>Laufwerke</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&amp;Files Found:</source>
        <translation>&amp;Gefundene Dateien:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Files Found</source>
        <translation>Gefundene Dateien</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add All</source>
        <translation>Alle hinzu</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Exit</source>
        <translation>Schließen</translation>
    </message>
    <message>
        <location line="+143"/>
        <source>%1 cannot be opened: %2</source>
        <translation>%1 kann nicht geöffnet werden: %2</translation>
    </message>
    <message>
        <location line="+126"/>
        <source>You&apos;ve filled the list box. Abandoning search...</source>
        <translation>Das Listenfeld ist voll. Die Suche wird abgebrochen...</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>1 folder could not be read and was skipped:</source>
        <translation>1 Ordner konnte nicht gelesen werden und wurde übersprungen:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 folders could not be read and were skipped:</source>
        <translation>%1 Ordner konnten nicht gelesen werden und wurden übersprungen:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 (%2)</source>
        <extracomment>A folder that was skipped, and why it could not be read</extracomment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>and %1 more.</source>
        <translation>und %1 weitere.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>1 name holding a line break was left out: a playlist line cannot hold it.</source>
        <translation>1 Name mit einem Zeilenumbruch wurde ausgelassen: Eine Zeile der Wiedergabeliste kann ihn nicht enthalten.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 names holding a line break were left out: a playlist line cannot hold them.</source>
        <translation>%1 Namen mit einem Zeilenumbruch wurden ausgelassen: Eine Zeile der Wiedergabeliste kann sie nicht enthalten.</translation>
    </message>
</context>
<context>
    <name>QPlatformTheme</name>
    <message>
        <location filename="../src/gui/platform/messagebox.cpp" line="+23"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>app::CommandLine</name>
    <message>
        <location filename="../src/gui/app/commandline.cpp" line="+22"/>
        <source>Builds MP3 playlists and hands them to your music player.
Files given are added to the playlist in order; an .m3u or .m3u8 file adds its entries.
When Tunewell already runs on this display, the files go to it.</source>
        <translation>Erstellt MP3-Wiedergabelisten und übergibt sie an Ihren Musik-Player.
Angegebene Dateien werden der Reihe nach zur Wiedergabeliste hinzugefügt; eine .m3u- oder .m3u8-Datei fügt ihre Einträge hinzu.
Läuft Tunewell auf diesem Bildschirm bereits, gehen die Dateien an das laufende Programm.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Shows this help and exits.</source>
        <translation>Zeigt diese Hilfe an und beendet das Programm.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Shows the version and exits.</source>
        <translation>Zeigt die Version an und beendet das Programm.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>FILE</source>
        <extracomment>The name the help gives the files the program is started with</extracomment>
        <translation>DATEI</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>An MP3 file or an M3U playlist.</source>
        <translation>Eine MP3-Datei oder eine M3U-Wiedergabeliste.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>[FILE...]</source>
        <extracomment>How the Usage line shows the files: any number of FILE</extracomment>
        <translation>[DATEI...]</translation>
    </message>
</context>
<context>
    <name>app::CopyDialog</name>
    <message>
        <location filename="../src/gui/app/copydialog.cpp" line="+26"/>
        <source>Copy Playlist and Files</source>
        <translation>Wiedergabeliste und Dateien kopieren</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>1 file</source>
        <translation>1 Datei</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 files</source>
        <translation>%1 Dateien</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 (%2)</source>
        <extracomment>An entry left out of the copied playlist, and why</extracomment>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+12"/>
        <source>and %1 more.</source>
        <translation>und %1 weitere.</translation>
    </message>
    <message>
        <location line="-3"/>
        <source>%1 → %2</source>
        <extracomment>A file copied under the plain form of its name: its own name, and the one it got</extracomment>
        <translation>%1 → %2</translation>
    </message>
    <message>
        <location line="+88"/>
        <source>The folder the playlist and its files are copied to, such as a memory card</source>
        <translation>Der Ordner, in den die Wiedergabeliste und ihre Dateien kopiert werden, etwa eine Speicherkarte</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Chooses the destination folder</source>
        <translation>Wählt den Zielordner</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Destination &amp;folder:</source>
        <translation>&amp;Zielordner:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The name of the playlist written into the destination folder</source>
        <translation>Der Name der Wiedergabeliste, die in den Zielordner geschrieben wird</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Playlist file name:</source>
        <translation>Dateiname der &amp;Wiedergabeliste:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Number the files in playlist order</source>
        <translation>Dateien in der Reihenfolge der Wiedergabeliste &amp;nummerieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Names the copies 001, 002 and so on, for players that play a folder in name order</source>
        <translation>Benennt die Kopien 001, 002 usw., für Player, die einen Ordner nach Namen geordnet abspielen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Write titles from tags</source>
        <translation>Titel aus den Tags schreiben</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Writes an #EXTINF line with artist and title before each copy that has none, for players that show it</source>
        <translation>Schreibt vor jede Kopie ohne eine solche Zeile eine #EXTINF-Zeile mit Interpret und Titel, für Player, die sie anzeigen</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&amp;Copy</source>
        <translation>&amp;Kopieren</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Choose the Destination Folder</source>
        <translation>Zielordner auswählen</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Choose the folder to copy the playlist and its files to.</source>
        <translation>Wählen Sie den Ordner, in den die Wiedergabeliste und ihre Dateien kopiert werden sollen.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The folder %1 does not exist.</source>
        <translation>Der Ordner %1 existiert nicht.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The playlist file name is a name without a folder, such as playlist.m3u.</source>
        <translation>Der Dateiname der Wiedergabeliste ist ein Name ohne Ordner, etwa playlist.m3u.</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>%1 in %2 is the playlist being copied, which is never replaced. Type another name for the copied playlist.</source>
        <translation>%1 in %2 ist die Wiedergabeliste, die kopiert wird; sie wird nie ersetzt. Geben Sie einen anderen Namen für die kopierte Wiedergabeliste ein.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 already exists in %2. Replace it?</source>
        <translation>%1 ist in %2 bereits vorhanden. Ersetzen?</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Copied: %1 of %2.</source>
        <translation>Kopiert: %1 von %2.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The playlist %1 and %2 are in %3.</source>
        <translation>Die Wiedergabeliste %1 und %2 befinden sich in %3.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The folder takes only names fit for FAT, so some names were changed to fit.</source>
        <translation>Der Ordner nimmt nur Namen an, die für FAT taugen, daher wurden einige Namen angepasst.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The folder did not take these names, so the files were copied under plain ones:</source>
        <translation>Der Ordner hat diese Namen nicht angenommen, daher wurden die Dateien unter einfachen Namen kopiert:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The folder took neither the name nor a plain form of it for these files, which were left out of the playlist:</source>
        <translation>Der Ordner hat für diese Dateien weder den Namen noch eine einfache Form davon angenommen; sie wurden in der Wiedergabeliste ausgelassen:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The playlist was written without these entries, whose files are missing or cannot be read:</source>
        <translation>Die Wiedergabeliste wurde ohne diese Einträge geschrieben, deren Dateien fehlen oder nicht gelesen werden können:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The files do not fit in %1: they need %2, and %3 are free. Nothing was copied.</source>
        <translation>Die Dateien passen nicht in %1: Sie brauchen %2, frei sind %3. Es wurde nichts kopiert.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The folder %1 cannot be used (%2). Nothing was copied.</source>
        <translation>Der Ordner %1 kann nicht verwendet werden (%2). Es wurde nichts kopiert.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The copy stopped: %1 could not be written in %2 (%3). %4 The playlist was not written.</source>
        <translation>Das Kopieren wurde abgebrochen: %1 konnte nicht in %2 geschrieben werden (%3). %4 Die Wiedergabeliste wurde nicht geschrieben.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The copy was cancelled. %1 The playlist was not written.</source>
        <translation>Das Kopieren wurde abgebrochen. %1 Die Wiedergabeliste wurde nicht geschrieben.</translation>
    </message>
</context>
<context>
    <name>app::CopyJob</name>
    <message>
        <location filename="../src/gui/app/copyjob.cpp" line="+184"/>
        <source>every name like it is taken</source>
        <translation>alle Namen dieser Art sind vergeben</translation>
    </message>
</context>
<context>
    <name>app::CopyProgress</name>
    <message>
        <location filename="../src/gui/app/copydialog.cpp" line="-274"/>
        <source>Copying Playlist and Files</source>
        <translation>Wiedergabeliste und Dateien werden kopiert</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Bytes copied</source>
        <translation>Kopierte Bytes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Stops the copy; the files already complete stay</source>
        <translation>Bricht das Kopieren ab; bereits fertige Dateien bleiben erhalten</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Looking at the files...</source>
        <translation>Die Dateien werden geprüft...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>File %1 of %2: %3</source>
        <translation>Datei %1 von %2: %3</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Writing the playlist %1</source>
        <translation>Die Wiedergabeliste %1 wird geschrieben</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Stopping...</source>
        <translation>Wird abgebrochen...</translation>
    </message>
</context>
<context>
    <name>app::Instance</name>
    <message>
        <location filename="../src/gui/app/instance.cpp" line="+241"/>
        <source>it is not set</source>
        <translation>die Variable ist nicht gesetzt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is not an absolute path</source>
        <translation>%1 ist kein absoluter Pfad</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is not a folder</source>
        <translation>%1 ist kein Ordner</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 belongs to another user</source>
        <translation>%1 gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 has mode %2, not 0700</source>
        <translation>%1 hat die Zugriffsrechte %2, nicht 0700</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>XDG_RUNTIME_DIR is not a private folder (%1)</source>
        <translation>XDG_RUNTIME_DIR ist kein privater Ordner (%1)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>, and %1 could not be made (%2)</source>
        <translation>, und %1 konnte nicht angelegt werden (%2)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>, and %1</source>
        <translation>, und %1</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>%1 is too long</source>
        <translation>%1 ist zu lang</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 could not be made (%2)</source>
        <translation>%1 konnte nicht angelegt werden (%2)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>, and </source>
        <translation>, und </translation>
    </message>
    <message>
        <location line="+45"/>
        <source>%1 is too long for a socket, and %2</source>
        <translation>%1 ist zu lang für einen Socket, und %2</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>%1 could not be opened (%2)</source>
        <translation>%1 konnte nicht geöffnet werden (%2)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 could not be locked (%2)</source>
        <translation>%1 konnte nicht gesperrt werden (%2)</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>there is no place for the socket</source>
        <translation>es gibt keinen Ort für den Socket</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>cannot listen on %1 (%2)</source>
        <translation>kann nicht auf %1 lauschen (%2)</translation>
    </message>
</context>
<context>
    <name>app::Player</name>
    <message>
        <location filename="../src/gui/app/player.cpp" line="+38"/>
        <source>the folder %1 could not be made private (%2)</source>
        <translation>der Ordner %1 konnte nicht privat gemacht werden (%2)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the folder %1 could not be created</source>
        <translation>der Ordner %1 konnte nicht angelegt werden</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>it could not be read back (%1)</source>
        <translation>die Datei konnte nicht zurückgelesen werden (%1)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>it does not hold the line that was written</source>
        <translation>die Datei enthält nicht die geschriebene Zeile</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>The player could not be started.

Location: %1
Reason: %2</source>
        <translation>Der Player konnte nicht gestartet werden.

Pfad: %1
Grund: %2</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 names a Windows drive, not a file here.</source>
        <translation>%1 bezeichnet ein Windows-Laufwerk, keine Datei auf diesem Rechner.</translation>
    </message>
    <message>
        <location line="+11"/>
        <location line="+4"/>
        <source>%1 does not exist.</source>
        <translation>%1 existiert nicht.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 could not be read (%2).</source>
        <translation>%1 konnte nicht gelesen werden (%2).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is not a file.</source>
        <translation>%1 ist keine Datei.</translation>
    </message>
</context>
<context>
    <name>app::RelinkDialog</name>
    <message>
        <location filename="../src/gui/app/relinkdialog.cpp" line="+57"/>
        <source>Relink Missing Files</source>
        <translation>Fehlende Dateien neu verknüpfen</translation>
    </message>
    <message>
        <location line="+71"/>
        <source>%1 → ambiguous: %2 files of that name fit equally well</source>
        <extracomment>An entry for which several files of its name fit equally well</extracomment>
        <translation>%1 → mehrdeutig: %2 Dateien dieses Namens passen gleich gut</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 → %2</source>
        <extracomment>An entry and the file it would name from now on</extracomment>
        <translation>%1 → %2</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>&amp;Look in folder:</source>
        <translation>Suchen &amp;in Ordner:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The folder below which files of the missing entries&apos; names are looked for</source>
        <translation>Der Ordner, unter dem nach Dateien mit den Namen der fehlenden Einträge gesucht wird</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Browse...</source>
        <translation>&amp;Durchsuchen...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Chooses the folder to look in</source>
        <translation>Wählt den Ordner, in dem gesucht wird</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Search</source>
        <translation>&amp;Suchen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Looks below the folder for a file for each entry that names no file</source>
        <translation>Sucht unter dem Ordner eine Datei für jeden Eintrag, der keine Datei bezeichnet</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Files found</source>
        <translation>Gefundene Dateien</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Each ticked entry is rewritten to name the file after the arrow</source>
        <translation>Jeder angekreuzte Eintrag wird so umgeschrieben, dass er die Datei nach dem Pfeil bezeichnet</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&amp;Relink</source>
        <translation>&amp;Neu verknüpfen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Rewrites the ticked entries; one Undo takes it all back</source>
        <translation>Schreibt die angekreuzten Einträge um; ein Rückgängig nimmt alles zurück</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>Choose the Folder to Look In</source>
        <translation>Ordner für die Suche auswählen</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Choose the folder to look in.</source>
        <translation>Wählen Sie den Ordner, in dem gesucht werden soll.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The folder %1 does not exist.</source>
        <translation>Der Ordner %1 existiert nicht.</translation>
    </message>
    <message>
        <location line="+114"/>
        <source>Checking the files of the playlist... %1 of %2</source>
        <translation>Dateien der Wiedergabeliste werden geprüft... %1 von %2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Searching: %1 folders so far, now in %2</source>
        <translation>Suche: bisher %1 Ordner, jetzt in %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The search was stopped.</source>
        <translation>Die Suche wurde abgebrochen.</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>%1 of %2 missing files found</source>
        <translation>%1 von %2 fehlenden Dateien gefunden</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>1 entry fits several files equally well and is not relinked.</source>
        <translation>1 Eintrag passt gleich gut zu mehreren Dateien und wird nicht neu verknüpft.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 entries fit several files equally well and are not relinked.</source>
        <translation>%1 Einträge passen gleich gut zu mehreren Dateien und werden nicht neu verknüpft.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>1 folder could not be read and was skipped.</source>
        <translation>1 Ordner konnte nicht gelesen werden und wurde übersprungen.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 folders could not be read and were skipped.</source>
        <translation>%1 Ordner konnten nicht gelesen werden und wurden übersprungen.</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>The playlist changed meanwhile. Search again.</source>
        <translation>Die Wiedergabeliste hat sich inzwischen geändert. Bitte erneut suchen.</translation>
    </message>
</context>
<context>
    <name>app::Startup</name>
    <message>
        <location filename="../src/gui/app/startup.cpp" line="+65"/>
        <source>tunewell: the %1 could not be written (%2).</source>
        <translation>tunewell: Die Ausgabe von --%1 konnte nicht geschrieben werden (%2).</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>tunewell: %1
Try &quot;tunewell --help&quot;.</source>
        <translation>tunewell: %1
„tunewell --help“ liefert weitere Informationen.</translation>
    </message>
    <message>
        <location line="+11"/>
        <location line="+29"/>
        <source>tunewell: %1</source>
        <translation>tunewell: %1</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>tunewell: Tunewell runs on this display but does not answer; this start opens a window of its own.</source>
        <translation>tunewell: Tunewell läuft auf diesem Bildschirm, antwortet aber nicht; dieser Start öffnet ein eigenes Fenster.</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+7"/>
        <source>tunewell: %1; a later start will open a window of its own.</source>
        <translation>tunewell: %1; ein späterer Start öffnet ein eigenes Fenster.</translation>
    </message>
</context>
<context>
    <name>frmconfig</name>
    <message>
        <location filename="../src/gui/settings/frmconfig.cpp" line="+40"/>
        <source>When the icon in the system tray is left clicked it will allows you to select what mp3/m3u to play</source>
        <translation>Ein Linksklick auf das Symbol im Infobereich lässt Sie wählen, welche MP3-/M3U-Datei abgespielt wird</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Allow Mp3 list to be played if left clicked on icon in system tray</source>
        <translation>MP3-Liste bei Linksklick auf das Symbol im Infobereich abspielen</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Tunewell Setup </source>
        <translation>Tunewell einrichten </translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+3"/>
        <source>Mp3 Player Location</source>
        <translation>Pfad zum MP3-Player</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+22"/>
        <source>Browse</source>
        <translation>Durchsuchen</translation>
    </message>
    <message>
        <location line="-16"/>
        <source>Chooses the player program; now %1</source>
        <translation>Wählt das Wiedergabeprogramm; jetzt %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Left Clicking</source>
        <translation>Linksklick</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Playlist to play</source>
        <translation>Abzuspielende Wiedergabeliste</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Chooses the playlist to play</source>
        <translation>Wählt die abzuspielende Wiedergabeliste</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Autoplay List on Application Startup</source>
        <translation>Liste beim Programmstart abspielen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Apply</source>
        <translation>Anwenden</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Minimize Winplay on Startup</source>
        <translation>Winplay beim Start minimieren</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Report problems as the README explains.</source>
        <translation>Probleme melden: siehe README.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 The Tunewell developers</source>
        <translation>%1 Die Tunewell-Entwickler</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Tunewell 1,1</source>
        <translation>Tunewell 1,1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>No README was found beside the program.</source>
        <translation>Neben dem Programm wurde keine README-Datei gefunden.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>README file</source>
        <translation>README-Datei</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Statup in SystemTray</source>
        <translation>Im Infobereich starten</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Hide Winplay When Playing</source>
        <translation>Winplay beim Abspielen ausblenden</translation>
    </message>
    <message>
        <location line="+112"/>
        <source>Tunewell could not save its options to %1 (%2).</source>
        <translation>Tunewell konnte seine Einstellungen nicht in %1 speichern (%2).</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>WARNING: You have not saved changes. Do you wish to save changes</source>
        <translation>WARNUNG: Sie haben Änderungen nicht gespeichert. Möchten Sie die Änderungen speichern</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tolvane</source>
        <translation>Tolvane</translation>
    </message>
    <message>
        <location filename="../src/gui/settings/frmconfig_browse.cpp" line="+15"/>
        <source>Exe Files (*.exe) | *.exe</source>
        <translation>Exe-Dateien (*.exe) | *.exe</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>m3u Files (*.m3u)|*.m3u|MP3 Files (*.MP3)|*.mp3</source>
        <translation>m3u-Dateien (*.m3u)|*.m3u|MP3-Dateien (*.MP3)|*.mp3</translation>
    </message>
</context>
<context>
    <name>frmmain</name>
    <message>
        <location filename="../src/gui/app/frmmain.cpp" line="+72"/>
        <location line="+15"/>
        <source>Tunewell</source>
        <translation>Tunewell</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../src/gui/app/frmmain_history.cpp" line="+184"/>
        <source>Playlist</source>
        <translation>Wiedergabeliste</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Work list</source>
        <translation>Arbeitsliste</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Cover list</source>
        <translation>Abdeckliste</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>First</source>
        <translation>Anfang</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Down</source>
        <translation>Ab</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last</source>
        <translation>Ende</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Delete</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Play</source>
        <translation>Abspielen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Random</source>
        <translation>Mischen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save As..</source>
        <translation>Speichern..</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Play List</source>
        <translation>Liste spielen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Find</source>
        <translation>Suchen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Up</source>
        <translation>Auf</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Configure</source>
        <translation>Einrichten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>You must set your Mp3 player Location.</source>
        <translation>Sie müssen den Pfad zu Ihrem MP3-Player festlegen.</translation>
    </message>
    <message>
        <location filename="../src/gui/app/frmmain_history.cpp" line="-154"/>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Redo</source>
        <translation>Wiederherstellen</translation>
    </message>
    <message>
        <location line="+130"/>
        <source>Checking the files of the playlist...</source>
        <translation>Die Dateien der Wiedergabeliste werden geprüft...</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Restore Last Playlist</source>
        <translation>Letzte Wiedergabeliste wiederherstellen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Show Titles</source>
        <translation>Titel anzeigen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Remove Duplicates</source>
        <translation>Doppelte entfernen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remove Missing Files</source>
        <translation>Fehlende Dateien entfernen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add Titles from Tags</source>
        <translation>Titel aus den Tags hinzufügen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Sort by Path</source>
        <translation>Nach Pfad sortieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sort by File Name</source>
        <translation>Nach Dateiname sortieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sort by Artist and Album</source>
        <translation>Nach Interpret und Album sortieren</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reverse Order</source>
        <translation>Reihenfolge umkehren</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Make Paths Absolute</source>
        <translation>Pfade absolut machen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Make Paths Relative</source>
        <translation>Pfade relativ machen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Relink Missing Files...</source>
        <translation>Fehlende Dateien neu verknüpfen...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Copy Playlist and Files to Folder...</source>
        <translation>Wiedergabeliste und Dateien in Ordner kopieren...</translation>
    </message>
    <message>
        <location filename="../src/gui/app/frmmain_open.cpp" line="+86"/>
        <source>%1 was not added: its name holds a line break.</source>
        <translation>%1 wurde nicht hinzugefügt: Sein Name enthält einen Zeilenumbruch.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 does not exist.</source>
        <translation>%1 existiert nicht.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 could not be read (%2).</source>
        <translation>%1 konnte nicht gelesen werden (%2).</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is a folder; folders are not added.</source>
        <translation>%1 ist ein Ordner; Ordner werden nicht hinzugefügt.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 is %2, not a regular file.</source>
        <translation>%1 ist %2, keine reguläre Datei.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>... and %1 more.</source>
        <translation>... und %1 weitere.</translation>
    </message>
    <message>
        <location filename="../src/gui/app/frmmain_player.cpp" line="+24"/>
        <location filename="../src/gui/app/frmmain_playlist.cpp" line="+35"/>
        <source>m3u Files (*.m3u) | *.m3u</source>
        <translation>m3u-Dateien (*.m3u) | *.m3u</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>MP3 Files (*.mp3)|*.mp3|m3u Files (*.m3u)|*.m3u</source>
        <translation>MP3-Dateien (*.mp3)|*.mp3|m3u-Dateien (*.m3u)|*.m3u</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>The temporary playlist could not be written, so the player was not started.

%1</source>
        <translation>Die vorläufige Wiedergabeliste konnte nicht geschrieben werden, daher wurde der Player nicht gestartet.

%1</translation>
    </message>
    <message>
        <location filename="../src/gui/app/frmmain_playlist.cpp" line="-1"/>
        <source>MP3 Files (*.mp3) | *.mp3</source>
        <translation>MP3-Dateien (*.mp3) | *.mp3</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>1 dropped folder was skipped: folders are not added, only files.</source>
        <translation>1 abgelegter Ordner wurde übersprungen: Ordner werden nicht hinzugefügt, nur Dateien.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 dropped folders were skipped: folders are not added, only files.</source>
        <translation>%1 abgelegte Ordner wurden übersprungen: Ordner werden nicht hinzugefügt, nur Dateien.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>1 dropped item was skipped: only local files whose names hold no line break can be added.</source>
        <translation>1 abgelegtes Element wurde übersprungen: Nur lokale Dateien, deren Namen keinen Zeilenumbruch enthalten, können hinzugefügt werden.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 dropped items were skipped: only local files whose names hold no line break can be added.</source>
        <translation>%1 abgelegte Elemente wurden übersprungen: Nur lokale Dateien, deren Namen keinen Zeilenumbruch enthalten, können hinzugefügt werden.</translation>
    </message>
    <message>
        <location line="+88"/>
        <source>Nothing was added: the playlist would hold %1 entries, and a playlist holds at most %2.</source>
        <translation>Es wurde nichts hinzugefügt: Die Wiedergabeliste hätte %1 Einträge, und eine Wiedergabeliste fasst höchstens %2.</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>%1 was not added: only files whose names hold no line break can be added.</source>
        <translation>%1 wurde nicht hinzugefügt: Nur Dateien, deren Namen keinen Zeilenumbruch enthalten, können hinzugefügt werden.</translation>
    </message>
    <message>
        <location line="+102"/>
        <source>The playlist was not saved: %1 could not be written (%2).</source>
        <translation>Die Wiedergabeliste wurde nicht gespeichert: %1 konnte nicht geschrieben werden (%2).</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>Saving the playlist...</source>
        <translation>Wiedergabeliste wird gespeichert...</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>The playlist was not loaded: %1</source>
        <translation>Die Wiedergabeliste wurde nicht geladen: %1</translation>
    </message>
</context>
<context>
    <name>platform::BoundedRead</name>
    <message>
        <location filename="../src/base/platform/boundedread.cpp" line="+30"/>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a named pipe</source>
        <translation>eine benannte Pipe</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
</context>
<context>
    <name>platform::Display</name>
    <message>
        <location filename="../src/gui/platform/display.cpp" line="+21"/>
        <source>no display found (DISPLAY is not set); start Tunewell from a desktop session.</source>
        <translation>keine Anzeige gefunden (DISPLAY ist nicht gesetzt); starten Sie Tunewell in einer Desktop-Sitzung.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>cannot open the display %1; start Tunewell from a desktop session.</source>
        <translation>die Anzeige %1 kann nicht geöffnet werden; starten Sie Tunewell in einer Desktop-Sitzung.</translation>
    </message>
</context>
<context>
    <name>platform::FileCopy</name>
    <message>
        <location filename="../src/base/platform/filecopy.cpp" line="+201"/>
        <source>it is a folder</source>
        <translation>es ist ein Ordner</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+135"/>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
</context>
<context>
    <name>platform::FileDialogs</name>
    <message>
        <location filename="../src/gui/platform/filedialog.cpp" line="+241"/>
        <source>Please Select a Command Prompt</source>
        <translation>Bitte eine Eingabeaufforderung auswählen</translation>
    </message>
    <message>
        <location filename="../src/gui/platform/filedialog.h" line="+21"/>
        <source>Programs</source>
        <translation>Programme</translation>
    </message>
</context>
<context>
    <name>platform::KeyNotation</name>
    <message>
        <location filename="../src/base/platform/keynotation.cpp" line="+85"/>
        <source>%1 at position %2</source>
        <translation>%1 an Position %2</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>unmatched &quot;)&quot;</source>
        <translation>&quot;)&quot; ohne Gegenstück</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>groups nested more than %1 deep</source>
        <translation>Gruppen mehr als %1 Ebenen tief verschachtelt</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>unclosed &quot;(&quot;</source>
        <translation>nicht geschlossenes &quot;(&quot;</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>unmatched &quot;}&quot;</source>
        <translation>&quot;}&quot; ohne Gegenstück</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>control character</source>
        <translation>Steuerzeichen</translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+5"/>
        <source>unclosed &quot;{&quot;</source>
        <translation>nicht geschlossenes &quot;{&quot;</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>unknown key name &quot;%1&quot;</source>
        <translation>unbekannter Tastenname &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>bad repeat count &quot;%1&quot; (1 to %2)</source>
        <translation>ungültige Wiederholungszahl &quot;%1&quot; (1 bis %2)</translation>
    </message>
</context>
<context>
    <name>platform::Keystrokes</name>
    <message>
        <location filename="../src/gui/platform/keystrokes.cpp" line="+34"/>
        <source>Tunewell: %1; the player&apos;s window is left as it is.</source>
        <translation>Tunewell: %1; das Fenster des Players bleibt, wie es ist.</translation>
    </message>
    <message>
        <location filename="../src/gui/platform/keystrokes_x11.cpp" line="+179"/>
        <source>Tunewell: keys &quot;%1&quot; not sent: %2</source>
        <translation>Tunewell: Tasten &quot;%1&quot; nicht gesendet: %2</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Tunewell: keys &quot;%1&quot; not sent: no key for a character</source>
        <translation>Tunewell: Tasten &quot;%1&quot; nicht gesendet: keine Taste für ein Zeichen</translation>
    </message>
    <message>
        <location line="+192"/>
        <source>no X11 display on this platform</source>
        <translation>keine X11-Anzeige auf dieser Plattform</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>no X11 display to send keys to</source>
        <translation>keine X11-Anzeige, an die Tasten gesendet werden können</translation>
    </message>
</context>
<context>
    <name>platform::OptionStore</name>
    <message>
        <location filename="../src/base/platform/optionstore.cpp" line="+343"/>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <location line="+24"/>
        <location line="+35"/>
        <source>access denied</source>
        <translation>Zugriff verweigert</translation>
    </message>
    <message>
        <location line="-34"/>
        <location line="+6"/>
        <source>the file is not in a readable format</source>
        <translation>die Datei hat kein lesbares Format</translation>
    </message>
</context>
<context>
    <name>platform::Process</name>
    <message>
        <location filename="../src/base/platform/process.cpp" line="+24"/>
        <source>no player location is set</source>
        <translation>es ist kein Pfad zum Player festgelegt</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+5"/>
        <source>there is no such file</source>
        <translation>diese Datei gibt es nicht</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>it is a link to a file that does not exist</source>
        <translation>es ist eine Verknüpfung auf eine Datei, die es nicht gibt</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>it is a folder, not a program</source>
        <translation>es ist ein Ordner, kein Programm</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>it is not a regular file</source>
        <translation>es ist keine reguläre Datei</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the file is not marked as executable</source>
        <translation>die Datei ist nicht als ausführbar markiert</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>the system could not run it</source>
        <translation>das System konnte es nicht ausführen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the system could not run it (%1)</source>
        <translation>das System konnte es nicht ausführen (%1)</translation>
    </message>
</context>
<context>
    <name>platform::SafeFile</name>
    <message>
        <location filename="../src/base/platform/safefile.cpp" line="+97"/>
        <source>there is no cache folder</source>
        <translation>es gibt keinen Cache-Ordner</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 could not be made (%2)</source>
        <translation>%1 konnte nicht angelegt werden (%2)</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+123"/>
        <location line="+6"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="-124"/>
        <source>%1 is not a folder of this user&apos;s alone</source>
        <translation>%1 ist kein Ordner, der allein diesem Benutzer gehört</translation>
    </message>
    <message>
        <location line="+220"/>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the folder takes no new file, and the old content could not be kept for putting it back (%1)</source>
        <translation>der Ordner nimmt keine neue Datei auf, und der alte Inhalt konnte nicht zum Wiederherstellen aufbewahrt werden (%1)</translation>
    </message>
    <message>
        <location line="+92"/>
        <source>%1; the old content was put back</source>
        <translation>%1; der alte Inhalt wurde wiederhergestellt</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1; the old content could not be put back either (%2), so the file may be damaged; the old content is kept in %3</source>
        <translation>%1; auch der alte Inhalt konnte nicht wiederhergestellt werden (%2), daher ist die Datei womöglich beschädigt; der alte Inhalt liegt in %3</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>it is %1, not a regular file</source>
        <translation>es ist %1, keine reguläre Datei</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>the folder belongs to another user</source>
        <translation>der Ordner gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>other users may write into the folder</source>
        <translation>andere Benutzer dürfen in den Ordner schreiben</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>it is a symbolic link</source>
        <translation>es ist ein symbolischer Link</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>it is not a regular file</source>
        <translation>es ist keine reguläre Datei</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>it belongs to another user</source>
        <translation>es gehört einem anderen Benutzer</translation>
    </message>
    <message>
        <location line="+79"/>
        <source>%1 holds the new playlist whole.</source>
        <translation>%1 enthält die neue Wiedergabeliste vollständig.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 was not saved; it holds its old content, as before.</source>
        <translation>%1 wurde nicht gespeichert; die Datei enthält wie zuvor ihren alten Inhalt.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 was not saved; its old content was put back.</source>
        <translation>%1 wurde nicht gespeichert; der alte Inhalt wurde wiederhergestellt.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 may be damaged: its old content could not be put back (%2). It is kept in %3.</source>
        <translation>%1 ist möglicherweise beschädigt: Der alte Inhalt konnte nicht wiederhergestellt werden (%2). Er ist in %3 aufbewahrt.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is no longer the file that was saved over and was left as it is; its content from before the save is kept in %2.</source>
        <translation>%1 ist nicht mehr die Datei, die überschrieben wurde, und blieb unverändert; ihr Inhalt von vor dem Speichern ist in %2 aufbewahrt.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The record %1 of a save could not be read and was left where it is.</source>
        <translation>Der Speichervermerk %1 konnte nicht gelesen werden und wurde an seinem Ort belassen.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Tunewell ended before a save over an existing playlist was complete.</source>
        <translation>Tunewell wurde beendet, bevor das Speichern über eine vorhandene Wiedergabeliste abgeschlossen war.</translation>
    </message>
</context>
<context>
    <name>playlist::CopyPlan</name>
    <message>
        <location filename="../src/base/playlist/copyplan.cpp" line="+219"/>
        <source>a Windows drive or share, not a file here</source>
        <translation>ein Windows-Laufwerk oder eine Freigabe, keine Datei auf diesem Rechner</translation>
    </message>
</context>
<context>
    <name>playlist::Editor</name>
    <message>
        <location filename="../src/base/playlist/editor.cpp" line="+159"/>
        <location line="+2"/>
        <source>Add</source>
        <translation>Hinzufügen</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Drop</source>
        <translation>Ablegen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Open</source>
        <translation>Öffnen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Delete</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>First</source>
        <translation>Zum Anfang</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Up</source>
        <translation>Nach oben</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Down</source>
        <translation>Nach unten</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last</source>
        <translation>Zum Ende</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Random</source>
        <translation>Mischen</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Load</source>
        <translation>Laden</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Restore Last Playlist</source>
        <translation>Letzte Wiedergabeliste wiederherstellen</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Save As..</source>
        <translation>Speichern unter..</translation>
    </message>
    <message>
        <location line="+82"/>
        <source>Remove Duplicates</source>
        <translation>Doppelte entfernen</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Remove Missing Files</source>
        <translation>Fehlende Dateien entfernen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Sort by Path</source>
        <translation>Nach Pfad sortieren</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Sort by File Name</source>
        <translation>Nach Dateiname sortieren</translation>
    </message>
    <message>
        <location line="+84"/>
        <source>Reverse Order</source>
        <translation>Reihenfolge umkehren</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Add Titles from Tags</source>
        <translation>Titel aus den Tags hinzufügen</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Sort by Artist and Album</source>
        <translation>Nach Interpret und Album sortieren</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Make Paths Absolute</source>
        <translation>Pfade absolut machen</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Make Paths Relative</source>
        <translation>Pfade relativ machen</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Relink Missing Files</source>
        <translation>Fehlende Dateien neu verknüpfen</translation>
    </message>
</context>
<context>
    <name>playlist::M3u</name>
    <message>
        <location filename="../src/base/playlist/m3u.cpp" line="+193"/>
        <source>%1 could not be read (%2).</source>
        <translation>%1 konnte nicht gelesen werden (%2).</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is %2, not a playlist file.</source>
        <translation>%1 ist %2, keine Wiedergabelistendatei.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 grew beyond %2 bytes while it was read, and no playlist file is larger.</source>
        <translation>%1 ist beim Lesen über %2 Bytes gewachsen, und keine Wiedergabelistendatei ist größer.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 is %2 bytes, and no playlist file is larger than %3 bytes.</source>
        <translation>%1 ist %2 Bytes groß, und keine Wiedergabelistendatei ist größer als %3 Bytes.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 begins as UTF-16 text but is not valid UTF-16, so it was not read.</source>
        <translation>%1 beginnt als UTF-16-Text, ist aber kein gültiges UTF-16 und wurde daher nicht gelesen.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 holds more than %2 lines, and a playlist holds at most %2 entries.</source>
        <translation>%1 enthält mehr als %2 Zeilen, und eine Wiedergabeliste fasst höchstens %2 Einträge.</translation>
    </message>
    <message>
        <location filename="../src/base/playlist/m3u.h" line="+24"/>
        <source>m3u8 Files (*.m3u8)|*.m3u8</source>
        <translation>m3u8-Dateien (*.m3u8)|*.m3u8</translation>
    </message>
</context>
<context>
    <name>playlist::Songs</name>
    <message>
        <location filename="../src/base/playlist/songs.cpp" line="+133"/>
        <source>Artist: %1</source>
        <translation>Interpret: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Title: %1</source>
        <translation>Titel: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Album: %1</source>
        <translation>Album: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Length: %1</source>
        <translation>Länge: %1</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>1 song</source>
        <translation>1 Titel</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 songs</source>
        <translation>%1 Titel</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 h %2 min</source>
        <translation>%1 h %2 min</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 min</source>
        <translation>%1 min</translation>
    </message>
    <message>
        <location line="+3"/>
        <source> (1 without a known length)</source>
        <translation> (1 ohne bekannte Länge)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> (%1 without a known length)</source>
        <translation> (%1 ohne bekannte Länge)</translation>
    </message>
</context>
</TS>
