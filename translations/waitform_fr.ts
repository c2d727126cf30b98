<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr_FR" sourcelanguage="en">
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
