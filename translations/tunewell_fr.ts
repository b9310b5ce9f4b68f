<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>FindFile</name>
    <message>
        <location filename="../src/gui/finder/findfile.cpp" line="+99"/>
        <source>&amp;Search</source>
        <translation>&amp;Rechercher</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Reset</source>
        <translation>&amp;Réinitialiser</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>1 file found</source>
        <translation>1 fichier trouvé</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 files found</source>
        <translation>%1 fichiers trouvés</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Find Mp3s</source>
        <translation>Rechercher des MP3</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>Search &amp;Criteria:</source>
        <translation>&amp;Critères&#xa0;:</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Files</source>
        <translation>Fichiers</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Folders</source>
        <translation>Dossiers</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Drives</source>
        <translation>Lecteurs</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>&amp;Files Found:</source>
        <translation>&amp;Fichiers trouvés&#xa0;:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Files Found</source>
        <translation>Fichiers trouvés</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add All</source>
        <translation>Tout ajouter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Exit</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <location line="+143"/>
        <source>%1 cannot be opened: %2</source>
        <translation>Impossible d&apos;ouvrir %1&#xa0;: %2</translation>
    </message>
    <message>
        <location line="+126"/>
        <source>You&apos;ve filled the list box. Abandoning search...</source>
        <translation>La liste est pleine. Abandon de la recherche...</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>1 folder could not be read and was skipped:</source>
        <translation>1 dossier n&apos;a pas pu être lu et a été ignoré&#xa0;:</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 folders could not be read and were skipped:</source>
        <translation>%1 dossiers n&apos;ont pas pu être lus et ont été ignorés&#xa0;:</translation>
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
        <translation>et %1 de plus.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>1 name holding a line break was left out: a playlist line cannot hold it.</source>
        <translation>1 nom contenant un saut de ligne a été omis&#xa0;: une ligne de liste de lecture ne peut pas le contenir.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 names holding a line break were left out: a playlist line cannot hold them.</source>
        <translation>%1 noms contenant un saut de ligne ont été omis&#xa0;: une ligne de liste de lecture ne peut pas les contenir.</translation>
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
        <translation>Crée des listes de lecture MP3 et les transmet à votre lecteur de musique.
Les fichiers indiqués sont ajoutés à la liste de lecture dans l&apos;ordre&#xa0;; un fichier .m3u ou .m3u8 ajoute ses entrées.
Si Tunewell fonctionne déjà sur cet écran, les fichiers lui sont transmis.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Shows this help and exits.</source>
        <translation>Affiche cette aide et quitte.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Shows the version and exits.</source>
        <translation>Affiche la version et quitte.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>FILE</source>
        <extracomment>The name the help gives the files the program is started with</extracomment>
        <translation>FICHIER</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>An MP3 file or an M3U playlist.</source>
        <translation>Un fichier MP3 ou une liste de lecture M3U.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>[FILE...]</source>
        <extracomment>How the Usage line shows the files: any number of FILE</extracomment>
        <translation>[FICHIER...]</translation>
    </message>
