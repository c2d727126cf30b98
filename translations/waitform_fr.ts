<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
<context>
    <name>MakeQApplication</name>
    <message>
        <source>Qt could not start, for the reason above</source>
        <translation>Qt n’a pas pu démarrer, pour la raison ci-dessus</translation>
    </message>
    <message>
        <source>where no display runs, set DISPLAY or WAYLAND_DISPLAY, or run the program under xvfb-run</source>
        <translation>là où aucun affichage ne tourne, définissez DISPLAY ou WAYLAND_DISPLAY, ou lancez le programme sous xvfb-run</translation>
    </message>
</context>
<context>
    <name>SystemErrorText</name>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>Ressource momentanément indisponible</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Impossible d’allouer de la mémoire</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>The platform: xcb, wayland, offscreen ...</source>
        <translation>La plateforme&#xa0;: xcb, wayland, offscreen…</translation>
    </message>
    <message>
        <source>Where to look for platform plugins.</source>
        <translation>Où chercher les greffons de plateforme.</translation>
    </message>
    <message>
        <source>The platform theme to use.</source>
        <translation>Le thème de plateforme à utiliser.</translation>
    </message>
    <message>
        <source>An extra plugin to load (may be repeated).</source>
        <translation>Un greffon supplémentaire à charger (peut être répété).</translation>
    </message>
    <message>
        <source>The X display, in place of $DISPLAY.</source>
        <translation>L’affichage X, à la place de $DISPLAY.</translation>
    </message>
    <message>
        <source>The widget style: Fusion, Windows ...</source>
        <translation>Le style des widgets&#xa0;: Fusion, Windows…</translation>
    </message>
    <message>
        <source>A Qt style sheet to apply to the windows.</source>
        <translation>Une feuille de style Qt à appliquer aux fenêtres.</translation>
    </message>
    <message>
        <source>The main window&apos;s geometry: 200x100+50+50.</source>
        <translation>La géométrie de la fenêtre principale&#xa0;: 200x100+50+50.</translation>
    </message>
    <message>
        <source>The same as -qwindowgeometry, on X11.</source>
        <translation>Comme -qwindowgeometry, sous X11.</translation>
    </message>
    <message>
        <source>The main window&apos;s title.</source>
        <translation>Le titre de la fenêtre principale.</translation>
    </message>
    <message>
        <source>The same as -qwindowtitle, on X11.</source>
        <translation>Comme -qwindowtitle, sous X11.</translation>
    </message>
    <message>
        <source>The windows&apos; icon.</source>
        <translation>L’icône des fenêtres.</translation>
    </message>
    <message>
        <source>The same as -qwindowicon, on X11.</source>
        <translation>Comme -qwindowicon, sous X11.</translation>
    </message>
    <message>
        <source>The instance name that X11 sees.</source>
        <translation>Le nom d’instance que voit X11.</translation>
    </message>
    <message>
        <source>The X11 visual to use.</source>
        <translation>Le visuel X11 à utiliser.</translation>
    </message>
    <message>
        <source>The session to restore the program into.</source>
        <translation>La session dans laquelle restaurer le programme.</translation>
    </message>
    <message>
        <source>Fills progress bars from right to left; forms keep their layout.</source>
        <translation>Remplit les barres de progression de droite à gauche&#x202f;; les fenêtres gardent leur disposition.</translation>
    </message>
    <message>
        <source>Never grabs the mouse (for debuggers), on X11.</source>
        <translation>Ne capture jamais la souris (pour les débogueurs), sous X11.</translation>
    </message>
    <message>
        <source>Grabs the mouse even under a debugger, on X11.</source>
        <translation>Capture la souris même sous un débogueur, sous X11.</translation>
    </message>
    <message>
        <source>Prints how many widgets are left at the end.</source>
        <translation>Affiche à la fin combien de widgets restent.</translation>
    </message>
    <message>
        <source>Shows this help and ends.</source>
        <translation>Affiche cette aide et quitte.</translation>
    </message>
    <message>
        <source>The same as --help, which lists Qt&apos;s options too.</source>
        <translation>Comme --help, qui liste aussi les options de Qt.</translation>
    </message>
    <message>
        <source>Shows the program&apos;s version and ends.</source>
        <translation>Affiche la version du programme et quitte.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Argument inattendu «&#xa0;%1&#xa0;».</translation>
    </message>
    <message>
        <source>%1: %2 Try &apos;%1 --help&apos;.</source>
        <translation>%1&#xa0;: %2 Essayez «&#xa0;%1 --help&#xa0;».</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>MainForm</source>
        <comment>Caption</comment>
        <translation>Fenêtre principale</translation>
    </message>
</context>
<context>
    <name>TMainForm.Button1</name>
    <message>
        <source>Start</source>
        <comment>Caption</comment>
        <translation>Démarrer</translation>
    </message>
</context>
<context>
    <name>TProgramInfo</name>
    <message>
        <source>Runs a paced search behind a progress dialog that can be cancelled.
Qt&apos;s own options follow the program&apos;s; each takes one dash or two.</source>
        <translation>Exécute une recherche cadencée, annulable depuis une boîte de dialogue de progression.
Les options de Qt suivent celles du programme&#x202f;; chacune prend un ou deux tirets.</translation>
    </message>
</context>
<context>
    <name>TThread</name>
    <message>
        <source>A thread cannot be created: %1</source>
        <translation>Impossible de créer un thread&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>TWaitForm</name>
    <message>
        <source>WaitForm</source>
        <comment>Caption</comment>
        <translation>Veuillez patienter</translation>
    </message>
</context>
<context>
    <name>TWaitForm.Button1</name>
    <message>
        <source>Cancel</source>
        <comment>Caption</comment>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>TWaitForm.Label1</name>
    <message>
        <source>Label1</source>
        <comment>Caption</comment>
        <extracomment>A placeholder that the program replaces as it runs: keep it as it is.</extracomment>
        <translation>Label1</translation>
    </message>
</context>
<context>
    <name>TWaitForm.Label2</name>
    <message>
        <source>Searching ...</source>
        <comment>Caption</comment>
        <translation>Recherche...</translation>
    </message>
</context>
<context>
    <name>TWaitForm.ProgressBar1</name>
    <message>
        <source>Search progress</source>
        <comment>AccessibleName</comment>
        <translation>Progression de la recherche</translation>
    </message>
</context>
<context>
    <name>TWaitThread</name>
    <message>
        <source>(%1%)</source>
        <translation>(%1&#x202f;%)</translation>
    </message>
</context>
</TS>
