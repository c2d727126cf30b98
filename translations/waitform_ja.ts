<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>SystemErrorText</name>
    <message>
        <source>Resource temporarily unavailable</source>
        <translation>リソースが一時的に使用できません</translation>
    </message>
    <message>
        <source>Cannot allocate memory</source>
        <translation>メモリを割り当てられません</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <source>MainForm</source>
        <comment>Caption</comment>
        <translation>メインウィンドウ</translation>
    </message>
</context>
<context>
    <name>TMainForm.Button1</name>
    <message>
        <source>Start</source>
        <comment>Caption</comment>
        <translation>開始</translation>
    </message>
</context>
<context>
    <name>TThread</name>
    <message>
        <source>A thread cannot be created: %1</source>
        <translation>スレッドを作成できません: %1</translation>
    </message>
</context>
<context>
    <name>TWaitForm</name>
    <message>
        <source>WaitForm</source>
        <comment>Caption</comment>
        <translation>お待ちください</translation>
    </message>
</context>
<context>
    <name>TWaitForm.Button1</name>
    <message>
        <source>Cancel</source>
        <comment>Caption</comment>
        <translation>キャンセル</translation>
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
        <translation>検索中…</translation>
    </message>
</context>
<context>
    <name>TWaitForm.ProgressBar1</name>
    <message>
        <source>Search progress</source>
        <comment>AccessibleName</comment>
        <translation>検索の進行状況</translation>
    </message>
</context>
<context>
    <name>TWaitThread</name>
    <message>
        <source>(%1%)</source>
        <translation>(%1%)</translation>
    </message>
</context>
</TS>