</context>
<context>
    <name>app::CopyDialog</name>
    <message>
        <location filename="../src/gui/app/copydialog.cpp" line="+26"/>
        <source>Copy Playlist and Files</source>
        <translation>Copier la liste de lecture et les fichiers</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>1 file</source>
        <translation>1 fichier</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 files</source>
        <translation>%1 fichiers</translation>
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
        <translation>et %1 de plus.</translation>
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
        <translation>Le dossier dans lequel la liste de lecture et ses fichiers sont copiés, par exemple une carte mémoire</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Browse...</source>
        <translation>&amp;Parcourir...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Chooses the destination folder</source>
        <translation>Choisit le dossier de destination</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Destination &amp;folder:</source>
        <translation>&amp;Dossier de destination&#xa0;:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The name of the playlist written into the destination folder</source>
        <translation>Le nom de la liste de lecture écrite dans le dossier de destination</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Playlist file name:</source>
        <translation>Nom du fichier de la &amp;liste de lecture&#xa0;:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>&amp;Number the files in playlist order</source>
        <translation>&amp;Numéroter les fichiers dans l&apos;ordre de la liste</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Names the copies 001, 002 and so on, for players that play a folder in name order</source>
        <translation>Nomme les copies 001, 002, etc., pour les lecteurs qui lisent un dossier dans l&apos;ordre des noms</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Write titles from tags</source>
        <translation>Écrire les titres depuis les étiquettes</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Writes an #EXTINF line with artist and title before each copy that has none, for players that show it</source>
        <translation>Écrit avant chaque copie qui n’en a pas une ligne #EXTINF avec l’artiste et le titre, pour les lecteurs qui l’affichent</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&amp;Copy</source>
        <translation>&amp;Copier</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>Choose the Destination Folder</source>
        <translation>Choisir le dossier de destination</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Choose the folder to copy the playlist and its files to.</source>
        <translation>Choisissez le dossier où copier la liste de lecture et ses fichiers.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The folder %1 does not exist.</source>
        <translation>Le dossier %1 n&apos;existe pas.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>The playlist file name is a name without a folder, such as playlist.m3u.</source>
        <translation>Le nom du fichier de la liste de lecture est un nom sans dossier, par exemple playlist.m3u.</translation>
    </message>
    <message>
        <location line="+55"/>
        <source>%1 in %2 is the playlist being copied, which is never replaced. Type another name for the copied playlist.</source>
        <translation>%1 dans %2 est la liste de lecture copiée, qui n&apos;est jamais remplacée. Saisissez un autre nom pour la liste de lecture copiée.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 already exists in %2. Replace it?</source>
        <translation>%1 existe déjà dans %2. Le remplacer&#xa0;?</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Copied: %1 of %2.</source>
        <translation>Copiés&#xa0;: %1 sur %2.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The playlist %1 and %2 are in %3.</source>
        <translation>La liste de lecture %1 et %2 se trouvent dans %3.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The folder takes only names fit for FAT, so some names were changed to fit.</source>
        <translation>Le dossier n&apos;accepte que des noms compatibles avec FAT, certains noms ont donc été adaptés.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The folder did not take these names, so the files were copied under plain ones:</source>
        <translation>Le dossier n&apos;a pas accepté ces noms, les fichiers ont donc été copiés sous des noms simples&#xa0;:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The folder took neither the name nor a plain form of it for these files, which were left out of the playlist:</source>
        <translation>Le dossier n&apos;a accepté ni le nom ni une forme simple de celui-ci pour ces fichiers, qui ont été laissés hors de la liste de lecture&#xa0;:</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The playlist was written without these entries, whose files are missing or cannot be read:</source>
        <translation>La liste de lecture a été écrite sans ces entrées, dont les fichiers sont absents ou illisibles&#xa0;:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>The files do not fit in %1: they need %2, and %3 are free. Nothing was copied.</source>
        <translation>Les fichiers ne tiennent pas dans %1&#xa0;: ils nécessitent %2, et %3 sont libres. Rien n&apos;a été copié.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The folder %1 cannot be used (%2). Nothing was copied.</source>
        <translation>Le dossier %1 ne peut pas être utilisé (%2). Rien n&apos;a été copié.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>The copy stopped: %1 could not be written in %2 (%3). %4 The playlist was not written.</source>
        <translation>La copie s&apos;est arrêtée&#xa0;: %1 n&apos;a pas pu être écrit dans %2 (%3). %4 La liste de lecture n&apos;a pas été écrite.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The copy was cancelled. %1 The playlist was not written.</source>
        <translation>La copie a été annulée. %1 La liste de lecture n&apos;a pas été écrite.</translation>
    </message>
</context>
<context>
    <name>app::CopyJob</name>
    <message>
        <location filename="../src/gui/app/copyjob.cpp" line="+184"/>
        <source>every name like it is taken</source>
        <translation>tous les noms de ce genre sont pris</translation>
    </message>
</context>
<context>
    <name>app::CopyProgress</name>
    <message>
        <location filename="../src/gui/app/copydialog.cpp" line="-274"/>
        <source>Copying Playlist and Files</source>
        <translation>Copie de la liste de lecture et des fichiers</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Bytes copied</source>
        <translation>Octets copiés</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Stops the copy; the files already complete stay</source>
        <translation>Arrête la copie&#xa0;; les fichiers déjà terminés sont conservés</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>Looking at the files...</source>
        <translation>Examen des fichiers...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>File %1 of %2: %3</source>
        <translation>Fichier %1 sur %2&#xa0;: %3</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Writing the playlist %1</source>
        <translation>Écriture de la liste de lecture %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Stopping...</source>
        <translation>Arrêt en cours...</translation>
    </message>
