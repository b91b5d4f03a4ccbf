<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name>CMgAboutDlg</name>
    <message>
        <source>Copyright (C) TAPPERHOUSE  All rights reserved.</source>
        <translation>Copyright (C) TAPPERHOUSE  All rights reserved.</translation>
    </message>
    <message>
        <source>%1時間%2分%3秒</source>
        <translation>%1 h %2 min %3 s.</translation>
    </message>
    <message>
        <source>%1分%2秒</source>
        <translation>%1 min %2 s.</translation>
    </message>
    <message>
        <source>%1秒</source>
        <translation>%1 s.</translation>
    </message>
    <message>
        <source>%1回</source>
        <translation>%1 clicks.</translation>
    </message>
    <message>
        <source>關於</source>
        <translation>About</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>累計時間：</source>
        <translation>Play time:</translation>
    </message>
    <message>
        <source>（所有合計）</source>
        <translation>(all rides)</translation>
    </message>
    <message>
        <source>點擊總數：</source>
        <translation>Clicks:</translation>
    </message>
    <message>
        <source>（左右合計）</source>
        <translation>(left + right)</translation>
    </message>
    <message>
        <source> Version</source>
        <translation> version </translation>
    </message>
</context>
<context>
    <name>CMgCgiPathDlg</name>
    <message>
        <source>選擇路徑</source>
        <translation>Choose the path</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>CMgFrame</name>
    <message>
        <source>%1 倍</source>
        <translation>%1×</translation>
    </message>
    <message>
        <source>全螢幕(F11)</source>
        <translation>Full screen (F11)</translation>
    </message>
    <message>
        <source>聲音(M)</source>
        <translation>Sound (M)</translation>
    </message>
</context>
<context>
    <name>CMgNameDlg</name>
    <message>
        <source>記錄單</source>
        <translation>New record</translation>
    </message>
    <message>
        <source>名稱：</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>ナイス！%1 %2で %3 位入賞！</source>
        <translation>Nice! %1 %2 takes place %3!</translation>
    </message>
</context>
<context>
    <name>CMgRecordDlg</name>
    <message>
        <source>記錄</source>
        <translation>Records</translation>
    </message>
    <message>
        <source>確定</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>寄出</source>
        <translation>Send</translation>
    </message>
    <message>
        <source>リプレイを送れませんでした。成績だけを送ります。</source>
        <translation>The replay could not be sent; the score goes without it.</translation>
    </message>
    <message>
        <source>將成績寄送回 TAPPERHOUSE</source>
        <translation>Send the best to TAPPERHOUSE</translation>
    </message>
    <message>
        <source>按兩下觀看這次騎乘</source>
        <translation>Double-click to watch this ride again</translation>
    </message>
</context>
<context>
    <name>Mg</name>
    <message>
        <source>リソースが壊れています。</source>
        <translation>The game&apos;s resources are damaged.</translation>
    </message>
    <message>
        <source>ゲームのファイルを書き出せません。</source>
        <translation>The game&apos;s files cannot be written.</translation>
    </message>
    <message>
        <source>DirectX の初期化に失敗しました。</source>
        <translation>The graphics could not be initialised.</translation>
    </message>
    <message>
        <source>リソース不足により初期化に失敗しました。</source>
        <translation>There are not enough resources to start the game.</translation>
    </message>
    <message>
        <source>記録を保存できませんでした。</source>
        <translation>The record could not be saved.</translation>
    </message>
    <message>
        <source>次に保存するときにもう一度試みます。</source>
        <translation>The game will try again the next time it saves.</translation>
    </message>
    <message>
        <source>リンクのオープンに失敗しました</source>
        <translation>The link could not be opened</translation>
    </message>
    <message>
        <source>エラー</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>ヘルプファイルが見つかりません。</source>
        <translation>The help file cannot be found.</translation>
    </message>
    <message>
        <source>ミロンのロデオ</source>
        <translation>Miron&apos;s Rodeo</translation>
    </message>
    <message>
        <source>秒ミロン</source>
        <translation>sec</translation>
    </message>
    <message>
        <source>強制終了</source>
        <translation>Fatal error</translation>
    </message>
    <message>
        <source>新遊戲(F5)</source>
        <translation>New game (F5)</translation>
    </message>
    <message>
        <source>暫停(F6)</source>
        <translation>Pause (F6)</translation>
    </message>
    <message>
        <source>終止(F7)</source>
        <translation>Stop (F7)</translation>
    </message>
    <message>
        <source>記錄(F8)</source>
        <translation>Records (F8)</translation>
    </message>
    <message>
        <source>關於(F10)</source>
        <translation>About (F10)</translation>
    </message>
    <message>
        <source>離開遊戲(ESC)</source>
        <translation>Quit (ESC)</translation>
    </message>
    <message>
        <source>TAPPERHOUSE ミロンのロデオ</source>
        <translation>TAPPERHOUSE Miron&apos;s Rodeo</translation>
    </message>
    <message>
        <source>說明主題(F9)</source>
        <translation>Help (F9)</translation>
    </message>
    <message>
        <source>前往軟體首頁</source>
        <translation>Go to the home page</translation>
    </message>
    <message>
        <source>このリプレイは再生できません。</source>
        <translation>This replay cannot be watched.</translation>
    </message>
    <message>
        <source>あなた</source>
        <extracomment>The name offered in the name entry until the player types another (&quot;you&quot;); at most 16 bytes are shown.</extracomment>
        <translation>You</translation>
    </message>
</context>
<context>
    <name>MgPictureMarks</name>
    <message>
        <source>PAUSE</source>
        <translation>PAUSE</translation>
    </message>
    <message>
        <source>REPLAY</source>
        <translation>REPLAY</translation>
    </message>
    <message>
        <source>次はリプレイ</source>
        <translation>REPLAY NEXT</translation>
    </message>
</context>
</TS>
