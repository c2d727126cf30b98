<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<!-- The unit test's own catalogue: texts that no shipped catalogue has, one
     caption far longer than the stored one, an entry left unfinished, and
     one whose text stands in another property of the same component. -->
<TS version="2.1" language="de_DE" sourcelanguage="en">
<context>
    <name>TWaitForm</name>
    <message>
        <source>WaitForm</source>
        <comment>Caption</comment>
        <translation>Bitte warten (Test)</translation>
    </message>
</context>
<context>
    <name>TWaitForm.Label1</name>
    <message>
        <source>Label1</source>
        <comment>Caption</comment>
        <translation type="unfinished">Unfertig</translation>
    </message>
</context>
<context>
    <name>TWaitForm.Label2</name>
    <message>
        <source>Searching ...</source>
        <comment>Caption</comment>
        <translation>Es wird lange gesucht ...</translation>
    </message>
</context>
<context>
    <name>TWaitForm.Button1</name>
    <message>
        <source>Cancel</source>
        <comment>Caption</comment>
        <translation>Abbruch</translation>
    </message>
    <message>
        <source>Cancel</source>
        <comment>AccessibleName</comment>
        <translation>Falscher Ort</translation>
    </message>
</context>
<context>
    <name>TWaitForm.ProgressBar1</name>
    <message>
        <source>Search progress</source>
        <comment>AccessibleName</comment>
        <translation>Suchfortschritt (Test)</translation>
    </message>
</context>
<context>
    <name>TMainForm.Button1</name>
    <message>
        <source>Start</source>
        <comment>Caption</comment>
        <translation>Los</translation>
    </message>
</context>
<context>
    <name>TWaitThread</name>
    <message>
        <source>(%1%)</source>
        <translation>[%1 Prozent]</translation>
    </message>
</context>
</TS>