</context>
<context>
    <name>app::Instance</name>
    <message>
        <location filename="../src/gui/app/instance.cpp" line="+241"/>
        <source>it is not set</source>
        <translation>la variable n&apos;est pas définie</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is not an absolute path</source>
        <translation>%1 n&apos;est pas un chemin absolu</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is not a folder</source>
        <translation>%1 n&apos;est pas un dossier</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 belongs to another user</source>
        <translation>%1 appartient à un autre utilisateur</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 has mode %2, not 0700</source>
        <translation>%1 a les droits %2 et non 0700</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>XDG_RUNTIME_DIR is not a private folder (%1)</source>
        <translation>XDG_RUNTIME_DIR n&apos;est pas un dossier privé (%1)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>, and %1 could not be made (%2)</source>
        <translation>, et %1 n&apos;a pas pu être créé (%2)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>, and %1</source>
        <translation>, et %1</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>%1 is too long</source>
        <translation>%1 est trop long</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 could not be made (%2)</source>
        <translation>%1 n&apos;a pas pu être créé (%2)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>, and </source>
        <translation>, et </translation>
    </message>
    <message>
        <location line="+45"/>
        <source>%1 is too long for a socket, and %2</source>
        <translation>%1 est trop long pour un socket, et %2</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>%1 could not be opened (%2)</source>
        <translation>%1 n&apos;a pas pu être ouvert (%2)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1 could not be locked (%2)</source>
        <translation>%1 n&apos;a pas pu être verrouillé (%2)</translation>
    </message>
    <message>
        <location line="+51"/>
        <source>there is no place for the socket</source>
        <translation>il n&apos;y a pas d&apos;emplacement pour le socket</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>cannot listen on %1 (%2)</source>
        <translation>impossible d&apos;écouter sur %1 (%2)</translation>
    </message>
</context>
<context>
    <name>app::Player</name>
    <message>
        <location filename="../src/gui/app/player.cpp" line="+38"/>
        <source>the folder %1 could not be made private (%2)</source>
        <translation>le dossier %1 n&apos;a pas pu être rendu privé (%2)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the folder %1 could not be created</source>
        <translation>le dossier %1 n&apos;a pas pu être créé</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>it could not be read back (%1)</source>
        <translation>le fichier n&apos;a pas pu être relu (%1)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>it does not hold the line that was written</source>
        <translation>le fichier ne contient pas la ligne écrite</translation>
    </message>
    <message>
        <location line="+35"/>
        <source>The player could not be started.

Location: %1
Reason: %2</source>
        <translation>Le lecteur n&apos;a pas pu être lancé.

Emplacement&#xa0;: %1
Raison&#xa0;: %2</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 names a Windows drive, not a file here.</source>
        <translation>%1 désigne un lecteur Windows, pas un fichier ici.</translation>
    </message>
    <message>
        <location line="+11"/>
        <location line="+4"/>
        <source>%1 does not exist.</source>
        <translation>%1 n&apos;existe pas.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 could not be read (%2).</source>
        <translation>%1 n&apos;a pas pu être lu (%2).</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is not a file.</source>
        <translation>%1 n&apos;est pas un fichier.</translation>
    </message>
</context>
<context>
    <name>app::RelinkDialog</name>
    <message>
        <location filename="../src/gui/app/relinkdialog.cpp" line="+57"/>
        <source>Relink Missing Files</source>
        <translation>Relier les fichiers manquants</translation>
    </message>
    <message>
        <location line="+71"/>
        <source>%1 → ambiguous: %2 files of that name fit equally well</source>
        <extracomment>An entry for which several files of its name fit equally well</extracomment>
        <translation>%1 → ambigu&#xa0;: %2 fichiers de ce nom conviennent aussi bien</translation>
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
        <translation>&amp;Chercher dans le dossier&#xa0;:</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>The folder below which files of the missing entries&apos; names are looked for</source>
        <translation>Le dossier sous lequel sont cherchés les fichiers portant le nom des entrées manquantes</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>&amp;Browse...</source>
        <translation>&amp;Parcourir...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Chooses the folder to look in</source>
        <translation>Choisit le dossier où chercher</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&amp;Search</source>
        <translation>&amp;Rechercher</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Looks below the folder for a file for each entry that names no file</source>
        <translation>Cherche sous le dossier un fichier pour chaque entrée qui ne désigne aucun fichier</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Files found</source>
        <translation>Fichiers trouvés</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Each ticked entry is rewritten to name the file after the arrow</source>
        <translation>Chaque entrée cochée est réécrite pour désigner le fichier après la flèche</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>&amp;Relink</source>
        <translation>Re&amp;lier</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Rewrites the ticked entries; one Undo takes it all back</source>
        <translation>Réécrit les entrées cochées&#xa0;; une seule annulation rétablit tout</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>Choose the Folder to Look In</source>
        <translation>Choisir le dossier où chercher</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>Choose the folder to look in.</source>
        <translation>Choisissez le dossier où chercher.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>The folder %1 does not exist.</source>
        <translation>Le dossier %1 n&apos;existe pas.</translation>
    </message>
    <message>
        <location line="+114"/>
        <source>Checking the files of the playlist... %1 of %2</source>
        <translation>Vérification des fichiers de la liste de lecture... %1 sur %2</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Searching: %1 folders so far, now in %2</source>
        <translation>Recherche&#xa0;: %1 dossiers jusqu&apos;ici, maintenant dans %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>The search was stopped.</source>
        <translation>La recherche a été arrêtée.</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>%1 of %2 missing files found</source>
        <translation>%1 fichiers manquants trouvés sur %2</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>1 entry fits several files equally well and is not relinked.</source>
        <translation>1 entrée correspond aussi bien à plusieurs fichiers et n&apos;est pas reliée.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 entries fit several files equally well and are not relinked.</source>
        <translation>%1 entrées correspondent aussi bien à plusieurs fichiers et ne sont pas reliées.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>1 folder could not be read and was skipped.</source>
        <translation>1 dossier n&apos;a pas pu être lu et a été ignoré.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 folders could not be read and were skipped.</source>
        <translation>%1 dossiers n&apos;ont pas pu être lus et ont été ignorés.</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>The playlist changed meanwhile. Search again.</source>
        <translation>La liste de lecture a changé entre-temps. Recherchez à nouveau.</translation>
    </message>
