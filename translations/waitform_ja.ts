<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja_JP" sourcelanguage="en">
<context>
    <name>MakeQApplication</name>
    <message>
        <source>Qt could not start, for the reason above</source>
        <translation>上記の理由により Qt を開始できませんでした</translation>
    </message>
    <message>
        <source>where no display runs, set DISPLAY or WAYLAND_DISPLAY, or run the program under xvfb-run</source>
        <translation>ディスプレイが動いていない場合は、DISPLAY か WAYLAND_DISPLAY を設定するか、xvfb-run の下でプログラムを実行してください</translation>
    </message>
</context>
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
    <name>TCommandLine</name>
    <message>
        <source>The platform: xcb, wayland, offscreen ...</source>
        <translation>プラットフォーム: xcb、wayland、offscreen など</translation>
    </message>
    <message>
        <source>Where to look for platform plugins.</source>
        <translation>プラットフォームプラグインを探す場所。</translation>
    </message>
    <message>
        <source>The platform theme to use.</source>
        <translation>使用するプラットフォームテーマ。</translation>
    </message>
    <message>
        <source>An extra plugin to load (may be repeated).</source>
        <translation>追加で読み込むプラグイン (複数回指定可)。</translation>
    </message>
    <message>
        <source>The X display, in place of $DISPLAY.</source>
        <translation>X ディスプレイ ($DISPLAY の代わり)。</translation>
    </message>
    <message>
        <source>The widget style: Fusion, Windows ...</source>
        <translation>ウィジェットのスタイル: Fusion、Windows など</translation>
    </message>
    <message>
        <source>A Qt style sheet to apply to the windows.</source>
        <translation>ウィンドウに適用する Qt スタイルシート。</translation>
    </message>
    <message>
        <source>The main window&apos;s geometry: 200x100+50+50.</source>
        <translation>メインウィンドウのジオメトリ: 200x100+50+50。</translation>
    </message>
    <message>
        <source>The same as -qwindowgeometry, on X11.</source>
        <translation>X11 で -qwindowgeometry と同じ。</translation>
    </message>
    <message>
        <source>The main window&apos;s title.</source>
        <translation>メインウィンドウのタイトル。</translation>
    </message>
    <message>
        <source>The same as -qwindowtitle, on X11.</source>
        <translation>X11 で -qwindowtitle と同じ。</translation>
    </message>
    <message>
        <source>The windows&apos; icon.</source>
        <translation>ウィンドウのアイコン。</translation>
    </message>
    <message>
        <source>The same as -qwindowicon, on X11.</source>
        <translation>X11 で -qwindowicon と同じ。</translation>
    </message>
    <message>
        <source>The instance name that X11 sees.</source>
        <translation>X11 から見えるインスタンス名。</translation>
    </message>
    <message>
        <source>The X11 visual to use.</source>
        <translation>使用する X11 ビジュアル。</translation>
    </message>
    <message>
        <source>The session to restore the program into.</source>
        <translation>プログラムを復元するセッション。</translation>
    </message>
    <message>
        <source>Fills progress bars from right to left; forms keep their layout.</source>
        <translation>プログレスバーを右から左へ進めます。フォームのレイアウトは変わりません。</translation>
    </message>
    <message>
        <source>Never grabs the mouse (for debuggers), on X11.</source>
        <translation>マウスをグラブしません (デバッガー用、X11)。</translation>
    </message>
    <message>
        <source>Grabs the mouse even under a debugger, on X11.</source>
        <translation>デバッガー下でもマウスをグラブします (X11)。</translation>
    </message>
    <message>
        <source>Prints how many widgets are left at the end.</source>
        <translation>終了時に残っているウィジェットの数を表示します。</translation>
    </message>
    <message>
        <source>Shows this help and ends.</source>
        <translation>このヘルプを表示して終了します。</translation>
    </message>
    <message>
        <source>The same as --help, which lists Qt&apos;s options too.</source>
        <translation>--help と同じです。Qt のオプションも一覧にします。</translation>
    </message>
    <message>
        <source>Shows the program&apos;s version and ends.</source>
        <translation>プログラムのバージョンを表示して終了します。</translation>
    </message>
    <message>
        <source>Unexpected argument &apos;%1&apos;.</source>
        <translation>予期しない引数「%1」です。</translation>
    </message>
    <message>
        <source>%1: %2 Try &apos;%1 --help&apos;.</source>
        <translation>%1: %2 「%1 --help」を参照してください。</translation>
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
    <name>TProgramInfo</name>
    <message>
        <source>Runs a paced search behind a progress dialog that can be cancelled.
Qt&apos;s own options follow the program&apos;s; each takes one dash or two.</source>
        <translation>一定の速さで検索を実行し、その進行状況をキャンセルできるダイアログに表示します。
Qt のオプションはプログラムのオプションの後に続きます。どれもダッシュ 1 つでも 2 つでも指定できます。</translation>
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
