<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>MakeQApplication</name>
    <message>
        <source>Qt could not start, for the reason above</source>
        <translation>Qt konnte nicht starten, aus dem oben genannten Grund</translation>
    </message>
    <message>
        <source>where no display runs, set DISPLAY or WAYLAND_DISPLAY, or run the program under xvfb-run</source>
        <translation>wo kein Display läuft, DISPLAY oder WAYLAND_DISPLAY setzen oder das Programm unter xvfb-run ausführen</translation>
    </message>
</context>
<context>
    <name>SystemErrorText</name>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>Die Ressource ist vorübergehend nicht verfügbar</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>Nicht genügend Arbeitsspeicher</translation>
    </message>
</context>
<context>
    <name>TCommandLine</name>
    <message>
        <source>The platform: xcb, wayland, offscreen ...</source>
        <translation>Die Plattform: xcb, wayland, offscreen …</translation>
    </message>
    <message>
        <source>Where to look for platform plugins.</source>
        <translation>Wo nach Plattform-Plugins gesucht wird.</translation>
    </message>
    <message>
        <source>The platform theme to use.</source>
        <translation>Das zu verwendende Plattform-Theme.</translation>
    </message>
    <message>
        <source>An extra plugin to load (may be repeated).</source>
        <translation>Ein zusätzlich zu ladendes Plugin (mehrfach möglich).</translation>
    </message>
    <message>
        <source>The X display, in place of $DISPLAY.</source>
        <translation>Das X-Display, anstelle von $DISPLAY.</translation>
    </message>
    <message>
        <source>The widget style: Fusion, Windows ...</source>
        <translation>Der Widget-Stil: Fusion, Windows …</translation>
    </message>
    <message>
        <source>A Qt style sheet to apply to the windows.</source>
        <translation>Ein Qt-Stylesheet für die Fenster.</translation>
    </message>
    <message>
        <source>The main window&apos;s geometry: 200x100+50+50.</source>
        <translation>Die Geometrie des Hauptfensters: 200x100+50+50.</translation>
    </message>
    <message>
        <source>The same as -qwindowgeometry, on X11.</source>
        <translation>Dasselbe wie -qwindowgeometry, unter X11.</translation>
    </message>
    <message>
        <source>The main window&apos;s title.</source>
        <translation>Der Titel des Hauptfensters.</translation>
    </message>
    <message>
        <source>The same as -qwindowtitle, on X11.</source>
        <translation>Dasselbe wie -qwindowtitle, unter X11.</translation>
    </message>
    <message>
        <source>The windows&apos; icon.</source>
        <translation>Das Symbol der Fenster.</translation>
    </message>
    <message>
        <source>The same as -qwindowicon, on X11.</source>
        <translation>Dasselbe wie -qwindowicon, unter X11.</translation>
    </message>
    <message>
        <source>The instance name that X11 sees.</source>
        <translation>Der Instanzname, den X11 sieht.</translation>
    </message>
    <message>
        <source>The X11 visual to use.</source>
        <translation>Das zu verwendende X11-Visual.</translation>
    </message>
    <message>
        <source>The session to restore the program into.</source>
        <translation>Die Sitzung, in der das Programm wiederhergestellt wird.</translation>
    </message>
    <message>
        <source>Fills progress bars from right to left; forms keep their layout.</source>
        <translation>Füllt Fortschrittsbalken von rechts nach links; Formulare behalten ihr Layout.</translation>
    </message>
    <message>
        <source>Never grabs the mouse (for debuggers), on X11.</source>
        <translation>Fängt die Maus nie ein (für Debugger), unter X11.</translation>
    </message>
    <message>
        <source>Grabs the mouse even under a debugger, on X11.</source>
        <translation>Fängt die Maus auch unter einem Debugger ein, unter X11.</translation>
    </message>
    <message>
        <source>Prints how many widgets are left at the end.</source>
        <translation>Gibt am Ende aus, wie viele Widgets übrig sind.</translation>
    </message>
    <message>
        <source>Shows this help and ends.</source>
        <translation>Zeigt diese Hilfe an und beendet das Programm.</translation>
    </message>
    <message>
        <source>The same as --help, which lists Qt&apos;s options too.</source>
        <translation>Dasselbe wie --help, das auch die Optionen von Qt auflistet.</translation>
    </message>
    <message>
        <source>Shows the program&apos;s version and ends.</source>
        <translation>Zeigt die Version des Programms an und beendet es.</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>Unerwartetes Argument „%1“.</translation>
    </message>
    <message>
        <source>%1: %2 Try &apos;%1 --help&apos;.</source>
        <translation>%1: %2 Siehe „%1 --help“.</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>MainForm</source>
        <comment>Caption</comment>
        <translation>Hauptfenster</translation>
    </message>
</context>
<context>
    <name>TMainForm.Button1</name>
    <message>
        <source>Start</source>
        <comment>Caption</comment>
        <translation>Starten</translation>
    </message>
</context>
<context>
    <name>TProgramInfo</name>
    <message>
        <source>Runs a paced search behind a progress dialog that can be cancelled.
Qt&apos;s own options follow the program&apos;s; each takes one dash or two.</source>
        <translation>Führt eine getaktete Suche aus, die sich im Fortschrittsdialog abbrechen lässt.
Die Optionen von Qt folgen denen des Programms; jede geht mit einem oder zwei Bindestrichen.</translation>
    </message>
</context>
<context>
    <name>TThread</name>
    <message>
        <source>A thread cannot be created: %1</source>
        <translation>Thread konnte nicht erstellt werden: %1</translation>
    </message>
</context>
<context>
    <name>TWaitForm</name>
    <message>
        <source>WaitForm</source>
        <comment>Caption</comment>
        <translation>Bitte warten</translation>
    </message>
</context>
<context>
    <name>TWaitForm.Button1</name>
    <message>
        <source>Cancel</source>
        <comment>Caption</comment>
        <translation>Abbrechen</translation>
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
        <translation>Suche …</translation>
    </message>
</context>
<context>
    <name>TWaitForm.ProgressBar1</name>
    <message>
        <source>Search progress</source>
        <comment>AccessibleName</comment>
        <translation>Suchfortschritt</translation>
    </message>
</context>
<context>
    <name>TWaitThread</name>
    <message>
        <source>(%1%)</source>
        <translation>(%1&#xa0;%)</translation>
    </message>
</context>
</TS>