</context>
<context>
    <name>app::Startup</name>
    <message>
        <location filename="../src/gui/app/startup.cpp" line="+65"/>
        <source>tunewell: the %1 could not be written (%2).</source>
        <translation>tunewell: la sortie de --%1 n&apos;a pas pu être écrite (%2).</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>tunewell: %1
Try &quot;tunewell --help&quot;.</source>
        <translation>tunewell: %1
Saisissez «&#xa0;tunewell --help&#xa0;» pour plus d&apos;informations.</translation>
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
        <translation>tunewell: Tunewell fonctionne sur cet écran mais ne répond pas&#xa0;; ce démarrage ouvre sa propre fenêtre.</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+7"/>
        <source>tunewell: %1; a later start will open a window of its own.</source>
        <translation>tunewell: %1&#xa0;; un démarrage ultérieur ouvrira sa propre fenêtre.</translation>
    </message>
</context>
<context>
    <name>frmconfig</name>
    <message>
        <location filename="../src/gui/settings/frmconfig.cpp" line="+40"/>
        <source>When the icon in the system tray is left clicked it will allows you to select what mp3/m3u to play</source>
        <translation>Un clic gauche sur l&apos;icône de la zone de notification vous laisse choisir le MP3 ou M3U à lire</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Allow Mp3 list to be played if left clicked on icon in system tray</source>
        <translation>Lire la liste MP3 par un clic gauche sur l&apos;icône de la zone de notification</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Tunewell Setup </source>
        <translation>Configuration de Tunewell </translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+3"/>
        <source>Mp3 Player Location</source>
        <translation>Emplacement du lecteur MP3</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+22"/>
        <source>Browse</source>
        <translation>Parcourir</translation>
    </message>
    <message>
        <location line="-16"/>
        <source>Chooses the player program; now %1</source>
        <translation>Choisit le programme de lecture&#xa0;; actuellement %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Left Clicking</source>
        <translation>Clic gauche</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Playlist to play</source>
        <translation>Liste de lecture à lire</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Chooses the playlist to play</source>
        <translation>Choisit la liste de lecture à lire</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Autoplay List on Application Startup</source>
        <translation>Lire la liste au démarrage du programme</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Apply</source>
        <translation>Appliquer</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Minimize Winplay on Startup</source>
        <translation>Réduire Winplay au démarrage</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Report problems as the README explains.</source>
        <translation>Signaler un problème&#xa0;: voir le README.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 The Tunewell developers</source>
        <translation>%1 L&apos;équipe Tunewell</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Tunewell 1,1</source>
        <translation>Tunewell 1,1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>No README was found beside the program.</source>
        <translation>Aucun fichier README n&apos;a été trouvé à côté du programme.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>README file</source>
        <translation>Fichier README</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Statup in SystemTray</source>
        <translation>Démarrer en arrière-plan</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Hide Winplay When Playing</source>
        <translation>Masquer Winplay pendant la lecture</translation>
    </message>
    <message>
        <location line="+112"/>
        <source>Tunewell could not save its options to %1 (%2).</source>
        <translation>Tunewell n&apos;a pas pu enregistrer ses options dans %1 (%2).</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>WARNING: You have not saved changes. Do you wish to save changes</source>
        <translation>ATTENTION&#xa0;: vous n&apos;avez pas enregistré les modifications. Voulez-vous enregistrer les modifications</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tolvane</source>
        <translation>Tolvane</translation>
    </message>
    <message>
        <location filename="../src/gui/settings/frmconfig_browse.cpp" line="+15"/>
        <source>Exe Files (*.exe) | *.exe</source>
        <translation>Fichiers exe (*.exe) | *.exe</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>m3u Files (*.m3u)|*.m3u|MP3 Files (*.MP3)|*.mp3</source>
        <translation>Fichiers m3u (*.m3u)|*.m3u|Fichiers MP3 (*.MP3)|*.mp3</translation>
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
        <translation>Liste de lecture</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Work list</source>
        <translation>Liste de travail</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Cover list</source>
        <translation>Liste de couverture</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>First</source>
        <translation>Début</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Down</source>
        <translation>Bas</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last</source>
        <translation>Fin</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Delete</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Play</source>
        <translation>Lire</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Random</source>
        <translation>Mélanger</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Save As..</source>
        <translation>Enregistrer..</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Play List</source>
        <translation>Lire liste</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Find</source>
        <translation>Chercher</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Up</source>
        <translation>Haut</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Configure</source>
        <translation>Configurer</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ok</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Exit</source>
        <translation>Quitter</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>You must set your Mp3 player Location.</source>
        <translation>Vous devez indiquer l&apos;emplacement de votre lecteur MP3.</translation>
    </message>
    <message>
        <location filename="../src/gui/app/frmmain_history.cpp" line="-154"/>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Redo</source>
        <translation>Rétablir</translation>
    </message>
    <message>
        <location line="+130"/>
        <source>Checking the files of the playlist...</source>
        <translation>Vérification des fichiers de la liste de lecture...</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>Restore Last Playlist</source>
        <translation>Restaurer la dernière liste de lecture</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Show Titles</source>
        <translation>Afficher les titres</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Remove Duplicates</source>
        <translation>Supprimer les doublons</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Remove Missing Files</source>
        <translation>Supprimer les fichiers manquants</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Add Titles from Tags</source>
        <translation>Ajouter les titres depuis les étiquettes</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Sort by Path</source>
        <translation>Trier par chemin</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sort by File Name</source>
        <translation>Trier par nom de fichier</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Sort by Artist and Album</source>
        <translation>Trier par artiste et album</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Reverse Order</source>
        <translation>Inverser l&apos;ordre</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Make Paths Absolute</source>
        <translation>Rendre les chemins absolus</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Make Paths Relative</source>
        <translation>Rendre les chemins relatifs</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Relink Missing Files...</source>
        <translation>Relier les fichiers manquants...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Copy Playlist and Files to Folder...</source>
        <translation>Copier la liste de lecture et les fichiers dans un dossier...</translation>
    </message>
    <message>
        <location filename="../src/gui/app/frmmain_open.cpp" line="+86"/>
        <source>%1 was not added: its name holds a line break.</source>
        <translation>%1 n&apos;a pas été ajouté&#xa0;: son nom contient un saut de ligne.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 does not exist.</source>
        <translation>%1 n&apos;existe pas.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 could not be read (%2).</source>
        <translation>%1 n&apos;a pas pu être lu (%2).</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 is a folder; folders are not added.</source>
        <translation>%1 est un dossier&#xa0;; les dossiers ne sont pas ajoutés.</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 is %2, not a regular file.</source>
        <translation>%1 est %2 et non un fichier ordinaire.</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>... and %1 more.</source>
        <translation>... et %1 de plus.</translation>
    </message>
    <message>
        <location filename="../src/gui/app/frmmain_player.cpp" line="+24"/>
        <location filename="../src/gui/app/frmmain_playlist.cpp" line="+35"/>
        <source>m3u Files (*.m3u) | *.m3u</source>
        <translation>Fichiers m3u (*.m3u) | *.m3u</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>MP3 Files (*.mp3)|*.mp3|m3u Files (*.m3u)|*.m3u</source>
        <translation>Fichiers MP3 (*.mp3)|*.mp3|Fichiers m3u (*.m3u)|*.m3u</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>The temporary playlist could not be written, so the player was not started.

%1</source>
        <translation>La liste de lecture temporaire n&apos;a pas pu être écrite, le lecteur n&apos;a donc pas été lancé.

%1</translation>
    </message>
    <message>
        <location filename="../src/gui/app/frmmain_playlist.cpp" line="-1"/>
        <source>MP3 Files (*.mp3) | *.mp3</source>
        <translation>Fichiers MP3 (*.mp3) | *.mp3</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>1 dropped folder was skipped: folders are not added, only files.</source>
        <translation>1 dossier déposé a été ignoré&#xa0;: les dossiers ne sont pas ajoutés, seulement les fichiers.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 dropped folders were skipped: folders are not added, only files.</source>
        <translation>%1 dossiers déposés ont été ignorés&#xa0;: les dossiers ne sont pas ajoutés, seulement les fichiers.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>1 dropped item was skipped: only local files whose names hold no line break can be added.</source>
        <translation>1 élément déposé a été ignoré&#xa0;: seuls les fichiers locaux dont le nom ne contient aucun saut de ligne peuvent être ajoutés.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 dropped items were skipped: only local files whose names hold no line break can be added.</source>
        <translation>%1 éléments déposés ont été ignorés&#xa0;: seuls les fichiers locaux dont le nom ne contient aucun saut de ligne peuvent être ajoutés.</translation>
    </message>
    <message>
        <location line="+88"/>
        <source>Nothing was added: the playlist would hold %1 entries, and a playlist holds at most %2.</source>
        <translation>Rien n&apos;a été ajouté&#xa0;: la liste de lecture contiendrait %1 entrées, et une liste de lecture en contient au plus %2.</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>%1 was not added: only files whose names hold no line break can be added.</source>
        <translation>%1 n&apos;a pas été ajouté&#xa0;: seuls les fichiers dont le nom ne contient aucun saut de ligne peuvent être ajoutés.</translation>
    </message>
    <message>
        <location line="+102"/>
        <source>The playlist was not saved: %1 could not be written (%2).</source>
        <translation>La liste de lecture n&apos;a pas été enregistrée&#xa0;: %1 n&apos;a pas pu être écrit (%2).</translation>
    </message>
    <message>
        <location line="-17"/>
        <source>Saving the playlist...</source>
        <translation>Enregistrement de la liste de lecture...</translation>
    </message>
    <message>
        <location line="+41"/>
        <source>The playlist was not loaded: %1</source>
        <translation>La liste de lecture n&apos;a pas été chargée&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>platform::BoundedRead</name>
    <message>
        <location filename="../src/base/platform/boundedread.cpp" line="+30"/>
        <source>a folder</source>
        <translation>un dossier</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a named pipe</source>
        <translation>un tube nommé</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a socket</source>
        <translation>un socket</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a device</source>
        <translation>un périphérique</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>not a regular file</source>
        <translation>pas un fichier ordinaire</translation>
    </message>
</context>
<context>
    <name>platform::Display</name>
    <message>
        <location filename="../src/gui/platform/display.cpp" line="+21"/>
        <source>no display found (DISPLAY is not set); start Tunewell from a desktop session.</source>
        <translation>aucun affichage trouvé (DISPLAY n&apos;est pas défini)&#xa0;; lancez Tunewell depuis une session de bureau.</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>cannot open the display %1; start Tunewell from a desktop session.</source>
        <translation>impossible d&apos;ouvrir l&apos;affichage %1&#xa0;; lancez Tunewell depuis une session de bureau.</translation>
    </message>
</context>
<context>
    <name>platform::FileCopy</name>
    <message>
        <location filename="../src/base/platform/filecopy.cpp" line="+201"/>
        <source>it is a folder</source>
        <translation>c&apos;est un dossier</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+135"/>
        <source>not a regular file</source>
        <translation>pas un fichier ordinaire</translation>
    </message>
</context>
<context>
    <name>platform::FileDialogs</name>
    <message>
        <location filename="../src/gui/platform/filedialog.cpp" line="+241"/>
        <source>Please Select a Command Prompt</source>
        <translation>Veuillez sélectionner une invite de commandes</translation>
    </message>
    <message>
        <location filename="../src/gui/platform/filedialog.h" line="+21"/>
        <source>Programs</source>
        <translation>Programmes</translation>
    </message>
</context>
<context>
    <name>platform::KeyNotation</name>
    <message>
        <location filename="../src/base/platform/keynotation.cpp" line="+85"/>
        <source>%1 at position %2</source>
        <translation>%1 à la position %2</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>unmatched &quot;)&quot;</source>
        <translation>&quot;)&quot; sans correspondance</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>groups nested more than %1 deep</source>
        <translation>groupes imbriqués sur plus de %1 niveaux</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>unclosed &quot;(&quot;</source>
        <translation>&quot;(&quot; non fermée</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>unmatched &quot;}&quot;</source>
        <translation>&quot;}&quot; sans correspondance</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>control character</source>
        <translation>caractère de contrôle</translation>
    </message>
    <message>
        <location line="+9"/>
        <location line="+5"/>
        <source>unclosed &quot;{&quot;</source>
        <translation>&quot;{&quot; non fermée</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>unknown key name &quot;%1&quot;</source>
        <translation>nom de touche inconnu &quot;%1&quot;</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>bad repeat count &quot;%1&quot; (1 to %2)</source>
        <translation>nombre de répétitions incorrect &quot;%1&quot; (1 à %2)</translation>
    </message>
</context>
<context>
    <name>platform::Keystrokes</name>
    <message>
        <location filename="../src/gui/platform/keystrokes.cpp" line="+34"/>
        <source>Tunewell: %1; the player&apos;s window is left as it is.</source>
        <translation>Tunewell: %1&#xa0;; la fenêtre du lecteur reste telle quelle.</translation>
    </message>
    <message>
        <location filename="../src/gui/platform/keystrokes_x11.cpp" line="+179"/>
        <source>Tunewell: keys &quot;%1&quot; not sent: %2</source>
        <translation>Tunewell: touches &quot;%1&quot; non envoyées&#xa0;: %2</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Tunewell: keys &quot;%1&quot; not sent: no key for a character</source>
        <translation>Tunewell: touches &quot;%1&quot; non envoyées&#xa0;: aucune touche pour un caractère</translation>
    </message>
    <message>
        <location line="+192"/>
        <source>no X11 display on this platform</source>
        <translation>aucun affichage X11 sur cette plateforme</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>no X11 display to send keys to</source>
        <translation>aucun affichage X11 auquel envoyer les touches</translation>
    </message>
</context>
<context>
    <name>platform::OptionStore</name>
    <message>
        <location filename="../src/base/platform/optionstore.cpp" line="+343"/>
        <source>not a regular file</source>
        <translation>pas un fichier ordinaire</translation>
    </message>
    <message>
        <location line="+24"/>
        <location line="+35"/>
        <source>access denied</source>
        <translation>accès refusé</translation>
    </message>
    <message>
        <location line="-34"/>
        <location line="+6"/>
        <source>the file is not in a readable format</source>
        <translation>le fichier n&apos;est pas dans un format lisible</translation>
    </message>
</context>
<context>
    <name>platform::Process</name>
    <message>
        <location filename="../src/base/platform/process.cpp" line="+24"/>
        <source>no player location is set</source>
        <translation>aucun emplacement de lecteur n&apos;est défini</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+5"/>
        <source>there is no such file</source>
        <translation>ce fichier n&apos;existe pas</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>it is a link to a file that does not exist</source>
        <translation>c&apos;est un lien vers un fichier qui n&apos;existe pas</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>it is a folder, not a program</source>
        <translation>c&apos;est un dossier et non un programme</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>it is not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the file is not marked as executable</source>
        <translation>le fichier n&apos;est pas marqué comme exécutable</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>the system could not run it</source>
        <translation>le système n&apos;a pas pu l&apos;exécuter</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the system could not run it (%1)</source>
        <translation>le système n&apos;a pas pu l&apos;exécuter (%1)</translation>
    </message>
</context>
<context>
    <name>platform::SafeFile</name>
    <message>
        <location filename="../src/base/platform/safefile.cpp" line="+97"/>
        <source>there is no cache folder</source>
        <translation>il n&apos;y a pas de dossier de cache</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 could not be made (%2)</source>
        <translation>%1 n&apos;a pas pu être créé (%2)</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+123"/>
        <location line="+6"/>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
    <message>
        <location line="-124"/>
        <source>%1 is not a folder of this user&apos;s alone</source>
        <translation>%1 n&apos;est pas un dossier réservé à cet utilisateur</translation>
    </message>
    <message>
        <location line="+220"/>
        <source>not a regular file</source>
        <translation>pas un fichier ordinaire</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the folder takes no new file, and the old content could not be kept for putting it back (%1)</source>
        <translation>le dossier n&apos;accepte aucun nouveau fichier, et l&apos;ancien contenu n&apos;a pas pu être conservé pour être restauré (%1)</translation>
    </message>
    <message>
        <location line="+92"/>
        <source>%1; the old content was put back</source>
        <translation>%1&#xa0;; l&apos;ancien contenu a été restauré</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1; the old content could not be put back either (%2), so the file may be damaged; the old content is kept in %3</source>
        <translation>%1&#xa0;; l&apos;ancien contenu n&apos;a pas pu être restauré non plus (%2), le fichier est donc peut-être endommagé&#xa0;; l&apos;ancien contenu est conservé dans %3</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>it is %1, not a regular file</source>
        <translation>c&apos;est %1 et non un fichier ordinaire</translation>
    </message>
    <message>
        <location line="+52"/>
        <source>the folder belongs to another user</source>
        <translation>le dossier appartient à un autre utilisateur</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>other users may write into the folder</source>
        <translation>d&apos;autres utilisateurs peuvent écrire dans le dossier</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>it is a symbolic link</source>
        <translation>c&apos;est un lien symbolique</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>it is not a regular file</source>
        <translation>ce n&apos;est pas un fichier ordinaire</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>it belongs to another user</source>
        <translation>il appartient à un autre utilisateur</translation>
    </message>
    <message>
        <location line="+79"/>
        <source>%1 holds the new playlist whole.</source>
        <translation>%1 contient la nouvelle liste de lecture en entier.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 was not saved; it holds its old content, as before.</source>
        <translation>%1 n&apos;a pas été enregistré ; il garde son ancien contenu, comme avant.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 was not saved; its old content was put back.</source>
        <translation>%1 n&apos;a pas été enregistré ; son ancien contenu a été remis en place.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 may be damaged: its old content could not be put back (%2). It is kept in %3.</source>
        <translation>%1 est peut-être endommagé : son ancien contenu n&apos;a pas pu être remis en place (%2). Il est conservé dans %3.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is no longer the file that was saved over and was left as it is; its content from before the save is kept in %2.</source>
        <translation>%1 n&apos;est plus le fichier qui a été écrasé et a été laissé tel quel ; son contenu d&apos;avant l&apos;enregistrement est conservé dans %2.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>The record %1 of a save could not be read and was left where it is.</source>
        <translation>L&apos;enregistrement %1 d&apos;une sauvegarde n&apos;a pas pu être lu et a été laissé à sa place.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Tunewell ended before a save over an existing playlist was complete.</source>
        <translation>Tunewell s&apos;est arrêté avant la fin de l&apos;enregistrement sur une liste de lecture existante.</translation>
    </message>
</context>
<context>
    <name>playlist::CopyPlan</name>
    <message>
        <location filename="../src/base/playlist/copyplan.cpp" line="+219"/>
        <source>a Windows drive or share, not a file here</source>
        <translation>un lecteur ou un partage Windows, pas un fichier ici</translation>
    </message>
</context>
<context>
    <name>playlist::Editor</name>
    <message>
        <location filename="../src/base/playlist/editor.cpp" line="+159"/>
        <location line="+2"/>
        <source>Add</source>
        <translation>Ajouter</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Drop</source>
        <translation>Déposer</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Open</source>
        <translation>Ouvrir</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Delete</source>
        <translation>Retirer</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>First</source>
        <translation>Au début</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Up</source>
        <translation>Monter</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>Down</source>
        <translation>Descendre</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Last</source>
        <translation>À la fin</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>Random</source>
        <translation>Mélanger</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>Load</source>
        <translation>Charger</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Restore Last Playlist</source>
        <translation>Restaurer la dernière liste de lecture</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>Save As..</source>
        <translation>Enregistrer sous..</translation>
    </message>
    <message>
        <location line="+82"/>
        <source>Remove Duplicates</source>
        <translation>Supprimer les doublons</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Remove Missing Files</source>
        <translation>Supprimer les fichiers manquants</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Sort by Path</source>
        <translation>Trier par chemin</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Sort by File Name</source>
        <translation>Trier par nom de fichier</translation>
    </message>
    <message>
        <location line="+84"/>
        <source>Reverse Order</source>
        <translation>Inverser l&apos;ordre</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>Add Titles from Tags</source>
        <translation>Ajouter les titres depuis les étiquettes</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>Sort by Artist and Album</source>
        <translation>Trier par artiste et album</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>Make Paths Absolute</source>
        <translation>Rendre les chemins absolus</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Make Paths Relative</source>
        <translation>Rendre les chemins relatifs</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Relink Missing Files</source>
        <translation>Relier les fichiers manquants</translation>
    </message>
</context>
<context>
    <name>playlist::M3u</name>
    <message>
        <location filename="../src/base/playlist/m3u.cpp" line="+193"/>
        <source>%1 could not be read (%2).</source>
        <translation>%1 n&apos;a pas pu être lu (%2).</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>%1 is %2, not a playlist file.</source>
        <translation>%1 est %2 et non un fichier de liste de lecture.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 grew beyond %2 bytes while it was read, and no playlist file is larger.</source>
        <translation>%1 a dépassé %2 octets pendant sa lecture, et aucun fichier de liste de lecture n&apos;est plus grand.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 is %2 bytes, and no playlist file is larger than %3 bytes.</source>
        <translation>%1 fait %2 octets, et aucun fichier de liste de lecture ne dépasse %3 octets.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 begins as UTF-16 text but is not valid UTF-16, so it was not read.</source>
        <translation>%1 commence comme un texte UTF-16 mais n&apos;est pas de l&apos;UTF-16 valide, il n&apos;a donc pas été lu.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 holds more than %2 lines, and a playlist holds at most %2 entries.</source>
        <translation>%1 contient plus de %2 lignes, et une liste de lecture contient au plus %2 entrées.</translation>
    </message>
    <message>
        <location filename="../src/base/playlist/m3u.h" line="+24"/>
        <source>m3u8 Files (*.m3u8)|*.m3u8</source>
        <translation>Fichiers m3u8 (*.m3u8)|*.m3u8</translation>
    </message>
</context>
<context>
    <name>playlist::Songs</name>
    <message>
        <location filename="../src/base/playlist/songs.cpp" line="+133"/>
        <source>Artist: %1</source>
        <translation>Artiste&#xa0;: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Title: %1</source>
        <translation>Titre&#xa0;: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Album: %1</source>
        <translation>Album&#xa0;: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Length: %1</source>
        <translation>Durée&#xa0;: %1</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>1 song</source>
        <translation>1 morceau</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>%1 songs</source>
        <translation>%1 morceaux</translation>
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
        <translation> (1 sans durée connue)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source> (%1 without a known length)</source>
        <translation> (%1 sans durée connue)</translation>
    </message>
</context>
</TS>
